/*
 * Turns the checked pages of a folder into the web player's show. Build indexes every page first;
 * then PageData reads each page file and ItemData describes its items. Meanwhile Caption,
 * ImageIndex and MediaIndex fill tables shared across pages: the captions' characters, pictures as
 * PNG data: URLs, and sounds and music. ActionData parses an item's action into statements and
 * resolves their file names against page_folder_, which a page statement moves for the statements
 * after it. page_key_ and item_name_ name the page and item being built in errors and desktop-only
 * notes. Any failure thrown as QuomError ends with Build returning false.
 */
#include "compiler/web/show_data.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "compiler/web/midi_use.h"
#include "compiler/web/page_look.h"
#include "compiler/web/picture_pixels.h"
#include "compiler/web/png_writer.h"
#include "editor/actions/action_parser.h"
#include "editor/actions/action_paths.h"
#include "editor/actions/action_vocabulary.h"
#include "editor/actions/wait_time.h"
#include "editor/page/code_page.h"
#include "editor/page/page_access.h"
#include "editor/page/page_file.h"
#include "editor/page/page_showing.h"
#include "editor/page/player_interface.h"
#include "editor/page/quom_error.h"
#include "tools/package/source_file.h"

namespace quom::web {

namespace fs = std::filesystem;

namespace {

std::string Utf8(const std::string& page_text) {
    return CodePageToUtf8(page_text);
}

// A page's text as characters, to measure and to subset the font by.
std::u32string Characters(std::string_view page_text) {
    // One character per byte, so a caption's character count equals its byte count.
    std::u32string characters;
    for (char byte : page_text) characters += CodePageCharacter(static_cast<unsigned char>(byte));
    return characters;
}

std::string LowerCase(std::string text) {
    // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
    // accept.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// For example, type "image/png" gives "data:image/png;base64," followed by the bytes in Base64.
std::string DataUrl(const char* type, const std::string& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return std::string("data:") + type + ";base64," + Base64(data, bytes.size());
}

// Builds one show per instance; its tables and current page state persist across every page it
// builds.
class ShowBuilder {
  public:
    ShowBuilder(const fs::path& root, const CaptionMetrics& metrics, ShowData* data)
        : root_(root), metrics_(metrics), data_(data) {}

    // Fills data_->show, or returns false with the QuomError message in error; data may already
    // hold media, notes and characters from pages read before the failure.
    bool Build(const std::string& first_page, const PageCheck& check, std::string* error) {
        try {
            // The first page is shown as firstpag.qmx too, as the packages carry it; a
            // firstpag.qmx of the folder's own (left by the editor's Test) gives way.
            for (const std::string& key : check.pages) {
                if (key == kFirstPageName && first_page != kFirstPageName) continue;
                page_index_[key] = static_cast<int>(page_keys_.size());
                page_keys_.push_back(key);
            }
            const auto first = page_index_.find(first_page);
            if (first == page_index_.end())
                throw QuomError(first_page + " is not a page of the folder");
            // kFirstPageName becomes a second key for the first page, so a page statement leading
            // to that key goes to first_page.
            page_index_[kFirstPageName] = first->second;
            Json pages = Json::Array();
            // Pages are read only after page_index_ holds every key, since a page statement may
            // name a page listed later.
            for (const std::string& key : page_keys_) pages.Append(PageData(key));
            Json& show = data_->show;
            show["first"] = first->second;
            show["pages"] = pages;
            show["images"] = images_;
            // The rules of showing a page the player follows itself.
            show["clock_tick_ms"] = kClockTickMs;
            show["label_borders"] = kLabelBorders;
            const ButtonLook look = ButtonColours();
            show["button"] = Json::Object({{"face", look.face},
                                           {"light", look.light},
                                           {"dark", look.dark},
                                           {"text", look.text},
                                           {"focus", look.focus}});
            show["blank"] = Json::Object(
                {{"fill", CssColour(kBlankPictureFill)}, {"frame", CssColour(kBlankPictureFrame)}});
            return true;
        } catch (const QuomError& e) {
            *error = e.what();
            return false;
        }
    }

  private:
    // Sets page_key_ and page_folder_, the folder relative to root that names in this page's
    // actions resolve from; both stay set for ItemData and the statements below.
    Json PageData(const std::string& key) {
        page_key_ = key;
        page_folder_ = fs::path(key).parent_path();
        Page page;
        try {
            ReadPageFile(page, root_ / fs::path(key), (root_ / fs::path(key)).parent_path());
        } catch (const PageReadError& e) {
            throw QuomError(key + ", line " + std::to_string(e.line_number()) + ": " +
                            CodePageToUtf8(e.what()));
        } catch (const QuomError& e) {
            throw QuomError(key + ": " + CodePageToUtf8(e.what()));
        }
        // The items stay in drawing order; each is told its place in reading order,
        // which the keyboard and screen readers follow.
        std::map<const PageItem*, int> reading;
        // Each emplace happens while the map holds only the earlier items, so positions run 0, 1,
        // 2 in reading order.
        for (const PageItem* item : ReadingOrder(page))
            reading.emplace(item, static_cast<int>(reading.size()));
        Json items = Json::Array();
        for (const PageItem* item : ShownItems(page)) items.Append(ItemData(*item, reading[item]));
        return Json::Object({
            {"key", key},
            {"width", ShownPageSide(page.width)},
            {"height", ShownPageSide(page.height)},
            {"colour", CssColour(page.colour())},
            {"items", items},
        });
    }

    // Returns the item's JSON; focus, said and action appear only when they apply.
    Json ItemData(const PageItem& item, int reading) {
        Json data = Json::Object(
            {{"name", item.name}, {"left", item.left}, {"top", item.top}, {"read", reading}});
        if (TakesFocus(item)) data["focus"] = true;
        // What a screen reader says for the item, where its caption does not say it.
        const std::string said = Utf8(AccessibleName(item));
        // A picture always gets said, having no caption; other items get it only when it differs
        // from the caption.
        if (item.kind == ItemKind::Picture || said != Utf8(item.caption)) data["said"] = said;
        // Set before ActionData so notes and errors from the item's statements name it.
        item_name_ = item.name;
        switch (item.kind) {
            case ItemKind::Picture:
                data["kind"] = "picture";
                data["width"] = std::max(item.picture.width, 0);
                data["height"] = std::max(item.picture.height, 0);
                data["image"] = ImageIndex(item.picture);
                break;
            case ItemKind::Button:
                data["kind"] = "button";
                data["width"] = std::max(item.width, 0);
                data["height"] = std::max(item.height, 0);
                Caption(data, item);
                break;
            case ItemKind::Label: {
                data["kind"] = "label";
                data["colour"] = CssColour(item.colour());
                const FontLook font = Caption(data, item);
                // A label is sized from its text: the measured caption width plus kLabelBorders,
                // and one line height plus kLabelBorders.
                data["width"] =
                    metrics_.Width(Characters(item.caption), item.font_size) + kLabelBorders;
                data["height"] = font.line_height + kLabelBorders;
                if (ClockOf(item) == ItemClock::Time) data["clock"] = "time";
                if (ClockOf(item) == ItemClock::Date) data["clock"] = "date";
                break;
            }
        }
        const Json action = ActionData(item.action);
        if (!action.Empty()) data["action"] = action;
        return data;
    }

    // Records the caption's characters in data_->characters for the item font, writes caption,
    // advance, px and line, and returns the FontLook so a label can take its height from it.
    FontLook Caption(Json& data, const PageItem& item) {
        const FontLook font = metrics_.Look(item.font_size);
        const std::u32string caption = Characters(item.caption);
        data_->characters.insert(caption.begin(), caption.end());
        data["caption"] = Utf8(item.caption);
        // The caption's width in whole-pixel advances, as the player draws it; the
        // browser spaces its letters to take the same width.
        data["advance"] = metrics_.Width(caption, item.font_size);
        data["px"] = font.pixels;
        data["line"] = font.line_height;
        return font;
    }

    // The picture as PNG; a picture that cannot be drawn is -1, a framed blank.
    int ImageIndex(const Picture& picture) {
        // Pictures are shared by their PNG bytes: the first picture gets 0, an identical one later
        // also gets 0, and the next different one gets 1.
        const std::string png = PngFile(PicturePixels(picture));
        if (png.empty()) return -1;
        const auto known = image_index_.find(png);
        if (known != image_index_.end()) return known->second;
        images_.Append(DataUrl("image/png", png));
        // After the append, the new URL sits at Size() - 1, which becomes its index.
        return image_index_[png] = static_cast<int>(images_.Size()) - 1;
    }

    // The statements of an action, or its problems; empty for one that does nothing.
    Json ActionData(const std::string& text) {
        // Problems come from two places: the parser's own, and statements whose name is no known
        // word.
        const ParsedAction parsed = ParseAction(text);
        Json problems = Json::Array();
        struct Found {
            std::size_t position;
            std::string what;
        };
        std::vector<Found> found;
        for (const ActionProblem& p : parsed.problems)
            found.push_back({p.position, std::string(DescribeActionProblem(p.kind))});
        for (const ActionStatement& s : parsed.statements) {
            if (FindActionWord(s.name) == nullptr)
                found.push_back(
                    {s.position, "unknown statement \"" + CodePageToUtf8(s.name) + "\""});
        }
        if (!found.empty()) {
            // stable_sort keeps the parser's problems ahead of unknown-word ones at the same
            // position.
            std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
                return a.position < b.position;
            });
            for (const Found& f : found) {
                // As the player lists them: the place and the statement's first characters.
                constexpr std::size_t kShown = 32;
                const std::string_view rest = std::string_view(text).substr(f.position);
                std::string at = CodePageToUtf8(rest.substr(0, kShown));
                if (rest.size() > kShown) at += "...";
                // Positions count from 0, so the reported character is one more: position 4 reads
                // "at character 5".
                problems.Append(f.what + " at character " + std::to_string(f.position + 1) + ": " +
                                at);
            }
            return Json::Object({{"problems", problems}});
        }
        Json statements = Json::Array();
        // A StartPage changes the folder the names after it are taken from.
        const fs::path item_folder = page_folder_;
        for (const ActionStatement& s : parsed.statements) {
            // Not null: an unknown name would have been listed among the problems above.
            const ActionWord& word = *FindActionWord(s.name);
            // Statements that reach nothing are left out of the show.
            if (word.reach == StatementReach::Nothing) continue;
            Json statement = Statement(s, word);
            statement["text"] = Utf8(s.name + "(" + s.argument + ")");
            statement["name"] = s.name;
            statements.Append(statement);
        }
        page_folder_ = item_folder;
        // An action whose statements all reach nothing gives an empty object, which ItemData
        // leaves out.
        if (statements.Empty()) return Json::Object();
        return Json::Object({{"statements", statements}});
    }

