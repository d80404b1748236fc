// Reading action texts into statements, as the player does.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editor/actions/action_parser.h"
#include "editor/actions/action_table.h"
#include "editor/actions/action_vocabulary.h"
#include "editor/actions/compose_action.h"
#include "tests/actions/scripted_prompt.h"

namespace quom::test {
namespace {

using Kind = ActionProblemKind;
using Statements = std::vector<ActionStatement>;
using Problems = std::vector<ActionProblem>;

// One parse case: a name for the test, the action text, and the statements and problems
// ParseAction must give; statements are written as name, argument and the byte offset where the
// statement starts, problems as kind and offset.
struct ParseCase {
    const char* what;
    std::string text;
    Statements statements;
    Problems problems;

    // Makes gtest print only the case's name when it fails, instead of its bytes.
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.what; }
};

class ParseActionTest : public ::testing::TestWithParam<ParseCase> {};

// Both lists are compared whole, so order, offsets and any extra or missing entry all count.
TEST_P(ParseActionTest, GivesStatementsAndProblems) {
    const ParsedAction parsed = ParseAction(GetParam().text);
    EXPECT_EQ(parsed.statements, GetParam().statements);
    EXPECT_EQ(parsed.problems, GetParam().problems);
}

// Offsets count bytes from the start of the text, blanks included: in " Beep();  Wait(5); " Beep
// starts at 1 and Wait at 10, that is 1 + 7 for "Beep();" + 2 blanks. In LongText the long name
// starts at 9, the length of "Mkdir(d);". Arguments are kept as written, with blanks, semicolons
// and parentheses inside.
INSTANTIATE_TEST_SUITE_P(
    WellFormed, ParseActionTest,
    ::testing::Values(
        ParseCase{"Empty", "", {}, {}}, ParseCase{"OnlyBlanks", " \r\n", {}, {}},
        ParseCase{"None", "NONE();", {{"NONE", "", 0}}, {}},
        ParseCase{"BackToBack",
                  "Beep();Message(Hello);StartPage(exit.qmx);",
                  {{"Beep", "", 0}, {"Message", "Hello", 7}, {"StartPage", "exit.qmx", 22}},
                  {}},
        ParseCase{"ArgumentKeptAsWritten",
                  "Copy1( C:\\test\\123.txt );",
                  {{"Copy1", " C:\\test\\123.txt ", 0}},
                  {}},
        ParseCase{"SemicolonInsideArgument", "Message(a;b);", {{"Message", "a;b", 0}}, {}},
        ParseCase{"SemicolonParenInsideArgument",
                  "Message(wink ;) ok);Beep();",
                  {{"Message", "wink ;) ok", 0}, {"Beep", "", 20}},
                  {}},
        ParseCase{"ParenthesesInsideArgument",
                  "Message(f(x));Exit();",
                  {{"Message", "f(x)", 0}, {"Exit", "", 14}},
                  {}},
        // ");" not followed by a statement belongs to the argument.
        ParseCase{"StatementEndInsideArgument", "Message(a);b);", {{"Message", "a);b", 0}}, {}},
        ParseCase{"UnknownNamesAreStillStatements",
                  "beep();Foo(1);",
                  {{"beep", "", 0}, {"Foo", "1", 7}},
                  {}},
        ParseCase{"BlanksBetweenStatements",
                  " Beep();  Wait(5); ",
                  {{"Beep", "", 1}, {"Wait", "5", 10}},
                  {}},
        ParseCase{"LongText",
                  std::string("Mkdir(d);") + std::string(3000, 'x') + "(y);",
                  {{"Mkdir", "d", 0}, {std::string(3000, 'x'), "y", 9}},
                  {}}),
    [](const auto& info) { return std::string(info.param.what); });

// A malformed statement gives a problem at its start and no statement, and reading goes on after
// it: in "Beep;Exit();" Beep gives MissingOpenParen at 0 and Exit is still read at 5. A missing
// ";" is reported at the unfinished statement's start, 0, and the next statement is read from just
// after its ")", 9 in "Wait(100)Beep();". In "Message(a);b);Mess" the fragments sit at 11 and 14.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ParseActionTest,
    ::testing::Values(
        ParseCase{
            "FragmentAfterLast", "Beep();Mess", {{"Beep", "", 0}}, {{Kind::MissingOpenParen, 7}}},
        ParseCase{"NameWithoutParentheses",
                  "Beep;Exit();",
                  {{"Exit", "", 5}},
                  {{Kind::MissingOpenParen, 0}}},
        ParseCase{"MissingCloseParen",
                  "Beep();Message(Hi;",
                  {{"Beep", "", 0}},
                  {{Kind::MissingCloseParen, 7}}},
        ParseCase{"MissingSemicolonAtEnd", "Wait(100)", {}, {{Kind::MissingSemicolon, 0}}},
        ParseCase{"MissingSemicolonBetween",
                  "Wait(100)Beep();",
                  {{"Beep", "", 9}},
                  {{Kind::MissingSemicolon, 0}}},
        ParseCase{"MissingSemicolonBeforeBlank",
                  "Wait(1) Beep();",
                  {{"Beep", "", 8}},
                  {{Kind::MissingSemicolon, 0}}},
        ParseCase{"NoName", "(x);Beep();", {{"Beep", "", 4}}, {{Kind::NotAName, 0}}},
        ParseCase{"BlankInsideName", "Start Page(a.qmx);", {}, {{Kind::NotAName, 0}}},
        ParseCase{"NameStartsWithDigit", "1Beep();", {}, {{Kind::NotAName, 0}}},
        ParseCase{"EightBitName",
                  "B\xE9"
                  "ep();",
                  {},
                  {{Kind::NotAName, 0}}},
        ParseCase{"BareSemicolons",
                  ";;Beep();",
                  {{"Beep", "", 2}},
                  {{Kind::MissingOpenParen, 0}, {Kind::MissingOpenParen, 1}}},
        ParseCase{"OnlyOpenParen", "(", {}, {{Kind::NotAName, 0}}},
        ParseCase{"OnlyCloseParen", ")", {}, {{Kind::MissingOpenParen, 0}}},
        // With no statement after it, the first ");" ends the statement.
        ParseCase{"FragmentAfterArgumentPunctuation",
                  "Message(a);b);Mess",
                  {{"Message", "a", 0}},
                  {{Kind::MissingOpenParen, 11}, {Kind::MissingOpenParen, 14}}},
        ParseCase{"NulInsideArgument",
                  std::string("Message(a\0b);", 13),
                  {{"Message", std::string("a\0b", 3), 0}},
                  {}}),
    [](const auto& info) { return std::string(info.param.what); });

