// comp.exe and the runtime folder: which of its parts a Linux package carries, under
// which names, and where comp.exe finds the runtime and the player of the kit it
// belongs to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "compiler/comp_cli.h"
#include "compiler/compile_package.h"
#include "editor/page/page.h"
#include "editor/page/page_file.h"
#include "tests/pageview/metafile_bytes.h"

namespace quom {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The names of a package's zip entries (unzip reads past the stub before the zip).
// A 1x1 true-colour bitmap file.
std::string Bitmap() {
    quom_test::Bytes b;
    b.U16(0x4D42).U32(58).U32(0).U32(54);
    b.U32(40).I32(1).I32(1).U16(1).U16(24).U32(0).U32(4).I32(2835).I32(2835).U32(0).U32(0);
    b.U32(0x00FF0000);
    return b.str();
}

std::set<std::string> Entries(const fs::path& package) {
    std::set<std::string> names;
    FILE* list = ::popen(("unzip -Z1 '" + package.string() + "' 2>/dev/null").c_str(), "r");
    if (list == nullptr) return names;
    char line[4096];
    while (std::fgets(line, sizeof line, list) != nullptr) {
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        names.insert(name);
    }
    ::pclose(list);
    return names;
}

std::string Unzipped(const fs::path& package, const std::string& name) {
    std::string text;
    FILE* out =
        ::popen(("unzip -p '" + package.string() + "' '" + name + "' 2>/dev/null").c_str(), "r");
    if (out == nullptr) return text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        text.append(buffer, n);
    ::pclose(out);
    return text;
}

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// zipinfo's line of an entry: its mode, its time (yyyymmdd.hhmmss) and its name.
std::string EntryLine(const fs::path& package, const std::string& name) {
    std::string line(4096, '\0');
    FILE* info =
        ::popen(("zipinfo -T '" + package.string() + "' '" + name + "' 2>/dev/null").c_str(), "r");
    if (info == nullptr) return {};
    if (std::fgets(line.data(), static_cast<int>(line.size()), info) == nullptr) line.clear();
    ::pclose(info);
    return line.substr(0, line.find('\n'));
}

// The time of an entry as zipinfo shows it (yyyymmdd.hhmmss), the word before its name.
std::string EntryTime(const fs::path& package, const std::string& name) {
    std::istringstream words(EntryLine(package, name));
    std::vector<std::string> all;
    for (std::string word; words >> word;) all.push_back(word);
    return all.size() >= 2 ? all[all.size() - 2] : std::string();
}

// A copy of the folder from with every file's time kept, as the kit's copies keep them.
void CopyKeepingTimes(const fs::path& from, const fs::path& to) {
    fs::copy(from, to, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        if (entry.is_regular_file())
            fs::last_write_time(to / entry.path().lexically_relative(from),
                                entry.last_write_time());
    }
}

class RuntimePackingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/runtime-packing-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        // A kit: its player, and the runtime folder with the travelling player in it.
        kit_ = root_ / "kit";
        runtime_ = kit_ / "quom-runtime";
        Write(kit_ / "run.exe", "system player");
        fs::create_directories(kit_ / "compiler");
        Write(runtime_ / "run.exe", "travelling player");
        Write(runtime_ / "qt.conf", "[Paths]\nPrefix=quom-runtime\n");
        Write(runtime_ / "lib" / "libQt6Core.so.6", "qt");
        Write(runtime_ / "plugins" / "platforms" / "libqxcb.so", "xcb");
        Write(runtime_ / "licences" / "libqt6core6" / "copyright", "LGPL-3");
        Write(runtime_ / "midi" / "libfluidsynth.so.3", "synth");
        Write(runtime_ / "kit" / "libQt6Svg.so.6", "svg");
        Write(runtime_ / "fonts" / "LiberationSerif-Regular.ttf", "captions");
        Write(runtime_ / "fonts" / "metafile" / "LiberationSans-Regular.ttf", "sans");
        pages_ = root_ / "pages";
        WritePage("first.qmx", "StartPage(first.qmx);");
        // A sound and a tune the players play, for the pages that name them.
        Write(pages_ / "ding.wav", std::string("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0"
                                               "\x40\x1F\0\0\x40\x1F\0\0\x01\0\x08\0"
                                               "data\x04\0\0\0\x80\x80\x80\x80",
                                               48));
        Write(pages_ / "tune.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60"
                                               "MTrk\0\0\0\x04\0\xFF\x2F\0",
                                               26));
    }
    void TearDown() override { fs::remove_all(root_); }

    // picture, when given, names a picture file beside the page shown by Picture1.
    void WritePage(const std::string& name, const std::string& action,
                   const std::string& picture = {}) {
        Page page;
        page.Reset();
        page.Item(ItemKind::Button, 1).top = 10;
        page.Item(ItemKind::Button, 1).action = action;
        if (!picture.empty()) {
            page.Item(ItemKind::Picture, 1).top = 60;
            page.Item(ItemKind::Picture, 1).slot_text = picture;
        }
        fs::create_directories(pages_);
        WritePageFile(page, pages_ / name);
    }

    // Compiles the pages with the kit's defaults plus args; returns the package.
    fs::path Compile(std::vector<std::string> args = {},
                     const std::vector<CompileTarget>& targets = {LinuxPackageTarget()}) {
        const fs::path package = root_ / "out.package";
        for (std::string a : {"--pages", pages_.c_str(), "--first", "first.qmx", "-o",
                              package.c_str(), "--stub", STUB})
            args.push_back(a);
        std::ostringstream out, err;
        EXPECT_EQ(RunCommandLine(args, kit_ / "compiler", out, err, targets), 0) << err.str();
        return package;
    }

    fs::path root_, kit_, runtime_, pages_;
};

