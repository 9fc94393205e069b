// The area tools in the running program: the Area Tools window's buttons driven by mouse
// messages, and shapes drawn in a view on a 400 x 300 image by the messages a mouse sends
// (Draw First, one to one), each mask compared byte for byte with the one the independent
// qvmask tool builds from the same shape written as an area-selection file.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/animwindows.h"
#include "animation/timeline.h"
#include "animation/timelinegrid.h"
#include "animation/win/animwin.h"
#include "areas/areaobject.h"
#include "areas/asffile.h"
#include "areas/colorkey.h"
#include "areas/fontarea.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "areas/wand.h"
#include "areas/win/areawin.h"
#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/viewtable.h"
#include "imagefiles/loadcmds.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "opframework/softbuttons.h"
#include "ops/colour/colourops.h"
#include "qv_res.h"
#include "shell/keys.h"
#include "services/log.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "services/settings.h"
#include "services/shellstate.h"
#include "opframework/opregistry.h"
#include "services/win/appwin.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"
#include "tests/win/unixtools.h"

namespace {

std::vector<int> Shown;   // numbered messages, from their titles

int RecordDialog(int)
{
    int n = 0;
    if (sscanf(MsgBuf.Title, "Message %d", &n) == 1) Shown.push_back(n);
    return IDOK;
}

int RecordBox(const char*, const char*, int)
{
    return IDOK;
}

LPARAM At(int32_t x, int32_t y)
{
    return MAKELPARAM((uint16_t)x, (uint16_t)y);
}

FixtureRgb Gradient(int32_t x, int32_t y)
{
    return {(uint8_t)(x / 2), (uint8_t)(y * 255 / 300), (uint8_t)(128 + (x + y) % 64)};
}

class AreaToolsProgramTest : public ::testing::Test {
protected:
    HWND View = nullptr;
    static HWND& Started()
    {
        static HWND frame;
        return frame;
    }
    static void SetUpTestSuite()
    {
        Started() = nullptr;
        ASSERT_TRUE(programrun::StartSuite("qvareatools"));
    }
    static void TearDownTestSuite()
    {
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        LogClose();
        programrun::EndSuite();
    }
    void SetUp() override
    {
        // The program is started once for the suite (another suite's frame does not count).
        if (!Started() || Started() != FrameWindow || !IsWindow(FrameWindow)) {
            std::string png = Folder() + "area400.png";
            ASSERT_TRUE(programrun::WritePngFixture(png, 400, 300, Gradient));
            ViewClientWindow = nullptr;   // another suite's client: the tools would open inside it
            ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
            Started() = FrameWindow;
        }
        Host.KeyDown = programrun::FakeKeyDown;
        Host.RunMessageDialog = RecordDialog;
        Host.MessageBox = RecordBox;
        programrun::HeldKeys() = 0;
        programrun::Pump();
        ASSERT_GE(ViewCount, 1);
        View = (HWND)ViewTable[0].Window;
        ASSERT_NE(AreaToolsWindow, nullptr);
        // Its buttons are made by its first paint.
        InvalidateRect(AreaToolsWindow, nullptr, TRUE);
        UpdateWindow(AreaToolsWindow);
        programrun::Pump();
        ASSERT_GE(SoftButtonRowOf(AreaToolsWindow, AREA_FREEHAND), 0);
        Shown.clear();
        WorkMethod = 1;
        Feathering = 0;
        AreaAntialias = 0;   // as qvmask builds
        OperationRunning = 0;
        AreaEditOn = 0;
        ShapeIdle = 1;
        TrackButtonDown = 0;
        AreaHoldMode = 0;
        SelectionCombineMode = 0;
        CornerRect = CornerOval = 1;
        AreaAutoFill = 1;
        AreaAutoClose = 0;
        CurrentOpId = 0;
    }
    std::string Folder() const { return std::string(programrun::SettingsFolder()) + "\\"; }

    // ---- The Area Tools window ----
    POINT CentreOf(int32_t id)
    {
        int32_t row = SoftButtonRowOf(AreaToolsWindow, id);
        if (row < 0) return {-100, -100};
        return SoftButtonMiddle(row);
    }
    int32_t State(int32_t id)
    {
        int32_t row = SoftButtonRowOf(AreaToolsWindow, id);
        return row < 0 ? -1 : SoftButtons.bdwn[row];
    }
    void PressRelease(int32_t down, int32_t up)
    {
        POINT a = CentreOf(down), b = CentreOf(up);
        SendMessageA(AreaToolsWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(a.x, a.y));
        SendMessageA(AreaToolsWindow, WM_MOUSEMOVE, MK_LBUTTON, At(b.x, b.y));
        SendMessageA(AreaToolsWindow, WM_LBUTTONUP, 0, At(b.x, b.y));
        programrun::Pump();
    }
    void ClickTool(int32_t id) { PressRelease(id, id); }
    UINT MenuState(int32_t id) { return GetMenuState(GetMenu(FrameWindow), (UINT)id, MF_BYCOMMAND); }

