// The Area Tools' modes for the next shape in the running program: a combine button, Exclude,
// Color Key and the drawing switches pressed after an area was drawn change nothing that the
// next run does inside it, from Ctrl+E under either working method or from the op bar under
// Draw First; the next shape drawn takes the mode. What comes before a picture's first area
// (a run's mask that stands for none, another picture's area) is no area for the next shape
// to combine with, nor for Area > Undo last selection to give back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "areas/areasettings.h"
#include "areas/selection.h"
#include "areas/win/areawin.h"
#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/displaysettings.h"
#include "display/viewhost.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "opframework/softbuttons.h"
#include "services/opids.h"
#include "services/selectionstate.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/programrun.h"

namespace {

using programrun::AreaMask;
using programrun::ClickInto;
using programrun::Pump;

const int Ctrl = 1 << HOSTKEY_CTRL;

std::vector<std::string> Notes;

int RecordNumbered(int)
{
    Notes.push_back(std::string(MsgBuf.Title) + ": " + MsgBuf.Text);
    return 1;
}

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

FixtureRgb Photo(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 255 / 200), (uint8_t)((y * 3 + x) & 0xFF), (uint8_t)(40 + (x / 5 + y / 7) % 9 * 20)};
}

LPARAM At(int32_t x, int32_t y)
{
    return MAKELPARAM((uint16_t)(int16_t)x, (uint16_t)(int16_t)y);
}

void Drag(HWND view, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(x0, y0));
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At((x0 + x1) / 2, (y0 + y1) / 2));
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At(x1, y1));
    SendMessageA(view, WM_LBUTTONUP, 0, At(x1, y1));
    Pump();
}

int32_t Differing(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return -1;
    int32_t n = 0;
    for (size_t i = 0; i < a.size(); i += 4) n += a.compare(i, 4, b, i, 4) != 0;
    return n;
}

int32_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size()) return -1;
    int32_t n = 0;
    for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i];
    return n;
}

class NextShapeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvnextshape")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override
    {
        Host = KeptHost;
        if (FrameWindow && IsWindow(FrameWindow)) {
            ShutdownInProgress = 1;
            for (auto& q : ExitQuestions) q = [] { return 0; };
            ShutDown();
            Pump();
            DestroyWindow(FrameWindow);
        }
        FrameWindow = nullptr;
        ExitQuestions[1] = AskAboutAllImages;
    }
    std::string InFolder(const char* name) { return std::string(programrun::SettingsFolder()) + "\\" + name; }
    // b.png (200 x 150) on the command line under the settings given, the operation chosen
    // from the menu.
    void Launch(const char* settings, int32_t opId, bool withC = false)
    {
        ASSERT_TRUE(programrun::WritePngFixture(InFolder("b.png"), 200, 150, Photo));
        ASSERT_TRUE(programrun::WritePngFixture(InFolder("c.png"), 100, 80, Photo));
        std::string line = "\"" + InFolder("b.png") + "\"";
        if (withC) line += " \"" + InFolder("c.png") + "\"";
        ASSERT_EQ(programrun::Start(line, settings), 1);
        Pump();
        KeptHost = Host;
        Host.RunMessageDialog = RecordNumbered;
        Host.MessageBox = RecordBox;
        Host.KeyDown = programrun::FakeKeyDown;
        Notes.clear();
        ASSERT_EQ(ViewCount, withC ? 2 : 1);
        for (int32_t i = 0; i < ViewCount; i++) {
            ImageRecord* image = ViewTable[i].Image;
            (image->Width == 200 ? B : C) = image;
            (image->Width == 200 ? BView : CView) = (HWND)ViewTable[i].Window;
        }
        ClickInto(BView);
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)opId, 0);
        Pump();
        ASSERT_EQ(CurrentOpId, opId);
        ASSERT_NE(AreaToolsWindow, nullptr);
        InvalidateRect(AreaToolsWindow, nullptr, TRUE);   // its buttons are made by its first paint
        UpdateWindow(AreaToolsWindow);
    }
    void ClickAreaButton(int32_t id)
    {
        int32_t row = SoftButtonRowOf(AreaToolsWindow, id);
        ASSERT_GE(row, 0) << id;
        LPARAM at = At((SoftButtons.bx1[row] + SoftButtons.bx2[row]) / 2, (SoftButtons.by1[row] + SoftButtons.by2[row]) / 2);
        SendMessageA(AreaToolsWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(AreaToolsWindow, WM_LBUTTONUP, 0, at);
        Pump();
    }
    HostCallbacks KeptHost;
    ImageRecord *B = nullptr, *C = nullptr;
    HWND BView = nullptr, CView = nullptr;
};

