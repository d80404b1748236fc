// Writes the pages the Windows player's tests and its bench show, with the page
// library, and prints where their items are as JSON for the test to look at:
//   make_test_pages DIR          two linked pages with an RGB label and a picture
//   make_test_pages DIR full     a full page: 60 items, 20 pictures
//   make_test_pages DIR damaged  a page whose colour line is not a number
//   make_test_pages DIR empty    a page with nothing on it
//   make_test_pages DIR hostile  a bitmap claiming 30000x30000 pixels in a few bytes and
//                                a button showing its own page again 300 times
//   make_test_pages DIR bombs    an EMF and a WMF of 200,000 page-sized ellipses each
//   make_test_pages DIR access WxH  a page of WxH for full screen, the keyboard and
//                                screen readers: buttons, a label and a picture that act,
//                                a label and a picture that do not
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/page/page.h"
#include "editor/page/page_file.h"
#include "editor/page/picture.h"
#include "tests/page/bitmap_file.h"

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
    return quom::PictureFromBytes(quom::PictureKind::Bitmap,
                                  quom_test::Bitmap24File(width, height, [width](int x, int) {
                                      return x < width / 2 ? 0xFF0000u : 0x0000FFu;
                                  }));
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

// An EMF of width x height pixels: count ellipses as large as the picture in colour,
// then one more in last (COLORREFs). The reference device is one where the frame is
// exactly the bounds, so the ellipses' units are the picture's pixels.
quom::Picture EllipsesEmf(int width, int height, unsigned colour, int count, unsigned last) {
    const unsigned records = static_cast<unsigned>(count) + 7;
    const unsigned bytes = 88 + 2 * (24 + 12) + 24 * (static_cast<unsigned>(count) + 1) + 20;
    const auto hundredths = [](int pixels) {
        return static_cast<unsigned>((pixels * 2540 + 48) / 96);
    };
    std::string emf;
    Put32(emf, 1);  // EMR_HEADER
    Put32(emf, 88);
    for (const int v : {0, 0, width - 1, height - 1}) Put32(emf, static_cast<unsigned>(v));
    for (const unsigned v : {0u, 0u, hundredths(width), hundredths(height)}) Put32(emf, v);
    Put32(emf, 0x464D4520);  // " EMF"
    Put32(emf, 0x10000);
    Put32(emf, bytes);
    Put32(emf, records);
    Put16(emf, 3);  // handles
    Put16(emf, 0);
    Put32(emf, 0);
    Put32(emf, 0);
    Put32(emf, 0);
    for (const unsigned v :
         {unsigned(width) * 100, unsigned(height) * 100, hundredths(width), hundredths(height)}) {
        Put32(emf, v);
    }
    const auto brush = [&emf](unsigned handle, unsigned rgb) {
        for (const unsigned v : {39u, 24u, handle, 0u, rgb, 0u}) Put32(emf, v);
        for (const unsigned v : {37u, 12u, handle}) Put32(emf, v);  // selected
    };
    std::string ellipse;
    for (const unsigned v : {42u, 24u, 0u, 0u, unsigned(width), unsigned(height)}) {
        Put32(ellipse, v);
    }
    brush(1, colour);
    for (int i = 0; i < count; ++i) emf += ellipse;
    brush(2, last);
    emf += ellipse;
    for (const unsigned v : {14u, 20u, 0u, 16u, 20u}) Put32(emf, v);  // EMR_EOF
    return quom::PictureFromBytes(quom::PictureKind::EnhancedMetafile, emf);
}

// The same as a placeable WMF whose box is the picture's pixels.
quom::Picture EllipsesWmf(int width, int height, unsigned colour, int count, unsigned last) {
    std::string wmf;
    Put32(wmf, 0x9AC6CDD7);
    for (const int v : {0, 0, 0, width, height, 96}) Put16(wmf, v);
    Put32(wmf, 0);
    unsigned checksum = 0;
    for (int i = 0; i < 10; ++i) {
        checksum ^= static_cast<unsigned char>(wmf[2 * i]) |
                    static_cast<unsigned>(static_cast<unsigned char>(wmf[2 * i + 1])) << 8;
    }
    Put16(wmf, static_cast<int>(checksum));
    const unsigned words = 9 + 2 * (7 + 4) + 7 * (static_cast<unsigned>(count) + 1) + 3;
    for (const int v : {1, 9, 0x0300}) Put16(wmf, v);
    Put32(wmf, words);
    Put16(wmf, 2);  // objects
    Put32(wmf, 7);  // the largest record
    Put16(wmf, 0);
    const auto brush = [&wmf](int index, unsigned rgb) {
        Put32(wmf, 7);  // META_CREATEBRUSHINDIRECT: solid, colour
        Put16(wmf, 0x02FC);
        Put16(wmf, 0);
        Put32(wmf, rgb);
        Put16(wmf, 0);
        Put32(wmf, 4);  // META_SELECTOBJECT
        Put16(wmf, 0x012D);
        Put16(wmf, index);
    };
    std::string ellipse;
    Put32(ellipse, 7);  // META_ELLIPSE: bottom, right, top, left
    for (const int v : {0x0418, height, width, 0, 0}) Put16(ellipse, v);
    brush(0, colour);
    for (int i = 0; i < count; ++i) wmf += ellipse;
    brush(1, last);
    wmf += ellipse;
    Put32(wmf, 3);  // META_EOF
    Put16(wmf, 0);
    return quom::PictureFromBytes(quom::PictureKind::Metafile, wmf);
}