    // ---- The view ----
    void Mouse(UINT message, WPARAM keys, int32_t x, int32_t y)
    {
        SendMessageA(View, message, keys, At(x, y));
        programrun::Pump();
    }
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, x0, y0);
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, (x0 + x1) / 2, (y0 + y1) / 2);
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, x1, y1);
        Mouse(WM_LBUTTONUP, 0, x1, y1);
    }
    void Click(int32_t x, int32_t y) { Drag(x, y, x, y); }
    // The screen under QV_SHOT_DIR, when that is set.
    void Shot(const char* stem)
    {
        const char* shots = getenv("QV_SHOT_DIR");
        if (!shots || !*shots) return;
        GdiFlush();
        Sleep(300);
        UnixOutput(Folder(), std::string("import -window root '") + shots + "/" + stem + ".png' && echo done");
    }
    void RightClick(int32_t x, int32_t y)
    {
        Mouse(WM_RBUTTONDOWN, MK_RBUTTON, x, y);
        Mouse(WM_RBUTTONUP, 0, x, y);
    }
    std::vector<uint8_t> OurMask() { return programrun::AreaMask(); }
    // qvmask's mask of the file's shape on a 400 x 300 image (or on the view's picture, for
    // the shapes that look at pixels); empty when it gave none.
    std::vector<uint8_t> ToolMask(const std::string& asf, const std::string& target = "400x300")
    {
        std::string name = "shape" + std::to_string(GetTickCount() % 100000);
        FILE* f = fopen((Folder() + name + ".asf").c_str(), "wb");
        if (!f) return {};
        fprintf(f, "AREASELECT Lumivexor:Q/v File\r\n\r\nSize: 400 300\r\n%s", asf.c_str());
        fclose(f);
        std::string tool = std::string(QV_SOURCE_ROOT) + "/build/host/bin/qvmask";
        std::string options = " --feather 0 --no-antialias";
        UnixOutput(Folder(), tool + " " + name + ".asf " + target + " " + name + ".pgm" + options + " && echo done");
        std::vector<uint8_t> pgm = ReadFileBytes(Folder() + name + ".pgm");
        const char header[] = "P5\n400 300\n255\n";
        if (pgm.size() != sizeof header - 1 + 400 * 300) return {};
        return std::vector<uint8_t>(pgm.begin() + (sizeof header - 1), pgm.end());
    }
    void ExpectSameMask(const std::string& asf, int line, const std::string& target = "400x300")
    {
        std::vector<uint8_t> ours = OurMask(), theirs = ToolMask(asf, target);
        ASSERT_EQ(ours.size(), (size_t)400 * 300) << "line " << line;
        ASSERT_EQ(theirs.size(), ours.size()) << "line " << line << ": qvmask gave no mask";
        size_t differing = 0;
        for (size_t i = 0; i < ours.size(); i++) differing += ours[i] != theirs[i];
        EXPECT_EQ(differing, 0u) << "line " << line;
    }
};

TEST_F(AreaToolsProgramTest, ButtonsSetTheirGlobalsStatesAndMenuChecks)
{
    ASSERT_EQ(SoftButtonRowOf(AreaToolsWindow, 9785) >= 0, true);
    ClickTool(AREA_ELLIPSE);
    EXPECT_EQ(AreaToolMode, AREA_ELLIPSE);
    EXPECT_EQ(State(AREA_ELLIPSE), 2);
    ClickTool(AREA_RECT);
    EXPECT_EQ(AreaToolMode, AREA_RECT);
    EXPECT_EQ(State(AREA_ELLIPSE), 0);
    EXPECT_EQ(State(AREA_RECT), 2);
    EXPECT_EQ(LastDrawToolMode, AREA_RECT);
    ClickTool(9769);   // Union, then Intersection releases it, and Intersection again clears
    ClickTool(9768);
    EXPECT_EQ(SelectionCombineMode, MODIFY_INTERSECTION);
    EXPECT_EQ(State(9769), 0);
    EXPECT_EQ(State(9768), 2);
    ClickTool(9768);
    EXPECT_EQ(SelectionCombineMode, MODIFY_NONE);
    EXPECT_EQ(State(9767) + State(9768) + State(9769), 0);
    ClickTool(9773);   // Hold square, then Hold to aspect leaves only that one
    ClickTool(9774);
    EXPECT_EQ(AreaHoldMode, 2);
    EXPECT_EQ(State(9773), 0);
    EXPECT_EQ(State(9774), 2);
    ClickTool(9774);
    EXPECT_EQ(AreaHoldMode, 0);
    ClickTool(9783);   // AutoFill off: pressed, its menu item unchecked, AutoClose's enabled
    EXPECT_EQ(AreaAutoFill, 0);
    EXPECT_EQ(State(9783), 2);
    EXPECT_EQ(MenuState(40016) & MF_CHECKED, 0u);
    EXPECT_EQ(MenuState(40044) & MF_GRAYED, 0u);
    ClickTool(9783);
    EXPECT_EQ(AreaAutoFill, 1);
    EXPECT_NE(MenuState(40016) & MF_CHECKED, 0u);
    EXPECT_NE(MenuState(40044) & MF_GRAYED, 0u);
    ClickTool(9785);
    EXPECT_EQ(AreaAntialias, 1);
    EXPECT_EQ(State(9785), 2);
    EXPECT_NE(MenuState(40004) & MF_CHECKED, 0u);
    ClickTool(9785);
    EXPECT_EQ(AreaAntialias, 0);
    EXPECT_EQ(MenuState(40004) & MF_CHECKED, 0u);
    ClickTool(9764);   // Edit Area on and off
    EXPECT_EQ(AreaEditOn, 1);
    EXPECT_EQ(State(9764), 2);
    ClickTool(9764);
    EXPECT_EQ(AreaEditOn, 0);
}