    // The three shapes of a statement: {"do": what}, a skip with why, and a fail with why.
    static Json Does(const char* what) { return Json::Object({{"do", what}}); }
    static Json Skip(const char* why) { return Json::Object({{"do", "skip"}, {"why", why}}); }
    static Json Fail(const std::string& why) {
        return Json::Object({{"do", "fail"}, {"why", why}});
    }

    // What the browser does for a statement of the page: what the word's kind of
    // argument asks, under the statement's own name in lower case.
    Json Statement(const ActionStatement& s, const ActionWord& word) {
        const std::string& name = s.name;
        // A desktop-only statement is noted once per occurrence in data_->desktop_only and plays
        // as "desktop" in the browser.
        if (word.reach == StatementReach::DesktopOnly) {
            data_->desktop_only.push_back({page_key_, item_name_ + " action, " + name,
                                           CodePageToUtf8(name + "(" + s.argument + ")"),
                                           kDesktopOnly});
            return Does("desktop");
        }
        switch (word.argument) {
            case ArgumentKind::None:
                // The verb is the name in lower case, so the same word written in any case gives
                // one verb.
                return Does(LowerCase(name).c_str());
            case ArgumentKind::Text: {
                if (s.argument.empty()) return Skip("no text");
                Json message = Does("message");
                message["message"] = Utf8(s.argument);
                return message;
            }
            case ArgumentKind::Milliseconds:
                return WaitData(s.argument);
            default:
                return FileStatement(s, word.argument);
        }
    }

