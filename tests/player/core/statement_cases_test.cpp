// The shared statement cases (tests/player/statement_cases.json), which the browser
// player runs too, carried out by the player core against the recording front end in
// a fresh page folder each.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "player/core/statements.h"
#include "tests/player/core/json_value.h"
#include "tests/player/core/recording_host.h"

namespace {

namespace fs = std::filesystem;

// The cases are UTF-8; pages hold code page 1252.
std::string ToCodePage(const std::string& utf8) {
    // Lead bytes from 0xE0 take their low four bits and two continuation bytes, and lead bytes
    // from 0xC0 take five bits and one; any other byte passes as it is. For example, "é" is C3 A9,
    // so (0x03 << 6) | 0x29 gives 0xE9.
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        char32_t code = byte;
        int length = 1;
        if (byte >= 0xE0) {
            code = byte & 0x0F;
            length = 3;
        } else if (byte >= 0xC0) {
            code = byte & 0x1F;
            length = 2;
        }
        // The size bound stops a sequence cut short at the end; i then passes the end and the
        // outer loop stops.
        for (int k = 1; k < length && i + k < utf8.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out += quom::CodePageByte(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

quom_test::JsonValue ReadCases() {
    // Binary mode keeps the UTF-8 bytes exactly as they are in the file.
    std::ifstream in(QUOM_STATEMENT_CASES, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return quom_test::JsonReader(text.str()).ReadDocument();
}

// A fresh folder of the system's temporary folder, removed with everything in it.
struct TemporaryFolder {
    fs::path path;
    TemporaryFolder() {
        std::random_device random;
        for (;;) {
            // A name that already exists makes create_directory return false, so the loop draws
            // another number until it makes a folder of its own.
            path = fs::temp_directory_path() / ("quom-cases-" + std::to_string(random()));
            if (fs::create_directory(path)) break;
        }
    }
    ~TemporaryFolder() {
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

std::string Joined(const std::vector<std::string>& events) {
    std::string all;
    for (const std::string& e : events) all += "\n  " + e;
    return all;
}

TEST(StatementCases, TheCoreDoesWhatEachCaseSays) {
    const quom_test::JsonValue cases = ReadCases()["cases"];
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(cases.items.empty());
    for (const quom_test::JsonValue& c : cases.items) {
        SCOPED_TRACE(c["name"].text);
        TemporaryFolder folder;
        // Entries ending in '/' become folders; others become one-byte files, with their parent
        // folders made first.
        for (const quom_test::JsonValue& file : c["files"].items) {
            const fs::path path = folder.path / fs::path(file.text);
            if (file.text.ends_with('/')) {
                fs::create_directories(path);
            } else {
                fs::create_directories(path.parent_path());
                std::ofstream(path) << "x";
            }
        }
        quom_test::RecordingFrontEnd front(folder.path);
        quom::ActionRunner runner(front, front.devices(), front);
        // The runner takes the front end when it is built, so the link back to it can only be set
        // afterwards.
        front.runner = &runner;
        runner.SetNoteSink([&front](const std::string& line) {
            // Only notes ending in "; skipped" become events, cut before the first '('. For
            // example, "Foo(x); skipped" gives "skipped:Foo", and a note with no '(' is kept
            // whole.
            const std::string skipped = "; skipped";
            if (!line.ends_with(skipped)) return;
            front.events.push_back("skipped:" + line.substr(0, line.find('(')));
        });
        runner.Run("Button1", ToCodePage(c["action"].text));
        // Queued work must all finish before the recorded events are complete enough to compare.
        ASSERT_TRUE(front.loop.RunAll());
        std::vector<std::string> expected;
        for (const quom_test::JsonValue& e : c["events"].items) expected.push_back(e.text);
        EXPECT_EQ(front.events, expected)
            << "got:" << Joined(front.events) << "\nfailures:" << Joined(front.failures);
    }
}

// Every statement of the table is carried out by some case.
TEST(StatementCases, EveryStatementHasACase) {
    const quom_test::JsonValue cases = ReadCases()["cases"];
    for (const quom::StatementRow& row : quom::StatementTable()) {
        bool used = false;
        for (const quom_test::JsonValue& c : cases.items) {
            // The check is a text search for the name followed by "(" in any case's action.
            used = used || c["action"].text.find(std::string(row.name) + "(") != std::string::npos;
        }
        EXPECT_TRUE(used) << row.name;
    }
}

}  // namespace
