/*
 * Turns manual HTML into plain text, together with the places in that text that carry style,
 * headings, links and anchors. ReadDocument drops the hidden parts and then walks the rest,
 * feeding text pieces and tags to a Builder. The Builder keeps counters for open bold, italic,
 * fixed and pre tags, plus a stack of open lists. Spans, links and anchors are byte offsets into
 * the text; Finish trims the leading empty lines and shifts all of these offsets up to match.
 * Utf16Offsets maps the byte offsets to UTF-16 units, while SplitTarget and IsOutsideLink sort out
 * link targets.
 */
#include "help/manual_document.h"

#include <algorithm>
#include <optional>

#include "help/manual_html.h"

namespace quom {

namespace {

using manual_html::IsBlock;
using manual_html::TagName;
using manual_html::TextPiece;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The value of the attribute name in tag (from its "<" to its ">"), entities read;
// nothing when the tag has none.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
    // A hit counts only as a whole attribute: it must follow a blank and be followed, after any
    // blanks, by '='. For example, searching "id" in "<div hid=1 id=2" skips hid and returns "2".
    for (std::size_t at = tag.find(name); at != std::string_view::npos;
         at = tag.find(name, at + 1)) {
        if (at == 0 || !IsBlank(tag[at - 1])) continue;
        std::size_t i = at + name.size();
        while (i < tag.size() && IsBlank(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsBlank(tag[i])) ++i;
        // An '=' with nothing after it gives an empty value rather than nothing.
        if (i >= tag.size()) return std::string();
        // A quoted value runs to the matching quote or to the tag's end; an unquoted value runs to
        // the next blank.
        const char quote = tag[i] == '"' || tag[i] == '\'' ? tag[i] : '\0';
        if (quote != '\0') ++i;
        std::size_t end = i;
        while (end < tag.size() && (quote != '\0' ? tag[end] != quote : !IsBlank(tag[end]))) ++end;
        const std::string raw(tag.substr(i, end - i));
        std::string value;
        // Entities in the value are read the same way as in body text.
        for (std::size_t k = 0; k < raw.size();) value += TextPiece(raw, k);
        return value;
    }
    return std::nullopt;
}

// Builds the document element by element, keeping the style of the text being added.
class Builder {
  public:
    void Tag(std::string_view tag, const std::string& name, bool closing);
    void Text(const std::string& piece);
    ManualDocument Finish();

  private:
    void Add(char c);
    void LineEnd();
    unsigned Style() const {
        return (bold_ > 0 ? kBold : 0u) | (italic_ > 0 ? kItalic : 0u) | (fixed_ > 0 ? kFixed : 0u);
    }
    void Anchor(const std::string& name);