// Metafile bombs: an EMF and a WMF of 200,000 ellipses as large as the picture (4.8
// and 2.8 MB), then one green ellipse. Drawing one whole takes GDI minutes; a player
// shows the page at once with as many of the first ellipses as its budget of pixels
// allows (some thousands, well below its budget of records), so the green one is
// never reached.
void BombPage(const std::filesystem::path& folder) {
    quom::Page page;
    page.Reset();
    page.width = 640;
    page.height = 480;
    page.SetColour(quom::RgbColour(0, 200, 200));
    constexpr unsigned kGreen = 0x00FF00;
    quom::PageItem& emf = page.Item(ItemKind::Picture, 1);
    emf.picture = EllipsesEmf(600, 200, 0x0000FF, 200000, kGreen);  // red, as a COLORREF
    emf.slot_text = "ellipses.emf";
    Place(emf, 20, 20);
    quom::PageItem& wmf = page.Item(ItemKind::Picture, 2);
    wmf.picture = EllipsesWmf(600, 200, 0xFF0000, 200000, kGreen);  // blue
    wmf.slot_text = "ellipses.wmf";
    Place(wmf, 20, 260);
    Write(page, folder, "firstpag.qmx");
    std::printf(
        "{\"first\": {\"size\": [640, 480], \"colour\": [0, 200, 200],"
        " \"spots\": [[320, 120, [255, 0, 0]], [320, 360, [0, 0, 255]],"
        " [630, 470, [0, 200, 200]]]}}\n");
}

// Items placed so that reading order differs from their numbers; every acting item
// makes a folder of its own, so that the test sees which one ran.
void AccessPage(const std::filesystem::path& folder, int width, int height) {
    quom::Page page;
    page.Reset();
    page.width = width;
    page.height = height;
    page.SetColour(quom::RgbColour(0, 128, 255));
    struct Made {
        ItemKind kind;
        int id, left, top;
        const char* caption;
        const char* action;  // nullptr: none
    };
    const Made made[] = {
        {ItemKind::Button, 1, 300, 100, "One", "Mkdir(one);"},
        {ItemKind::Button, 2, 100, 100, "Two", "Mkdir(two);"},
        {ItemKind::Button, 3, 200, 400, "Three", "Mkdir(three);"},
        {ItemKind::Label, 1, 100, 300, "Read me", nullptr},
        {ItemKind::Label, 2, 400, 300, "Go on", "Mkdir(label);"},
        {ItemKind::Picture, 1, 40, 20, "", "Mkdir(picture);"},
        {ItemKind::Picture, 2, 500, 20, "", nullptr},
    };
    for (const Made& m : made) {
        quom::PageItem& item = page.Item(m.kind, m.id);
        Place(item, m.left, m.top);
        item.caption = m.caption;
        item.action = m.action != nullptr ? m.action : "NONE();";
        if (m.kind == ItemKind::Label) {
            item.font_size = 14;
            item.SetColour(quom::RgbColour(255, 255, 0));
        }
        if (m.kind == ItemKind::Picture) {
            item.picture = HalvesBitmap(40, 30);
            item.slot_text = m.id == 1 ? "ocean.bmp" : "sand.bmp";
        }
    }
    Write(page, folder, "firstpag.qmx");
    // The items in the reading order a screen reader and Tab follow: the role each is
    // read as, its name, the folder it makes when it acts, its centre, its box where
    // the page fixes it (buttons are 65x41 when made; a label is as large as its
    // caption) and whether it shows a caption.
    std::printf(
        "{\"first\": {\"size\": [%d, %d], \"colour\": [0, 128, 255]}, \"read\": ["
        "{\"role\": \"button\", \"name\": \"ocean\", \"makes\": \"picture\","
        " \"centre\": [60, 35], \"box\": [40, 20, 40, 30], \"caption\": false},"
        " {\"role\": \"graphic\", \"name\": \"sand\", \"makes\": null,"
        " \"centre\": [520, 35], \"box\": [500, 20, 40, 30], \"caption\": false},"
        " {\"role\": \"button\", \"name\": \"Two\", \"makes\": \"two\","
        " \"centre\": [132, 120], \"box\": [100, 100, 65, 41], \"caption\": true},"
        " {\"role\": \"button\", \"name\": \"One\", \"makes\": \"one\","
        " \"centre\": [332, 120], \"box\": [300, 100, 65, 41], \"caption\": true},"
        " {\"role\": \"text\", \"name\": \"Read me\", \"makes\": null,"
        " \"centre\": [110, 310], \"box\": null, \"caption\": true},"
        " {\"role\": \"button\", \"name\": \"Go on\", \"makes\": \"label\","
        " \"centre\": [410, 310], \"box\": null, \"caption\": true},"
        " {\"role\": \"button\", \"name\": \"Three\", \"makes\": \"three\","
        " \"centre\": [232, 420], \"box\": [200, 400, 65, 41], \"caption\": true}]}\n",
        width, height);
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
        std::fprintf(
            stderr, "usage: make_test_pages DIR [full|damaged|empty|hostile|bombs|access [WxH]]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::string mode = argc > 2 ? argv[2] : "";
    if (mode == "full") {
        FullPage(folder);
    } else if (mode == "hostile") {
        HostilePage(folder);
    } else if (mode == "bombs") {
        BombPage(folder);
    } else if (mode == "empty") {
        quom::Page page;
        page.Reset();
        Write(page, folder, "firstpag.qmx");
    } else if (mode == "access") {
        int width = 640, height = 480;
        if (argc > 3) std::sscanf(argv[3], "%dx%d", &width, &height);
        AccessPage(folder, width, height);
    } else if (mode == "damaged") {
        DamagedPage(folder);
    } else {
        TwoPages(folder);
    }
    return 0;
}
