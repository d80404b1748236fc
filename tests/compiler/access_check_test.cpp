// The warnings comp.exe gives for what a page's own content makes hard to read or to
// reach: the contrast of a label's text on its colour, and items Tab stops at that a
// screen reader can only call by their item names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/access_check.h"
#include "editor/page/page.h"

namespace {

using quom::ItemKind;
using quom::RgbColour;

TEST(AccessCheck, ContrastFollowsTheRelativeLuminanceOfBothColours) {
    const struct {
        quom::Colour first, second;
        double ratio;
    } cases[] = {
        {RgbColour(0, 0, 0), RgbColour(255, 255, 255), 21.0},
        {RgbColour(255, 255, 255), RgbColour(0, 0, 0), 21.0},  // either way round
        {RgbColour(90, 90, 90), RgbColour(90, 90, 90), 1.0},
        {RgbColour(0x77, 0x77, 0x77), RgbColour(255, 255, 255), 4.4784},  // just too light
        {RgbColour(0x76, 0x76, 0x76), RgbColour(255, 255, 255), 4.5415},  // just enough
        {RgbColour(255, 0, 0), RgbColour(0, 0, 0), 5.2520},
        {RgbColour(0, 255, 0), RgbColour(0, 0, 0), 15.304},
        {RgbColour(0, 0, 255), RgbColour(0, 0, 0), 2.4440},   // blue weighs least
        {RgbColour(10, 10, 10), RgbColour(0, 0, 0), 1.0607},  // the linear part near black
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " on " + std::to_string(c.second));
        EXPECT_NEAR(quom::ContrastRatio(c.first, c.second), c.ratio, 0.001);
    }
    EXPECT_DOUBLE_EQ(quom::RelativeLuminance(RgbColour(255, 255, 255)), 1.0);
    EXPECT_DOUBLE_EQ(quom::RelativeLuminance(RgbColour(0, 0, 0)), 0.0);
}

TEST(AccessCheck, WarnsOfHardToReadLabelsAndItemsReadOnlyByTheirNames) {
    quom::Page page;
    page.Reset();
    auto place = [&](ItemKind kind, int id, int top, const char* caption, const char* action) {
        quom::PageItem& item = page.Item(kind, id);
        item.left = 10;
        item.top = top;
        item.caption = caption;
        item.action = action;
        return &item;
    };
    place(ItemKind::Label, 1, 10, "Dark", "NONE();")->SetColour(RgbColour(0, 0, 255));
    // Large text needs 3:1 only: red's 5.25 passes either way, blue's 2.44 does not.
    quom::PageItem* large = place(ItemKind::Label, 2, 20, "Large", "NONE();");
    large->SetColour(RgbColour(0, 0, 255));
    large->font_size = quom::kLargeTextPoints;
    quom::PageItem* grey = place(ItemKind::Label, 3, 30, "Grey", "NONE();");
    grey->SetColour(RgbColour(0x60, 0x60, 0x60));  // 3.3:1, enough when large
    grey->font_size = quom::kLargeTextPoints;
    place(ItemKind::Label, 4, 40, "", "NONE();")->SetColour(RgbColour(0, 0, 0));  // no text
    place(ItemKind::Label, 5, 50, "System", "NONE();");  // the button face: the system's pair
    place(ItemKind::Button, 1, 60, "", "Beep();");
    place(ItemKind::Button, 2, 70, "Named", "Beep();");
    place(ItemKind::Picture, 1, 80, "", "Beep();");  // no file
    place(ItemKind::Picture, 2, 90, "", "NONE();");  // not reached by Tab: nothing to say
    place(ItemKind::Label, 6, 100, "", "Beep();");
    std::vector<std::string> got;
    for (const quom::AccessWarning& w : quom::AccessWarnings(page, "intro.qmx"))
        got.push_back(quom::DescribeAccessWarning(w));
    EXPECT_EQ(got, (std::vector<std::string>{
                       "intro.qmx: Label1: its text is hard to read on its colour (contrast "
                       "2.4:1, at least 4.5:1 needed): choose a lighter colour",
                       "intro.qmx: Label2: its text is hard to read on its colour (contrast "
                       "2.4:1, at least 3.0:1 needed): choose a lighter colour",
                       "intro.qmx: Button1: it has no caption: screen readers say only "
                       "\"Button1\"",
                       "intro.qmx: Picture1: a clickable picture with neither caption nor file "
                       "name: screen readers say only \"Picture1\"",
                       "intro.qmx: Label6: it has no caption: screen readers say only \"Label6\"",
                   }));
}

}  // namespace