TEST_F(AreaToolsProgramTest, BusyRedoAndAReleaseOverAnotherButton)
{
    ClickTool(AREA_RECT);
    OperationRunning = 1;
    ClickTool(AREA_POLYGON);
    OperationRunning = 0;
    EXPECT_EQ(AreaToolMode, AREA_RECT);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], 78);
    SelectionFreeMasks();
    SelectionFromRecord = 0;
    ClickTool(AREA_REDO);
    EXPECT_EQ(AreaToolMode, AREA_RECT);
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[1], 28);
    PressRelease(AREA_FREEHAND, AREA_ELLIPSE);
    EXPECT_EQ(AreaToolMode, AREA_RECT);
    EXPECT_EQ(State(AREA_FREEHAND), 0);
}

TEST_F(AreaToolsProgramTest, OpensAtTheOriginWhenThePositionIsOutOfRange)
{
    CloseAreaTools();
    EXPECT_EQ(AreaToolsWindow, nullptr);
    EXPECT_EQ(MenuState(616) & MF_CHECKED, 0u);
    PosTool[0] = 2000, PosTool[1] = -5;
    ASSERT_EQ(OpenAreaTools(), 0);
    RECT r;
    GetWindowRect(AreaToolsWindow, &r);
    MapWindowPoints(nullptr, GetParent(AreaToolsWindow), (POINT*)&r, 2);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_NE(MenuState(616) & MF_CHECKED, 0u);
    UpdateWindow(AreaToolsWindow);
    programrun::Pump();
    EXPECT_EQ(State(AreaToolMode), 2);
}

TEST_F(AreaToolsProgramTest, AspectDialogTurnsATypedZeroIntoOne)
{
    AspectKind = 0, AspectWidth = 3, AspectHeight = 2;
    std::string shown;
    WhenShown("Aspect Constraint Setting", [&](HWND dialog) {
        SendDlgItemMessageA(dialog, IDC_ASPECT_CUSTOM, BM_CLICK, 0, 0);
        SetDlgItemTextA(dialog, IDC_ASPECT_VERTICAL, "0");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ASPECT_VERTICAL, EN_KILLFOCUS), 0);
        char text[16] = "";
        GetDlgItemTextA(dialog, IDC_ASPECT_VERTICAL, text, sizeof text);
        shown = text;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    POINT p = CentreOf(9773);   // a right click on Hold square opens it
    SendMessageA(AreaToolsWindow, WM_RBUTTONDOWN, MK_RBUTTON, At(p.x, p.y));
    SendMessageA(AreaToolsWindow, WM_RBUTTONUP, 0, At(p.x, p.y));
    EXPECT_EQ(Driven, 1);
    EXPECT_EQ(shown, "1");
    EXPECT_EQ(AspectKind, 1);
    EXPECT_EQ(AspectWidth, 3);
    EXPECT_EQ(AspectHeight, 1);
}

// ---- Shapes in the view ----

