#include "compiler/page_check.h"

#include <algorithm>

#include "compiler/system_places.h"
#include "editor/actions/action_parser.h"
#include "editor/actions/action_paths.h"
#include "editor/actions/action_vocabulary.h"
#include "editor/page/code_page.h"
#include "editor/page/item_names.h"
#include "editor/page/line_reader.h"
#include "editor/page/page.h"
#include "editor/page/page_file.h"
#include "editor/page/picture.h"
#include "editor/page/quom_error.h"
#include "places/path_text.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

// Where a name written in a page leads: inside the folder being packed, or not. The
// name is a page text, so it leads to the file the player opens for it.
struct Place {
    fs::path path;
    bool inside = false;
};

Place Locate(const std::string& name, const fs::path& page_folder, const fs::path& root) {
    const std::optional<fs::path> key = PathInFolder(name, page_folder.lexically_relative(root));
    if (!key) return {};
    return {root / *key, true};
}

bool OnSearchPath(const std::string& program) {
    if (program.find('/') != std::string::npos || program.find('\\') != std::string::npos)
        return false;
    std::error_code ec;
    for (const fs::path& folder : SearchPathFolders()) {
        for (const std::string& ending : ProgramNameEndings()) {
            if (fs::is_regular_file(folder / PageTextPath(program + ending), ec)) return true;
        }
    }
    return false;
}

// The first word of a command line, with the player's quoting: "a b" is one word.
std::string FirstWord(const std::string& command) {
    std::size_t i = command.find_first_not_of(" \t");
    if (i == std::string::npos) return {};
    if (command[i] == '"') {
        const std::size_t end = command.find('"', i + 1);
        return command.substr(i + 1, end == std::string::npos ? end : end - i - 1);
    }
    return command.substr(i, command.find_first_of(" \t", i) - i);
}

class PageChecker {
  public:
    PageChecker(const fs::path& root, const fs::path& page, SoundPlayer player, PageCheck* check)
        : root_(root), folder_(page.parent_path()), player_(player), check_(check) {
        shown_ = page.lexically_relative(root).generic_string();
    }

    void Read(const std::string& bytes) {
        LineReader reader(bytes);
        Page page;
        for (int number = 1; number <= kPageFileLines; ++number) {
            const PageLine line = PageLineAt(number);
            const std::string text = reader.Next();
            try {
                if (line.property == PageProperty::PictureSlot)
                    Slot(page, line, text);
                else
                    ApplyPageLine(page, line, text, folder_);
                if (line.property == PageProperty::Action) Action(line, text);
            } catch (const QuomError& e) {
                check_->unreadable.push_back(shown_ + ", line " + std::to_string(number) + " (" +
                                             DescribePageLine(line) +
                                             "): " + CodePageToUtf8(e.what()));
                return;
            }
        }
        for (AccessWarning& warning : AccessWarnings(page, shown_))
            check_->access.push_back(std::move(warning));
    }

  private:
    void Need(const PageLine& line, const std::string& what, const std::string& name,
              const std::string& why, bool outside = false) {
        std::string where = DescribePageLine(line);
        if (!what.empty()) where += ", " + what;
        // Names and messages are page texts; the report is UTF-8, as the page paths are.
        (outside ? check_->outside : check_->missing)
            .push_back({shown_, where, CodePageToUtf8(name), CodePageToUtf8(why)});
    }

    // A picture slot names a file beside the page; a missing or broken one is listed
    // and the slot read as empty, so that the rest of the page is still checked.
    void Slot(Page& page, const PageLine& line, const std::string& text) {
        if (text == EmptySlotText(line.id)) return;
        try {
            CheckBareFileName(text);
        } catch (const QuomError& e) {
            Need(line, {}, text, e.what());
            return;
        }
        std::error_code ec;
        if (!fs::is_regular_file(folder_ / PageTextPath(text), ec)) {
            Need(line, {}, text, "is missing");
            return;
        }
        try {
            ApplyPageLine(page, line, text, folder_);
            const PictureKind kind = PictureKindForName(text);
            if (kind == PictureKind::EnhancedMetafile || kind == PictureKind::Metafile)
                check_->has_metafiles = true;
        } catch (const QuomError& e) {
            Need(line, {}, text, std::string("cannot be read: ") + e.what());
        }
    }

