// comp.exe's progress on a terminal: one line, drawn again in place as the build goes
// on ("Packing 23/66 [#####     ]  48%  12.0 MiB of 25.0 MiB  quom-runtime/lib/..."), and
// wiped when the build is over. Nothing is drawn when the output is not a terminal.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "compiler/build_progress.h"

namespace quom {

// Where the progress line goes: a terminal's stream and its width in columns; no
// line when out is null.
struct ProgressTerminal {
    std::ostream* out = nullptr;
    std::size_t columns = 80;
};

// Standard error when it is a terminal, with the terminal's width; else no line.
ProgressTerminal StandardErrorTerminal();

// The line for progress, at most columns - 1 characters wide (so that the terminal
// does not wrap it): the stage, the files packed of how many, a bar and the bytes
// when they are counted, and the file being packed, its start cut off ("...") when it
// does not fit.
std::string ProgressLineText(const BuildProgress& progress, std::size_t columns);

class ProgressLine {
  public:
    explicit ProgressLine(const ProgressTerminal& terminal) : terminal_(terminal) {}
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Draws the line for progress over the one before.
    void Show(const BuildProgress& progress);
    // Wipes the line, leaving the cursor at its start.
    void Clear();

  private:
    ProgressTerminal terminal_;
    std::string shown_;
};

}  // namespace quom