TEST_F(AreaToolsProgramTest, ShapesDrawnWithTheMouseGiveTheToolsMasks)
{
    RECT client;
    GetClientRect(View, &client);
    ASSERT_EQ(client.right, 400);
    ASSERT_EQ(client.bottom, 300);
    SelectionFreeMasks();

    AreaToolMode = AREA_RECT;
    Drag(40, 30, 160, 110);
    ExpectSameMask("Mode: RECT\r\nPos: 100 70\r\nRad: 60 40\r\n", __LINE__);

    AreaToolMode = AREA_ELLIPSE;   // from the corner
    Drag(200, 100, 360, 260);
    ExpectSameMask("Mode: ELLIPSE\r\nPos: 280 180\r\nRad: 80 80\r\n", __LINE__);

    AreaToolMode = AREA_RECT;      // hold square: dragged up, ends square downward
    AreaHoldMode = 1, AspectKind = 0;
    Drag(100, 100, 160, 80);
    AreaHoldMode = 0;
    ExpectSameMask("Mode: RECT\r\nPos: 130 130\r\nRad: 30 30\r\n", __LINE__);

    AreaToolMode = AREA_POLYGON;   // closed by a right click
    Click(40, 40);
    Click(200, 40);
    Click(120, 200);
    RightClick(300, 250);
    EXPECT_EQ(ShapeIdle, 1);
    ExpectSameMask("Mode: POLYGON\r\nP: 40 40 0\r\nP: 200 40 255\r\nP: 120 200 255\r\nP: 40 40 255\r\n", __LINE__);

    AreaToolMode = AREA_SPLINE;
    Click(60, 60);
    Click(300, 80);
    Click(180, 250);
    RightClick(5, 5);
    ExpectSameMask("Mode: SPLINE\r\nS: 60 60 0\r\nS: 300 80 255\r\nS: 180 250 255\r\nS: 60 60 255\r\n", __LINE__);

    AreaToolMode = AREA_BEZIER;    // two anchors, their handles, the closing segment's handles
    Click(50, 150);
    Click(350, 150);
    Click(120, 40);
    Click(280, 40);
    RightClick(5, 5);
    Click(300, 280);
    Click(100, 280);
    EXPECT_EQ(ShapeIdle, 1);
    ExpectSameMask("Mode: BEZIER\r\nS: 50 150 0\r\nS: 350 150 255\r\nS: 120 40 255\r\nS: 280 40 255\r\n"
                   "S: 50 150 255\r\nS: 300 280 255\r\nS: 100 280 255\r\n",
                   __LINE__);

    AreaToolMode = AREA_ENTIRE;
    Click(10, 10);
    ExpectSameMask("Mode: ENTIRE\r\n", __LINE__);

    AreaToolMode = AREA_FREEHAND;  // every move a point; AutoFill closes it
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 50, 50);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, 150, 60);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, 200, 150);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, 100, 200);
    Mouse(WM_LBUTTONUP, 0, 100, 200);
    EXPECT_EQ(ShapeIdle, 1);
    ExpectSameMask("Mode: FREEHAND\r\nP: 50 50 0\r\nP: 150 60 255\r\nP: 200 150 255\r\nP: 100 200 255\r\n"
                   "P: 50 50 255\r\n",
                   __LINE__);

    // Poly-arc: each segment is clicked, then bent by the next click; a right click starts the
    // closing segment, which the last click bends and finishes.
    AreaToolMode = AREA_POLYARC;
    Click(60, 60);
    Click(300, 60);
    Click(180, 20);
    Click(200, 240);
    Click(290, 200);
    RightClick(5, 5);
    EXPECT_EQ(ShapeIdle, 0);
    Click(60, 220);
    EXPECT_EQ(ShapeIdle, 1);
    ExpectSameMask("Mode: POLYARC\r\nS: 60 60 0\r\nS: 180 20 255\r\nS: 300 60 255\r\nS: 290 200 255\r\n"
                   "S: 200 240 255\r\nS: 60 220 255\r\nS: 60 60 255\r\n",
                   __LINE__);

    // The wand looks at the picture: qvmask runs it on the same file with the wand's defaults.
    WandMode = 1;
    for (int c = 0; c < 3; c++) WandRgbRange[c] = 20, WandHsbRange[c] = 40;
    TOLRange = 3;
    WandResample = WandSoft = WandEightWay = 0;
    AreaToolMode = AREA_WAND;
    Click(100, 100);
    ExpectSameMask("Mode: FLOOD\r\nPos: 100 100\r\n", __LINE__, "area400.png");
}

// "Make the area selection now" from the detail page of a time-line cell: Make Area becomes
// current under Immediate Painting in the cell's mode, the next shape replaces the cell, and
// the interrupted operation and working method come back.
TEST_F(AreaToolsProgramTest, MakeNowThenAShapeReplacesTheTimeLineCell)
{
    AreaObject* old = (AreaObject*)MemAlloc(sizeof(AreaObject), "area");
    ASSERT_NE(old, nullptr);
    old->RecordKind = 3, old->Mode = AREA_ELLIPSE, old->Splined = 1;
    ASSERT_EQ(TimeLineSetCell(0, 0, LOAD_AREA, TrackCellOf(old)), 0);
    AreaToolMode = AREA_RECT;
    ClickTool(AREA_RECT);
    CurrentOpId = 3176;
    MakeAreaUpdateTimeLine = 0;
    WhenShown("Area Selection Object: Frame 1, Level 1", [](HWND dialog) {
        WhenShown("Area Selection Detail: Level 1,Frame 1", [](HWND detail) { PostMessageA(detail, WM_COMMAND, 6152, 0); });
        PostMessageA(dialog, WM_COMMAND, 6171, 0);
    });
    EXPECT_EQ(AreaObjectDialog(old, 0, 0), 3);
    EXPECT_EQ(CurrentOpId, 3191);
    EXPECT_EQ(OpBeforeMakeArea, 3176);
    EXPECT_EQ(WorkMethod, 0);
    EXPECT_EQ(MakeAreaUpdateTimeLine, 1);
    EXPECT_EQ(AreaToolMode, AREA_ELLIPSE);
    EXPECT_EQ(State(AREA_ELLIPSE), 2);
    EXPECT_EQ(State(AREA_RECT), 0);
    EXPECT_NE(MenuState(3191) & MF_CHECKED, 0u);

    Drag(100, 80, 200, 160);
    AreaObject* fresh = TrackCellRecord<AreaObject>(TimeLineCellAt(0, 0, TRACK_AREA));
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->Mode, AREA_ELLIPSE);
    EXPECT_EQ(fresh->Splined, 1);
    EXPECT_EQ(fresh->Left, 100);
    EXPECT_EQ(fresh->Top, 80);
    EXPECT_EQ(fresh->Right, 200);
    EXPECT_EQ(fresh->Bottom, 160);
    EXPECT_EQ(CurrentOpId, 3176);
    EXPECT_EQ(OpBeforeMakeArea, 0);
    EXPECT_EQ(WorkMethod, 1);
    EXPECT_EQ(MakeAreaUpdateTimeLine, 0);
    EXPECT_TRUE(Shown.empty());
    TimeLineSetCell(0, 0, LOAD_AREA, CELL_EMPTY);
    CurrentOpId = 0;
}

