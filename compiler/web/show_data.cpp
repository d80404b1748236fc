#include "compiler/web/show_data.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>

#include "compiler/web/midi_use.h"
#include "compiler/web/page_look.h"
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
#include "pageview/qt/model_text.h"
#include "pageview/qt/picture_image.h"
#include "tools/package/source_file.h"

namespace quom::web {

namespace fs = std::filesystem;

namespace {

QString Utf8(const std::string& page_text) {
    return QString::fromStdString(CodePageToUtf8(page_text));
}

std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

QString DataUrl(const char* type, const QByteArray& bytes) {
    return QStringLiteral("data:%1;base64,").arg(QString::fromLatin1(type)) +
           QString::fromLatin1(bytes.toBase64());
}

class ShowBuilder {
  public:
    ShowBuilder(const fs::path& root, ShowData* data) : root_(root), data_(data) {}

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
            page_index_[kFirstPageName] = first->second;
            QJsonArray pages;
            for (const std::string& key : page_keys_) pages.append(PageData(key));
            QJsonObject& show = data_->show;
            show[QStringLiteral("first")] = first->second;
            show[QStringLiteral("pages")] = pages;
            show[QStringLiteral("images")] = images_;
            // The rules of showing a page the player follows itself.
            show[QStringLiteral("clock_tick_ms")] = kClockTickMs;
            show[QStringLiteral("label_borders")] = kLabelBorders;
            const ButtonLook look = ButtonColours();
            show[QStringLiteral("button")] = QJsonObject{{QStringLiteral("face"), look.face},
                                                         {QStringLiteral("light"), look.light},
                                                         {QStringLiteral("dark"), look.dark},
                                                         {QStringLiteral("text"), look.text},
                                                         {QStringLiteral("focus"), look.focus}};
            show[QStringLiteral("blank")] =
                QJsonObject{{QStringLiteral("fill"), CssColour(kBlankPictureFill)},
                            {QStringLiteral("frame"), CssColour(kBlankPictureFrame)}};
            return true;
        } catch (const QuomError& e) {
            *error = e.what();
            return false;
        }
    }

  private:
    QJsonObject PageData(const std::string& key) {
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
        for (const PageItem* item : ReadingOrder(page))
            reading.emplace(item, static_cast<int>(reading.size()));
        QJsonArray items;
        for (const PageItem* item : ShownItems(page)) items.append(ItemData(*item, reading[item]));
        return QJsonObject{
            {QStringLiteral("key"), QString::fromStdString(key)},
            {QStringLiteral("width"), ShownPageSide(page.width)},
            {QStringLiteral("height"), ShownPageSide(page.height)},
            {QStringLiteral("colour"), CssColour(page.colour())},
            {QStringLiteral("items"), items},
        };
    }

    QJsonObject ItemData(const PageItem& item, int reading) {
        QJsonObject data{{QStringLiteral("name"), QString::fromStdString(item.name)},
                         {QStringLiteral("left"), item.left},
                         {QStringLiteral("top"), item.top},
                         {QStringLiteral("read"), reading}};
        if (TakesFocus(item)) data[QStringLiteral("focus")] = true;
        // What a screen reader says for the item, where its caption does not say it.
        const QString said = FromModelText(AccessibleName(item));
        if (item.kind == ItemKind::Picture || said != FromModelText(item.caption))
            data[QStringLiteral("said")] = said;
        item_name_ = item.name;
        switch (item.kind) {
            case ItemKind::Picture:
                data[QStringLiteral("kind")] = QStringLiteral("picture");
                data[QStringLiteral("width")] = std::max(item.picture.width, 0);
                data[QStringLiteral("height")] = std::max(item.picture.height, 0);
                data[QStringLiteral("image")] = ImageIndex(item.picture);
                break;
            case ItemKind::Button:
                data[QStringLiteral("kind")] = QStringLiteral("button");
                data[QStringLiteral("width")] = std::max(item.width, 0);
                data[QStringLiteral("height")] = std::max(item.height, 0);
                Caption(data, item);
                break;
            case ItemKind::Label: {
                data[QStringLiteral("kind")] = QStringLiteral("label");
                data[QStringLiteral("colour")] = CssColour(item.colour());
                const FontLook font = Caption(data, item);
                const QString caption = FromModelText(item.caption);
                data[QStringLiteral("width")] =
                    CaptionWidth(caption, item.font_size) + kLabelBorders;
                data[QStringLiteral("height")] = font.line_height + kLabelBorders;
                if (ClockOf(item) == ItemClock::Time)
                    data[QStringLiteral("clock")] = QStringLiteral("time");
                if (ClockOf(item) == ItemClock::Date)
                    data[QStringLiteral("clock")] = QStringLiteral("date");
                break;
            }
        }
        const QJsonObject action = ActionData(item.action);
        if (!action.isEmpty()) data[QStringLiteral("action")] = action;
        return data;
    }

