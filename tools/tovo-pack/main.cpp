// tovo-pack: makes a self-extracting package from the Tovo stub, a configuration
// record and a zip archive (an existing one, or one made from files and folders).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "package_file.h"
#include "record.h"
#include "zip_check.h"
#include "zip_writer.h"

namespace {

namespace fs = std::filesystem;
using tovo_pack::Record;

const char kUsage[] =
    "usage: tovo-pack [--stub STUB] -o PACKAGE [options] (--zip ARCHIVE | FILE_OR_FOLDER...)\n"
    "\n"
    "Without --stub, the stub \"tovo\" beside tovo-pack or in the installed kit\n"
    "(../lib/quom-kit/compiler/tovo) is used.\n"
    "\n"
    "Configuration record:\n"
    "  --caption TEXT          title of the messages (default PROGRAM)\n"
    "  --folder TEXT           default folder: a path, >< for the temporary folder, or a\n"
    "                          registry form such as HKLM\\Software\\X\\Dir|Sub\n"
    "  --command TEXT          command after extraction: program[|parameters]; ><\n"
    "                          stands for the extraction folder\n"
    "  --message TEXT          start-up message\n"
    "  --message-type TYPE     plain (default), okcancel or yesno\n"
    "  --overwrite POLICY      confirm (default), always or never\n"
    "  --run-checkbox          show the run check box\n"
    "  --select-files          show the selectable file list\n"
    "  --hide-overwrite        hide the overwrite choice\n"
    "  --no-size-check         skip the check that the archive ends the file\n"
    "  --no-finished           no \"Finished.\" message after extraction\n"
    "  --flags N               the flag byte as a number (replaces the flag options)\n"
    "  --spare N               the record's spare field (default 256)\n"
    "  --padding N             zero bytes after the texts (default 0)\n"
    "Archive made from files and folders:\n"
    "  --store                 store instead of deflate\n"
    "  --level N               deflate level 1..9 (default 9)\n"
    "  --password TEXT         traditional zip encryption (at most 79 characters)\n"
    "Stub:\n"
    "  --stub-size N           the length the stub must have (default 39424)\n";

// The stub reads at most this many password characters.
constexpr std::size_t kLongestPassword = 79;

int Fail(const std::string& message) {
    std::fprintf(stderr, "tovo-pack: %s\n", message.c_str());
    return 2;
}

bool ParseNumber(const char* text, unsigned long limit, unsigned long* value) {
    char* end = nullptr;
    *value = std::strtoul(text, &end, 0);
    return end != text && *end == '\0' && *value <= limit;
}

// The folder of the running program, where the default stub is looked for.
fs::path ProgramFolder(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    return self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    quom::ReportFileSizeLimitAsWriteError();
    Record record;
    tovo_pack::ZipOptions zipOptions;
    std::string stub, output, zipPath, messageType = "plain", overwrite = "confirm";
    std::vector<fs::path> inputs;
    int explicitFlags = -1;
    std::uint8_t flags = 0;
    unsigned long stubSize = tovo_pack::kStubSize;
    bool zipOptionGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string* into) {
            if (i + 1 >= argc) return false;
            *into = argv[++i];
            return true;
        };
        unsigned long number = 0;
        std::string text;
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--stub") {
            if (!value(&stub)) return Fail("--stub needs a file");
        } else if (arg == "-o" || arg == "--output") {
            if (!value(&output)) return Fail("-o needs a file");
        } else if (arg == "--zip") {
            if (!value(&zipPath)) return Fail("--zip needs a file");
        } else if (arg == "--caption") {
            if (!value(&record.caption)) return Fail("--caption needs a text");
        } else if (arg == "--folder") {
            if (!value(&record.defaultFolder)) return Fail("--folder needs a text");
        } else if (arg == "--command") {
            if (!value(&record.command)) return Fail("--command needs a text");
        } else if (arg == "--message") {
            if (!value(&record.startupMessage)) return Fail("--message needs a text");
        } else if (arg == "--message-type") {
            if (!value(&messageType)) return Fail("--message-type needs a type");
        } else if (arg == "--overwrite") {
            if (!value(&overwrite)) return Fail("--overwrite needs a policy");
        } else if (arg == "--run-checkbox") {
            flags |= tovo_pack::kShowRunCheckBox;
        } else if (arg == "--select-files") {
            flags |= tovo_pack::kUserSelectsFiles;
        } else if (arg == "--hide-overwrite") {
            flags |= tovo_pack::kHideOverwriteChoice;
        } else if (arg == "--no-size-check") {
            flags |= tovo_pack::kSkipSizeCheck;
        } else if (arg == "--no-finished") {
            flags |= tovo_pack::kNoFinishedMessage;
        } else if (arg == "--flags" || arg == "--spare" || arg == "--padding" || arg == "--level" ||
                   arg == "--stub-size") {
            const unsigned long limit = arg == "--flags"       ? 0xFF
                                        : arg == "--level"     ? 9
                                        : arg == "--stub-size" ? 0x40000000
                                                               : 0xFFFF;
            if (!value(&text) || !ParseNumber(text.c_str(), limit, &number)) {
                return Fail(arg + " needs a number up to " + std::to_string(limit));
            }
            if (arg == "--flags") explicitFlags = static_cast<int>(number);
            if (arg == "--spare") record.spare = static_cast<std::uint16_t>(number);
            if (arg == "--padding") record.padding = static_cast<std::uint32_t>(number);
            if (arg == "--level") {
                zipOptions.level = static_cast<int>(number);
                zipOptionGiven = true;
            }
            if (arg == "--stub-size") stubSize = number;
        } else if (arg == "--store") {
            zipOptions.store = true;
            zipOptionGiven = true;
        } else if (arg == "--password") {
            if (!value(&zipOptions.password) || zipOptions.password.empty())
                return Fail("--password needs a text");
            if (zipOptions.password.size() > kLongestPassword) {
                return Fail("--password is " + std::to_string(zipOptions.password.size()) +
                            " characters long; the stub reads at most 79");
            }
            zipOptionGiven = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return Fail("unknown option " + arg + " (see --help)");
        } else {
            inputs.emplace_back(arg);
        }
    }
    if (output.empty()) return Fail("-o is required (see --help)");
    if (stub.empty()) {
        stub = tovo_pack::DefaultStub(ProgramFolder(argv[0])).string();
        if (stub.empty())
            return Fail("no stub beside tovo-pack nor in the kit; name one with --stub");
    }
    if (zipPath.empty() == inputs.empty())
        return Fail("give either --zip ARCHIVE or files and folders to pack (not both)");
    if (!zipPath.empty() && zipOptionGiven)
        return Fail("--store, --level and --password apply to files and folders, not to --zip");

    if (overwrite == "always")
        flags |= tovo_pack::kOverwriteAlways;
    else if (overwrite == "never")
        flags |= tovo_pack::kOverwriteNever;
    else if (overwrite != "confirm")
        return Fail("--overwrite is confirm, always or never");
    record.flags = explicitFlags >= 0 ? static_cast<std::uint8_t>(explicitFlags) : flags;
    if (messageType == "okcancel")
        record.startupMessage.insert(0, 1, '\x01');
    else if (messageType == "yesno")
        record.startupMessage.insert(0, 1, '\x02');
    else if (messageType != "plain")
        return Fail("--message-type is plain, okcancel or yesno");
    if (messageType != "plain" && record.startupMessage.size() == 1) {
        return Fail("--message-type needs a --message");
    }

    std::vector<std::uint8_t> stubBytes, zip;
    std::string error;
    if (!tovo_pack::ReadStub(stub, stubSize, &stubBytes, &error))
        return Fail(error + (stubSize == tovo_pack::kStubSize ? " (--stub-size for another)" : ""));
    // The record is checked before any archive is made, so a text too long is reported
    // without the work of packing.
    std::vector<std::uint8_t> recordBytes;
    if (!tovo_pack::EncodeRecord(record, &recordBytes, &error)) return Fail(error);
    // The package must not replace a file it is made of.
    std::vector<tovo_pack::ZipSource> sources;
    if (!zipPath.empty()) {
        sources.push_back({zipPath, zipPath, false, {}, {}});
    } else if (!tovo_pack::CollectSources(inputs, &sources, &error)) {
        return Fail(error);
    }
    error = tovo_pack::CheckOutputIsNoInput(output, sources, {{"the stub", stub}});
    if (!error.empty()) return Fail(error);
    if (!zipPath.empty()) {
        if (!tovo_pack::ReadArchive(zipPath, &zip, &error) ||
            !tovo_pack::WritePackage(output, stubBytes, record, zip, &error)) {
            return Fail(error);
        }
    } else if (!tovo_pack::WritePackageOf(output, stubBytes, record, sources, zipOptions, &error)) {
        return Fail(error);
    }
    return 0;
}