// A tool button dragged out of the window and let go over the time line becomes an area cell
// where it lands.
TEST_F(AreaToolsProgramTest, AButtonDroppedOnTheTimeLineBecomesAnAreaCell)
{
    SendMessageA(FrameWindow, WM_COMMAND, 209, 0);
    programrun::Pump();
    HWND line = (HWND)TimeLineWindow;
    ASSERT_NE(line, nullptr);
    RECT tools;
    GetWindowRect(AreaToolsWindow, &tools);
    MoveWindow(line, tools.right + 10, 0, 600, 300, TRUE);
    BringWindowToTop(line);
    UpdateWindow(line);
    programrun::Pump();
    // The middle of frame 2 on the first row.
    POINT p = {TimeLineLayout.LabelWidth + (1 - TimeLineFirstFrame) * TimeLineCellWidth() + TimeLineCellWidth() / 2,
               TimeLineCellHeight() / 2};
    ClientToScreen(line, &p);
    ASSERT_EQ(WindowFromPoint(p), line);
    ScreenToClient(AreaToolsWindow, &p);
    POINT from = CentreOf(AREA_ELLIPSE);
    SendMessageA(AreaToolsWindow, WM_LBUTTONDOWN, MK_LBUTTON, At(from.x, from.y));
    SendMessageA(AreaToolsWindow, WM_MOUSEMOVE, MK_LBUTTON, At(p.x, p.y));
    SendMessageA(AreaToolsWindow, WM_LBUTTONUP, 0, At(p.x, p.y));
    programrun::Pump();
    int32_t found = -1;
    for (int32_t level = 0; level < TimeLineLevelCount() && found < 0; level++) {
        const AreaObject* a = TrackCellRecord<const AreaObject>(TimeLineCellAt(1, level, TRACK_AREA));
        if (a && a->Mode == AREA_ELLIPSE) found = level;
    }
    ASSERT_GE(found, 0);
    TimeLineSetCell(found, 1, LOAD_AREA, CELL_EMPTY);
    TimeLineChanged = 0;
    TimeLineClose();
    programrun::Pump();
}

// The wand's seed is the pixel clicked; an I-shape is dragged out from its centre.
TEST_F(AreaToolsProgramTest, WandClickSeedsAndIShapeDragsFromTheCentre)
{
    SelectionFreeMasks();
    AreaToolMode = AREA_WAND;
    WandMode = 1;
    for (int c = 0; c < 3; c++) WandRgbRange[c] = 12;
    Click(200, 150);
    std::vector<uint8_t> clicked = OurMask();
    ASSERT_EQ(clicked.size(), (size_t)400 * 300);
    EXPECT_EQ(clicked[150 * 400 + 200], 255);
    EXPECT_EQ(clicked[0], 0);
    ASSERT_EQ(BuildWandMask(ViewTable[0].Image), 0);
    EXPECT_EQ(OurMask(), clicked);

    AreaToolMode = AREA_ISHAPE;
    Drag(200, 150, 260, 190);
    EXPECT_NEAR(SelectionBox[BOX_LEFT], 140, 1);
    EXPECT_NEAR(SelectionBox[BOX_TOP], 110, 1);
    EXPECT_NEAR(SelectionBox[BOX_RIGHT], 260, 1);
    EXPECT_NEAR(SelectionBox[BOX_BOTTOM], 190, 1);
    std::vector<uint8_t> shape = OurMask();
    ASSERT_EQ(shape.size(), (size_t)400 * 300);
    EXPECT_EQ(shape[10 * 400 + 10], 0);
    AreaToolMode = AREA_RECT;
}

