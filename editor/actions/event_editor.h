// The event editor's model: the statement list of "On Click Event", one statement a
// line, which the user edits freely and extends through the window's own chooser. OK
// joins the lines into one action text. Texts are code page 1252 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/actions/action_prompt.h"

namespace quom {

class EventEditor {
  public:
    const std::vector<std::string>& lines() const { return lines_; }

    // Every opening starts from an empty list.
    void Clear() { lines_.clear(); }

    // Fills the list with the action text's statements, one a line, as they come back
    // through the scratch file temp.event: what follows the last ";" is a line of its
    // own, so OK without a change gives the text back whole. Throws IoError when the
    // scratch file cannot be written or read; the list is left empty then.
    void Open(std::string_view action_text);

    // The chooser: composes entry (its questions asked through prompt) and appends it
    // as one last line, which it returns. An entry that is no chooser entry adds
    // nothing and asks nothing.
    std::optional<std::string> Choose(std::string_view entry, ActionPrompt& prompt);

    // The list as the user has edited it.
    void Edit(std::vector<std::string> lines) { lines_ = std::move(lines); }

    // OK: the lines with nothing between them.
    std::string Joined() const;

  private:
    std::vector<std::string> lines_;
};

// What the event editor's window reports, whichever front end shows it. The editor's
// core answers, as the confirmed text goes to its action holder and selected item.
class EventEditorHandlers {
  public:
    virtual ~EventEditorHandlers() = default;

    // An entry chosen in the window's chooser (ComboBox1Change); empty when typing
    // selects no entry.
    virtual void ChooseEventStatement(std::string_view entry) = 0;
    // The statement list after the user changed it (Memo1), line by line.
    virtual void EditEventStatements(std::vector<std::string> lines) = 0;
    // OK (Image1Click). The close box reports nothing: it stores nothing.
    virtual void ConfirmEventStatements() = 0;
};

}  // namespace quom
