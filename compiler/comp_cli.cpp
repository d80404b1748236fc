#include "comp_cli.h"

#include <cstdio>

#include "package_file.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: comp.exe --pages FOLDER --first PAGE -o PACKAGE [options]\n"
    "       comp.exe                (the window)\n"
    "\n"
    "Builds a Tovo package of a folder of pages: every file of the folder, the first\n"
    "page again as firstpag.qmx and the player run.exe, started after extraction.\n"
    "Every page is read first; a page that names a missing picture, page, sound or\n"
    "program is reported and no package is written.\n"
    "\n"
    "  --pages FOLDER     the folder of pages\n"
    "  --first PAGE       the page shown first (default firstpag.qmx)\n"
    "  -o PACKAGE         the package file to write\n"
    "  --caption TEXT     title of the package's messages (default PROGRAM)\n"
    "  --message TEXT     start-up message (default none)\n"
    "  --folder TEXT      extraction folder (default >< , the temporary folder)\n"
    "  --target SYSTEM    where the package plays: linux (default) or windows\n"
    "  --stub FILE        the Tovo stub (default: the target's stub beside comp.exe)\n"
    "  --player FILE      the player to pack (default: the target's run.exe of the kit)\n"
    "\n"
    "A Windows package (--target windows) holds the 32-bit Windows stub and the Windows\n"
    "player from the windows folder beside comp.exe. Its names are written in the\n"
    "Windows code page 1252; names Windows cannot take (CON and the other device\n"
    "names, a trailing dot or blank, < > : \" | ? *, characters without a code page\n"
    "1252 form, two names differing only in case) are listed and nothing is written.\n";

std::string Size(std::uintmax_t bytes) {
    char text[32];
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024);
    else
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024 * 1024));
    return text;
}

}  // namespace

CompileOptions DefaultCompileOptions(const fs::path& program_folder) {
    CompileOptions options;
    options.first_page = kFirstPageName;
    options.stub = DefaultStubFor(options.target, program_folder);
    options.player = DefaultPlayerFor(options.target, program_folder);
    return options;
}

std::string DescribeSummary(const CompileSummary& summary) {
    std::string text = std::to_string(summary.files) + " files, " + Size(summary.bytes) + ", in " +
                       summary.output.string() + "\n";
    if (summary.replaced_first_page)
        text += "The folder's own firstpag.qmx was left out: the first page takes its name.\n";
    for (const NeededFile& file : summary.check.outside)
        text += "Note: " + DescribeNeededFile(file) + "\n";
    return text;
}

int RunCommandLine(const std::vector<std::string>& args, const fs::path& program_folder,
                   std::ostream& out, std::ostream& err) {
    CompileOptions options = DefaultCompileOptions(program_folder);
    auto fail = [&](const std::string& message) {
        err << "comp.exe: " << message << "\n";
        return 2;
    };
    bool stub_chosen = false;
    bool player_chosen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            out << kUsage;
            return 0;
        }
        if (arg == "--target") {
            if (i + 1 >= args.size()) return fail(arg + " needs a value");
            const TargetInfo* target = FindTarget(args[++i]);
            if (target == nullptr) return fail("unknown target " + args[i] + " (see --help)");
            options.target = target->target;
            continue;
        }
        stub_chosen = stub_chosen || arg == "--stub";
        player_chosen = player_chosen || arg == "--player";
        std::string* text = arg == "--first"     ? &options.first_page
                            : arg == "--caption" ? &options.caption
                            : arg == "--message" ? &options.message
                            : arg == "--folder"  ? &options.folder
                                                 : nullptr;
        fs::path* path = arg == "--pages"                   ? &options.pages
                         : arg == "-o" || arg == "--output" ? &options.output
                         : arg == "--stub"                  ? &options.stub
                         : arg == "--player"                ? &options.player
                                                            : nullptr;
        if (text == nullptr && path == nullptr)
            return fail("unknown option " + arg + " (see --help)");
        if (i + 1 >= args.size()) return fail(arg + " needs a value");
        if (text) *text = args[++i];
        if (path) *path = args[++i];
    }
    if (options.pages.empty() || options.output.empty())
        return fail("--pages and -o are required (see --help)");
    if (!stub_chosen) options.stub = DefaultStubFor(options.target, program_folder);
    if (!player_chosen) options.player = DefaultPlayerFor(options.target, program_folder);

    CompileSummary summary;
    std::string error;
    if (!CompilePackage(options, &summary, &error)) {
        err << "comp.exe: " << error;
        if (!error.ends_with("\n")) err << "\n";
        return summary.check.Ok() && !summary.refused_names ? 2 : 1;
    }
    out << DescribeSummary(summary);
    return 0;
}

}  // namespace quom
