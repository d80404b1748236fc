/*
 * Draws build progress as one line on standard error, rewritten in place with a carriage return.
 * StandardErrorTerminal decides whether there is a terminal and how wide it is, ProgressLineText
 * fits the text to that width, and ProgressLine::Show redraws only when the text changes, padding
 * over a longer earlier line; Clear blanks it. Widths are counted in UTF-8 characters, not bytes,
 * so names with accents are measured as they show.
 */
#include "compiler/progress_line.h"

#include <cstdio>

#if !defined(_WIN32)
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <iostream>
#include <vector>

#include "compiler/comp_cli.h"

namespace quom {

namespace {

constexpr std::size_t kBarWidth = 20;

// The characters of UTF-8 text (names are shown as they are).
std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte "é" counts
    // as one character.
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The end of text that takes at most width characters, "..." before it when cut.
std::string LastCharacters(const std::string& text, std::size_t width) {
    if (Characters(text) <= width) return text;
    // With three columns or fewer there is no room for text after the dots, so only dots are
    // returned.
    if (width <= 3) return std::string(width, '.');
    std::size_t start = text.size(), kept = 0;
    // Walks back from the end, counting lead bytes until width - 3 characters are kept, so start
    // lands on a lead byte and no character is split: "abcdef" at width 5 gives "...ef".
    while (start > 0 && kept < width - 3) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) ++kept;
    }
    return "..." + text.substr(start);
}

}  // namespace

ProgressTerminal StandardErrorTerminal() {
    ProgressTerminal terminal;
#if !defined(_WIN32)
    // Not a terminal: out stays null and nothing is drawn. On Windows out is always null.
    if (::isatty(STDERR_FILENO) == 0) return terminal;
    terminal.out = &std::cerr;
    winsize size{};
    // A failed query or zero columns keeps the default 80.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        terminal.columns = size.ws_col;
#endif
    return terminal;
}

std::string ProgressLineText(const BuildProgress& progress, std::size_t columns) {
    // Columns of 0 or 1 give width 0, so no line fits and the final cut returns an empty string.
    const std::size_t width = columns > 1 ? columns - 1 : 0;
    std::string counted = progress.stage;
    if (progress.files_total > 0) {
        counted +=
            " " + std::to_string(progress.files_done) + "/" + std::to_string(progress.files_total);
    }
    // From the fullest line to the barest, the first that fits.
    std::vector<std::string> lines;
    if (progress.bytes_total > 0) {
        // Clamping done keeps filled at most kBarWidth, so kBarWidth - filled cannot wrap around:
        // 3 MiB of 10 MiB gives 6 of 20 marks and 30%.
        const std::uint64_t done = std::min(progress.bytes_done, progress.bytes_total);
        const auto filled = static_cast<std::size_t>(done * kBarWidth / progress.bytes_total);
        // "100%" and its terminating zero fit in the eight bytes.
        char percent[8];
        std::snprintf(percent, sizeof percent, "%3u%%",
                      static_cast<unsigned>(done * 100 / progress.bytes_total));
        const std::string bar = counted + " [" + std::string(filled, '#') +
                                std::string(kBarWidth - filled, ' ') + "] " + percent;
        lines = {bar + "  " + SizeText(done) + " of " + SizeText(progress.bytes_total), bar,
                 progress.stage + " " + percent};
    } else {
        lines = {counted + "...", progress.stage + "..."};
    }
    for (const std::string& line : lines) {
        if (Characters(line) > width) continue;
        // The item is added only when at least one character of it fits after the two spaces.
        if (progress.item.empty() || Characters(line) + 2 >= width) return line;
        return line + "  " + LastCharacters(progress.item, width - Characters(line) - 2);
    }
    // When even the barest line is too wide, it is cut from the start like an item.
    return LastCharacters(lines.back(), width);
}

void ProgressLine::Show(const BuildProgress& progress) {
    if (terminal_.out == nullptr) return;
    const std::string line = ProgressLineText(progress, terminal_.columns);
    // An unchanged line is not written again, so repeated calls with the same progress cost no
    // output.
    if (line == shown_) return;
    // Spaces cover the tail of a longer earlier line, which the carriage return alone would leave
    // showing.
    const std::size_t before = Characters(shown_), now = Characters(line);
    *terminal_.out << '\r' << line << std::string(before > now ? before - now : 0, ' ')
                   << std::flush;
    shown_ = line;
}

void ProgressLine::Clear() {
    if (terminal_.out == nullptr || shown_.empty()) return;
    *terminal_.out << '\r' << std::string(Characters(shown_), ' ') << '\r' << std::flush;
    shown_.clear();
}

}  // namespace quom