// A click in Key mode selects the keyed pixels of the whole image and traces their outline in
// the view: diagonal bands of the fixture's blue inside a box of its red and green.
TEST_F(AreaToolsProgramTest, KeyClickSelectsTheKeyedPixelsAndTracesThem)
{
    SelectionFreeMasks();
    KeyMode = KEY_RGB;
    int32_t colour[3] = {100, 128, 150}, range[3] = {40, 60, 8};
    for (int c = 0; c < 3; c++) KeyColor[c] = colour[c], KeyRgbRange[c] = range[c];
    AreaToolMode = AREA_KEY;
    Click(200, 150);
    std::vector<uint8_t> keyed = OurMask();
    ASSERT_EQ(keyed.size(), (size_t)400 * 300);
    size_t inside = 0;
    for (int32_t y = 0; y < 300; y++)
        for (int32_t x = 0; x < 400; x++) {
            FixtureRgb p = Gradient(x, y);
            bool in = abs(p.R - colour[0]) <= range[0] && abs(p.G - colour[1]) <= range[1] && abs(p.B - colour[2]) <= range[2];
            inside += in;
            ASSERT_EQ(keyed[(size_t)y * 400 + (size_t)x], in ? 255 : 0) << x << "," << y;
        }
    EXPECT_GT(inside, 1000u);
    // The traced outline is in the view's window points, around the keyed bands only.
    ASSERT_GT(ShapePoints.Count, 8);
    for (int32_t i = 0; i < ShapePoints.Count; i++) {
        EXPECT_GE(ShapePoints.X[i], 118);
        EXPECT_LE(ShapePoints.X[i], 282);
    }
    Shot("colorkey-outline");
    KeyMode = KEY_RGB;
    AreaToolMode = AREA_RECT;
}

// A click places the text, keys type it, the frame follows the glyphs and a second click makes
// the text the selection: the mask the Font mode builds at the anchor.
TEST_F(AreaToolsProgramTest, FontToolPlacesTypedTextAndSelectsIt)
{
    SelectionFreeMasks();
    snprintf(AreaFontFace, sizeof AreaFontFace, "Liberation Sans");
    AreaFontHeight = -48;
    AreaToolMode = AREA_FONT;
    Click(60, 200);
    ASSERT_EQ(TextEntryActive, 1);
    for (char c : std::string("TEXT")) SendMessageA(View, WM_KEYDOWN, (WPARAM)c, 0);
    programrun::Pump();
    ASSERT_NE(TypedText, nullptr);
    EXPECT_STREQ(TypedText, "text");
    EXPECT_EQ(FontFrame[0][0], 60);
    EXPECT_EQ(FontFrame[0][1], 200);
    EXPECT_GT(FontFrame[1][0], 60 + 48);    // the baseline's end after four glyphs
    EXPECT_EQ(FontFrame[1][1], 200);
    EXPECT_LT(FontFrame[2][1], 200 - 20);   // the cap height above it
    Shot("placed-text");
    Click(300, 40);
    EXPECT_EQ(TextEntryActive, 0);
    std::vector<uint8_t> placed = OurMask();
    ASSERT_EQ(placed.size(), (size_t)400 * 300);
    EXPECT_GT(SelectionBox[BOX_RIGHT], SelectionBox[BOX_LEFT]);
    EXPECT_GE(SelectionBox[BOX_LEFT], 60);
    EXPECT_LE(SelectionBox[BOX_BOTTOM], 200);
    ASSERT_EQ(BuildFontMask(ViewTable[0].Image, 60, 200, "text"), 0);
    EXPECT_EQ(OurMask(), placed);
    AreaToolMode = AREA_RECT;
}

