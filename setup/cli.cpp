/*
 * Parses the arguments into Options and carries out one action. --where prints the install folder.
 * --uninstall asks unless --yes was given, then calls Uninstall. --install builds a Plan with
 * MakePlan, checks it with Inspect, may ask before replacing an earlier install, and calls
 * Install. Folders not given come from DefaultPlaces, or for --from from the program's folder.
 * Report turns a Result into its message and exit code 0 or 1; bad arguments exit with 2 after the
 * usage text.
 */
#include "setup/cli.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "setup/places.h"
#include "setup/setup_core.h"

namespace quom::setup {
namespace fs = std::filesystem;

namespace {

struct Options {
    std::string what;
    fs::path target;
    fs::path from;
    bool yes = false;
};

// Each action argument overwrites the one before, so the last one given wins. --help is not
// accepted here, so it returns false and RunCommand prints the usage; --target or --from with
// nothing after it does the same. Folders are made absolute against the current folder.
bool Parse(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--install" || arg == "--uninstall" || arg == "--where") {
            options->what = arg;
        } else if (arg == "--yes") {
            options->yes = true;
        } else if ((arg == "--target" || arg == "--from") && i + 1 < argc) {
            (arg == "--target" ? options->target : options->from) = fs::absolute(argv[++i]);
        } else {
            return false;
        }
    }
    return !options->what.empty();
}

bool Agreed(const std::string& question) {
    std::cout << question << " [y/N] " << std::flush;
    std::string answer;
    // End of input counts as no, as does any answer other than y, Y or yes.
    return std::getline(std::cin, answer) && (answer == "y" || answer == "Y" || answer == "yes");
}

int Report(const Result& result) {
    std::fprintf(result.ok ? stdout : stderr, "%s\n", result.message.c_str());
    return result.ok ? 0 : 1;
}

}  // namespace

bool WantsCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--install" || arg == "--uninstall" || arg == "--where" || arg == "--help") {
            return true;
        }
    }
    return false;
}

int RunCommand(int argc, char** argv, const fs::path& program_folder) {
    Options options;
    if (!Parse(argc, argv, &options)) {
        std::fputs(
            "usage: quom-setup --install [--target FOLDER] [--from FOLDER] [--yes]\n"
            "       quom-setup --uninstall [--target FOLDER] [--yes]\n"
            "       quom-setup --where\n",
            stderr);
        return 2;
    }
    const Places places = DefaultPlaces();
    const fs::path target = options.target.empty() ? places.target : options.target;
    if (options.what == "--where") {
        std::printf("%s\n", target.c_str());
        return 0;
    }
    if (options.what == "--uninstall") {
        if (!options.yes && !Agreed("Remove the Quom kit from " + target.string() + "?")) {
            std::fputs("Nothing was removed.\n", stderr);
            return 1;
        }
        return Report(Uninstall(target, places.home));
    }
    Plan plan;
    const fs::path from = options.from.empty() ? program_folder : options.from;
    if (std::string error = MakePlan(places, from, target, &plan); !error.empty()) {
        return Report({false, "Nothing was installed: " + error + "."});
    }
    std::cout << "Installing the Quom kit into " << plan.target.string() << "\n";
    const Inspection inspection = Inspect(plan);
    bool replace = options.yes;
    // No question is put when Inspect refused something; replace then stays as --yes set it.
    if (inspection.refused.empty() && inspection.earlier && !replace) {
        replace =
            Agreed("An earlier install of the kit is in " + plan.target.string() + ". Replace it?");
    }
    return Report(Install(plan, replace));
}

}  // namespace quom::setup
