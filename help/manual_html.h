// Reading the manual's HTML: the small pieces the manual's index and its documents share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quom::manual_html {

// The name of the tag that starts at html[at] ('<'), small, without "/"; and whether
// it closes.
std::string TagName(std::string_view html, std::size_t at, bool* closing);

// Whether the element name starts a new line in a plain view.
bool IsBlock(const std::string& name);

// html without the elements whose content is no text: head, script and style.
std::string WithoutHidden(std::string_view html);

// The text at i outside a tag, an entity decoded or one byte as it stands; i moves past it.
std::string TextPiece(const std::string& visible, std::size_t& i);

}  // namespace quom::manual_html