TEST_F(RuntimePackingTest, PackageCarriesTheRuntimeBesideTheTravellingPlayer) {
    const fs::path package = Compile();
    const std::set<std::string> names = Entries(package);
    for (const char* name : {"run.exe", "qt.conf", "quom-runtime/lib/libQt6Core.so.6",
                             "quom-runtime/plugins/platforms/libqxcb.so",
                             "quom-runtime/licences/libqt6core6/copyright"})
        EXPECT_TRUE(names.count(name)) << name;
    // The player once, as run.exe, and the one the kit runs itself not at all.
    EXPECT_EQ(Unzipped(package, "run.exe"), "travelling player");
    EXPECT_FALSE(names.count("quom-runtime/run.exe"));
    EXPECT_FALSE(names.count("quom-runtime/qt.conf"));
    EXPECT_EQ(Unzipped(package, "qt.conf"), "[Paths]\nPrefix=quom-runtime\n");
}

// The faces of metafiles' texts go only with pages that show a metafile: the fault
// guarded against is every package growing by the faces it never draws, or a chart
// drawn in the computer's own faces for want of them.
TEST_F(RuntimePackingTest, MidiKitAndMetafileFacesOnlyWhereNeeded) {
    Write(pages_ / "chart.emf", quom_test::EmfFile(20, 10, {}, 0));
    Write(pages_ / "old.wmf", quom_test::WmfFile(20, 10, {}, 0));
    Write(pages_ / "photo.bmp", Bitmap());
    const struct {
        const char* name;
        const char* action;   // of a second page
        const char* picture;  // shown by the second page
        std::vector<std::string> args;
        bool midi, kit, faces;
    } cases[] = {
        {"no Midi page", "Wav(ding.wav);", "", {}, false, false, false},
        {"a Midi page", "Midi(tune.mid);", "", {}, true, false, false},
        {"a bitmap", "NONE();", "photo.bmp", {}, false, false, false},
        {"an enhanced metafile", "NONE();", "chart.emf", {}, false, false, true},
        {"a metafile", "NONE();", "old.wmf", {}, false, false, true},
        {"the kit package", "NONE();", "", {"--whole-runtime"}, true, true, true},
    };
    for (const auto& c : cases) {
        WritePage("second.qmx", c.action, c.picture);
        const std::set<std::string> names = Entries(Compile(c.args));
        EXPECT_EQ(names.count("quom-runtime/midi/libfluidsynth.so.3"), c.midi ? 1u : 0u) << c.name;
        EXPECT_EQ(names.count("quom-runtime/kit/libQt6Svg.so.6"), c.kit ? 1u : 0u) << c.name;
        EXPECT_EQ(names.count("quom-runtime/fonts/metafile/LiberationSans-Regular.ttf"),
                  c.faces ? 1u : 0u)
            << c.name;
        EXPECT_EQ(names.count("quom-runtime/fonts/LiberationSerif-Regular.ttf"), 1u) << c.name;
    }
}

