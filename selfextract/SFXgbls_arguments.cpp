// The few arguments a person gives a package to look at it before running it, as other
// self-extracting packages on POSIX systems take them. Anything else on the command
// line is let be: a package run with no arguments, or with ones it does not know, runs
// as it always does.
#include <cstring>

#include "selfextract/SFXgbls.h"
#include "selfextract/SFXmisc.h"

RunMode Mode = RunMode::Extract;
char TargetFolder[kTextSize];

namespace {

bool Is(const char* argument, const char* option) {
    return std::strcmp(argument, option) == 0;
}

void TakeMode(RunMode mode) {
    if (mode > Mode) Mode = mode;  // --help before --list before --check
}

// folder, made absolute from the current folder, into TargetFolder.
bool TakeTarget(const char* folder) {
    TargetFolder[0] = '\0';
    if (AppendText(TargetFolder, folder, kTextSize - 1) &&
        MakeAbsolute(TargetFolder, kTextSize - 1)) {
        return true;
    }
    os::ShowMessage(folder, "Error in directory ..", os::kMbIconError);
    return false;
}

}  // namespace

bool ReadArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (Is(argv[i], "--help") || Is(argv[i], "-h")) TakeMode(RunMode::Help);
        if (Is(argv[i], "--list")) TakeMode(RunMode::List);
        if (Is(argv[i], "--check")) TakeMode(RunMode::Check);
        if (!Is(argv[i], "--target")) continue;
        if (i + 1 == argc) {
            os::ShowMessage("--target needs a folder", "Error..", os::kMbIconError);
            return false;
        }
        if (!TakeTarget(argv[++i])) return false;
    }
    return true;
}

void ShowHelp() {
    os::WriteLine(
        "usage: PACKAGE [--list | --check | --target FOLDER | --help]\n"
        "A self-extracting package. Run without options, it extracts its files into the\n"
        "folder it names (or the current folder) and starts the package's command.\n"
        "  --list           list the files and their sizes; nothing is written\n"
        "  --check          decode every file and check its CRC; nothing is written\n"
        "  --target FOLDER  extract into FOLDER instead\n"
        "  --help           show this text");
}
