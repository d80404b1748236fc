// Page texts are bytes of the Windows code page 1252. This is the one table of that
// code page, and the one rule for the files such texts name: the picture-file slots
// and the file arguments of actions.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quom {

// The character of a byte. Every byte has one: the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the
// same number, so a text decoded and encoded again keeps its bytes.
char16_t CodePageCharacter(unsigned char byte);

// The byte of a character, or '?' when the code page has none.
char CodePageByte(char32_t character);

// The text in UTF-8.
std::string CodePageToUtf8(std::string_view text);

// UTF-8 text in the code page: each character becomes its byte, or "?" when the code
// page has none; so does each byte that is no part of a well-formed character.
std::string CodePageFromUtf8(std::string_view text);

// The file a name written in a page stands for. On Windows the bytes are the ANSI
// name, as the system reads them; elsewhere file names are UTF-8, so the name is its
// text in UTF-8: "caf\xE9.bmp" is the file "café.bmp".
std::filesystem::path PageTextPath(std::string_view text);

// The page text that names path, as PageTextPath reads it back: on Windows the ANSI
// name, elsewhere the UTF-8 name in the code page ("café.bmp" gives "caf\xE9.bmp").
std::string PathPageText(const std::filesystem::path& path);

}  // namespace quom