// A folder a package was extracted into holds a runtime already: the package carries
// the kit's, not a second copy beside it.
TEST_F(RuntimePackingTest, AnEarlierRuntimeInThePagesIsReplaced) {
    Write(pages_ / "qt.conf", "old");
    Write(pages_ / "quom-runtime" / "lib" / "libold.so.1", "old");
    const fs::path package = Compile();
    const std::set<std::string> names = Entries(package);
    EXPECT_FALSE(names.count("quom-runtime/lib/libold.so.1"));
    EXPECT_EQ(Unzipped(package, "qt.conf"), "[Paths]\nPrefix=quom-runtime\n");
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n == "qt.conf"; }),
              1);
}

// The runtime is the Linux player's: a Windows package made by the same kit carried
// the Linux libraries and qt.conf beside its own player, megabytes of dead weight.
TEST_F(RuntimePackingTest, AWindowsPackageCarriesNoLinuxRuntime) {
    Write(kit_ / "compiler" / "windows" / "run.exe", "windows player");
    WritePage("second.qmx", "Midi(tune.mid);");
    const fs::path package =
        Compile({"--target", "windows"}, {LinuxPackageTarget(), WindowsPackageTarget()});
    const std::set<std::string> names = Entries(package);
    EXPECT_EQ(Unzipped(package, "run.exe"), "windows player");
    EXPECT_FALSE(names.count("qt.conf"));
    for (const std::string& name : names) EXPECT_FALSE(name.starts_with("quom-runtime")) << name;

    // A runtime named on the command line is refused rather than packed or silently
    // left out.
    const fs::path other = root_ / "other-runtime";
    Write(other / "qt.conf", "[Paths]\n");
    Write(other / "lib" / "libQt6Core.so.6", "qt");
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine(
                  {"--target", "windows", "--pages", pages_.string(), "--first", "first.qmx", "-o",
                   (root_ / "refused.exe").string(), "--stub", STUB, "--runtime", other.string()},
                  kit_ / "compiler", out, err, {LinuxPackageTarget(), WindowsPackageTarget()}),
              2);
    EXPECT_NE(err.str().find("only for the linux target"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(root_ / "refused.exe"));
}

TEST_F(RuntimePackingTest, WhereTheKitKeepsRuntimeAndPlayer) {
    // The build's and an installed kit: the travelling player in the runtime folder.
    CompileOptions options = DefaultCompileOptions(kit_ / "compiler");
    EXPECT_EQ(options.runtime, runtime_);
    EXPECT_EQ(options.player, runtime_ / "run.exe");
    // A kit extracted from the kit package: its run.exe travels already.
    fs::remove(runtime_ / "run.exe");
    options = DefaultCompileOptions(kit_ / "compiler");
    EXPECT_EQ(options.runtime, runtime_);
    EXPECT_EQ(options.player, kit_ / "run.exe");
    // No runtime: the kit's player alone, never a run.exe of the current folder.
    fs::remove_all(runtime_);
    Write(root_ / "run.exe", "stray");
    const fs::path before = fs::current_path();
    fs::current_path(root_);
    options = DefaultCompileOptions(kit_ / "compiler");
    fs::current_path(before);
    EXPECT_TRUE(options.runtime.empty());
    EXPECT_EQ(options.player, kit_ / "run.exe");
}

// The kit package carries the runtime's qt.conf at its top, beside the player: the
// packages its comp.exe made had none, and their player found no platform plugin.
TEST_F(RuntimePackingTest, AKitFromTheKitPackagePacksTheQtConfBesideItsPlayer) {
    fs::remove(runtime_ / "run.exe");
    fs::rename(runtime_ / "qt.conf", kit_ / "qt.conf");
    const fs::path package = Compile();
    EXPECT_EQ(Unzipped(package, "run.exe"), "system player");
    EXPECT_EQ(Unzipped(package, "qt.conf"), "[Paths]\nPrefix=quom-runtime\n");
}