// Placed text turned by its rotation handle and leaned by its shear handle, then made the
// selection: the program writes it as an area-selection file, and qvmask builds that file
// natively from fontTools' outlines of the same font. Each engine rounds the turned advance
// to whole pixels its own way, so the pens may part by a pixel at every glyph after the
// first, and Wine's grid-fitting moves an edge by one more: within 3 for four glyphs.
TEST_F(AreaToolsProgramTest, TurnedShearedTextMatchesTheNativeMask)
{
    const std::string font = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    const std::string oracle = std::string("/usr/bin/python3 '") + QV_SOURCE_ROOT + "/tests/areas/fontoracle.py'";
    if (UnixOutput(Folder(), "test -f " + font + " && /usr/bin/python3 -c 'import fontTools; print(1)'").find('1') ==
        std::string::npos)
        GTEST_SKIP() << "no Liberation Sans or fontTools";
    SelectionFreeMasks();
    snprintf(AreaFontFace, sizeof AreaFontFace, "Liberation Sans");
    AreaFontHeight = -40, AreaFontWeight = 400, AreaFontItalic = 0;
    AreaToolMode = AREA_FONT;
    Click(110, 150);
    ASSERT_EQ(TextEntryActive, 1);
    for (char c : std::string("WAVE")) SendMessageA(View, WM_KEYDOWN, (WPARAM)c, 0);
    programrun::Pump();
    ASSERT_NE(TypedText, nullptr);
    std::string text = TypedText;
    ASSERT_EQ(text.size(), 4u);
    auto rightDrag = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        Mouse(WM_RBUTTONDOWN, MK_RBUTTON, x0, y0);
        Mouse(WM_MOUSEMOVE, MK_RBUTTON, (x0 + x1) / 2, (y0 + y1) / 2);
        Mouse(WM_MOUSEMOVE, MK_RBUTTON, x1, y1);
        Mouse(WM_RBUTTONUP, 0, x1, y1);
    };
    // The rotation arm a fifth of a quarter turn clockwise about the pen's start.
    int32_t ox = FontFrame[0][0], oy = FontFrame[0][1];
    double arm = std::hypot(FontFrame[5][0] - ox, FontFrame[5][1] - oy), turn = 18 / 57.2957795;
    rightDrag(FontFrame[5][0], FontFrame[5][1], ox + (int32_t)std::lround(arm * std::cos(turn)),
              oy + (int32_t)std::lround(arm * std::sin(turn)));
    EXPECT_NEAR(FontRot, 18.0f, 1.0f);
    EXPECT_GT(FontFrame[1][1], oy + 10);   // the baseline's end went down
    // The shear handle along the turned baseline by half the text's height.
    int32_t hx = FontFrame[4][0], hy = FontFrame[4][1];
    rightDrag(hx, hy, hx + (int32_t)std::lround(20 * std::cos(turn)), hy + (int32_t)std::lround(20 * std::sin(turn)));
    EXPECT_GT(FontShear, 0.2f);
    EXPECT_LT(FontShear, 0.6f);
    Shot("turned-sheared-text");
    Click(20, 20);
    ASSERT_EQ(TextEntryActive, 0);
    std::vector<uint8_t> ours = OurMask();
    ASSERT_EQ(ours.size(), (size_t)400 * 300);
    Shot("turned-sheared-selection");

    // The program's own file of the selection, and the native build of it.
    std::vector<char> asf(4096);
    size_t n = FormatAreaSelection(asf.data(), asf.size());
    ASSERT_LT(n, asf.size());
    ASSERT_NE(std::string(asf.data()).find("Mode: FONT"), std::string::npos);
    FILE* f = fopen((Folder() + "text.asf").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(asf.data(), 1, n, f);
    fclose(f);
    std::string tool = std::string(QV_SOURCE_ROOT) + "/build/host/bin/qvmask";
    UnixOutput(Folder(), oracle + " glyphs " + font + " '" + text + "' > glyphs.txt && " + tool +
                             " text.asf 400x300 text.pgm --feather 0 --no-antialias --glyphs glyphs.txt --pixels 40 && echo done");
    std::vector<uint8_t> pgm = ReadFileBytes(Folder() + "text.pgm");
    const std::string header = "P5\n400 300\n255\n";
    ASSERT_EQ(pgm.size(), header.size() + ours.size()) << "qvmask gave no mask";
    std::vector<uint8_t> theirs(pgm.begin() + (long)header.size(), pgm.end());
    if (FILE* o = fopen((Folder() + "ours.pgm").c_str(), "wb")) {   // for a look when they differ
        fputs(header.c_str(), o);
        fwrite(ours.data(), 1, ours.size(), o);
        fclose(o);
    }

    // Pixels of one side that the other has nowhere within reach of them.
    auto stray = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int32_t reach) {
        int32_t count = 0;
        for (int32_t y = 0; y < 300; y++)
            for (int32_t x = 0; x < 400; x++) {
                bool matched = false;
                for (int32_t dy = -reach; dy <= reach && !matched; dy++)
                    for (int32_t dx = -reach; dx <= reach && !matched; dx++) {
                        int32_t nx = x + dx, ny = y + dy;
                        matched = nx >= 0 && ny >= 0 && nx < 400 && ny < 300 && (b[(size_t)ny * 400 + nx] != 0) == (a[(size_t)y * 400 + x] != 0);
                    }
                count += !matched;
            }
        return count;
    };
    int32_t set = 0, theirSet = 0;
    for (size_t i = 0; i < ours.size(); i++) set += ours[i] != 0, theirSet += theirs[i] != 0;
    EXPECT_GT(set, 600);
    EXPECT_LT(std::abs(set - theirSet), set / 10) << set << " against " << theirSet;
    EXPECT_EQ(stray(ours, theirs, 3) + stray(theirs, ours, 3), 0);
    AreaToolMode = AREA_RECT;
}

