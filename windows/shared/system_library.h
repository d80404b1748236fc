// DLLs that are not among Windows' known DLLs (winmm, comctl32, ...), loaded from the
// system folder only. A Windows program of the kit imports only known DLLs, which the
// loader always takes from the system folder; any other DLL it needs is loaded here,
// after the DLL search is restricted, so that one planted beside the program (in the
// temporary folder a package extracts into) is never loaded in its place.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace quom {

// Takes the program's own folder and the current folder out of the DLL search for
// everything loaded from now on: the first thing a program of the kit does.
void RestrictDllSearch();

// The DLL of that name (such as L"winmm.dll") from the system folder; nullptr when it
// is not there. Never unloaded.
HMODULE LoadSystemLibrary(const wchar_t* name);

// The function of that name from module, typed as declared:
// SystemFunction<decltype(::PlaySoundW)>(winmm, "PlaySoundW"). The declaration is
// only looked at, so the program does not import the function.
template <typename Function>
Function* SystemFunction(HMODULE module, const char* name) {
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace quom