TEST_F(RuntimePackingTest, ARuntimeWithoutLibrariesOrQtConfIsRefused) {
    fs::remove(runtime_ / "qt.conf");
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine({"--pages", pages_.string(), "--first", "first.qmx", "-o",
                              (root_ / "refused.package").string(), "--stub", STUB},
                             kit_ / "compiler", out, err),
              2);
    EXPECT_NE(err.str().find("no qt.conf"), std::string::npos) << err.str();
}

TEST_F(RuntimePackingTest, ARuntimeWithoutLibrariesIsRefused) {
    const fs::path package = root_ / "refused.package";
    std::ostringstream out, err;
    const int status =
        RunCommandLine({"--pages", pages_.string(), "--first", "first.qmx", "-o", package.string(),
                        "--stub", STUB, "--runtime", (root_ / "empty").string()},
                       kit_ / "compiler", out, err);
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.str().find("has no lib folder"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(package));
}

// The Windows kit carries the POSIX stub and the runtime with its player in
// compiler/linux/ and makes of them the package the Linux kit makes of the same folder,
// though its copy has other modes and folder times (Windows keeps no modes, and a
// folder's time is when its copy was made); where it carries none, the target is
// unavailable.
TEST_F(RuntimePackingTest, TheWindowsKitPacksTheLinuxPartItCarriesAsTheLinuxKitDoes) {
    WritePage("second.qmx", "Midi(tune.mid);");
    fs::create_directories(pages_ / "sounds");
    Write(pages_ / "sounds" / "more.wav", ReadWhole(pages_ / "ding.wav"));
    const fs::file_time_type old_time = fs::last_write_time(pages_ / "first.qmx") - 24h * 400;
    fs::last_write_time(pages_ / "first.qmx", old_time);
    const fs::path windows = root_ / "windows-kit" / "compiler";
    const fs::path carried = windows / kLinuxFolder;
    EXPECT_FALSE(UnavailableReason(WindowsKitTargets(WebPageRow(), windows)[1]).empty());
    fs::create_directories(carried);
    fs::copy_file(STUB, carried / "tovo");
    CopyKeepingTimes(runtime_, carried / kRuntimeFolder);
    fs::remove_all(carried / kRuntimeFolder / "kit");
    Write(windows.parent_path() / "run.exe", "MZ windows player");
    fs::permissions(carried / kRuntimeFolder / "lib" / "libQt6Core.so.6", fs::perms::owner_read);
    fs::permissions(carried / kRuntimeFolder / "plugins", fs::perms::owner_all);
    fs::last_write_time(carried / kRuntimeFolder / "lib", old_time);

    const std::vector<CompileTarget> targets = WindowsKitTargets(WebPageRow(), windows);
    ASSERT_EQ(targets[1].name, "linux");
    EXPECT_EQ(UnavailableReason(targets[1]), "");
    // The options of the Windows comp.exe, whose own system's defaults they hold.
    CompileOptions options;
    options.pages = pages_;
    options.first_page = "first.qmx";
    options.output = root_ / "windows-built.package";
    options.program_folder = windows;
    options.stub = DefaultStubFor(PackageTarget::Windows, windows);
    options.player = DefaultPlayerFor(PackageTarget::Windows, windows);
    options.runtime = DefaultRuntimeFor(PackageTarget::Windows, windows);
    options.target = PackageTarget::Windows;
    const TargetResult built = targets[1].build(options, {});
    ASSERT_EQ(built.outcome, TargetOutcome::Built) << built.text;

    const fs::path linux_built = Compile();
    EXPECT_EQ(Unzipped(options.output, "run.exe"), "travelling player");
    EXPECT_TRUE(Entries(options.output).count("quom-runtime/midi/libfluidsynth.so.3"));
    EXPECT_TRUE(ReadWhole(options.output) == ReadWhole(linux_built))
        << EntryLine(options.output, "quom-runtime/lib/libQt6Core.so.6") << " | "
        << EntryLine(linux_built, "quom-runtime/lib/libQt6Core.so.6");
    // The title is no file of the folder: it takes the first page's time, not the
    // build's, which would make every build another package.
    const std::string page_time = EntryTime(options.output, "firstpag.qmx");
    EXPECT_FALSE(page_time.empty());
    EXPECT_EQ(EntryTime(options.output, "run.title"), page_time);
}