    void Action(const PageLine& line, const std::string& text) {
        for (const ActionStatement& s : ParseAction(text).statements) {
            const ActionWord* word = FindActionWord(s.name);
            if (word == nullptr) continue;
            if (word->argument == ArgumentKind::MidiFile) check_->plays_midi = true;
            if (!NamesNeededFile(word->argument)) continue;
            const bool program = word->argument == ArgumentKind::ProgramFile;
            if (s.argument.find_first_not_of(" \t") == std::string::npos) {
                if (!program) Need(line, s.name, s.argument, "names no file");
                continue;
            }
            if (program) {
                Shell(line, s.argument);
                continue;
            }
            File(line, s.name, word->argument, s.argument);
        }
    }

    void File(const PageLine& line, const std::string& statement, ArgumentKind kind,
              const std::string& name) {
        const Place place = Locate(name, folder_, root_);
        std::error_code ec;
        const bool sound = kind != ArgumentKind::PageFile;
        if (!place.inside) {
            Need(line, statement, name, "lies outside the folder; the package does not carry it",
                 true);
        } else if (!fs::is_regular_file(place.path, ec)) {
            Need(line, statement, name, "is missing");
            if (sound) check_->missing.back().why += PutSound(place);
        } else if (sound) {
            // A sound the player would refuse or play as silence is a broken show.
            const std::string problem = kind == ArgumentKind::MidiFile
                                            ? MidiProblem(place.path, player_)
                                            : WaveProblem(place.path, player_);
            if (!problem.empty()) Need(line, statement, name, "cannot be played: " + problem);
        }
    }

    // A missing sound is most often one not yet copied beside the pages: the message
    // says where the player looks for it, in the show's folder the package is made of.
    // UTF-8, as the path is the system's.
    std::string PutSound(const Place& place) const {
        const fs::path below = place.path.parent_path().lexically_relative(root_);
        std::string text = ": put the file into the show's folder";
        if (!below.empty() && below != ".") text += ", in " + PathText(below);
        return text;
    }

    // The player starts the named file, or else reads the argument as a command line
    // whose program comes from the page's folder or the search path.
    void Shell(const PageLine& line, const std::string& argument) {
        std::error_code ec;
        const Place whole = Locate(argument, folder_, root_);
        if (whole.inside && fs::exists(whole.path, ec)) return;
        const std::string program = FirstWord(argument);
        const Place first = Locate(program, folder_, root_);
        if (first.inside && fs::is_regular_file(first.path, ec)) return;
        if (OnSearchPath(program)) {
            Need(line, "Shell", argument,
                 "is a program on this system's search path; the package does not carry it", true);
        } else if (!first.inside) {
            Need(line, "Shell", argument, "lies outside the folder; the package does not carry it",
                 true);
        } else {
            Need(line, "Shell", argument, "is missing");
        }
    }

    fs::path root_, folder_;
    SoundPlayer player_;
    std::string shown_;
    PageCheck* check_;
};

}  // namespace

PageCheck CheckPages(const fs::path& folder, const fs::path& skip, SoundPlayer player) {
    PageCheck check;
    std::error_code ec;
    const fs::path root = fs::absolute(folder, ec).lexically_normal();
    const fs::path skipped = skip.empty() ? fs::path() : fs::absolute(skip, ec).lexically_normal();
    std::vector<fs::path> pages;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() == kPageFileExtension && it->is_regular_file(ec) && p != skipped)
            pages.push_back(p);
    }
    if (ec) {
        check.unreadable.push_back(folder.string() + ": " + ec.message());
        return check;
    }
    std::sort(pages.begin(), pages.end());
    for (const fs::path& page : pages) {
        check.pages.push_back(page.lexically_relative(root).generic_string());
        std::string bytes;
        try {
            bytes = ReadPageFileBytes(page);
        } catch (const QuomError& e) {
            check.unreadable.push_back(check.pages.back() + ": " + e.what());
            continue;
        }
        PageChecker(root, page, player, &check).Read(bytes);
    }
    return check;
}

std::string DescribeNeededFile(const NeededFile& file) {
    return file.page + ": " + file.where + ": " + file.name + " " + file.why;
}

}  // namespace quom
