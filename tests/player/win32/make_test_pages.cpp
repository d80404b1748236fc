// Writes the pages the Windows player's tests and its bench show, with the page
// library, and prints where their items are as JSON for the test to look at:
//   make_test_pages DIR          two linked pages with an RGB label and a picture
//   make_test_pages DIR full     a full page: 60 items, 20 pictures
//   make_test_pages DIR damaged  a page whose colour line is not a number
//   make_test_pages DIR empty    a page with nothing on it
//   make_test_pages DIR hostile  a bitmap claiming 30000x30000 pixels in a few bytes and
//                                a button showing its own page again 300 times
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "page.h"
#include "page_file.h"
#include "picture.h"

namespace {

using quom::ItemKind;

void Put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, unsigned v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 24-bit bitmap: the left half red, the right half blue.
quom::Picture HalvesBitmap(int width, int height) {
    const int row = (width * 3 + 3) & ~3;
    std::string bytes = "BM";
    Put32(bytes, static_cast<unsigned>(54 + row * height));
    Put32(bytes, 0);
    Put32(bytes, 54);
    Put32(bytes, 40);
    Put32(bytes, static_cast<unsigned>(width));
    Put32(bytes, static_cast<unsigned>(height));
    Put16(bytes, 1);
    Put16(bytes, 24);
    Put32(bytes, 0);
    Put32(bytes, static_cast<unsigned>(row * height));
    Put32(bytes, 2835);
    Put32(bytes, 2835);
    Put32(bytes, 0);
    Put32(bytes, 0);
    for (int y = 0; y < height; ++y) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2;
            line += static_cast<char>(left ? 0 : 255);  // blue
            line += static_cast<char>(0);               // green
            line += static_cast<char>(left ? 255 : 0);  // red
        }
        line.resize(static_cast<std::size_t>(row), '\0');
        bytes += line;
    }
    return quom::PictureFromBytes(quom::PictureKind::Bitmap, bytes);
}

void Place(quom::PageItem& item, int left, int top) {
    item.left = left;
    item.top = top;
}

void Write(const quom::Page& page, const std::filesystem::path& folder, const char* name) {
    quom::WritePagePictures(page, folder);
    quom::WritePageFile(page, folder / name);
}

void TwoPages(const std::filesystem::path& folder) {
    quom::Page first;
    first.Reset();
    first.width = 360;
    first.height = 240;
    first.SetColour(quom::RgbColour(0, 128, 255));
    quom::PageItem& label = first.Item(ItemKind::Label, 1);
    Place(label, 200, 30);
    label.caption = "Hello";
    label.font_size = 14;
    label.SetColour(quom::RgbColour(255, 255, 0));
    quom::PageItem& picture = first.Item(ItemKind::Picture, 1);
    picture.picture = HalvesBitmap(40, 30);
    picture.slot_text = "caf\xE9.bmp";
    Place(picture, 40, 40);
    quom::PageItem& go = first.Item(ItemKind::Button, 1);
    Place(go, 40, 150);
    go.caption = "Go";
    go.action = "Mkdir(made);StartPage(second.qmx);";
    Write(first, folder, "firstpag.qmx");

    quom::Page second;
    second.Reset();
    second.width = 300;
    second.height = 200;
    second.SetColour(quom::RgbColour(0, 160, 0));
    quom::PageItem& hi = second.Item(ItemKind::Button, 1);
    Place(hi, 100, 80);
    hi.caption = "Hi";
    hi.action = "Message(Hi);Exit();";
    Write(second, folder, "second.qmx");

    std::printf(
        "{\"first\": {\"size\": [360, 240], \"colour\": [0, 128, 255],"
        " \"spots\": [[201, 31, [255, 255, 0]], [50, 55, [255, 0, 0]], [70, 55, [0, 0, 255]],"
        " [10, 10, [0, 128, 255]], [350, 230, [0, 128, 255]]],"
        " \"button\": [72, 170]},"
        " \"second\": {\"size\": [300, 200], \"colour\": [0, 160, 0], \"button\": [132, 100]}}\n");
}