struct Door {
    const char* What;
    const char* Settings;
    bool OpBar;   // the op bar's button of the current operation, else Ctrl+E
};

const Door Doors[] = {
    {"Ctrl+E under Immediate Painting", "[LumQv]\nWorkMethod=0\n", false},
    {"Ctrl+E under Draw First", "[LumQv]\nWorkMethod=1\n", false},
    {"the op bar under Draw First", "[LumQv]\nWorkMethod=1\n", true},
};

struct Control {
    const char* What;
    int32_t Id;
};

const Control Controls[] = {
    {"Complement", 9767}, {"Intersection", 9768}, {"Union", 9769}, {"Exclude", 9770},
    {"Color Key", 9765},  {"AutoFill", 9783},     {"Antialias", 9785},
};

}   // namespace

// Concentric fills the area from its centre outward, so both the mask and the box and centre
// the run takes show. Two ellipses are drawn (the first is the previous mask a combine would
// take); the run after a control's press gives what it gave without the press, and leaves
// the area as it was. A shape drawn after the press takes the mode.
TEST_F(NextShapeTest, AModeForTheNextShapeChangesNothingUntilAShapeIsDrawn)
{
    for (const Door& door : Doors)
        for (const Control& c : Controls) {
            SCOPED_TRACE(std::string(door.What) + ", " + c.What);
            ASSERT_NO_FATAL_FAILURE(Launch(door.Settings, OP_CONCENTRIC));
            const bool immediate = WorkMethod == 0;
            const std::string original = programrun::Pixels(B);
            Drag(BView, 10, 10, 100, 80);
            if (immediate) programrun::Key(BView, 'U', Ctrl);
            ASSERT_TRUE(programrun::Pixels(B) == original);
            Drag(BView, 40, 30, 150, 120);
            if (immediate) programrun::Key(BView, 'U', Ctrl);
            ASSERT_EQ(MaskWidth, 200);
            auto run = [&] {
                if (door.OpBar)
                    ToolbarButtonCommand(FrameWindow, OP_CONCENTRIC);
                else
                    programrun::Key(BView, 'E', Ctrl);
                Pump();
            };
            const std::string& before = original;
            ASSERT_TRUE(programrun::Pixels(B) == before);
            run();
            const std::string reference = programrun::Pixels(B);
            const std::vector<uint8_t> referenceMask = AreaMask();
            ASSERT_GT(Differing(reference, before), 1000) << "the run filled the area";
            programrun::Key(BView, 'U', Ctrl);
            ASSERT_TRUE(programrun::Pixels(B) == before);
            ClickAreaButton(c.Id);
            run();
            EXPECT_EQ(Differing(programrun::Pixels(B), reference), 0) << "pixels the press changed";
            EXPECT_EQ(Differing(AreaMask(), referenceMask), 0) << "bytes of the area the press changed";
            // The shape drawn again takes the mode.
            programrun::Key(BView, 'U', Ctrl);
            Drag(BView, 40, 30, 150, 120);
            EXPECT_GT(Differing(AreaMask(), referenceMask), 100) << "the next shape did not take the mode";
            EXPECT_TRUE(Notes.empty()) << Notes[0];
            TearDown();
        }
}

