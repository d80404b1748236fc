// Writes the pages the bare-desktop test packs: first.qmx shows a red picture and a
// button whose click plays beep.wav, makes the folder "made" and starts second.qmx,
// a green page. MIDI_FOLDER gets the same first page with a Midi statement and its
// tune, for the package that must carry the synthesizer. ROAD_FOLDER, when given, gets
// the player's road: a first page with captions in code page 1252 accents, the time
// and the date, and a button whose action runs the statements a bare desktop can
// carry out, ending in a Message box and the green second page, whose button exits.
//
// usage: bare_desktop_pages FOLDER MIDI_FOLDER [ROAD_FOLDER]
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "editor/page/colour.h"
#include "editor/page/page.h"
#include "editor/page/page_file.h"
#include "editor/page/quom_error.h"

namespace {

// Where the test clicks: the button's middle, in the page's own coordinates.
constexpr int kButtonLeft = 20, kButtonTop = 120, kButtonWidth = 160, kButtonHeight = 40;
constexpr int kPictureWidth = 120, kPictureHeight = 80;
constexpr int kWaveRate = 8000, kWaveFrames = 2000;

void Put(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Write(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A 24-bit bottom-up BMP of one colour.
std::vector<std::uint8_t> RedBitmap() {
    const std::uint32_t row = (kPictureWidth * 3 + 3) & ~3u;
    const std::uint32_t data = row * kPictureHeight;
    std::vector<std::uint8_t> b = {'B', 'M'};
    Put(b, 54 + data, 4);
    Put(b, 0, 4);
    Put(b, 54, 4);
    Put(b, 40, 4);
    Put(b, kPictureWidth, 4);
    Put(b, kPictureHeight, 4);
    Put(b, 1, 2);
    Put(b, 24, 2);
    for (int i = 0; i < 6; ++i) Put(b, 0, 4);
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) b.insert(b.end(), {0, 0, 255});
        b.resize(b.size() + row - kPictureWidth * 3, 0);
    }
    return b;
}

// 16-bit mono samples counting up, so the test finds them again in what ALSA wrote.
std::vector<std::uint8_t> CountingWave() {
    std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
    Put(b, 36 + kWaveFrames * 2, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(b, 16, 4);
    Put(b, 1, 2);
    Put(b, 1, 2);
    Put(b, kWaveRate, 4);
    Put(b, kWaveRate * 2, 4);
    Put(b, 2, 2);
    Put(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put(b, kWaveFrames * 2, 4);
    for (int i = 0; i < kWaveFrames; ++i) Put(b, static_cast<std::uint32_t>(i * 7 + 1000), 2);
    return b;
}

// One note, format 0: header, then a track of note on, note off, end of track.
std::vector<std::uint8_t> OneNoteTune() {
    return {'M', 'T', 'h', 'd', 0,  0, 0,    6,  0,   0,  0,    1,  0, 96, 'M',  'T',  'r',
            'k', 0,   0,   0,   12, 0, 0x90, 60, 100, 96, 0x80, 60, 0, 0,  0xFF, 0x2F, 0};
}

quom::Page FirstPage(const std::string& action) {
    quom::Page page;
    page.Reset();
    page.width = 400;
    page.height = 240;
    quom::PageItem& picture = page.Item(quom::ItemKind::Picture, 1);
    picture.left = 20;
    picture.top = 20;
    picture.width = kPictureWidth;
    picture.height = kPictureHeight;
    picture.slot_text = "red.bmp";
    quom::PageItem& button = page.Item(quom::ItemKind::Button, 1);
    button.left = kButtonLeft;
    button.top = kButtonTop;
    button.width = kButtonWidth;
    button.height = kButtonHeight;
    button.caption = "Go on";
    button.action = action;
    return page;
}

// Every statement but the CD drive's (no drive in the test), Minimize (the window must
// stay to be looked at) and MIDI (the other package's).
constexpr const char* kRoadAction =
    "Beep();Wav(beep.wav);WaitWav(beep.wav);Mkdir(made);Copy1(beep.wav);Copy2(made/copy.wav);"
    "CopyDone();Copy1(made/copy.wav);Copy2(made/moved.wav);RenameDone();Copy1(beep.wav);"
    "Copy2(made/gone.wav);CopyDone();Delete(made/gone.wav);"
    "Shell(touch shelled);Wait(50);Message(Gr\xFC\xDF"
    "e aus K\xF6ln: caf\xE9, \x80 5, \x8C\x9C\xFF);"
    "StartPage(second.qmx);";

quom::Page RoadPage() {
    quom::Page page = FirstPage(kRoadAction);
    const char* captions[] = {
        "Caf\xE9 na\xEFve, Gr\xFC\xDF"
        "e, \xC5ngstr\xF6m \x80 \x85 \x93\x94",
        "V_Time", "V_Date", "istanbul IRMAK i\xDFI"};
    int top = 20;
    for (int id = 1; id <= 4; ++id, top += 24) {
        quom::PageItem& label = page.Item(quom::ItemKind::Label, id);
        label.left = 160;
        label.top = top;
        label.caption = captions[id - 1];
    }
    return page;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: bare_desktop_pages FOLDER MIDI_FOLDER [ROAD_FOLDER]\n", stderr);
        return 2;
    }
    const std::string folder = argv[1], midi_folder = argv[2];
    quom::Page second;
    second.Reset();
    second.width = 400;
    second.height = 240;
    second.SetColour(quom::RgbColour(0, 255, 0));
    quom::PageItem& label = second.Item(quom::ItemKind::Label, 1);
    label.left = 20;
    label.top = 20;
    label.caption = "The second page";
    quom::Page road_second = second;
    quom::PageItem& exit = road_second.Item(quom::ItemKind::Button, 1);
    exit.left = kButtonLeft;
    exit.top = kButtonTop;
    exit.width = kButtonWidth;
    exit.height = kButtonHeight;
    exit.caption = "Exit";
    exit.action = "Exit();";
    const std::string road_folder = argc == 4 ? argv[3] : "";
    try {
        quom::WritePageFile(FirstPage("Wav(beep.wav);Mkdir(made);StartPage(second.qmx);"),
                            folder + "/first.qmx");
        quom::WritePageFile(second, folder + "/second.qmx");
        quom::WritePageFile(FirstPage("Midi(tune.mid);"), midi_folder + "/first.qmx");
        if (!road_folder.empty()) {
            quom::WritePageFile(RoadPage(), road_folder + "/first.qmx");
            quom::WritePageFile(road_second, road_folder + "/second.qmx");
        }
    } catch (const quom::QuomError& e) {
        std::fprintf(stderr, "bare_desktop_pages: %s\n", e.what());
        return 1;
    }
    Write(folder + "/red.bmp", RedBitmap());
    Write(folder + "/beep.wav", CountingWave());
    Write(midi_folder + "/red.bmp", RedBitmap());
    Write(midi_folder + "/tune.mid", OneNoteTune());
    if (!road_folder.empty()) {
        Write(road_folder + "/red.bmp", RedBitmap());
        Write(road_folder + "/beep.wav", CountingWave());
    }
    return 0;
}