void FullPage(const std::filesystem::path& folder) {
    quom::Page page;
    page.Reset();
    page.width = 800;
    page.height = 600;
    page.SetColour(quom::RgbColour(240, 240, 200));
    for (int id = 1; id <= quom::kItemsPerKind; ++id) {
        const int column = (id - 1) % 5;
        const int row = (id - 1) / 5;
        quom::PageItem& picture = page.Item(ItemKind::Picture, id);
        picture.picture = HalvesBitmap(60 + id, 40);
        picture.slot_text = "pic" + std::to_string(id) + ".bmp";
        Place(picture, 10 + column * 150, 10 + row * 140);
        quom::PageItem& button = page.Item(ItemKind::Button, id);
        button.caption = "Button " + std::to_string(id);
        Place(button, 10 + column * 150, 60 + row * 140);
        quom::PageItem& label = page.Item(ItemKind::Label, id);
        label.caption = id == 1 ? "V_Time" : "Label " + std::to_string(id);
        Place(label, 80 + column * 150, 110 + row * 140);
    }
    Write(page, folder, "firstpag.qmx");
    std::printf("{\"first\": {\"size\": [800, 600]}}\n");
}

// A run-length bitmap whose header claims a huge picture; its data ends at once.
quom::Picture HugeClaimBitmap() {
    std::string bytes = "BM";
    const unsigned palette = 256 * 4;
    Put32(bytes, 54 + palette + 2);
    Put32(bytes, 0);
    Put32(bytes, 54 + palette);
    Put32(bytes, 40);
    Put32(bytes, 30000);
    Put32(bytes, 30000);
    Put16(bytes, 1);
    Put16(bytes, 8);
    Put32(bytes, 1);  // BI_RLE8
    Put32(bytes, 2);
    Put32(bytes, 2835);
    Put32(bytes, 2835);
    Put32(bytes, 0);
    Put32(bytes, 0);
    bytes += std::string(palette, '\0');
    bytes += std::string("\0\1", 2);  // end of bitmap
    return quom::PictureFromBytes(quom::PictureKind::Bitmap, bytes);
}

void HostilePage(const std::filesystem::path& folder) {
    quom::Page page;
    page.Reset();
    page.width = 300;
    page.height = 200;
    page.SetColour(quom::RgbColour(200, 0, 200));
    bool huge = true;
    try {
        quom::PageItem& picture = page.Item(ItemKind::Picture, 1);
        picture.picture = HugeClaimBitmap();
        picture.slot_text = "huge.bmp";
        Place(picture, 150, 100);
    } catch (const std::exception&) {
        huge = false;  // the page library refuses it already
    }
    quom::PageItem& again = page.Item(ItemKind::Button, 1);
    Place(again, 10, 10);
    again.caption = "Again";
    again.action.clear();
    for (int i = 0; i < 300; ++i) again.action += "StartPage(firstpag.qmx);";
    again.action += "Mkdir(survived);";
    Write(page, folder, "firstpag.qmx");
    std::printf(
        "{\"first\": {\"size\": [300, 200], \"colour\": [200, 0, 200], \"button\": [40, 30]},"
        " \"huge\": %s}\n",
        huge ? "true" : "false");
}

void DamagedPage(const std::filesystem::path& folder) {
    quom::Page page;
    page.Reset();
    Write(page, folder, "firstpag.qmx");
    std::ifstream in(folder / "firstpag.qmx", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(folder / "firstpag.qmx");
    // The page colour's line says a word instead of a number.
    std::size_t start = 0;
    for (int line = 1; line <= quom::kPageFileLines; ++line) {
        const std::size_t end = text.find("\r\n", start);
        if (quom::PageLineAt(line).property == quom::PageProperty::PageColour) {
            text.replace(start, end - start, "purple");
            break;
        }
        start = end + 2;
    }
    std::ofstream(folder / "bad.qmx", std::ios::binary) << text;
    std::printf("{\"file\": \"bad.qmx\"}\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_test_pages DIR [full|damaged|empty|hostile]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::string mode = argc > 2 ? argv[2] : "";
    if (mode == "full") {
        FullPage(folder);
    } else if (mode == "hostile") {
        HostilePage(folder);
    } else if (mode == "empty") {
        quom::Page page;
        page.Reset();
        Write(page, folder, "firstpag.qmx");
    } else if (mode == "damaged") {
        DamagedPage(folder);
    } else {
        TwoPages(folder);
    }
    return 0;
}
