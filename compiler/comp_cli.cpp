/*
 * Runs comp.exe from the command line. The arguments are read into options seeded by
 * DefaultCompileOptions, and the required ones are checked. The signing password is then obtained,
 * and the chosen target's build runs with a progress line on the terminal. ReadArguments matches
 * each argument either to a flag or, through ValueOf, to the text or path field that takes the
 * next argument. Problems found before the build end with status 2 through Fail; the build's own
 * outcome gives 0, 1 for a refusal, or 2. SizeText and DescribeSummary turn a finished build into
 * the lines printed on success.
 */
#include "compiler/comp_cli.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "places/path_text.h"
#include "tools/package/package_file.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

// Where the usage names the targets there are.
constexpr const char* kTargetsMark = "TARGETS";

// The word TARGETS in this text is replaced by the target names when --help prints it; everything
// else is printed as it stands.
const char kUsage[] =
    "usage: comp.exe --pages FOLDER --first PAGE -o PACKAGE [options]\n"
    "       comp.exe --target windows --pages FOLDER --first PAGE -o PAGES.exe\n"
    "       comp.exe --target web --pages FOLDER --first PAGE -o PAGES.html\n"
    "       comp.exe                (the window)\n"
    "\n"
    "Builds a Tovo package of a folder of pages: every file of the folder, the first\n"
    "page again as firstpag.qmx and the player run.exe, started after extraction.\n"
    "With --target windows, a package for Windows: the Windows stub and player from\n"
    "the windows folder beside comp.exe, names in the Windows code page 1252; names\n"
    "Windows cannot take (CON and the other device names, a trailing dot or blank,\n"
    "< > : \" | ? *, characters without a code page 1252 form, names differing only\n"
    "in case) are listed and nothing is written.\n"
    "With --target web, one HTML file that plays the pages in a browser instead.\n"
    "Every page is read first; a page that names a missing picture, page, sound or\n"
    "program is reported and nothing is written.\n"
    "\n"
    "  --target NAME      what to build (default: the first of TARGETS)\n"
    "  --pages FOLDER     the folder of pages\n"
    "  --first PAGE       the page shown first (default firstpag.qmx)\n"
    "  -o PACKAGE         the package file to write\n"
    "  --caption TEXT     title of the package's messages (default PROGRAM), or of the\n"
    "                     web page (default: the name of the folder of pages)\n"
    "  --message TEXT     start-up message (default none)\n"
    "  --folder TEXT      extraction folder (default >< , the temporary folder)\n"
    "  --full-screen      the package's player starts on the whole screen, the page\n"
    "                     scaled to fit (F11 and Escape leave it)\n"
    "  --stub FILE        the Tovo stub (default: the target's beside comp.exe)\n"
    "  --player FILE      the player to pack (default: the target's run.exe of the kit,\n"
    "                     as it travels)\n"
    "  --runtime FOLDER   linux: the runtime folder packed beside the player (default:\n"
    "                     the kit's quom-runtime); --runtime none packs the player alone\n"
    "  --whole-runtime    linux: every part of the runtime, MIDI and the kit's own\n"
    "                     libraries (for the kit package); otherwise MIDI only for Midi\n"
    "                     pages\n"
    "  --sign-with CERT   windows: sign the package with this certificate (PEM, or\n"
    "                     PKCS#12 .p12/.pfx), by osslsigncode on Linux\n"
    "  --sign-key KEY     the PEM private key, when CERT does not hold it\n"
    "  --sign-password-env NAME\n"
    "                     the environment variable holding the key's password;\n"
    "                     without it a locked key's password is asked on the terminal\n";

