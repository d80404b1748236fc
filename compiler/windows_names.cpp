/*
 * Checks a package's entry names one by one, in input order, and converts each accepted name to
 * code page 1252 bytes. A name fails when it has no such form, when IsWindowsPortableName rejects
 * it, or when its folded form repeats an earlier accepted name. Refusals are collected as readable
 * lines rather than stopping the run, so names holds only the accepted names and its positions
 * need not match the input's.
 */
#include "compiler/windows_names.h"

#include <map>

#include "editor/page/code_page.h"
#include "selfextract/SFXmisc.h"

namespace quom {

namespace {

// The UTF-8 text in code page 1252, or false when a character has no byte there.
bool ToCodePage(const std::string& utf8, std::string* out) {
    out->clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        // A stray continuation byte (length 0) or a sequence cut off by the end of the text fails
        // the whole name.
        if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) return false;
        // Keeps the lead's payload bits: for "é" (C3 A9), 0xC3 & 0x1F is 3, and (3 << 6) | 0x29
        // gives 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        const char byte = CodePageByte(code);
        // A '?' from CodePageByte counts as a failure unless the character was itself a question
        // mark.
        if (byte == '?' && code != U'?') return false;
        *out += byte;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// The name as Windows compares names: without case, for the letters of code page 1252.
std::string Folded(const std::string& cp1252) {
    std::string folded;
    for (const char c : cp1252) {
        const auto byte = static_cast<unsigned char>(c);
        unsigned char upper = byte;
        if (byte >= 'a' && byte <= 'z') upper = static_cast<unsigned char>(byte - 32);
        if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)
            upper = static_cast<unsigned char>(byte - 32);
        if (byte == 0x9A || byte == 0x9C || byte == 0x9E)
            upper = static_cast<unsigned char>(byte - 16);
        if (byte == 0xFF) upper = 0x9F;
        folded += static_cast<char>(upper);
    }
    // The trailing slash is dropped, so a folder "Docs/" and a file "docs" fold alike and clash.
    if (!folded.empty() && folded.back() == '/') folded.pop_back();
    return folded;
}

}  // namespace

WindowsNames ToWindowsNames(const std::vector<std::string>& names) {
    WindowsNames result;
    std::map<std::string, std::string> seen;  // folded name -> the first name
    for (const std::string& name : names) {
        std::string cp1252;
        if (!ToCodePage(name, &cp1252)) {
            result.refused.push_back(name +
                                     ": has characters a Windows package cannot name "
                                     "(no code page 1252 form)");
            continue;
        }
        if (!IsWindowsPortableName(cp1252.c_str())) {
            result.refused.push_back(name +
                                     ": Windows refuses this name (a device name such as "
                                     "CON, a trailing dot or blank, or one of < > : \" | ? *)");
            continue;
        }
        // Only accepted names enter seen, so the first of a clashing pair wins: "Readme.txt" then
        // "README.TXT" refuses the second as taken for "Readme.txt".
        const auto [first, fresh] = seen.emplace(Folded(cp1252), name);
        if (!fresh) {
            result.refused.push_back(name + ": Windows takes it for " + first->second +
                                     " (the names differ only in case)");
            continue;
        }
        result.names.push_back(std::move(cp1252));
    }
    return result;
}

}  // namespace quom
