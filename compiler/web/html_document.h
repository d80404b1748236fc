// The web page itself: one HTML file holding the show's data, the player's script and
// style, and the items' font, which fetches nothing from anywhere.
#pragma once

#include <string>
#include <string_view>

#include <QJsonObject>

#include "item_font_file.h"

namespace quom::web {

// The show as the text of a script element: JSON in which no "<" is left, so that
// neither "</script" nor "<!--" can end or disturb the element, whatever the pages'
// texts hold.
std::string ScriptSafeJson(const QJsonObject& show);

// The policy that keeps the page to itself: nothing may be fetched, pictures, sounds
// and the font come only from data: URLs, and only the page's own script and style
// (named by their hashes) may run.
std::string ContentSecurityPolicy(std::string_view script, std::string_view style);

// The whole HTML file. title is text, escaped here.
std::string ShowHtml(const QJsonObject& show, const FontFile& font, const std::string& title);

}  // namespace quom::web
