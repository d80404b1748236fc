// Loads each DLL its command line names, by name alone and with the system's default
// search, as a program that does not restrict the search would. The test runs it to
// see that a DLL planted beside a program is found there, so that a program of the kit
// that loads no planted DLL shows a real absence. Exits with the number of DLLs that
// did not load.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    int missing = 0;
    for (int i = 1; words != nullptr && i < count; ++i) {
        if (::LoadLibraryW(words[i]) == nullptr) ++missing;
    }
    return missing;
}