    ManualDocument document_;
    // text_ names document_.text, so everything written goes straight into the result that Finish
    // returns.
    std::string& text_ = document_.text;
    int pre_ = 0;        // inside <pre>: blanks and line ends as written
    bool cell_ = false;  // a cell of this table row came before
    // These are counters rather than flags, so with nested <b><b>x</b></b> bold lasts until the
    // last close, and Tag keeps bold, italic and fixed from going below zero. heading_ instead
    // holds a level from 1 to 3, or 0.
    int heading_ = 0, bold_ = 0, italic_ = 0, fixed_ = 0;
    std::optional<TextLink> link_;  // the link being read
    std::vector<int> lists_;        // the lists the text is in: 0 for <ul>, else <ol>'s next
};

// A styled or heading character extends the last span when that span ends right here with the same
// heading and style; otherwise it opens a one-byte span. Line ends never join a span. For example,
// bold "ab" at offset n gives one span [n, n+2).
void Builder::Add(char c) {
    const unsigned style = Style();
    if (c != '\n' && (heading_ > 0 || style != 0)) {
        std::vector<TextSpan>& spans = document_.spans;
        if (!spans.empty() && spans.back().end == text_.size() &&
            spans.back().heading == heading_ && spans.back().style == style)
            ++spans.back().end;
        else
            spans.push_back({text_.size(), text_.size() + 1, heading_, style});
    }
    text_ += c;
}

// Trailing blanks are removed and at most one line end is added, so repeated calls never stack
// empty lines, and empty text gets none.
void Builder::LineEnd() {
    while (!text_.empty() && text_.back() == ' ') text_.pop_back();
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
    // The blanks taken off were the last spans' ends.
    std::vector<TextSpan>& spans = document_.spans;
    // Spans that now reach past the text are cut back; one that ends up empty is dropped, and the
    // walk goes on to the span before it.
    while (!spans.empty() && spans.back().end > text_.size()) {
        spans.back().end = text_.size();
        if (spans.back().end > spans.back().begin) break;
        spans.pop_back();
    }
}

// Only the first anchor of a given name is kept, and an empty name is ignored; the anchor points
// at the text's current end.
void Builder::Anchor(const std::string& name) {
    const auto same = [&name](const TextAnchor& anchor) { return anchor.name == name; };
    if (!name.empty() && std::none_of(document_.anchors.begin(), document_.anchors.end(), same))
        document_.anchors.push_back({name, text_.size()});
}

void Builder::Tag(std::string_view tag, const std::string& name, bool closing) {
    const int step = closing ? -1 : 1;
    if (name == "pre") pre_ += step;
    // pre also counts as fixed, so <pre> both keeps blanks and sets the fixed style.
    if (name == "pre" || name == "tt" || name == "code") fixed_ = std::max(fixed_ + step, 0);
    if (name == "b" || name == "strong" || name == "th") bold_ = std::max(bold_ + step, 0);
    if (name == "i" || name == "em") italic_ = std::max(italic_ + step, 0);
    // h1 to h3 keep their level, while h4 to h6 all become 3; any closing heading tag resets the
    // level to 0.
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
        heading_ = closing ? 0 : std::min(name[1] - '0', 3);
    if (name == "ul" || name == "ol") {
        if (closing && !lists_.empty()) lists_.pop_back();
        // An <ol> starts counting at 1 and a <ul> pushes 0; a closing list tag with no list open
        // is ignored.
        if (!closing) lists_.push_back(name == "ol" ? 1 : 0);
    }
    if (name == "td" || name == "th") {
        // Every cell after the first in a row starts a new line indented by four blanks, and <tr>
        // starts the row over.
        if (!closing && cell_) {
            LineEnd();
            text_ += "    ";
        }
        cell_ = true;
    } else if (name == "tr") {
        cell_ = false;
    }
    if (IsBlock(name)) {
        LineEnd();
        // A heading or a paragraph is set off by an empty line.
        if (!closing && (name[0] == 'h' || name == "p") && name != "hr" && !text_.empty() &&
            !text_.ends_with("\n\n"))
            text_ += '\n';
        if (!closing && name == "li") {
            // An item of <ol> after its number, of <ul> (or of no list) after a bullet.
            text_ += lists_.empty() || lists_.back() == 0 ? std::string("\u2022 ")
                                                          : std::to_string(lists_.back()++) + ". ";
        }
    }
    // A closing tag does nothing further; a link ends here and is kept only if it covered some
    // text.
    if (closing) {
        if (name == "a" && link_) {
            link_->end = text_.size();
            if (link_->end > link_->begin) document_.links.push_back(std::move(*link_));
            link_.reset();
        }
        return;
    }
    // Any opening tag with an id becomes an anchor, not only <a>.
    if (const auto id = Attribute(tag, "id")) Anchor(*id);
    if (name == "a") {
        if (const auto anchor = Attribute(tag, "name")) Anchor(*anchor);
        if (const auto href = Attribute(tag, "href")) link_ = TextLink{text_.size(), 0, *href};
    } else if (name == "img") {
        // Alt text takes precedence over src; the placeholder goes through Text in italic, so its
        // blanks fold like body text.
        const std::string what = Attribute(tag, "alt").value_or(Attribute(tag, "src").value_or(""));
        ++italic_;
        Text("[Picture: " + what + "]");
        --italic_;
    }
}

void Builder::Text(const std::string& piece) {
    for (const char c : piece) {
        // Inside pre, a newline ends the line and each space is kept, while other blanks such as
        // tabs still fold as they do outside.
        if (pre_ > 0 && (c == '\n' || c == ' ')) {
            if (c == '\n')
                LineEnd();
            else
                Add(' ');
        } else if (IsBlank(c)) {
            // Outside pre, a run of blanks becomes one space, and there is none at the start of
            // the text or of a line.
            if (!text_.empty() && text_.back() != ' ' && text_.back() != '\n') Add(' ');
        } else {
            Add(c);
        }
    }
}

ManualDocument Builder::Finish() {
    LineEnd();
    // The empty lines at the top go, and every place after them moves up.
    const std::size_t lead = text_.find_first_not_of('\n');
    const std::size_t cut = lead == std::string::npos ? text_.size() : lead;
    text_.erase(0, cut);
    // Places inside the cut become 0; for example, with two leading line ends a span [5,8) becomes
    // [3,6).
    const auto up = [cut](std::size_t& at) { at = at > cut ? at - cut : 0; };
    for (TextSpan& span : document_.spans) up(span.begin), up(span.end);
    for (TextLink& link : document_.links) up(link.begin), up(link.end);
    for (TextAnchor& anchor : document_.anchors) up(anchor.at);
    for (TextLink& link : document_.links) link.end = std::min(link.end, text_.size());
    return std::move(document_);
}

}  // namespace

// Text up to the next tag comes through TextPiece, which advances i; each tag is passed from its
// '<' up to its '>', and a tag without '>' takes the rest of the input.
ManualDocument ReadDocument(std::string_view html) {
    const std::string visible = manual_html::WithoutHidden(html);
    Builder builder;
    for (std::size_t i = 0; i < visible.size();) {
        if (visible[i] != '<') {
            builder.Text(TextPiece(visible, i));
            continue;
        }
        bool closing = false;
        const std::string name = TagName(visible, i, &closing);
        const std::size_t end = std::min(visible.find('>', i), visible.size());
        builder.Tag(std::string_view(visible).substr(i, end - i), name, closing);
        // Stepping past '>' makes the next piece start after the tag.
        i = end == visible.size() ? end : end + 1;
    }
    return builder.Finish();
}

std::string ReadableText(std::string_view html) {
    return ReadDocument(html).text;
}

// The result has one entry per byte plus one for the end, and a continuation byte gets the offset
// after its character. For example, "éx" (bytes C3 A9 78) gives 0, 1, 1, 2.
std::vector<std::size_t> Utf16Offsets(std::string_view text) {
    std::vector<std::size_t> offsets;
    offsets.reserve(text.size() + 1);
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        offsets.push_back(units);
        const auto byte = static_cast<unsigned char>(text[i]);
        // A character counts at its lead byte: one unit, two beyond the first plane.
        if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
    }
    offsets.push_back(units);
    return offsets;
}

// The target is split at the first '#', and a target without '#' gets an empty fragment, just as
// "a.html#" does.
LinkTarget SplitTarget(std::string_view target) {
    const std::size_t hash = target.find('#');
    if (hash == std::string_view::npos) return {std::string(target), {}};
    return {std::string(target.substr(0, hash)), std::string(target.substr(hash + 1))};
}

bool IsOutsideLink(std::string_view target) {
    const std::size_t colon = target.find(':');
    return colon != std::string_view::npos && target.find_first_of("/#") > colon;
}

}  // namespace quom
