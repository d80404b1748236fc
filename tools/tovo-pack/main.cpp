// tovo-pack: makes a self-extracting package from the Tovo stub, a configuration
// record and a zip archive (an existing one, or one made from files and folders).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/page/atomic_file.h"
#include "tools/package/package_file.h"
#include "tools/package/record.h"
#include "tools/package/zip_check.h"
#include "tools/package/zip_writer.h"

namespace {

namespace fs = std::filesystem;
using tovo_pack::Record;

// Printed unchanged for -h and --help. The defaults it names are set by Options' initializers and
// the tables below, so a default changed there must be changed here too.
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

// Prints the message with the program's prefix and returns 2, which callers pass straight back to
// main as the exit code.
int Fail(const std::string& message) {
    std::fprintf(stderr, "tovo-pack: %s\n", message.c_str());
    return 2;
}

// Base 0 takes "0x1F" as 31 and a leading 0 as octal. So "08" fails: strtoul stops at '8' and *end
// is not '\0'. Empty text and trailing characters fail too, and limit is an inclusive upper bound.
bool ParseNumber(const char* text, unsigned long limit, unsigned long* value) {
    char* end = nullptr;
    *value = std::strtoul(text, &end, 0);
    return end != text && *end == '\0' && *value <= limit;
}

// The folder of the running program, where the default stub is looked for.
fs::path ProgramFolder(const char* argv0) {
    std::error_code ec;
    // Where the /proc link exists, it gives the executable's real path even when it was started
    // through another name. Otherwise argv[0] is made absolute against the current folder.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    return self.parent_path();
}

// Holds everything the command line gives. messageType and overwrite stay as words until
// CompleteRecord turns them into the record's flags and message.
struct Options {
    Record record;
    tovo_pack::ZipOptions zip;
    std::string stub, output, zipPath, messageType = "plain", overwrite = "confirm";
    std::vector<fs::path> inputs;
    // -1 means --flags was not given. Otherwise it replaces the whole flag byte, including the
    // overwrite bits.
    int explicitFlags = -1;
    std::uint8_t flags = 0;
    unsigned long stubSize = tovo_pack::kStubSize;
    // CheckInputs uses this to reject --store, --level and --password together with --zip.
    bool zipOptionGiven = false;  // an option that makes the archive
};

// What reading an argument ends in: nothing to go on, or the program's exit code.
using Exit = std::optional<int>;

// The command line read one argument at a time; an option takes its value from it.
struct Arguments {
    int count;
    char** words;
    // Index of the current word. TakeValue advances it, so main's loop increment then skips the
    // value that was taken.
    int at = 0;
    // The next word as the current option's value, or null when there is none.
    const char* TakeValue() { return at + 1 < count ? words[++at] : nullptr; }
};

// Options that take a text.
struct TextOption {
    const char* name;
    const char* alias;
    const char* missing;  // the message when the text is not given
    // Returns the Options string to fill, so one loop serves every text option. A repeated option
    // keeps its last value.
    std::string* (*field)(Options&);
};

const TextOption kTextOptions[] = {
    {"--stub", nullptr, "--stub needs a file", [](Options& o) { return &o.stub; }},
    {"-o", "--output", "-o needs a file", [](Options& o) { return &o.output; }},
    {"--zip", nullptr, "--zip needs a file", [](Options& o) { return &o.zipPath; }},
    {"--caption", nullptr, "--caption needs a text", [](Options& o) { return &o.record.caption; }},
    {"--folder", nullptr, "--folder needs a text",
     [](Options& o) { return &o.record.defaultFolder; }},
    {"--command", nullptr, "--command needs a text", [](Options& o) { return &o.record.command; }},
    {"--message", nullptr, "--message needs a text",
     [](Options& o) { return &o.record.startupMessage; }},
    {"--message-type", nullptr, "--message-type needs a type",
     [](Options& o) { return &o.messageType; }},
    {"--overwrite", nullptr, "--overwrite needs a policy", [](Options& o) { return &o.overwrite; }},
};

// Options that set a bit of the record's flags.
struct FlagOption {
    const char* name;
    std::uint8_t flag;
};

const FlagOption kFlagOptions[] = {
    {"--run-checkbox", tovo_pack::kShowRunCheckBox},
    {"--select-files", tovo_pack::kUserSelectsFiles},
    {"--hide-overwrite", tovo_pack::kHideOverwriteChoice},
    {"--no-size-check", tovo_pack::kSkipSizeCheck},
    {"--no-finished", tovo_pack::kNoFinishedMessage},
};

// Options that take a number up to a limit.
struct NumberOption {
    const char* name;
    unsigned long limit;
    void (*set)(Options&, unsigned long);
};

// A number option given twice keeps its last value. Only --level marks the archive as being made.
const NumberOption kNumberOptions[] = {
    {"--flags", 0xFF, [](Options& o, unsigned long n) { o.explicitFlags = static_cast<int>(n); }},
    {"--spare", 0xFFFF,
     [](Options& o, unsigned long n) { o.record.spare = static_cast<std::uint16_t>(n); }},
    {"--padding", 0xFFFF,
     [](Options& o, unsigned long n) { o.record.padding = static_cast<std::uint32_t>(n); }},
    {"--level", 9,
     [](Options& o, unsigned long n) {
         o.zip.level = static_cast<int>(n);
         o.zipOptionGiven = true;
     }},
    {"--stub-size", 0x40000000, [](Options& o, unsigned long n) { o.stubSize = n; }},
};

// The option arg of one of the tables above, if it is one; *exit tells how it ended.
bool ReadTableOption(const std::string& arg, Arguments* args, Options* options, Exit* exit) {
    // Returns true whenever arg belongs to a table, even when its value is bad. *exit is set only
    // on failure, so an empty Exit means reading goes on.
    for (const TextOption& option : kTextOptions) {
        // Matches the name or, where there is one, the alias, as with -o and --output.
        if (arg != option.name && (option.alias == nullptr || arg != option.alias)) continue;
        const char* text = args->TakeValue();
        // No value is left when the option is the last word.
        if (text == nullptr)
            *exit = Fail(option.missing);
        else
            *option.field(*options) = text;
        return true;
    }
    for (const FlagOption& option : kFlagOptions) {
        if (arg != option.name) continue;
        options->flags |= option.flag;
        return true;
    }
    for (const NumberOption& option : kNumberOptions) {
        if (arg != option.name) continue;
        const char* text = args->TakeValue();
        unsigned long number = 0;
        // A missing value and a bad one give the same message, e.g. "--spare 70000" gives "--spare
        // needs a number up to 65535".
        if (text == nullptr || !ParseNumber(text, option.limit, &number))
            *exit = Fail(arg + " needs a number up to " + std::to_string(option.limit));
        else
            option.set(*options, number);
        return true;
    }
    // False lets ReadArgument try the options outside the tables.
    return false;
}

Exit ReadPassword(Arguments* args, Options* options) {
    const char* text = args->TakeValue();
    // An empty password is refused like a missing one.
    if (text == nullptr || text[0] == '\0') return Fail("--password needs a text");
    options->zip.password = text;
    // std::string size counts bytes, so a UTF-8 character of several bytes counts several times
    // toward the limit.
    if (options->zip.password.size() > kLongestPassword) {
        return Fail("--password is " + std::to_string(options->zip.password.size()) +
                    " characters long; the stub reads at most 79");
    }
    options->zipOptionGiven = true;
    return {};
}

Exit ReadArgument(Arguments* args, Options* options) {
    const std::string arg = args->words[args->at];
    Exit exit;
    // Help exits with 0 at once, and the arguments after it are not read.
    if (arg == "-h" || arg == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    } else if (ReadTableOption(arg, args, options, &exit)) {
        return exit;
    } else if (arg == "--store") {
        options->zip.store = true;
        options->zipOptionGiven = true;
    } else if (arg == "--password") {
        return ReadPassword(args, options);
    } else if (!arg.empty() && arg[0] == '-') {
        return Fail("unknown option " + arg + " (see --help)");
    } else {
        // Any word without a leading '-' is a file or folder to pack, in command-line order.
        options->inputs.emplace_back(arg);
    }
    return {};
}

// The options that must come together, and the stub looked for where none is named.
Exit CheckInputs(const char* argv0, Options* options) {
    // -o is checked first, then the stub, then the source choice.
    if (options->output.empty()) return Fail("-o is required (see --help)");
    if (options->stub.empty()) {
        // An empty result means DefaultStub found no stub in either place.
        options->stub = tovo_pack::DefaultStub(ProgramFolder(argv0)).string();
        if (options->stub.empty())
            return Fail("no stub beside tovo-pack nor in the kit; name one with --stub");
    }
    // Equality catches both cases: neither --zip nor inputs, or both given.
    if (options->zipPath.empty() == options->inputs.empty())
        return Fail("give either --zip ARCHIVE or files and folders to pack (not both)");
    if (!options->zipPath.empty() && options->zipOptionGiven)
        return Fail("--store, --level and --password apply to files and folders, not to --zip");
    return {};
}

// The record's flags and start-up message from the words that name them.
Exit CompleteRecord(Options* options) {
    Record& record = options->record;
    // Runs after all arguments are read, so option order on the command line does not matter.
    if (options->overwrite == "always")
        options->flags |= tovo_pack::kOverwriteAlways;
    else if (options->overwrite == "never")
        options->flags |= tovo_pack::kOverwriteNever;
    else if (options->overwrite != "confirm")
        return Fail("--overwrite is confirm, always or never");
    // For example, --flags 0 with --run-checkbox still gives 0.
    record.flags = options->explicitFlags >= 0 ? static_cast<std::uint8_t>(options->explicitFlags)
                                               : options->flags;
    // The message type is stored as a leading byte 1 or 2 before the text, and plain adds nothing.
    if (options->messageType == "okcancel")
        record.startupMessage.insert(0, 1, '\x01');
    else if (options->messageType == "yesno")
        record.startupMessage.insert(0, 1, '\x02');
    else if (options->messageType != "plain")
        return Fail("--message-type is plain, okcancel or yesno");
    // A size of 1 means only the type byte is there, i.e. no --message or an empty one.
    if (options->messageType != "plain" && record.startupMessage.size() == 1) {
        return Fail("--message-type needs a --message");
    }
    return {};
}

int MakePackage(const Options& options) {
    std::vector<std::uint8_t> stubBytes, zip;
    std::string error;
    // ReadStub checks the stub's length against stubSize.
    if (!tovo_pack::ReadStub(options.stub, options.stubSize, &stubBytes, &error)) {
        // The --stub-size hint is added only when the default size was in force.
        return Fail(error +
                    (options.stubSize == tovo_pack::kStubSize ? " (--stub-size for another)" : ""));
    }
    // The record is checked before any archive is made, so a text too long is reported
    // without the work of packing.
    std::vector<std::uint8_t> recordBytes;
    if (!tovo_pack::EncodeRecord(options.record, &recordBytes, &error)) return Fail(error);
    // The package must not replace a file it is made of.
    std::vector<tovo_pack::ZipSource> sources;
    if (!options.zipPath.empty()) {
        // The existing archive is listed as a source so the output check below also compares
        // against it.
        sources.push_back({options.zipPath, options.zipPath, false, {}, {}});
    } else if (!tovo_pack::CollectSources(options.inputs, &sources, &error)) {
        return Fail(error);
    }
    // The stub is checked as a named input too. An empty result means no clash.
    error = tovo_pack::CheckOutputIsNoInput(options.output, sources, {{"the stub", options.stub}});
    if (!error.empty()) return Fail(error);
    if (!options.zipPath.empty()) {
        // An existing archive is read whole into memory and written after the stub and record.
        if (!tovo_pack::ReadArchive(options.zipPath, &zip, &error) ||
            !tovo_pack::WritePackage(options.output, stubBytes, options.record, zip, &error)) {
            return Fail(error);
        }
    } else if (!tovo_pack::WritePackageOf(options.output, stubBytes, options.record, sources,
                                          options.zip, &error)) {
        return Fail(error);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    quom::ReportFileSizeLimitAsWriteError();
    Options options;
    Arguments args{argc, argv};
    // Starts at 1 to skip the program name.
    for (args.at = 1; args.at < argc; ++args.at) {
        // The first Exit with a value, help or an error, ends the program.
        if (const Exit exit = ReadArgument(&args, &options)) return *exit;
    }
    // The order matters: CompleteRecord needs the options as checked, and MakePackage needs the
    // finished record.
    if (const Exit exit = CheckInputs(argv[0], &options)) return *exit;
    if (const Exit exit = CompleteRecord(&options)) return *exit;
    return MakePackage(options);
}