// Takes the signing key's password from the environment variable named, or asks for
// it on the terminal when the key is locked. Why it cannot be had, or empty.
std::string SigningPassword(SigningOptions* signing) {
    // When no signing is wanted, no password is sought and the options are left as they are.
    if (!signing->Wanted()) return {};
    // A variable named with --sign-password-env wins over the terminal; a variable that is set but
    // empty is taken as an empty password.
    if (!signing->password_variable.empty()) {
        const char* password = std::getenv(signing->password_variable.c_str());
        if (password == nullptr)
            return "the environment variable " + signing->password_variable +
                   " that should hold the signing password is not set";
        signing->password = password;
        return {};
    }
    // A file that is not there is reported with the other options.
    std::error_code ec;
    // The error_code overload keeps a bad path from throwing: is_regular_file is then false and
    // the call returns early.
    if (!std::filesystem::is_regular_file(signing->certificate, ec) ||
        !SigningNeedsPassword(*signing)) {
        return {};
    }
    // The prompt names the certificate; when asking fails, the message points to the
    // environment-variable route instead.
    if (!AskPasswordOnTerminal("Password of " + signing->certificate.string() + ": ",
                               &signing->password)) {
        return "the signing key is locked by a password: name an environment variable "
               "holding it with --sign-password-env NAME";
    }
    return {};
}

// Every message gets the "comp.exe: " prefix, and the status is 2, the same as a failed build that
// was not a refusal.
int Fail(std::ostream& err, const std::string& message) {
    err << "comp.exe: " << message << "\n";
    return 2;
}

// Where the value of the option arg goes: a text or a path of the options, or neither
// when arg names no option that takes a value.
struct OptionValue {
    std::string* text = nullptr;
    fs::path* path = nullptr;
};

// Both fields stay null for flags and unknown words, and at most one is set for any argument, so
// the caller takes exactly one following argument. -o and --output fill the same field.
OptionValue ValueOf(const std::string& arg, CompileOptions* options, std::string* target_name) {
    OptionValue value;
    value.text = arg == "--target"    ? target_name
                 : arg == "--first"   ? &options->first_page
                 : arg == "--caption" ? &options->caption
                 : arg == "--message" ? &options->message
                 : arg == "--folder"  ? &options->folder
                                      : nullptr;
    value.path = arg == "--pages"                   ? &options->pages
                 : arg == "-o" || arg == "--output" ? &options->output
                 : arg == "--stub"                  ? &options->stub
                 : arg == "--player"                ? &options->player
                 : arg == "--runtime"               ? &options->runtime
                 : arg == "--sign-with"             ? &options->signing.certificate
                 : arg == "--sign-key"              ? &options->signing.key
                                                    : nullptr;
    // --sign-password-env is outside the chain above, which gives null for it, so setting text
    // here overrides nothing.
    if (arg == "--sign-password-env") value.text = &options->signing.password_variable;
    return value;
}

// Reads args into options and target_name. The exit status when comp.exe ends here
// (the usage was asked for, or an option is wrong), nothing when it goes on.
std::optional<int> ReadArguments(const std::vector<std::string>& args,
                                 const std::vector<CompileTarget>& targets, CompileOptions* options,
                                 std::string* target_name, std::ostream& out, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help ends the run at once with status 0, wherever it appears; options read before it are
        // never built.
        if (arg == "-h" || arg == "--help") {
            std::string usage = kUsage;
            // The replacement is made in a copy, so kUsage keeps its TARGETS word for any later
            // call.
            usage.replace(usage.find(kTargetsMark), std::strlen(kTargetsMark),
                          TargetNames(targets));
            out << usage;
            return 0;
        }
        if (arg == "--whole-runtime") {
            options->whole_runtime = true;
            continue;
        }
        if (arg == kFullScreenOption) {
            options->full_screen = true;
            continue;
        }
        const OptionValue value = ValueOf(arg, options, target_name);
        // Anything that is neither a known flag nor an option taking a value is refused, including
        // a stray word that is not an option at all.
        if (value.text == nullptr && value.path == nullptr)
            return Fail(err, "unknown option " + arg + " (see --help)");
        // A value-taking option in last place has nothing to take: "-o" alone gives "-o needs a
        // value".
        if (i + 1 >= args.size()) return Fail(err, arg + " needs a value");
        // Advancing i here keeps the value from being read as an option, and an option given twice
        // keeps its last value.
        if (value.text) *value.text = args[++i];
        // Arguments are UTF-8 on every system (the Windows program passes its wide
        // command line so).
        if (value.path) *value.path = TextPath(args[++i]);
    }
    return std::nullopt;
}