    // A statement that plays a page, a sound or music from the folder.
    Json FileStatement(const ActionStatement& s, ArgumentKind kind) {
        if (s.argument.empty()) return Skip("no file named");
        const std::optional<std::string> key = KeyOf(s.argument);
        // A name that leaves the folder fails only this statement; the build goes on.
        if (!key) return Fail("lies outside the folder of this web page");
        const std::string shown = fs::path(*key).filename().string();
        Json statement;
        if (kind == ArgumentKind::PageFile) {
            const auto page = page_index_.find(*key);
            if (page == page_index_.end()) return Fail("is not a page of this web page");
            statement = Does("page");
            statement["page"] = page->second;
            // Names after a page statement resolve from the folder of the page it shows.
            page_folder_ =
                fs::path(page_keys_[static_cast<std::size_t>(page->second)]).parent_path();
        } else {
            // MIDI and WAV keep separate indexes and lists, so a music index and a sound index can
            // share a number.
            const bool midi = kind == ArgumentKind::MidiFile;
            statement = Does(LowerCase(s.name).c_str());
            statement[midi ? "music" : "sound"] =
                midi ? MediaIndex(*key, music_index_, data_->media.music, true)
                     : MediaIndex(*key, sound_index_, data_->media.sounds, false);
        }
        statement["file"] = shown;
        return statement;
    }