// "Area > Undo last selection" gives back the area drawn before the current one, and only
// that: with one area ever drawn on the picture (after runs with none, which make a mask that
// stands for no area, or after an area on another picture) there is none to give back, and
// the area stays. Nor is a shape drawn then combined with such a mask: Union with a picture's
// first area is that area. With two areas drawn it swaps them, and again back.
TEST_F(NextShapeTest, UndoLastSelectionGivesBackOnlyAnAreaDrawnBefore)
{
    const int32_t UNDO_LAST_SELECTION = 608;
    struct Case {
        const char* What;
        int RunFirst;        // Ctrl+E on b with no area drawn, and its Undo, before the area
        int AreaOnCFirst;    // an area drawn on c before the one on b
        int32_t Combine;     // the Area Tools button pressed before b's area, or 0
        int Second;          // a second area drawn on b after the first
    } cases[] = {
        {"one area", 0, 0, 0, 0},
        {"one area after a run with none", 1, 0, 0, 0},
        {"one area after one on c", 0, 1, 0, 0},
        {"Union with a run's mask", 1, 0, 9769, 0},
        {"Complement with a run's mask", 1, 0, 9767, 0},
        {"two areas", 1, 0, 0, 1},
    };
    const char* settings = "[LumQv]\nWorkMethod=1\nFeathering=0\n";
    // The ellipse alone, as drawn on a fresh start.
    ASSERT_NO_FATAL_FAILURE(Launch(settings, OP_NEGATIVE, true));
    Drag(BView, 40, 30, 150, 120);
    const std::vector<uint8_t> ellipse = AreaMask();
    TearDown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_NO_FATAL_FAILURE(Launch(settings, OP_NEGATIVE, true));
        if (c.RunFirst) {
            programrun::Key(BView, 'E', Ctrl);
            programrun::Key(BView, 'U', Ctrl);
        }
        if (c.AreaOnCFirst) {
            ClickInto(CView);
            Drag(CView, 10, 10, 60, 50);
            ClickInto(BView);
        }
        const std::string b0 = programrun::Pixels(B);
        if (c.Combine) ClickAreaButton(c.Combine);
        Drag(BView, 40, 30, 150, 120);
        if (c.Combine) ClickAreaButton(c.Combine);
        const std::vector<uint8_t> first = AreaMask();
        EXPECT_EQ(Differing(first, ellipse), 0) << "the picture's first area, as drawn";
        std::vector<uint8_t> second;
        if (c.Second) {
            Drag(BView, 100, 20, 190, 140);
            second = AreaMask();
            ASSERT_GT(Differing(second, first), 1000);
        }
        SendMessageA(FrameWindow, WM_COMMAND, UNDO_LAST_SELECTION, 0);
        Pump();
        EXPECT_EQ(Differing(AreaMask(), first), 0) << "the area after Undo last selection";
        if (c.Second) {
            SendMessageA(FrameWindow, WM_COMMAND, UNDO_LAST_SELECTION, 0);
            Pump();
            EXPECT_EQ(Differing(AreaMask(), second), 0) << "pressed again";
        }
        // Ctrl+E then works inside the area the user sees.
        programrun::Key(BView, 'E', Ctrl);
        const std::vector<uint8_t> area = c.Second ? second : first;
        int32_t changed = 0, outside = 0;
        const std::string b1 = programrun::Pixels(B);
        for (size_t i = 0; i < area.size(); i++) {
            const bool differs = b1.compare(i * 4, 3, b0, i * 4, 3) != 0;
            changed += differs;
            outside += differs && area[i] == 0;
        }
        EXPECT_GT(changed, 1000);
        EXPECT_EQ(outside, 0) << "pixels changed outside the area";
        EXPECT_TRUE(Notes.empty()) << Notes[0];
        TearDown();
    }
}
