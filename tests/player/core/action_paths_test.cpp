// The names actions give files, read by both systems' rules, natively: a page
// written on Windows must mean the same file wherever it plays, or be refused.
#include <gtest/gtest.h>

#include "editor/actions/action_paths.h"
#include "editor/page/code_page.h"

namespace {

using namespace std::string_view_literals;
using quom::NameBase;
using quom::PathRules;

struct Case {
    PathRules rules;
    std::string_view argument;
    NameBase base;
    const char* name;   // "/"-separated, as read
    const char* error;  // a part of the refusal; empty: accepted
};

TEST(ActionNames, BothSystemsRules) {
    const Case cases[] = {
        // Relative names, either separator.
        {PathRules::Posix, "a.txt", NameBase::PageFolder, "a.txt", ""},
        {PathRules::Windows, "a.txt", NameBase::PageFolder, "a.txt", ""},
        {PathRules::Posix, "in\\sub/a.txt", NameBase::PageFolder, "in/sub/a.txt", ""},
        {PathRules::Windows, "in\\sub/a.txt", NameBase::PageFolder, "in/sub/a.txt", ""},
        {PathRules::Posix, "..\\up.txt", NameBase::PageFolder, "../up.txt", ""},
        {PathRules::Windows, "caf\xe9.bmp", NameBase::PageFolder, "caf\xe9.bmp", ""},
        // Drives: whole paths on Windows, refused elsewhere.
        {PathRules::Windows, "C:\\data\\a.txt", NameBase::Absolute, "C:/data/a.txt", ""},
        {PathRules::Windows, "d:/x", NameBase::Absolute, "d:/x", ""},
        {PathRules::Posix, "C:\\data\\a.txt", NameBase::PageFolder, "", "drive C:"},
        // "C:a" is whatever folder the drive was last in: no say of the page's.
        {PathRules::Windows, "C:a.txt", NameBase::PageFolder, "", "without a folder"},
        {PathRules::Windows, "C:", NameBase::PageFolder, "", "without a folder"},
        // Network shares, either separator: whole on Windows, and never refused for
        // being one.
        {PathRules::Windows, "\\\\server\\share\\a.txt", NameBase::Absolute, "//server/share/a.txt",
         ""},
        {PathRules::Windows, "//server/share/a.txt", NameBase::Absolute, "//server/share/a.txt",
         ""},
        {PathRules::Windows, "\\\\server\\share", NameBase::Absolute, "//server/share", ""},
        {PathRules::Windows, "\\\\server", NameBase::PageFolder, "",
         "without its server and share"},
        {PathRules::Windows, "\\\\server\\\\a.txt", NameBase::PageFolder, "", "without its server"},
        {PathRules::Posix, "\\\\server\\share\\a.txt", NameBase::PageFolder, "", "network share"},
        {PathRules::Posix, "//server/share/a.txt", NameBase::PageFolder, "", "network share"},
        // Devices and the system's namespaces are no files of a page, by name.
        {PathRules::Windows, "\\\\.\\y.txt", NameBase::PageFolder, "", "device or the system's"},
        {PathRules::Windows, "//./pipe/x", NameBase::PageFolder, "", "device or the system's"},
        {PathRules::Windows, "\\\\?\\C:\\a.txt", NameBase::PageFolder, "",
         "device or the system's"},
        {PathRules::Windows, "\\\\?\\UNC\\server\\share\\a", NameBase::PageFolder, "",
         "device or the system's"},
        {PathRules::Windows, "\\??\\C:\\a.txt", NameBase::PageFolder, "", "object namespace"},
        {PathRules::Posix, "\\\\.\\y.txt", NameBase::PageFolder, "", "device"},
        {PathRules::Windows, "CON", NameBase::PageFolder, "", "device CON"},
        {PathRules::Windows, "sub\\nul.txt", NameBase::PageFolder, "", "device NUL"},
        {PathRules::Windows, "C:\\x\\Com1.log", NameBase::PageFolder, "", "device COM1"},
        {PathRules::Windows, "\\\\server\\share\\lpt\xb9", NameBase::PageFolder, "", "device LPT"},
        {PathRules::Windows, "nul .txt", NameBase::PageFolder, "", "device NUL"},
        {PathRules::Windows, "conin$", NameBase::PageFolder, "", "device CONIN$"},
        {PathRules::Windows, "console.txt", NameBase::PageFolder, "console.txt", ""},
        {PathRules::Windows, "com10", NameBase::PageFolder, "com10", ""},
        {PathRules::Posix, "nul.txt", NameBase::PageFolder, "nul.txt", ""},
        // Windows drops a trailing dot or blank: "a." would be the file "a".
        {PathRules::Windows, "a.", NameBase::PageFolder, "", "dot or a blank"},
        {PathRules::Windows, "sub \\a.txt", NameBase::PageFolder, "", "dot or a blank"},
        {PathRules::Windows, "\\\\server\\share\\a.txt.", NameBase::PageFolder, "",
         "dot or a blank"},
        {PathRules::Windows, "..\\.\\a.txt", NameBase::PageFolder, ".././a.txt", ""},
        {PathRules::Posix, "a.", NameBase::PageFolder, "a.", ""},
        // Wildcards and the other characters no Windows name holds.
        {PathRules::Windows, "what?.txt", NameBase::PageFolder, "", "\"?\""},
        {PathRules::Windows, "C:\\a|b", NameBase::PageFolder, "", "\"|\""},
        {PathRules::Windows, "a\tb", NameBase::PageFolder, "", "control character"},
        // A leading separator: the page's drive on Windows, the root elsewhere.
        {PathRules::Windows, "\\temp\\a.txt", NameBase::PageDrive, "temp/a.txt", ""},
        {PathRules::Posix, "/tmp/a.txt", NameBase::Absolute, "/tmp/a.txt", ""},
        {PathRules::Posix, "\\tmp\\a.txt", NameBase::Absolute, "/tmp/a.txt", ""},
        // A colon past the drive would name a stream of a file on Windows.
        {PathRules::Windows, "a.txt:secret", NameBase::PageFolder, "", "\":\""},
        {PathRules::Windows, "\\a.txt:secret", NameBase::PageFolder, "", "\":\""},
        {PathRules::Windows, "C:\\a.txt:secret", NameBase::PageFolder, "", "\":\""},
        {PathRules::Posix, "a.txt:secret", NameBase::PageFolder, "a.txt:secret", ""},
        // The system would end the name at a NUL and use another file.
        {PathRules::Posix, "a\0b"sv, NameBase::PageFolder, "", "NUL"},
        {PathRules::Windows, "a\0b"sv, NameBase::PageFolder, "", "NUL"},
    };
    for (const Case& c : cases) {
        const std::string_view argument = c.argument;
        const quom::ActionName read = quom::ReadActionName(argument, c.rules);
        SCOPED_TRACE(std::string(c.rules == PathRules::Windows ? "windows " : "posix ") +
                     std::string(argument));
        if (*c.error != '\0') {
            EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
            continue;
        }
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(read.base, c.base);
        EXPECT_EQ(read.name, c.name);
    }
}

// Whole Windows paths by the text alone. Guards against a share name taken for a folder
// on the current drive: mingw's paths cleaned \\server\share\x.txt into \server\share\x.txt
// there, and the player deleted and wrote C:\server\share\x.txt instead.
TEST(ActionNames, WholeWindowsPaths) {
    struct Whole {
        const wchar_t* page_folder;
        NameBase base;
        const wchar_t* name;  // as read: "/" separators
        const wchar_t* whole;
    };
    const Whole cases[] = {
        {L"C:\\pages\\first", NameBase::PageFolder, L"a.txt", L"C:\\pages\\first\\a.txt"},
        {L"C:\\pages\\first", NameBase::PageFolder, L"../a.txt", L"C:\\pages\\a.txt"},
        {L"C:\\pages\\first", NameBase::PageFolder, L"sub/", L"C:\\pages\\first\\sub"},
        // ".." stops at the root, as Windows takes it.
        {L"C:\\pages", NameBase::PageFolder, L"../../../a.txt", L"C:\\a.txt"},
        {L"C:\\pages\\first", NameBase::PageDrive, L"a.txt", L"C:\\a.txt"},
        {L"C:\\pages", NameBase::Absolute, L"D:/x/./y/../z", L"D:\\x\\z"},
        {L"C:\\pages", NameBase::Absolute, L"D:/", L"D:\\"},
        // A share is the root of its names; the page's folder may be on one too.
        {L"C:\\pages", NameBase::Absolute, L"//server/share/x.txt", L"\\\\server\\share\\x.txt"},
        {L"C:\\pages", NameBase::Absolute, L"//server/share/../../x", L"\\\\server\\share\\x"},
        {L"C:\\pages", NameBase::Absolute, L"//server/share", L"\\\\server\\share\\"},
        {L"\\\\server\\share\\pages", NameBase::PageFolder, L"../../a.txt",
         L"\\\\server\\share\\a.txt"},
        {L"\\\\server\\share\\pages", NameBase::PageDrive, L"a.txt", L"\\\\server\\share\\a.txt"},
    };
    for (const Whole& c : cases) {
        EXPECT_EQ(quom::WholeWindowsPath(c.page_folder, c.base, c.name), c.whole)
            << std::filesystem::path(c.page_folder).string() << " + "
            << std::filesystem::path(c.name).string();
    }
}

// On this system: relative names from the page's folder, cleaned.
TEST(ActionNames, ResolvedFromThePageFolder) {
#ifdef _WIN32
    const std::filesystem::path folder = "C:\\pages\\first";
    EXPECT_EQ(quom::ResolveActionPath("..\\a.txt", folder).path, "C:\\pages\\a.txt");
    EXPECT_EQ(quom::ResolveActionPath("\\a.txt", folder).path, "C:\\a.txt");
    EXPECT_EQ(quom::ResolveActionPath("sub/", folder).path, "C:\\pages\\first\\sub");
#else
    const std::filesystem::path folder = "/pages/first";
    EXPECT_EQ(quom::ResolveActionPath("..\\a.txt", folder).path, "/pages/a.txt");
    EXPECT_EQ(quom::ResolveActionPath("./x/../b", folder).path, "/pages/first/b");
    EXPECT_EQ(quom::ResolveActionPath("sub/", folder).path, "/pages/first/sub");
    EXPECT_EQ(quom::ResolveActionPath("/etc/x", folder).path, "/etc/x");
    // Page names are code page 1252; this system's names are UTF-8.
    EXPECT_EQ(quom::ResolveActionPath("caf\xe9.bmp", folder).path, "/pages/first/caf\xc3\xa9.bmp");
#endif
    EXPECT_NE(quom::ResolveActionPath("a\0b"sv, folder).error, "");
}

// Inside a folder that travels as a whole: names leading out of it have no place there,
// however they are written, on either system.
TEST(ActionNames, PlacedInsideTheFolderOfPages) {
    struct Place {
        std::string_view argument;
        const char* page_folder;
        const char* key;  // a page text; nullptr: leads out of the folder
    };
    const Place places[] = {
        {"a.wav", "", "a.wav"},
        {"a.wav", "sub", "sub/a.wav"},
        {"..\\a.wav", "sub", "a.wav"},
        {".\\x\\..\\b.qmx", "sub", "sub/b.qmx"},
        {"in\\caf\xe9.wav", "", "in/caf\xe9.wav"},
        {"sub/", "", "sub/"},
        {"..\\a.wav", "", nullptr},
        {"..\\..\\a.wav", "sub", nullptr},
        {"C:\\a.wav", "", nullptr},
        {"\\a.wav", "", nullptr},
        {"/a.wav", "", nullptr},
        {"\\\\server\\share\\a.wav", "", nullptr},
        {"a\0b"sv, "", nullptr},
    };
    for (const Place& p : places) {
        const std::optional<std::filesystem::path> path =
            quom::PathInFolder(p.argument, std::filesystem::path(p.page_folder));
        if (p.key == nullptr) {
            EXPECT_FALSE(path.has_value()) << p.argument << " from " << p.page_folder;
        } else {
            ASSERT_TRUE(path.has_value()) << p.argument << " from " << p.page_folder;
            EXPECT_EQ(*path, quom::PageTextPath(p.key)) << p.argument;
        }
    }
}

}  // namespace