    static Json WaitData(const std::string& argument) {
        // Wait carries ms; Skip and Fail carry the reason ReadWaitTime gives.
        const WaitTime time = ReadWaitTime(argument);
        switch (time.outcome) {
            case WaitTime::Outcome::Wait:
                break;
            case WaitTime::Outcome::Skip:
                return Skip(time.why.c_str());
            case WaitTime::Outcome::Fail:
                return Fail(time.why);
        }
        Json wait = Does("wait");
        wait["ms"] = time.ms;
        return wait;
    }

    // The key of the file a name written in the current page leads to, as the player
    // resolves it, or none outside the folder.
    std::optional<std::string> KeyOf(const std::string& name) const {
        const std::optional<fs::path> path = PathInFolder(name, page_folder_);
        // A path with an empty file name names a folder, not a file.
        if (!path || path->filename().empty()) return std::nullopt;
        // generic_string writes the separators as '/' on every platform.
        return path->generic_string();
    }

    // The sound or music of key, carried as it is and read when the HTML file is
    // written; MIDI is read here too, for the instruments it plays.
    int MediaIndex(const std::string& key, std::map<std::string, int>& index,
                   std::vector<EmbeddedMedia>& list, bool midi) {
        // Each file is carried once per list; later uses get its first index.
        const auto known = index.find(key);
        if (known != index.end()) return known->second;
        EmbeddedMedia media;
        std::string why;
        if (!MediaOfFile(root_ / fs::path(key), root_, midi ? "audio/midi" : "audio/wav", &media,
                         &why))
            throw QuomError(page_key_ + ": " + item_name_ + ": " + why);
        if (midi) {
            // The MIDI is read whole so AddMusicUse can record what it plays into
            // data_->music_use.
            tovo_pack::SourceFile file;
            std::vector<std::uint8_t> read;
            if (!file.Open(media.file, media.identity, media.within, &why) ||
                !file.ReadWhole(&read))
                throw QuomError(page_key_ + ": " + item_name_ + ": cannot read " + key + " " + why);
            if (!AddMusicUse(
                    std::string_view(reinterpret_cast<const char*>(read.data()), read.size()),
                    &data_->music_use, &why))
                throw QuomError(page_key_ + ": " + item_name_ + ": " + key + " " + why);
        }
        media.name = key;
        media.page = page_key_;
        list.push_back(std::move(media));
        return index[key] = static_cast<int>(list.size()) - 1;
    }

    fs::path root_;
    const CaptionMetrics& metrics_;
    ShowData* data_;
    std::vector<std::string> page_keys_;
    // Maps a page key to its place in page_keys_; kFirstPageName is added as a second key for the
    // first page.
    std::map<std::string, int> page_index_;
    // Maps PNG bytes to an image index; images_ holds the data: URLs in index order.
    std::map<std::string, int> image_index_;
    std::map<std::string, int> sound_index_, music_index_;
    Json images_ = Json::Array();
    std::string page_key_, item_name_;
    // The folder names resolve from: the current page's, or that of the page a page statement
    // showed.
    fs::path page_folder_;
};

}  // namespace

// A fresh builder per call, so no index or table carries over from a previous show.
bool CollectShow(const fs::path& root, const std::string& first_page, const PageCheck& check,
                 const CaptionMetrics& metrics, ShowData* data, std::string* error) {
    return ShowBuilder(root, metrics, data).Build(first_page, check, error);
}

}  // namespace quom::web