// Check in a window looks at the files the chosen target's build packs, not at the
// defaults of the kit's own system the window holds: with the linux target chosen in
// the Windows comp.exe, Check passed over a carried runtime the build then refused, and
// refused a kit whose Windows player was missing though a Linux package needs none of
// it; the Linux comp.exe's windows target likewise.
TEST_F(RuntimePackingTest, CheckLooksAtTheFilesTheChosenTargetPacks) {
    const fs::path windows = root_ / "windows-kit" / "compiler";
    const fs::path carried = windows / kLinuxFolder / kRuntimeFolder;
    const fs::path linux_kit = kit_ / "compiler";
    const struct {
        const char* name;
        fs::path kit;        // comp.exe's folder
        PackageTarget home;  // the system that comp.exe runs on
        const char* target;  // chosen in the window
        fs::path removed;    // a file of the kit taken away, or none
        const char* wrong;   // what Check says, or "" when it passes
    } cases[] = {
        {"Windows kit, linux target", windows, PackageTarget::Windows, "linux", {}, ""},
        {"Windows kit, linux target, no Windows player", windows, PackageTarget::Windows, "linux",
         windows.parent_path() / "run.exe", ""},
        {"Windows kit, linux target, no qt.conf carried", windows, PackageTarget::Windows, "linux",
         carried / "qt.conf", "no qt.conf in the runtime folder"},
        {"Windows kit, windows target, no qt.conf carried", windows, PackageTarget::Windows,
         "windows", carried / "qt.conf", ""},
        {"Windows kit, windows target, no Windows player", windows, PackageTarget::Windows,
         "windows", windows.parent_path() / "run.exe", "does not exist"},
        {"Linux kit, windows target, no Windows player", linux_kit, PackageTarget::Linux, "windows",
         linux_kit / kWindowsFolder / "run.exe", "does not exist"},
        {"Linux kit, windows target, no Windows stub", linux_kit, PackageTarget::Linux, "windows",
         linux_kit / kWindowsFolder / kWindowsStubName, "does not exist"},
        {"Linux kit, windows target", linux_kit, PackageTarget::Linux, "windows", {}, ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(root_ / "windows-kit");
        fs::create_directories(carried.parent_path());
        fs::copy_file(STUB, carried.parent_path() / "tovo");
        CopyKeepingTimes(runtime_, carried);
        Write(windows.parent_path() / "run.exe", "MZ windows player");
        // A stub of the size stubs have, standing in for the Windows one.
        Write(windows / kWindowsFolder / kWindowsStubName, ReadWhole(STUB));
        Write(linux_kit / kWindowsFolder / "run.exe", "MZ windows player");
        Write(linux_kit / kWindowsFolder / kWindowsStubName, ReadWhole(STUB));
        if (!c.removed.empty()) fs::remove(c.removed);

        // The options the window starts from: its own system's defaults.
        CompileOptions options;
        options.pages = pages_;
        options.first_page = "first.qmx";
        options.output = root_ / "checked.package";
        options.program_folder = c.kit;
        options.stub = DefaultStubFor(c.home, c.kit);
        options.player = DefaultPlayerFor(c.home, c.kit);
        options.runtime = DefaultRuntimeFor(c.home, c.kit);
        options.target = c.home;
        const std::vector<CompileTarget> targets =
            c.home == PackageTarget::Windows
                ? WindowsKitTargets(WebPageRow(), c.kit)
                : std::vector<CompileTarget>{LinuxPackageTarget(), WindowsPackageTarget()};
        const CompileTarget* target = FindTarget(targets, c.target);
        ASSERT_NE(target, nullptr) << c.name;
        const std::string wrong = CheckTargetOptions(*target, options);
        if (*c.wrong == '\0') {
            EXPECT_EQ(wrong, "") << c.name;
        } else {
            EXPECT_NE(wrong.find(c.wrong), std::string::npos) << c.name << ": " << wrong;
        }
        // What Check passes, the build takes past its own check of the options.
        if (wrong.empty()) {
            const TargetResult built = target->build(options, {});
            EXPECT_EQ(built.outcome, TargetOutcome::Built) << c.name << ": " << built.text;
        }
    }
}

}  // namespace
}  // namespace quom
