// The title of the player's window: the show's name as its author gave it, not the
// player's own name. A package carries its caption in a small file beside the player,
// which comp.exe writes; a player started by hand or by the editor's Test names the
// page it starts with.
#pragma once

#include <filesystem>
#include <string>

#include "editor/page/player_interface.h"

namespace quom {

// The longest title read, as a package's caption is at most this long.
inline constexpr std::size_t kLongestTitle = 255;

// The first line of the title file (kTitleFileName) in player_folder, without its line end and cut
// to kLongestTitle bytes (at a character's start); when there is none or it is blank, the file name
// of first_page (a path as the player was given it).
std::string PlayerTitle(const std::filesystem::path& player_folder,
                        const std::filesystem::path& first_page);

}  // namespace quom
