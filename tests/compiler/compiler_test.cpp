// comp.exe's command-line form end to end: pages written by the page library, the
// package built, then run by the POSIX stub with a stand-in player.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "compiler/comp_cli.h"
#include "editor/page/page.h"
#include "editor/page/page_file.h"
#include "editor/page/picture.h"
#include "editor/page/whole_file.h"
#include "tools/package/package_file.h"

namespace quom {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out, err;
};

class CompilerTest : public ::testing::Test {
  public:
    void SetUp() override {
        char pattern[] = "/tmp/comp-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        pages_ = root_ / "show";
        fs::create_directories(pages_ / "sounds");
    }
    void TearDown() override { fs::remove_all(root_); }

    // A page with Button1 carrying action and, when picture is given, Picture1 showing
    // the fixture bitmap under that name (written beside the page).
    void WritePage(const std::string& name, const std::string& action,
                   const std::string& picture = {}) {
        Page page;
        page.Reset();
        PageItem& button = page.Item(ItemKind::Button, 1);
        button.top = 10;
        button.caption = "Go";
        button.action = action;
        if (!picture.empty()) {
            PageItem& item = page.Item(ItemKind::Picture, 1);
            item.top = 60;
            item.picture =
                LoadPictureFile(fs::path(QUOM_TEST_FIXTURES) / "bitmap_24bit.bmp", picture);
            item.slot_text = picture;
            WritePagePictures(page, pages_);
        }
        WritePageFile(page, pages_ / name);
    }
    void WriteFile(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A wave sound of four silent frames, of bits a sample (mono, 8000 a second).
    static std::string Wave(int bits = 8) {
        const auto le = [](std::uint32_t v, int n) {
            std::string out;
            for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
            return out;
        };
        const int align = bits / 8;
        return "RIFF" + le(36 + 4 * align, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
               le(8000, 4) + le(8000 * align, 4) + le(align, 2) + le(bits, 2) + "data" +
               le(4 * align, 4) + std::string(4 * align, '\x80');
    }
    // Two pages linked both ways, a picture and a sound in a folder below.
    void WriteShow() {
        WritePage("intro.qmx", "StartPage(second.qmx);", "sea.bmp");
        WritePage("second.qmx", "Wav(sounds\\ding.wav);StartPage(intro.qmx);");
        WriteFile(pages_ / "sounds" / "ding.wav", Wave());
    }

    // Runs comp.exe's command line with the test's stub and player unless args names
    // others.
    Outcome Compile(std::vector<std::string> args) {
        for (const auto& [option, value] :
             {std::pair{"--stub", STUB}, {"--player", STAND_IN_PLAYER}})
            if (std::find(args.begin(), args.end(), option) == args.end())
                args.insert(args.end(), {option, value});
        std::ostringstream out, err;
        const int status = RunCommandLine(args, root_, out, err);
        return {status, out.str(), err.str()};
    }

    // Runs the package into folder and waits for the stand-in player's record.
    std::string RunPackage(const fs::path& package, const fs::path& folder) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(package.c_str(), package.c_str(), "--target", folder.c_str(), nullptr);
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const fs::path record = folder / "player-started";
        for (int i = 0; i < 100 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fs::exists(record) ? ReadWholeFile(record) : std::string();
    }

    fs::path root_, pages_;
};

TEST_F(CompilerTest, PackageOfLinkedPagesExtractsTheTreeAndStartsThePlayer) {
    WriteShow();
    const fs::path package = root_ / "show.package";
    const Outcome run =
        Compile({"--pages", pages_, "--first", "intro.qmx", "-o", package, "--caption", "Show"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("7 files"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(package.string()), std::string::npos) << run.out;
    EXPECT_EQ(fs::status(package).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

    const fs::path out = root_ / "out";
    fs::create_directory(out);
    EXPECT_EQ(RunPackage(package, out), out.string() + "\nfirst page\n");
    // The first page under its own name too, so that pages linking back to it work.
    EXPECT_EQ(ReadWholeFile(out / "firstpag.qmx"), ReadWholeFile(pages_ / "intro.qmx"));
    for (const char* name : {"intro.qmx", "second.qmx", "sea.bmp", "sounds/ding.wav"})
        EXPECT_EQ(ReadWholeFile(out / name), ReadWholeFile(pages_ / name)) << name;
    EXPECT_EQ(ReadWholeFile(out / "run.exe"), ReadWholeFile(STAND_IN_PLAYER));
    // The player's window is titled by the caption.
    EXPECT_EQ(ReadWholeFile(out / "run.title"), "Show\n");
}

// Every program a package brings comes out runnable, not only its command: a kit
// package carries the editor and its tools beside the player, and a setup page starts
// them. Other files keep the usual permissions.
TEST_F(CompilerTest, ProgramsInThePackageComeOutRunnable) {
    WriteShow();
    fs::create_directory(pages_ / "tools");
    fs::copy_file(STAND_IN_PLAYER, pages_ / "tools" / "viewer");
    WritePage("second.qmx", "Shell(tools/viewer);");
    const fs::path package = root_ / "show.package";
    ASSERT_EQ(Compile({"--pages", pages_, "--first", "intro.qmx", "-o", package}).status, 0);
    const fs::path out = root_ / "out";
    fs::create_directory(out);
    RunPackage(package, out);
    const auto exec = fs::perms::owner_exec;
    EXPECT_EQ(fs::status(out / "tools" / "viewer").permissions() & exec, exec);
    EXPECT_EQ(fs::status(out / "sea.bmp").permissions() & exec, fs::perms::none);
    // Without a caption, the player's window is titled by the chosen first page.
    EXPECT_EQ(ReadWholeFile(out / "run.title"), "intro.qmx\n");
}

TEST_F(CompilerTest, RecordStartsThePlayerFromTheTemporaryFolder) {
    WriteShow();
    const fs::path package = root_ / "show.package";
    ASSERT_EQ(Compile({"--pages", pages_, "--first", "intro.qmx", "-o", package}).status, 0);
    const std::string bytes = ReadWholeFile(package);
    // The record right behind the 39,424-byte stub: magic, flags 0xCC, spare 0x0100,
    // size 54, "PROGRAM", "><", "><run.exe|--temporary-folder ><" (the player removes the
    // run's folder when it ends), no message, two zero bytes.
    const std::string expected(
        "MPV\xCC\x00\x01\x36\x00\x07PROGRAM\x02><\x1F><run.exe|--temporary-folder ><\x00\x00\x00",
        54);
    EXPECT_EQ(bytes.substr(39424, 54), expected);
}

// The author's choice of full screen reaches the player as a word of its command line,
// after what the package already tells it.
TEST(PackageCommand, FullScreenIsAddedToWhatThePlayerIsTold) {
    const struct {
        PackageTarget target;
        const char* folder;
        bool full_screen;
        const char* command;
    } cases[] = {
        {PackageTarget::Linux, "><", false, "><run.exe|--temporary-folder ><"},
        {PackageTarget::Linux, "><", true, "><run.exe|--temporary-folder >< --full-screen"},
        {PackageTarget::Linux, "/opt/show", true, "><run.exe|--full-screen"},
        {PackageTarget::Windows, "><", false, "><run.exe"},
        {PackageTarget::Windows, "><", true, "><run.exe|--full-screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        CompileOptions options;
        options.target = c.target;
        options.folder = c.folder;
        options.full_screen = c.full_screen;
        EXPECT_EQ(PackageCommand(options), c.command);
    }
}

TEST_F(CompilerTest, FullScreenPackageStartsThePlayerSo) {
    WriteShow();
    const fs::path package = root_ / "show.package";
    const Outcome run =
        Compile({"--pages", pages_, "--first", "intro.qmx", "-o", package, "--full-screen"});
    ASSERT_EQ(run.status, 0) << run.err;
    const fs::path out = root_ / "out";
    fs::create_directory(out);
    EXPECT_EQ(RunPackage(package, out), out.string() + "\nfirst page\n");
    EXPECT_EQ(ReadWholeFile(out / "player-arguments"),
              "--temporary-folder\n" + out.string() + "/\n--full-screen\n");
}

TEST_F(CompilerTest, FolderOwnFirstPageIsLeftOut) {
    WriteShow();
    WritePage("firstpag.qmx", "Beep();");  // a page last written by Test
    const fs::path package = root_ / "show.package";
    const Outcome run = Compile({"--pages", pages_, "--first", "intro.qmx", "-o", package});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("firstpag.qmx was left out"), std::string::npos) << run.out;
    const fs::path out = root_ / "out";
    fs::create_directory(out);
    RunPackage(package, out);
    EXPECT_EQ(ReadWholeFile(out / "firstpag.qmx"), ReadWholeFile(pages_ / "intro.qmx"));
}

// Choices that would build a package that runs wrong, or lose a file of the user's,
// are refused before anything is written: the package once replaced a file of the
// folder it was told to write to (its content then missing from the package too),
// packed a text or a file from elsewhere as the first page, replaced a pipe with a
// regular file, and packed a linked folder as an empty one.
TEST_F(CompilerTest, ChoicesThatLoseFilesOrBreakThePackageAreRefused) {
    struct Case {
        const char* label;
        std::function<void(const fs::path& root, const fs::path& pages)> prepare;
        std::string first;
        std::string output;  // relative to the test's root
        const char* said;
    };
    const Case cases[] = {
        {"output is a file of the folder", nullptr, "intro.qmx", "show/notes.txt",
         "choose another name"},
        {"output is a page of the folder", nullptr, "intro.qmx", "show/second.qmx",
         "choose another name"},
        // The next build would pack the package into itself.
        {"a new package inside the folder", nullptr, "intro.qmx", "show/sounds/new.package",
         "lies in the folder of pages"},
        {"output inside the folder through a link",
         [](const fs::path& root, const fs::path& pages) {
             fs::create_directory_symlink(pages / "sounds", root / "linked");
         },
         "intro.qmx", "linked/new.package", "lies in the folder of pages"},
        {"first page in a folder below",
         [](const fs::path&, const fs::path& pages) {
             fs::copy_file(pages / "intro.qmx", pages / "sounds" / "intro.qmx");
         },
         "sounds/intro.qmx", "out.package", "must lie in the folder of pages itself"},
        {"first page from elsewhere", nullptr, "../notes.txt", "out.package",
         "must lie in the folder of pages itself"},
        {"first page that is no page file", nullptr, "notes.txt", "out.package", "is no page file"},
        {"output is a pipe",
         [](const fs::path& root, const fs::path&) {
             ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
         },
         "intro.qmx", "pipe", "cannot write"},
        {"a linked folder",
         [](const fs::path& root, const fs::path& pages) {
             fs::create_directory(root / "elsewhere");
             fs::create_directory_symlink(root / "elsewhere", pages / "linked");
         },
         "intro.qmx", "out.package", "link to a folder"},
        {"a folder named as the player",
         [](const fs::path&, const fs::path& pages) { fs::create_directory(pages / "run.exe"); },
         "intro.qmx", "out.package", "two entries would be named run.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        WriteShow();
        WriteFile(pages_ / "notes.txt", "my notes");
        WriteFile(root_ / "notes.txt", "other notes");
        if (c.prepare) c.prepare(root_, pages_);
        const std::string second = ReadWholeFile(pages_ / "second.qmx");
        const Outcome run =
            Compile({"--pages", pages_, "--first", c.first, "-o", root_ / c.output});
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(ReadWholeFile(pages_ / "notes.txt"), "my notes");
        EXPECT_EQ(ReadWholeFile(pages_ / "second.qmx"), second);
        EXPECT_FALSE(fs::exists(root_ / "out.package"));
        EXPECT_FALSE(fs::exists(pages_ / "sounds" / "new.package"));
        if (fs::exists(root_ / "pipe")) {
            EXPECT_TRUE(fs::is_fifo(root_ / "pipe"));
        }
    }
}

// What comp.exe reads must be a plain file of the folder or one the user named, and what
// it writes must be none of them. Regressions: "-o p.exe --player p.exe" replaced the
// player with the package (status 0), and the stub could be replaced the same way, and
// "-o" a library of the runtime folder replaced it with the package; a
// pipe in the folder made comp.exe wait for ever; a link to /dev/zero was packed as an
// empty file; a link to a file outside the folder was followed and that file packed (a
// shared folder pulling a private key into a published package).
TEST_F(CompilerTest, HostileInputsAreRefusedByNameAndNothingIsWritten) {
    struct Case {
        const char* label;
        std::function<void(const fs::path& root, const fs::path& pages)> prepare;
        std::vector<std::string> args;  // relative to the test's root
        const char* said;
    };
    const Case cases[] = {
        {"output is the player", nullptr, {"-o", "player", "--player", "player"}, "is the player"},
        {"output reaches the player through ..",
         nullptr,
         {"-o", "show/../player", "--player", "player"},
         "is the player"},
        {"output is a link to the player",
         [](const fs::path& root, const fs::path&) {
             fs::create_symlink(root / "player", root / "link");
         },
         {"-o", "link", "--player", "player"},
         "is the player"},
        {"output is the stub", nullptr, {"-o", "stub", "--stub", "stub"}, "is the stub"},
        {"stub named through a link",
         [](const fs::path& root, const fs::path&) {
             fs::create_symlink(root / "stub", root / "link");
         },
         {"-o", "stub", "--stub", "link"},
         "is the stub"},
        {"a link to a file outside the folder",
         [](const fs::path& root, const fs::path& pages) {
             fs::create_symlink(root / "notes.txt", pages / "sounds" / "key");
         },
         {"-o", "out.package"},
         "sounds/key: it leads to"},
        {"a pipe in the folder",
         [](const fs::path&, const fs::path& pages) {
             ASSERT_EQ(::mkfifo((pages / "sounds" / "pipe.wav").c_str(), 0600), 0);
         },
         {"-o", "out.package"},
         "pipe.wav: it is a pipe"},
        {"a pipe named as a page",
         [](const fs::path&, const fs::path& pages) {
             ASSERT_EQ(::mkfifo((pages / "third.qmx").c_str(), 0600), 0);
         },
         {"-o", "out.package"},
         "third.qmx: it is a pipe"},
        {"a link to a device",
         [](const fs::path&, const fs::path& pages) {
             fs::create_symlink("/dev/zero", pages / "zero.bmp");
         },
         {"-o", "out.package"},
         "zero.bmp: it is a device"},
        {"a socket",
         [](const fs::path&, const fs::path& pages) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string name = (pages / "socket").string();
             ASSERT_LT(name.size(), sizeof address.sun_path);
             name.copy(address.sun_path, name.size());
             ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(s);
         },
         {"-o", "out.package"},
         "socket: it is a socket"},
        {"the player is a pipe",
         [](const fs::path& root, const fs::path&) {
             ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
         },
         {"-o", "out.package", "--player", "pipe"},
         "pipe: it is a pipe"},
        {"the stub is a device",
         nullptr,
         {"-o", "out.package", "--stub", "/dev/zero"},
         "it is a device"},
        {"output is a library of the runtime folder",
         nullptr,
         {"-o", "runtime/lib/libQt6Core.so.6", "--runtime", "runtime"},
         "libQt6Core.so.6, which it is made of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        WriteShow();
        WriteFile(root_ / "notes.txt", "private");
        fs::copy_file(STAND_IN_PLAYER, root_ / "player");
        fs::copy_file(STUB, root_ / "stub");
        fs::create_directories(root_ / "runtime" / "lib");
        WriteFile(root_ / "runtime" / "lib" / "libQt6Core.so.6", "Qt");
        WriteFile(root_ / "runtime" / "qt.conf", "[Paths]\n");
        if (c.prepare) c.prepare(root_, pages_);
        std::vector<std::string> args = {"--pages", pages_, "--first", "intro.qmx"};
        for (const std::string& arg : c.args)
            args.push_back(arg.starts_with("-") || arg.starts_with("/") ? arg
                                                                        : (root_ / arg).string());
        // A pipe opened for reading waits for a writer: a run that hangs is ended here.
        ::alarm(30);
        const Outcome run = Compile(args);
        ::alarm(0);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_TRUE(ReadWholeFile(root_ / "player") == ReadWholeFile(STAND_IN_PLAYER))
            << "the player was replaced";
        EXPECT_TRUE(ReadWholeFile(root_ / "stub") == ReadWholeFile(STUB))
            << "the stub was replaced";
        EXPECT_EQ(ReadWholeFile(root_ / "runtime" / "lib" / "libQt6Core.so.6"), "Qt");
        EXPECT_FALSE(fs::exists(root_ / "out.package"));
    }
}

// A link that stays inside the folder is packed as the file it leads to.
TEST_F(CompilerTest, LinkInsideTheFolderIsPackedAsItsFile) {
    WriteShow();
    fs::create_symlink("../sea.bmp", pages_ / "sounds" / "same.bmp");
    const fs::path package = root_ / "show.package";
    const Outcome run = Compile({"--pages", pages_, "--first", "intro.qmx", "-o", package});
    ASSERT_EQ(run.status, 0) << run.err;
    const fs::path out = root_ / "out";
    fs::create_directory(out);
    RunPackage(package, out);
    EXPECT_EQ(ReadWholeFile(out / "sounds" / "same.bmp"), ReadWholeFile(pages_ / "sea.bmp"));
}

#ifndef QUOM_SANITIZED
// Regressions: every file was read whole before it was packed and copied twice more
// (a 200 MB file cost about 660 MB), and a file of 4 GiB or more ended in
// std::bad_alloc and an abort, later in a refusal; it now packs with ZIP64's fields,
// which the stub lists. Each run is a child under a 256 MB memory limit, with sparse
// files that take no room on disk. Not under the sanitizers, whose shadow memory no
// such limit leaves room for.
TEST_F(CompilerTest, LargeFilesOf4GiBAndMorePackInBoundedMemory) {
    struct Case {
        const char* label;
        std::uintmax_t size;
        int status;
        const char* said;
    };
    constexpr std::uintmax_t kZip64Size = 0xFFFFFFFF;
    const Case cases[] = {
        {"300 MB", 300u << 20, 0, ""},
        {"4 GiB", std::uintmax_t{4} << 30, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(pages_);
        fs::create_directories(pages_ / "sounds");
        WriteShow();
        fs::resize_file((std::ofstream(pages_ / "big.bin"), pages_ / "big.bin"), c.size);
        const fs::path package = root_ / "show.package";
        fs::remove(package);
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            const rlimit limit{256u << 20, 256u << 20};
            ::setrlimit(RLIMIT_AS, &limit);
            ::alarm(600);
            // Running out of memory is what comp.exe ends in (an abort): the child must
            // not go on into the other tests.
            try {
                const Outcome run =
                    Compile({"--pages", pages_, "--first", "intro.qmx", "-o", package});
                ::write(pipe_ends[1], run.err.data(), run.err.size());
                ::_exit(run.status);
            } catch (...) {
                ::abort();
            }
        }
        ::close(pipe_ends[1]);
        std::string err;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
            err.append(buffer, n);
        ::close(pipe_ends[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << err;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_EQ(fs::exists(package), c.status == 0);
        if (c.status == 0) {
            // Zeros deflate to about a thousandth of their size.
            EXPECT_LT(fs::file_size(package), c.size / 1000 + (1u << 20));
            const fs::path out = root_ / "out";
            fs::remove_all(out);
            fs::create_directory(out);
            if (c.size < kZip64Size) {
                RunPackage(package, out);
                EXPECT_EQ(fs::file_size(out / "big.bin"), c.size);
            } else {
                // Listed, not extracted: the stub's extraction of such an entry is tested
                // with the stub, and 4 GiB written here would only cost time and disk.
                std::string listed;
                if (FILE* list = ::popen((package.string() + " --list").c_str(), "r")) {
                    for (int ch; (ch = std::fgetc(list)) != EOF;) listed += static_cast<char>(ch);
                    EXPECT_EQ(::pclose(list), 0);
                }
                EXPECT_NE(listed.find(std::to_string(c.size) + "  big.bin\n"), std::string::npos)
                    << listed;
            }
        }
    }
}
#endif

// A relative extraction folder is taken from the folder the package runs in, and the
// player is still found there (the stub once looked for "show/run.exe" inside "show/"
// after changing into it, and the player never started).
TEST_F(CompilerTest, RelativeExtractionFolderStartsThePlayerThere) {
    WriteShow();
    const fs::path package = root_ / "show.package";
    ASSERT_EQ(
        Compile({"--pages", pages_, "--first", "intro.qmx", "-o", package, "--folder", "unpacked"})
            .status,
        0);
    const fs::path run_in = root_ / "downloads";
    fs::create_directory(run_in);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(run_in.c_str()) == 0) ::execl(package.c_str(), package.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const fs::path record = run_in / "unpacked" / "player-started";
    for (int i = 0; i < 100 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(record));
    EXPECT_EQ(ReadWholeFile(record), (run_in / "unpacked").string() + "\nfirst page\n");
}

// Each case breaks the show one way; the package is refused and the line names the
// page, the item and the file.
TEST_F(CompilerTest, PagesNamingMissingFilesAreRefusedAndNamed) {
    struct Case {
        const char* what;
        std::function<void(CompilerTest&)> spoil;
        const char* named;
    };
    const Case cases[] = {
        {"missing picture", [](CompilerTest& t) { fs::remove(t.pages_ / "sea.bmp"); },
         "intro.qmx: Picture1 picture-file slot: sea.bmp is missing"},
        {"picture that is no picture",
         [](CompilerTest& t) { t.WriteFile(t.pages_ / "sea.bmp", "not a bitmap"); },
         "intro.qmx: Picture1 picture-file slot: sea.bmp cannot be read"},
        {"missing page", [](CompilerTest& t) { fs::remove(t.pages_ / "second.qmx"); },
         "intro.qmx: Button1 action, StartPage: second.qmx is missing"},
        {"missing sound in a folder below",
         [](CompilerTest& t) { fs::remove(t.pages_ / "sounds" / "ding.wav"); },
         "second.qmx: Button1 action, Wav: sounds\\ding.wav is missing: put the file into the "
         "show's folder, in sounds"},
        {"missing program",
         [](CompilerTest& t) { t.WritePage("second.qmx", "Shell(tools/viewer --big);"); },
         "second.qmx: Button1 action, Shell: tools/viewer --big is missing"},
        {"missing midi and wait-wave",
         [](CompilerTest& t) { t.WritePage("second.qmx", "Midi(a.mid);WaitWav();"); },
         "second.qmx: Button1 action, Midi: a.mid is missing: put the file into the show's "
         "folder"},
        {"page that cannot be read",
         [](CompilerTest& t) { t.WriteFile(t.pages_ / "second.qmx", "not a page\r\n"); },
         "second.qmx, line 21 (Button1 left)"},
        // Sounds the players cannot play were packed (on the web, broken MIDI became a
        // second of silence, reported as built).
        {"wave sound that is no wave sound",
         [](CompilerTest& t) { t.WriteFile(t.pages_ / "sounds" / "ding.wav", "RIFF"); },
         "second.qmx: Button1 action, Wav: sounds\\ding.wav cannot be played: it is no wave "
         "sound"},
        {"MIDI file of MThd and junk",
         [](CompilerTest& t) {
             t.WritePage("second.qmx", "Midi(a.mid);");
             t.WriteFile(t.pages_ / "a.mid", "MThd and then junk");
         },
         "second.qmx: Button1 action, Midi: a.mid cannot be played: its header says"},
        {"MIDI file cut after its header",
         [](CompilerTest& t) {
             t.WritePage("second.qmx", "Midi(a.mid);");
             t.WriteFile(t.pages_ / "a.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14));
         },
         "Midi: a.mid cannot be played: it ends before track 1 of 1"},
        {"MIDI header length 0xFFFFFFFF",
         [](CompilerTest& t) {
             t.WritePage("second.qmx", "Midi(a.mid);");
             t.WriteFile(t.pages_ / "a.mid",
                         std::string("MThd\xFF\xFF\xFF\xFF\0\0\0\x01\0\x60", 14));
         },
         "Midi: a.mid cannot be played: its header says it is 4294967295 bytes long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(pages_);
        fs::create_directories(pages_ / "sounds");
        WriteShow();
        c.spoil(*this);
        const fs::path package = root_ / "show.package";
        const Outcome run = Compile({"--pages", pages_, "--first", "intro.qmx", "-o", package});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(package));
    }
}

// Each target checks sounds by its own player's rule: a 24-bit wave sound plays in the
// Linux player, and the Windows player plays 8 or 16 bits only.
TEST_F(CompilerTest, SoundsAreCheckedByTheTargetsPlayer) {
    WriteShow();
    WriteFile(pages_ / "sounds" / "ding.wav", Wave(24));
    const std::vector<CompileTarget> targets{LinuxPackageTarget(), WindowsPackageTarget()};
    for (const char* target : {"linux", "windows"}) {
        SCOPED_TRACE(target);
        std::ostringstream out, err;
        const int status =
            RunCommandLine({"--target", target, "--pages", pages_, "--first", "intro.qmx", "-o",
                            root_ / "p", "--stub", STUB, "--player", STAND_IN_PLAYER},
                           root_, out, err, targets);
        const bool windows = std::string(target) == "windows";
        EXPECT_EQ(status, windows ? 1 : 0) << err.str();
        EXPECT_EQ(err.str().find("Wav: sounds\\ding.wav cannot be played: it has 24 bits a "
                                 "sample; the Windows player plays 8 or 16") != std::string::npos,
                  windows)
            << err.str();
        fs::remove(root_ / "p");
    }
}

// Names the stubs cannot write are refused before anything is written, each named, on
// both package targets. Regressions: a Linux file "a\b.txt" beside "a/b.txt" was
// packed, and the stubs extracted both to a/b.txt, the last one silently winning; a
// name of 250 bytes was packed though the stubs hold a whole path in 260 bytes. The
// length counts the bytes the archive holds: UTF-8 for Linux, code page 1252 for
// Windows.
TEST_F(CompilerTest, NamesTheStubsCannotWriteAreRefused) {
    const std::string e_acute = "\xC3\xA9";  // one byte in code page 1252
    std::string accents;
    for (int i = 0; i < 78; ++i) accents += e_acute;
    struct Case {
        const char* label;
        std::string file;    // beside the pages
        int linux, windows;  // exit statuses
        const char* said;
    };
    const Case cases[] = {
        {"a backslash beside the folder it names", "a\\b.txt", 1, 1,
         "a\\b.txt: holds a \\, which the stubs take for a folder separator"},
        {"a name of 160 bytes", std::string(156, 'n') + ".txt", 1, 1,
         "is 160 bytes long; a package's names may have at most 159"},
        {"a name of 159 bytes", std::string(155, 'n') + ".txt", 0, 0, ""},
        {"160 bytes of UTF-8, 82 in code page 1252", accents + ".txt", 1, 0, "is 160 bytes long"},
    };
    const std::vector<CompileTarget> targets{LinuxPackageTarget(), WindowsPackageTarget()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(pages_);
        fs::create_directories(pages_ / "sounds");
        WriteShow();
        fs::create_directories(pages_ / "a");
        WriteFile(pages_ / "a" / "b.txt", "the folder's");
        WriteFile(pages_ / c.file, "the name's");
        for (const auto& [target, status] : {std::pair{"linux", c.linux}, {"windows", c.windows}}) {
            SCOPED_TRACE(target);
            const fs::path package = root_ / "out.package";
            std::ostringstream out, err;
            EXPECT_EQ(RunCommandLine({"--target", target, "--pages", pages_, "--first", "intro.qmx",
                                      "-o", package, "--stub", STUB, "--player", STAND_IN_PLAYER},
                                     root_, out, err, targets),
                      status)
                << err.str();
            if (status != 0) {
                EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
            }
            EXPECT_EQ(fs::exists(package), status == 0);
            fs::remove(package);
        }
    }
}

// Regression: comp.exe was silent for 9 to 17 s on the command line, then printed one
// line. On a terminal it now shows what it packs, on one line drawn again in place and
// wiped before the summary; when the output is no terminal nothing is added.
TEST_F(CompilerTest, ProgressIsShownOnATerminalOnly) {
    WriteShow();
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "terminal" : "no terminal");
        std::ostringstream out, err, line;
        const int status =
            RunCommandLine({"--pages", pages_, "--first", "intro.qmx", "-o", root_ / "p", "--stub",
                            STUB, "--player", STAND_IN_PLAYER},
                           root_, out, err, {LinuxPackageTarget()},
                           terminal ? ProgressTerminal{&line, 60} : ProgressTerminal{});
        ASSERT_EQ(status, 0) << err.str();
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(out.str().find('\r'), std::string::npos) << out.str();
        const std::string shown = line.str();
        if (!terminal) {
            EXPECT_EQ(shown, "");
            continue;
        }
        for (const char* part :
             {"\rChecking the pages...", "\rPacking 0/7 [", "sounds/ding.wav", "run.exe", "] 100%"})
            EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
        // Each line narrower than the terminal, and the last one wiped.
        std::stringstream lines(shown);
        for (std::string drawn; std::getline(lines, drawn, '\r');)
            EXPECT_LE(drawn.size(), 59u) << drawn;
        ASSERT_EQ(shown.back(), '\r');
        const std::size_t wiped = shown.rfind('\r', shown.size() - 2);
        EXPECT_EQ(shown.find_first_not_of(' ', wiped + 1), shown.size() - 1) << shown;
        fs::remove(root_ / "p");
    }
}

TEST(ProgressLine, FitsTheTerminalCuttingTheNameFromItsStart) {
    const std::string accents = [] {
        std::string text;
        for (int i = 0; i < 50; ++i) text += "\xC3\xA9";
        return text;
    }();
    const struct {
        BuildProgress progress;
        std::size_t columns;
        std::string line;
    } cases[] = {
        {{"Checking the pages", {}, 0, 0, 0, 0}, 80, "Checking the pages..."},
        {{"Packing", "a.wav", 512, 1024, 3, 10},
         80,
         "Packing 3/10 [##########          ]  50%  512 bytes of 1.0 KiB  a.wav"},
        {{"Packing", "quom-runtime/lib/libicudata.so.72", 512, 1024, 3, 10},
         73,
         "Packing 3/10 [##########          ]  50%  512 bytes of 1.0 KiB  ...so.72"},
        // A narrow terminal: the sizes are left out before the bar.
        {{"Packing", "a.wav", 512, 1024, 3, 10},
         50,
         "Packing 3/10 [##########          ]  50%  a.wav"},
        {{"Packing", "a.wav", 512, 1024, 3, 10}, 20, "Packing  50%  a.wav"},
        // Characters, not bytes, are counted.
        {{"Packing", accents, 0, 0, 0, 0}, 63, "Packing...  " + accents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ProgressLineText(c.progress, c.columns), c.line);
    }
}

// Names in pages are code page 1252 texts; the player opens them as UTF-8 names, and
// the check looks for the same files.
TEST_F(CompilerTest, NamesInPagesAreTheirTextInUtf8) {
    struct Case {
        const char* what;
        const char* file;  // the page StartPage names, as it lies in the folder
        int status;
    };
    const Case cases[] = {
        {"utf-8 name", "caf\xC3\xA9.qmx", 0},
        {"raw bytes the player does not open", "caf\xE9.qmx", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(pages_);
        fs::create_directories(pages_);
        WritePage("intro.qmx", "StartPage(caf\xE9.qmx);", "caf\xE9.bmp");
        WritePage(c.file, "");
        EXPECT_TRUE(fs::exists(pages_ / "caf\xC3\xA9.bmp"));
        const Outcome run = Compile({"--pages", pages_, "--first", "intro.qmx", "-o", root_ / "p"});
        EXPECT_EQ(run.status, c.status) << run.err;
        const bool refused =
            run.err.find("StartPage: caf\xC3\xA9.qmx is missing") != std::string::npos;
        EXPECT_EQ(refused, c.status != 0) << run.err;
        EXPECT_EQ(run.err.find("picture-file slot"), std::string::npos) << run.err;
    }
}

TEST_F(CompilerTest, NamesOutsideTheFolderAreToldButNotRefused) {
    WriteShow();
    WritePage("second.qmx", "Wav(C:\\sounds\\ding.wav);Shell(sh);StartPage(../other.qmx);");
    const Outcome run = Compile({"--pages", pages_, "--first", "intro.qmx", "-o", root_ / "p"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"C:\\sounds\\ding.wav lies outside",
                             "sh is a program on this system's", "../other.qmx lies outside"})
        EXPECT_NE(run.out.find(name), std::string::npos) << name << "\n" << run.out;
}

TEST_F(CompilerTest, WrongUseIsReportedWithoutAPackage) {
    WriteShow();
    const fs::path package = root_ / "p";
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"--pages", pages_}, "--pages and -o are required"},
        {{"--pages", pages_, "-o", package, "--first", "none.qmx"}, "first page none.qmx is not"},
        {{"--pages", root_ / "nowhere", "-o", package}, "does not exist"},
        {{"--pages", pages_, "-o", package, "--first", "intro.qmx", "--caption",
          std::string(256, 'x')},
         "caption is 256 bytes"},
        {{"--bogus"}, "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        const Outcome run = Compile(c.args);
        EXPECT_EQ(run.status, 2) << c.said;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(package));
    }
}

// A signed Windows package: osslsigncode verify accepts it, with the certificate and key
// in PEM files and in a PKCS#12 file whose password comes from the environment (through
// a pipe, never a command line); the package keeps its modes and nothing is left beside it.
TEST_F(CompilerTest, SignedWindowsPackageVerifies) {
#ifndef WINDOWS_STUB
    GTEST_SKIP() << "no Windows stub in this build";
#else
    if (std::system("command -v osslsigncode >/dev/null && command -v openssl >/dev/null") != 0)
        GTEST_SKIP() << "needs osslsigncode and openssl";
    WriteShow();
    const std::string cert = root_ / "cert.pem", key = root_ / "key.pem", p12 = root_ / "cert.p12";
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=test -keyout " + key +
        " -out " + cert + " 2>/dev/null && openssl pkcs12 -export -in " + cert + " -inkey " + key +
        " -out " + p12 + " -passout pass:s3cret";
    ASSERT_EQ(std::system(make.c_str()), 0);
    ::setenv("QUOM_TEST_SIGN_PASSWORD", "s3cret", 1);
    const std::vector<std::vector<std::string> > signings = {
        {"--sign-with", cert, "--sign-key", key},
        {"--sign-with", p12, "--sign-password-env", "QUOM_TEST_SIGN_PASSWORD"},
    };
    for (const auto& signing : signings) {
        SCOPED_TRACE(signing[1]);
        const fs::path output = root_ / "show.exe";
        fs::remove(output);
        const auto before = std::distance(fs::directory_iterator(root_), fs::directory_iterator());
        std::vector<std::string> args = {
            "--target", "windows", "--pages",    pages_,     "--first",       "intro.qmx", "-o",
            output,     "--stub",  WINDOWS_STUB, "--player", STAND_IN_PLAYER, "--runtime", "none"};
        args.insert(args.end(), signing.begin(), signing.end());
        std::ostringstream out, err;
        ASSERT_EQ(
            RunCommandLine(args, root_, out, err, {LinuxPackageTarget(), WindowsPackageTarget()}),
            0)
            << err.str();
        EXPECT_TRUE(tovo_pack::IsTovoPackage(output));
        EXPECT_NE(fs::status(output).permissions() & fs::perms::owner_exec, fs::perms::none);
        EXPECT_EQ(std::system(("osslsigncode verify -CAfile " + cert + " -in " + output.string() +
                               " >/dev/null")
                                  .c_str()),
                  0);
        EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()),
                  before + 1);
    }
    ::unsetenv("QUOM_TEST_SIGN_PASSWORD");
#endif
}

// Signing that cannot be done or fails builds nothing: the output stays as it was and
// nothing is left beside it.
TEST_F(CompilerTest, SigningThatFailsLeavesTheOutputAsItWas) {
    WriteShow();
    const fs::path stub = root_ / "tovo.exe";  // no Windows program: osslsigncode fails
    WriteFile(stub, std::string(39424, '\0'));
    const fs::path certificate = root_ / "cert.pem";
    WriteFile(certificate,
              "-----BEGIN CERTIFICATE-----\nAA==\n-----END CERTIFICATE-----\n"
              "-----BEGIN PRIVATE KEY-----\nAA==\n-----END PRIVATE KEY-----\n");
    const fs::path output = root_ / "show.exe";
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const fs::path no_tools = root_ / "no-tools";
    fs::create_directory(no_tools);
    ::unsetenv("QUOM_TEST_NO_PASSWORD");
    const struct {
        const char* target;
        std::vector<std::string> more;
        std::string search_path;
        const char* said;
    } cases[] = {
        {"windows",
         {},
         no_tools,
         "signing needs osslsigncode, which is not installed (Debian package osslsigncode)"},
        {"windows", {}, path, "osslsigncode could not sign the package"},
        {"windows",
         {"--sign-password-env", "QUOM_TEST_NO_PASSWORD"},
         path,
         "the environment variable QUOM_TEST_NO_PASSWORD that should hold the signing "
         "password is not set"},
        {"linux", {}, path, "only Windows packages are signed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        if (c.search_path == path && std::system("command -v osslsigncode >/dev/null") != 0)
            continue;
        WriteFile(output, "the earlier package");
        const auto before = std::distance(fs::directory_iterator(root_), fs::directory_iterator());
        std::vector<std::string> args = {"--target",    c.target,    "--pages",   pages_,
                                         "--first",     "intro.qmx", "-o",        output,
                                         "--stub",      stub,        "--player",  STAND_IN_PLAYER,
                                         "--sign-with", certificate, "--runtime", "none"};
        args.insert(args.end(), c.more.begin(), c.more.end());
        ::setenv("PATH", c.search_path.c_str(), 1);
        std::ostringstream out, err;
        const int status =
            RunCommandLine(args, root_, out, err, {LinuxPackageTarget(), WindowsPackageTarget()});
        ::setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(status, 2);
        EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
        EXPECT_EQ(ReadWholeFile(output), "the earlier package");
        EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), before);
    }
}

// comp.exe on Windows: a Windows package unless another target is named, and the
// targets the Windows kit cannot build answer so by their rows, writing nothing.
TEST_F(CompilerTest, WindowsKitBuildsWindowsPackagesAndSaysWhatIsUnavailableHere) {
    WriteShow();
    // The Windows stub's length is all the writer asks of it.
    const fs::path stub = root_ / "tovo.exe";
    WriteFile(stub, std::string(39424, '\0'));
    const fs::path built = root_ / "show.exe";
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine({"--pages", pages_, "--first", "intro.qmx", "-o", built, "--stub",
                              stub, "--player", STAND_IN_PLAYER},
                             root_, out, err, WindowsKitTargets(WebPageRow())),
              0)
        << err.str();
    EXPECT_TRUE(tovo_pack::IsTovoPackage(built));
    const struct {
        const char* target;
        const char* said;
    } cases[] = {
        {"linux",
         "comp.exe: the linux target is unavailable here: this kit does not carry the "
         "Linux player"},
    };
    for (const auto& c : cases) {
        const fs::path output = root_ / (std::string("show.") + c.target);
        std::ostringstream out2, err2;
        EXPECT_EQ(RunCommandLine({"--target", c.target, "--pages", pages_, "--first", "intro.qmx",
                                  "-o", output},
                                 root_, out2, err2, WindowsKitTargets(WebPageRow())),
                  2);
        EXPECT_EQ(err2.str().rfind(c.said, 0), 0u) << err2.str();
        EXPECT_FALSE(fs::exists(output));
    }
}

}  // namespace
}  // namespace quom