TEST_F(AreaToolsProgramTest, EditAreaDragsACornerAndARightDragMovesAPolygon)
{
    AreaToolMode = AREA_ELLIPSE;                // an ellipse in Edit Area shows its handles
    Drag(150, 80, 330, 220);
    AreaEditOn = 1;
    Click(5, 5);
    EXPECT_EQ(ShapeIdle, 0);
    EXPECT_EQ(ShapeHandlesShown, 1);
    Shot("areatools-ellipse-edit");
    Click(5, 5);
    EXPECT_EQ(ShapeIdle, 1);
    AreaEditOn = 0;

    AreaToolMode = AREA_RECT;
    Drag(100, 100, 200, 180);
    AreaEditOn = 1;
    Click(5, 5);                                // opens the edit with its handles
    ASSERT_EQ(ShapeIdle, 0);
    Mouse(WM_RBUTTONDOWN, MK_RBUTTON, WindowBox[BOX_LEFT] + 2, WindowBox[BOX_TOP] - 2);
    EXPECT_EQ(EditHandle, 1);
    Mouse(WM_MOUSEMOVE, MK_RBUTTON, 60, 50);
    Mouse(WM_RBUTTONUP, 0, 60, 50);
    Click(5, 5);                                // applies it
    EXPECT_EQ(ShapeIdle, 1);
    EXPECT_EQ(SelectionBox[BOX_LEFT], 60);
    EXPECT_EQ(SelectionBox[BOX_TOP], 50);
    AreaEditOn = 0;

    AreaToolMode = AREA_POLYGON;
    Click(40, 40);
    Click(120, 40);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 120, 120);
    Mouse(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 120, 120);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, 150, 130);
    Mouse(WM_RBUTTONUP, MK_LBUTTON, 150, 130);
    Mouse(WM_LBUTTONUP, 0, 150, 130);
    ASSERT_EQ(ShapePoints.Count, 3);
    EXPECT_EQ(ShapePoints.X[0], 70);
    EXPECT_EQ(ShapePoints.Y[0], 50);
    RightClick(300, 280);
    EXPECT_EQ(ShapeIdle, 1);
}

// The shrink and grow keys (',' and '.') pressed in the view of a second, smaller picture while
// the first is the action image, as the last operation on it left it: with no area drawn they
// change no mask and draw no outline (the view shows what it showed); with a rectangle drawn
// on the smaller picture one pass takes a pixel off each side of it or adds one, the mask
// keeps that picture's size, and the outline is drawn there.
TEST_F(AreaToolsProgramTest, ShrinkAndGrowKeysWorkOnTheViewsOwnArea)
{
    const std::string png = Folder() + "area200.png";
    ASSERT_TRUE(programrun::WritePngFixture(png, 200, 150, Gradient));
    ASSERT_EQ(OpenAnyFile(png.c_str()), 0);
    programrun::Pump();
    ASSERT_EQ(ViewCount, 2);
    ImageRecord* large = ViewTable[0].Image;
    View = (HWND)ViewTable[1].Window;
    ASSERT_EQ(ViewTable[1].Image->Width, 200);
    struct Case {
        WPARAM Key;
        bool Drawn;
        int32_t Box[4];   // the mask's non-zero pixels after the key: left, top, right, bottom
    };
    const Case cases[] = {
        {0xBC, false, {}},
        {0xBE, false, {}},
        {0xBC, true, {41, 31, 119, 89}},
        {0xBE, true, {39, 29, 121, 91}},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.Key == 0xBC ? "shrink" : "grow") + (c.Drawn ? ", a rectangle" : ", no area");
        EraseRubberBand(1);
        SelectionFreeMasks();
        if (c.Drawn) {
            AreaToolMode = AREA_RECT;   // from the corner
            Drag(40, 30, 120, 90);
            ASSERT_EQ(MaskWidth, 200) << what;
            ReleaseSelectionMask();   // unlocked, as a run leaves it
        }
        programrun::Pump();
        UpdateWindow(View);
        const programrun::Capture before = programrun::CaptureWindow(View);
        ActionImage = large;
        programrun::Key(View, c.Key, 0);
        if (!c.Drawn) {
            EXPECT_EQ(SelectionMaskHandle, 0u) << what;
            EXPECT_EQ(OutlineWindow, nullptr) << what;
            EXPECT_TRUE(programrun::CaptureWindow(View).Pixels == before.Pixels) << what << ": the view is as it was";
            continue;
        }
        std::vector<uint8_t> mask = OurMask();
        ASSERT_EQ(mask.size(), (size_t)200 * 150) << what;
        int32_t box[4] = {200, 150, -1, -1};
        for (int32_t i = 0; i < 200 * 150; i++) {
            if (!mask[i]) continue;
            int32_t x = i % 200, y = i / 200;
            box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
        }
        EXPECT_EQ(std::vector<int32_t>(box, box + 4), std::vector<int32_t>(c.Box, c.Box + 4)) << what;
        EXPECT_EQ(OutlineWindow, (HostWindow)View) << what;
        Shot(c.Key == 0xBC ? "areakeys-shrunk" : "areakeys-grown");
    }
    EraseRubberBand(1);
    SelectionFreeMasks();
    SendMessageA(View, WM_CLOSE, 0, 0);
    programrun::Pump();
    EXPECT_EQ(ViewCount, 1);
}

}  // namespace
