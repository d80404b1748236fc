/*
 * Splits an action text into statements of the form name(argument); and records each stretch that
 * does not fit as a problem at its start offset, then goes on reading. ParseAction finds the next
 * "(" or ";", takes the name before it and asks FindStatementEnd which ")" closes the argument.
 * That search prefers a ")" after which the next statement or the end of text follows, so a ")"
 * inside an argument does not cut it short. Reading resumes after the end it reports, past blanks.
 */
#include "editor/actions/action_parser.h"

namespace quom {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9');
}

bool IsName(std::string_view text) {
    if (text.empty() || !IsNameStart(text.front())) return false;
    for (char c : text) {
        if (!IsNameChar(c)) return false;
    }
    return true;
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

// Whether a statement may end right before at: nothing but blanks follows, or the
// next statement's name and "(".
bool AtStatementBoundary(std::string_view text, std::size_t at) {
    at = SkipBlanks(text, at);
    // The end of the text is a boundary, so a last statement needs nothing after it.
    if (at == text.size()) return true;
    if (!IsNameStart(text[at])) return false;
    while (at < text.size() && IsNameChar(text[at])) ++at;
    // A name with no "(" after it is no boundary, so trailing stray words push the search on to a
    // later ")".
    return at < text.size() && text[at] == '(';
}

// Where the statement whose argument starts at `from` ends.
struct StatementEnd {
    std::size_t close = std::string_view::npos;  // its ")", npos when there is none
    std::size_t next = 0;                        // where reading goes on
    bool has_semicolon = false;
};

bool SemicolonAfter(std::string_view text, std::size_t close) {
    return close + 1 < text.size() && text[close + 1] == ';';
}

// The first ")" that ends the statement where the next one begins (or the text ends);
// when a stray fragment follows, so that none does, the first ")" before a ";", and
// else the first ")" at all.
StatementEnd FindStatementEnd(std::string_view text, std::size_t from) {
    for (std::size_t p = text.find(')', from); p != std::string_view::npos;
         p = text.find(')', p + 1)) {
        // Example: in "Message(a) b);Exit();" the ")" after "a" is followed by " b", which has no
        // "(", so the search moves on. The next ")" has ";" and then "Exit(", so the argument is
        // "a) b".
        if (SemicolonAfter(text, p) && AtStatementBoundary(text, p + 2)) return {p, p + 2, true};
        if (AtStatementBoundary(text, p + 1)) return {p, p + 1, false};
    }
    // Reached only when no ")" is followed by a boundary, for instance when a stray fragment ends
    // the text.
    const std::size_t first = text.find(')', from);
    for (std::size_t p = first; p != std::string_view::npos; p = text.find(')', p + 1)) {
        if (SemicolonAfter(text, p)) return {p, p + 2, true};
    }
    if (first != std::string_view::npos) return {first, first + 1, false};
    // With no ")" at all, the rest of the text belongs to this statement and reading stops.
    return {std::string_view::npos, text.size(), false};
}

}  // namespace

ParsedAction ParseAction(std::string_view text) {
    ParsedAction parsed;
    std::size_t at = SkipBlanks(text, 0);
    while (at < text.size()) {
        const std::size_t open_or_end = text.find_first_of("(;", at);
        // A ";" before any "(" means the stretch is no statement. It is reported at its start, and
        // reading resumes after that ";".
        if (open_or_end == std::string_view::npos || text[open_or_end] == ';') {
            parsed.problems.push_back({ActionProblemKind::MissingOpenParen, at});
            if (open_or_end == std::string_view::npos) break;
            at = SkipBlanks(text, open_or_end + 1);
            continue;
        }
        // The name is not trimmed, so "Wav (" gives "Wav " and is reported as NotAName.
        const std::string_view name = text.substr(at, open_or_end - at);
        // The end is found before the name is checked, so even a rejected statement skips its
        // whole argument.
        const StatementEnd end = FindStatementEnd(text, open_or_end + 1);
        // Only the first failing check is reported for a statement.
        if (!IsName(name)) {
            parsed.problems.push_back({ActionProblemKind::NotAName, at});
        } else if (end.close == std::string_view::npos) {
            parsed.problems.push_back({ActionProblemKind::MissingCloseParen, at});
        } else if (!end.has_semicolon) {
            parsed.problems.push_back({ActionProblemKind::MissingSemicolon, at});
        } else {
            // The argument is kept untrimmed, exactly as written between "(" and ")".
            parsed.statements.push_back(
                {std::string(name),
                 std::string(text.substr(open_or_end + 1, end.close - open_or_end - 1)), at});
        }
        at = SkipBlanks(text, end.next);
    }
    return parsed;
}

std::string_view DescribeActionProblem(ActionProblemKind kind) {
    switch (kind) {
        case ActionProblemKind::NotAName:
            return "no statement name before \"(\"";
        case ActionProblemKind::MissingOpenParen:
            return "missing \"(\"";
        case ActionProblemKind::MissingCloseParen:
            return "missing \")\"";
        case ActionProblemKind::MissingSemicolon:
            return "missing \";\"";
    }
    // Reached only for a value that matches none of the enumerators.
    return "not a statement";
}

}  // namespace quom