// Builds target, a progress line on the terminal meanwhile; the summary goes to out,
// the reason nothing was built to err. The exit status.
int BuildTarget(const CompileTarget& target, const CompileOptions& options, std::ostream& out,
                std::ostream& err, const ProgressTerminal& terminal) {
    ProgressLine line(terminal);
    // With no terminal stream an empty ProgressReport is passed, so the line is never shown.
    const TargetResult result = target.build(
        options, terminal.out
                     ? ProgressReport([&](const BuildProgress& progress) { line.Show(progress); })
                     : ProgressReport());
    // The line is cleared before any text is written, so the summary or the error starts on a line
    // of its own.
    line.Clear();
    if (result.outcome != TargetOutcome::Built) {
        err << "comp.exe: " << result.text;
        // The text may already end with a newline; one is added only when it does not.
        if (!result.text.ends_with("\n")) err << "\n";
        // A refusal gives status 1; any other failure gives 2, like a wrong option.
        return result.outcome == TargetOutcome::Refused ? 1 : 2;
    }
    out << result.text;
    return 0;
}

}  // namespace

// Binary units with one decimal: 1023 gives "1023 bytes", 1536 gives "1.5 KiB", and 3145728 gives
// "3.0 MiB".
std::string SizeText(std::uintmax_t bytes) {
    char text[32];
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024);
    else
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024 * 1024));
    return text;
}

// Every default path is the home target's, found relative to program_folder; options read later
// override them.
CompileOptions DefaultCompileOptions(const fs::path& program_folder) {
    CompileOptions options;
    options.first_page = kFirstPageName;
    options.stub = DefaultStubFor(kHomeTarget, program_folder);
    options.player = DefaultPlayerFor(kHomeTarget, program_folder);
    options.runtime = DefaultRuntimeFor(kHomeTarget, program_folder);
    options.target = kHomeTarget;
    options.program_folder = program_folder;
    return options;
}

// One line gives count, size and output, e.g. 12 files of 2048 bytes give "12 files, 2.0 KiB, in
// OUT". A line follows for each outside file and each access warning.
std::string DescribeSummary(const CompileSummary& summary) {
    std::string text = std::to_string(summary.files) + " files, " + SizeText(summary.bytes) +
                       ", in " + summary.output.string() + "\n";
    if (summary.replaced_first_page)
        text += "The folder's own firstpag.qmx was left out: the first page takes its name.\n";
    for (const NeededFile& file : summary.check.outside)
        text += "Note: " + DescribeNeededFile(file) + "\n";
    for (const AccessWarning& warning : summary.check.access)
        text += "Warning: " + DescribeAccessWarning(warning) + "\n";
    return text;
}

int RunCommandLine(const std::vector<std::string>& args, const fs::path& program_folder,
                   std::ostream& out, std::ostream& err, const std::vector<CompileTarget>& targets,
                   const ProgressTerminal& terminal) {
    CompileOptions options = DefaultCompileOptions(program_folder);
    // The first target's name is the default; with no targets it is empty, and it appears in the
    // error below when no target matches.
    std::string target_name = targets.empty() ? std::string() : targets.front().name;
    if (const std::optional<int> status =
            ReadArguments(args, targets, &options, &target_name, out, err)) {
        return *status;
    }
    // "--runtime none" clears the path, which the usage describes as packing the player alone.
    if (options.runtime == "none") options.runtime.clear();
    // These are checked only after reading, so --help still works without them.
    if (options.pages.empty() || options.output.empty())
        return Fail(err, "--pages and -o are required (see --help)");

    // The target is chosen from the raw arguments by ChosenTarget; here target_name serves only
    // the message.
    const CompileTarget* target = ChosenTarget(targets, args);
    if (target == nullptr)
        return Fail(err, "unknown target " + target_name + " (" + TargetNames(targets) + ")");

    // The password is settled before the build starts, so a missing one stops comp.exe before
    // anything is built.
    if (const std::string problem = SigningPassword(&options.signing); !problem.empty())
        return Fail(err, problem);
    return BuildTarget(*target, options, out, err, terminal);
}

}  // namespace quom