    FontLook Caption(QJsonObject& data, const PageItem& item) {
        const FontLook font = ItemFontLook(item.font_size);
        const QString caption = FromModelText(item.caption);
        for (char32_t c : caption.toUcs4()) data_->characters.insert(c);
        data[QStringLiteral("caption")] = caption;
        // The caption's width in whole-pixel advances, as the player draws it; the
        // browser spaces its letters to take the same width.
        data[QStringLiteral("advance")] = CaptionWidth(caption, item.font_size);
        data[QStringLiteral("px")] = font.pixels;
        data[QStringLiteral("line")] = font.line_height;
        return font;
    }

    // The picture as PNG; a picture that cannot be drawn is -1, a framed blank.
    int ImageIndex(const Picture& picture) {
        const QImage image = PictureImage(picture);
        if (image.isNull()) return -1;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) return -1;
        const auto known = image_index_.find(png);
        if (known != image_index_.end()) return known->second;
        images_.append(DataUrl("image/png", png));
        return image_index_[png] = static_cast<int>(images_.size()) - 1;
    }

    // The statements of an action, or its problems; empty for one that does nothing.
    QJsonObject ActionData(const std::string& text) {
        const ParsedAction parsed = ParseAction(text);
        QJsonArray problems;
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
            std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
                return a.position < b.position;
            });
            for (const Found& f : found) {
                // As the player lists them: the place and the statement's first characters.
                constexpr std::size_t kShown = 32;
                const std::string_view rest = std::string_view(text).substr(f.position);
                std::string at = CodePageToUtf8(rest.substr(0, kShown));
                if (rest.size() > kShown) at += "...";
                problems.append(QString::fromStdString(f.what + " at character " +
                                                       std::to_string(f.position + 1) + ": " + at));
            }
            return QJsonObject{{QStringLiteral("problems"), problems}};
        }
        QJsonArray statements;
        // A StartPage changes the folder the names after it are taken from.
        const fs::path item_folder = page_folder_;
        for (const ActionStatement& s : parsed.statements) {
            const ActionWord& word = *FindActionWord(s.name);
            if (word.reach == StatementReach::Nothing) continue;
            QJsonObject statement = Statement(s, word);
            statement[QStringLiteral("text")] = Utf8(s.name + "(" + s.argument + ")");
            statement[QStringLiteral("name")] = QString::fromStdString(s.name);
            statements.append(statement);
        }
        page_folder_ = item_folder;
        if (statements.isEmpty()) return {};
        return QJsonObject{{QStringLiteral("statements"), statements}};
    }

    static QJsonObject Does(const char* what) {
        return {{QStringLiteral("do"), QString::fromLatin1(what)}};
    }
    static QJsonObject Skip(const char* why) {
        return {{QStringLiteral("do"), QStringLiteral("skip")},
                {QStringLiteral("why"), QString::fromLatin1(why)}};
    }
    static QJsonObject Fail(const QString& why) {
        return {{QStringLiteral("do"), QStringLiteral("fail")}, {QStringLiteral("why"), why}};
    }

    // What the browser does for a statement of the page: what the word's kind of
    // argument asks, under the statement's own name in lower case.
    QJsonObject Statement(const ActionStatement& s, const ActionWord& word) {
        const std::string& name = s.name;
        if (word.reach == StatementReach::DesktopOnly) {
            data_->desktop_only.push_back({page_key_, item_name_ + " action, " + name,
                                           CodePageToUtf8(name + "(" + s.argument + ")"),
                                           kDesktopOnly});
            return Does("desktop");
        }
        switch (word.argument) {
            case ArgumentKind::None:
                return Does(LowerCase(name).c_str());
            case ArgumentKind::Text: {
                if (s.argument.empty()) return Skip("no text");
                QJsonObject message = Does("message");
                message[QStringLiteral("message")] = Utf8(s.argument);
                return message;
            }
            case ArgumentKind::Milliseconds:
                return WaitData(s.argument);
            default:
                return FileStatement(s, word.argument);
        }
    }

    // A statement that plays a page, a sound or music from the folder.
    QJsonObject FileStatement(const ActionStatement& s, ArgumentKind kind) {
        if (s.argument.empty()) return Skip("no file named");
        const std::optional<std::string> key = KeyOf(s.argument);
        if (!key) return Fail(QStringLiteral("lies outside the folder of this web page"));
        const QString shown = QString::fromStdString(fs::path(*key).filename().string());
        QJsonObject statement;
        if (kind == ArgumentKind::PageFile) {
            const auto page = page_index_.find(*key);
            if (page == page_index_.end())
                return Fail(QStringLiteral("is not a page of this web page"));
            statement = Does("page");
            statement[QStringLiteral("page")] = page->second;
            page_folder_ =
                fs::path(page_keys_[static_cast<std::size_t>(page->second)]).parent_path();
        } else {
            const bool midi = kind == ArgumentKind::MidiFile;
            statement = Does(LowerCase(s.name).c_str());
            statement[midi ? QStringLiteral("music") : QStringLiteral("sound")] =
                midi ? MediaIndex(*key, music_index_, data_->media.music, true)
                     : MediaIndex(*key, sound_index_, data_->media.sounds, false);
        }
        statement[QStringLiteral("file")] = shown;
        return statement;
    }

    static QJsonObject WaitData(const std::string& argument) {
        const WaitTime time = ReadWaitTime(argument);
        switch (time.outcome) {
            case WaitTime::Outcome::Wait:
                break;
            case WaitTime::Outcome::Skip:
                return Skip(time.why.c_str());
            case WaitTime::Outcome::Fail:
                return Fail(QString::fromStdString(time.why));
        }
        QJsonObject wait = Does("wait");
        wait[QStringLiteral("ms")] = time.ms;
        return wait;
    }

    // The key of the file a name written in the current page leads to, as the player
    // resolves it, or none outside the folder.
    std::optional<std::string> KeyOf(const std::string& name) const {
        const std::optional<fs::path> path = PathInFolder(name, page_folder_);
        if (!path || path->filename().empty()) return std::nullopt;
        return path->generic_string();
    }

    // The sound or music of key, carried as it is and read when the HTML file is
    // written; MIDI is read here too, for the instruments it plays.
    int MediaIndex(const std::string& key, std::map<std::string, int>& index,
                   std::vector<EmbeddedMedia>& list, bool midi) {
        const auto known = index.find(key);
        if (known != index.end()) return known->second;
        EmbeddedMedia media;
        std::string why;
        if (!MediaOfFile(root_ / fs::path(key), root_, midi ? "audio/midi" : "audio/wav", &media,
                         &why))
            throw QuomError(page_key_ + ": " + item_name_ + ": " + why);
        if (midi) {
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
    ShowData* data_;
    std::vector<std::string> page_keys_;
    std::map<std::string, int> page_index_;
    std::map<QByteArray, int> image_index_;
    std::map<std::string, int> sound_index_, music_index_;
    QJsonArray images_;
    std::string page_key_, item_name_;
    fs::path page_folder_;
};

}  // namespace

bool CollectShow(const fs::path& root, const std::string& first_page, const PageCheck& check,
                 ShowData* data, std::string* error) {
    return ShowBuilder(root, data).Build(first_page, check, error);
}

}  // namespace quom::web
