#include "compiler/compile_package.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#include "compiler/output_place.h"
#include "compiler/package_names.h"
#include "compiler/windows_names.h"
#include "places/path_text.h"
#include "tools/package/package_file.h"
#include "tools/package/record.h"
#include "tools/package/source_file.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

// The player window's title, as a file to pack beside the player: the caption, else the
// chosen first page's name (the page itself is packed as firstpag.qmx too). Written to
// the temporary folder for the build, and removed when the build is over.
class TitleFile {
  public:
    explicit TitleFile(const CompileOptions& options) {
        std::random_device random;
        path_ = fs::temp_directory_path(ec_) / ("quom-title-" + std::to_string(random()));
        if (ec_) return;
        const std::string title = options.caption.empty()
                                      ? PathText(TextPath(options.first_page).filename())
                                      : options.caption;
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out << title << '\n';
        out.close();
        if (!out) ec_ = std::make_error_code(std::errc::io_error);
        // It takes the first page's time, not the build's: the same folder makes the
        // same package, whenever and on whichever system it is built.
        std::error_code unknown;
        const auto first_time =
            fs::last_write_time(options.pages / TextPath(options.first_page), unknown);
        if (!ec_ && !unknown) fs::last_write_time(path_, first_time, unknown);
    }
    ~TitleFile() {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    TitleFile(const TitleFile&) = delete;
    TitleFile& operator=(const TitleFile&) = delete;

    const fs::path& path() const { return path_; }
    // "" when written, else why not.
    std::string Problem() const {
        return ec_ ? "cannot write the window's title to " + path_.string() + ": " + ec_.message()
                   : std::string();
    }

  private:
    fs::path path_;
    std::error_code ec_;
};

// The record of the kit's packages: overwrite without asking, no overwrite choice and
// no "Finished." message, so that the player simply appears; the spare field as the
// kit has always written it, and two bytes of padding.
constexpr std::uint8_t kPackageFlags = tovo_pack::kHideOverwriteChoice |
                                       tovo_pack::kOverwriteAlways | 0x40 |
                                       tovo_pack::kNoFinishedMessage;
constexpr std::uint32_t kPackagePadding = 2;

// The names the package gives the player and the first page, which a file of the
// folder must not take too; on Windows names differing only in case are one name.
bool IsNameOf(const std::string& name, const char* reserved, bool windows_names) {
    if (!windows_names) return name == reserved;
    return name.size() == std::string_view(reserved).size() &&
           std::equal(name.begin(), name.end(), reserved, [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// The runtime folder is the Linux player's: packages for other systems carry their
// player alone.
bool PacksRuntime(const CompileOptions& options) {
    return options.target == PackageTarget::Linux && !options.runtime.empty();
}

// Whether a file of the folder of pages takes a name the runtime gives the package.
bool RuntimeName(const std::string& name) {
    const std::string folder = std::string(kRuntimeFolder) + "/";
    return name == kRuntimeQtConf || name.starts_with(folder);
}

// The qt.conf that sends the player to the runtime's plugins: the runtime folder's, or
// the one beside the player, where a kit extracted from the kit package keeps it.
fs::path RuntimeQtConf(const CompileOptions& options) {
    std::error_code ec;
    for (const fs::path& file :
         {options.runtime / kRuntimeQtConf, options.player.parent_path() / kRuntimeQtConf}) {
        if (fs::is_regular_file(file, ec)) return file;
    }
    return {};
}

// The runtime folder's files as the package carries them: below quom-runtime/, its
// qt.conf at the top, its player left out (the package's run.exe is the player), the
// parts only some packages need only in those.
bool AddRuntime(const CompileOptions& options, const PageCheck& check,
                std::vector<tovo_pack::ZipSource>* sources, std::string* error) {
    std::vector<tovo_pack::ZipSource> found;
    if (!tovo_pack::CollectFolderContents(options.runtime, &found, error)) return false;
    tovo_pack::ZipSource qt_conf{kRuntimeQtConf, RuntimeQtConf(options), false, {}, {}};
    if (!tovo_pack::CheckPackableFile(qt_conf.path, {}, &qt_conf.identity, error)) return false;
    sources->push_back(std::move(qt_conf));
    for (tovo_pack::ZipSource& s : found) {
        if (s.name == kPlayerProgram || s.name == kRuntimeQtConf) continue;
        if (s.name.starts_with(kRuntimeMidiPart) && !check.plays_midi && !options.whole_runtime)
            continue;
        if (s.name.starts_with(kRuntimeMetafileFaces) && !check.has_metafiles &&
            !options.whole_runtime) {
            continue;
        }
        if (s.name.starts_with(kRuntimeKitPart) && !options.whole_runtime) continue;
        s.name = std::string(kRuntimeFolder) + "/" + s.name;
        sources->push_back(std::move(s));
    }
    return true;
}

// Tells progress, before each entry is packed, its name as shown (names, in UTF-8)
// and the bytes and files packed before it.
tovo_pack::ZipProgress PackingProgress(const std::vector<tovo_pack::ZipSource>& sources,
                                       const std::vector<std::string>& names,
                                       const ProgressReport& progress) {
    if (!progress) return {};
    std::vector<std::uint64_t> bytes_before{0};
    std::vector<std::size_t> files_before{0};
    for (const tovo_pack::ZipSource& s : sources) {
        std::error_code ec;
        const std::uint64_t size = s.folder ? 0 : fs::file_size(s.path, ec);
        bytes_before.push_back(bytes_before.back() + (ec ? 0 : size));
        files_before.push_back(files_before.back() + (s.folder ? 0 : 1));
    }
    return [=](std::size_t done, std::size_t, const std::string&) {
        progress({kPackingStage, done < names.size() ? names[done] : std::string(),
                  bytes_before[done], bytes_before.back(), files_before[done],
                  files_before.back()});
    };
}

// Whether Windows cannot take some of names; they are then listed in error.
bool WindowsNamesRefused(const std::vector<std::string>& names, CompileSummary* summary,
                         std::string* error) {
    const WindowsNames windows = ToWindowsNames(names);
    if (windows.refused.empty()) return false;
    summary->refused_names = true;
    *error = "no package built; Windows cannot take these names:\n";
    for (const std::string& line : windows.refused) *error += line + "\n";
    return true;
}

// A new name beside file for a file that takes its place later.
fs::path BesideName(const fs::path& file, const char* what) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(std::random_device()()));
    return file.parent_path() / ("." + file.filename().string() + "." + what + "-" + suffix);
}

// Signs the package written as written and moves it to output; both files beside it go
// whatever happens, so a failed signing leaves no package under output's name.
bool SignIntoPlace(const fs::path& written, const CompileOptions& options, std::string* error) {
    const fs::path signed_file = BesideName(options.output, "signed");
    bool done = SignWindowsProgram(written, signed_file, options.signing, error);
    std::error_code ec;
    // The signing tool makes a file of its own; the package keeps the modes it was
    // written with.
    if (done) fs::permissions(signed_file, fs::status(written, ec).permissions(), ec);
    fs::remove(written, ec);
    if (done) {
        fs::rename(signed_file, options.output, ec);
        done = !ec;
        if (ec)
            *error = "cannot move the signed package to " + options.output.string() + ": " +
                     ec.message();
    }
    if (!done) fs::remove(signed_file, ec);
    return done;
}

std::string MissingList(const PageCheck& check) {
    std::string text;
    for (const std::string& line : check.unreadable) text += line + "\n";
    for (const NeededFile& file : check.missing) text += DescribeNeededFile(file) + "\n";
    return text;
}

// The folder's files, walked before the page check reads a page or a picture, so that
// a pipe, a device or a link out of the folder is refused before anything is opened;
// for Windows, a name Windows cannot take is refused before any file is opened (on
// Windows, opening CON.txt or COM1.log opens the device).
bool ListPageFolder(const fs::path& root, bool windows_names, CompileSummary* summary,
                    std::vector<tovo_pack::ZipSource>* found, std::string* error) {
    if (!tovo_pack::ListFolderContents(root, found, error)) return false;
    if (windows_names) {
        std::vector<std::string> names;
        for (const tovo_pack::ZipSource& s : *found) {
            if (!IsNameOf(s.name, kPlayerProgram, true) &&
                !IsNameOf(s.name, kFirstPageName, true) && !IsNameOf(s.name, kTitleFileName, true))
                names.push_back(s.name);
        }
        if (WindowsNamesRefused(names, summary, error)) return false;
    }
    return tovo_pack::CheckPackableSources(found, 0, error);
}

// The folder's files the package carries as they are: all but those whose names the
// kit's files take and an earlier runtime.
std::vector<tovo_pack::ZipSource> PagesToPack(std::vector<tovo_pack::ZipSource> found,
                                              const CompileOptions& options, const fs::path& first,
                                              bool windows_names, CompileSummary* summary) {
    std::vector<tovo_pack::ZipSource> sources;
    for (tovo_pack::ZipSource& s : found) {
        // The kit's player, its title and the chosen first page take these names.
        if (IsNameOf(s.name, kPlayerProgram, windows_names) ||
            IsNameOf(s.name, kTitleFileName, windows_names))
            continue;
        // The package's own runtime stands where an earlier one lay (a folder a
        // package was extracted into).
        if (PacksRuntime(options) && RuntimeName(s.name)) continue;
        if (IsNameOf(s.name, kFirstPageName, windows_names)) {
            summary->replaced_first_page = !SameFile(s.path, first);
            continue;
        }
        sources.push_back(std::move(s));
    }
    return sources;
}

// The kit's files beside the pages: the first page under the package's name for it,
// the player, its title and, where one is packed, the runtime.
bool AddKitFiles(const CompileOptions& options, const fs::path& root, const fs::path& first,
                 const TitleFile& title_file, const PageCheck& check,
                 std::vector<tovo_pack::ZipSource>* sources, std::string* error) {
    std::error_code ec;
    tovo_pack::ZipSource firstPage{kFirstPageName, first, false, {}, fs::canonical(root, ec)};
    tovo_pack::ZipSource player{kPlayerProgram, options.player, false, {}, {}};
    tovo_pack::ZipSource title{kTitleFileName, title_file.path(), false, {}, {}};
    if (*error = title_file.Problem(); !error->empty()) return false;
    if (!tovo_pack::CheckPackableFile(first, root, &firstPage.identity, error) ||
        !tovo_pack::CheckPackableFile(options.player, {}, &player.identity, error) ||
        !tovo_pack::CheckPackableFile(title_file.path(), {}, &title.identity, error)) {
        return false;
    }
    sources->push_back(std::move(firstPage));
    sources->push_back(std::move(player));
    sources->push_back(std::move(title));
    return !PacksRuntime(options) || AddRuntime(options, check, sources, error);
}

// Gives each entry the name it is written under: for Windows the one Windows gives
// it. names receives the names as the folder has them, for the progress shown. False
// when Windows or the stub could not take one.
bool NameEntries(bool windows_names, CompileSummary* summary,
                 std::vector<tovo_pack::ZipSource>* sources, std::vector<std::string>* names,
                 tovo_pack::ZipOptions* zip_options, std::string* error) {
    for (const tovo_pack::ZipSource& s : *sources) names->push_back(s.name);
    std::vector<std::string> written = *names;
    if (windows_names) {
        if (WindowsNamesRefused(*names, summary, error)) return false;
        written = ToWindowsNames(*names).names;
        zip_options->names_as_given = true;
    }
    if (const auto problems = StubNameProblems(*names, written); !problems.empty()) {
        summary->refused_names = true;
        *error = "no package built; the package could not extract these names:\n";
        for (const std::string& line : problems) *error += line + "\n";
        return false;
    }
    for (std::size_t i = 0; i < sources->size(); ++i) (*sources)[i].name = written[i];
    return true;
}

tovo_pack::Record PackageRecord(const CompileOptions& options) {
    tovo_pack::Record record;
    record.flags = kPackageFlags;
    record.caption = options.caption.empty() ? kDefaultCaption : options.caption;
    record.defaultFolder = options.folder;
    record.command = PackageCommand(options);
    record.startupMessage = options.message;
    record.padding = kPackagePadding;
    return record;
}

// Writes the package to options.output. A package to sign is written beside it and
// takes its place once signed.
bool WriteAndSign(const CompileOptions& options, const std::vector<tovo_pack::ZipSource>& sources,
                  const std::vector<std::string>& names, const tovo_pack::ZipOptions& zip_options,
                  const ProgressReport& progress, std::string* error) {
    std::vector<std::uint8_t> stub;
    if (!tovo_pack::ReadStub(options.stub, tovo_pack::kStubSize, &stub, error)) return false;
    const bool signing = options.signing.Wanted();
    const fs::path package = signing ? BesideName(options.output, "unsigned") : options.output;
    if (!tovo_pack::WritePackageOf(package, stub, PackageRecord(options), sources, zip_options,
                                   error, PackingProgress(sources, names, progress)))
        return false;
    if (!signing) return true;
    if (progress) progress({kSigningStage, {}, 0, 0, 0, 0});
    return SignIntoPlace(package, options, error);
}

}  // namespace

std::string PackageCommand(const CompileOptions& options) {
    std::string command =
        options.folder == kTemporaryFolder && options.target == PackageTarget::Linux
            ? kTemporaryRunCommand
            : kPackageCommand;
    if (options.full_screen) {
        command += command.find('|') == std::string::npos ? "|" : " ";
        command += kFullScreenOption;
    }
    return command;
}

std::string CheckCompileOptions(const CompileOptions& options) {
    std::error_code ec;
    if (options.pages.empty() || !fs::is_directory(options.pages, ec))
        return "the folder of pages " + options.pages.string() + " does not exist";
    if (options.first_page.empty()) return "no first page chosen";
    // The first page goes to the package's top as firstpag.qmx, where it names its
    // pictures and pages from: it must lie there already, and be read and checked as a
    // page like every other.
    const fs::path first = TextPath(options.first_page);
    if (first.has_parent_path() || first.has_root_path())
        return "the first page " + options.first_page + " must lie in the folder of pages itself";
    if (first.extension() != ".qmx")
        return "the first page " + options.first_page + " is no page file (.qmx)";
    if (!fs::is_regular_file(options.pages / first, ec))
        return "the first page " + options.first_page + " is not in " + options.pages.string();
    if (options.output.empty()) return "no package file chosen";
    if (fs::is_directory(options.output, ec))
        return "the package file " + options.output.string() + " is a folder";
    if (!fs::exists(options.player, ec))
        return "the player " + options.player.string() + " does not exist";
    tovo_pack::FileIdentity player;
    std::string why;
    if (!tovo_pack::CheckPackableFile(options.player, {}, &player, &why)) return why;
    if (!options.runtime.empty() && options.target != PackageTarget::Linux)
        return "a runtime folder is packed only for the linux target";
    if (PacksRuntime(options) && !fs::is_directory(options.runtime / "lib", ec))
        return "the runtime folder " + options.runtime.string() + " has no lib folder";
    if (PacksRuntime(options) && RuntimeQtConf(options).empty())
        return "no qt.conf in the runtime folder " + options.runtime.string() +
               " nor beside the player";
    if (options.stub.empty()) return "no Tovo stub found";
    // What else it is (a device, a folder) is refused by name when it is read.
    if (!fs::exists(options.stub, ec))
        return "the stub " + options.stub.string() + " does not exist";
    const std::pair<const char*, const std::string*> texts[] = {
        {"caption", &options.caption},
        {"start-up message", &options.message},
        {"extraction folder", &options.folder}};
    for (const auto& [what, text] : texts) {
        if (text->size() > 255) {
            return std::string("the ") + what + " is " + std::to_string(text->size()) +
                   " bytes long; a package holds at most 255";
        }
    }
    if (options.signing.Wanted()) return SigningProblem(options.signing);
    return {};
}

bool CompilePackage(const CompileOptions& options, CompileSummary* summary, std::string* error,
                    const ProgressReport& progress) {
    *error = CheckCompileOptions(options);
    if (error->empty() && options.signing.Wanted() && options.target != PackageTarget::Windows)
        *error = "only Windows packages are signed (--target windows)";
    if (!error->empty()) return false;
    if (progress) progress({kCheckingStage, {}, 0, 0, 0, 0});
    std::error_code ec;
    const fs::path root = fs::absolute(options.pages, ec).lexically_normal();
    const fs::path first = root / TextPath(options.first_page);
    const bool windows_names = options.target == PackageTarget::Windows;
    std::vector<tovo_pack::ZipSource> found;
    if (!ListPageFolder(root, windows_names, summary, &found, error)) return false;
    const std::vector<tovo_pack::NamedInput> programs = {{"the player", options.player},
                                                         {"the stub", options.stub}};
    *error = OutputPlaceProblem("the package file", options.output, root, found, programs);
    if (!error->empty()) return false;
    summary->check = CheckPages(root, options.output, SoundPlayerFor(options.target));
    if (!summary->check.Ok()) {
        *error =
            "no package built; the pages cannot be read, or need files that are not there "
            "or that the player cannot use:\n" +
            MissingList(summary->check);
        return false;
    }
    std::vector<tovo_pack::ZipSource> sources =
        PagesToPack(std::move(found), options, first, windows_names, summary);
    const TitleFile title_file(options);
    if (!AddKitFiles(options, root, first, title_file, summary->check, &sources, error))
        return false;
    // The runtime's files too are the package's inputs (a Qt library of the kit).
    *error = OutputPlaceProblem("the package file", options.output, root, sources, programs);
    if (!error->empty()) return false;
    std::vector<std::string> names;
    tovo_pack::ZipOptions zip_options;
    // A package for one system is made alike on every system that builds it.
    zip_options.uniform_attributes = true;
    if (!NameEntries(windows_names, summary, &sources, &names, &zip_options, error) ||
        !WriteAndSign(options, sources, names, zip_options, progress, error)) {
        return false;
    }
    summary->output = fs::absolute(options.output, ec);
    summary->bytes = fs::file_size(options.output, ec);
    summary->files = 0;
    for (const tovo_pack::ZipSource& s : sources) summary->files += s.folder ? 0 : 1;
    return true;
}

}  // namespace quom