// Every text a chooser entry writes reads back as statements of the vocabulary with
// the answers as arguments, also answers holding the language's own punctuation.
TEST(ParseActionTest, ReadsWhatEveryChooserEntryWrites) {
    // Answers holding ")", ";" and "(" show that ComposeAction writes them unescaped and the
    // parser still gives each back whole as an argument.
    for (const std::string answer : {"a.txt", "x);y", "(1;2)", ":-) ok;"}) {
        for (const ActionEntry& row : ActionTable) {
            // Two copies of the answer cover the entries with two prompts; an entry with fewer
            // prompts leaves the rest of the script unused.
            ScriptedPrompt prompt({answer, answer});
            const std::optional<std::string> text = ComposeAction(row.entry, prompt);
            // Every row of the table is a real entry, so composing it must give a text.
            ASSERT_TRUE(text.has_value());
            const ParsedAction parsed = ParseAction(*text);
            EXPECT_TRUE(parsed.problems.empty()) << row.entry << ": " << *text;
            std::size_t answered = 0;
            for (const ActionStatement& s : parsed.statements) {
                // Each statement's name must be a word of the vocabulary; the ASSERT ends the test
                // before word is dereferenced when it is null.
                const ActionWord* word = FindActionWord(s.name);
                ASSERT_NE(word, nullptr) << s.name;
                // Statements of words that take no argument carry no answer and are not counted.
                if (word->argument != ArgumentKind::None) {
                    EXPECT_EQ(s.argument, answer) << *text;
                    ++answered;
                }
            }
            // The count must equal the size of row.arguments(), so no answer is dropped or written
            // into a second statement.
            EXPECT_EQ(answered, row.arguments().size()) << *text;
        }
    }
}

}  // namespace
}  // namespace quom::test
