// Pictures opened one after another in the program started in this process, as Load Image
// opens them: each new view comes up at 1:1 whatever views are open before it (one zoomed in
// with its scroll bars, or none), its client area shows the picture's pixels one for one, the
// Window menu names it by its title, and the chronograph shows the load; a picture converted
// to a layered one shows its master and its layer at the zoom their titles give; a zoomed view
// shows the picture's last column and row at its edges; a maximised view's area tool takes
// the picture's pixels where the screen shows them, around the margins it is centred in.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "areas/selection.h"
#include "areas/win/areawin.h"
#include "core/host.h"
#include "core/image.h"
#include "display/displaysettings.h"
#include "display/viewmap.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "imagefiles/loadcmds.h"
#include "layers/win/layerdlg.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "services/chrono.h"
#include "services/log.h"
#include "services/opids.h"
#include "services/selectionstate.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programrun.h"
#include "tests/win/unixtools.h"

namespace {

FixtureRgb Warm(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 255 / 299), (uint8_t)(y * 255 / 199), 40};
}

FixtureRgb Cool(int32_t x, int32_t y)
{
    return {(uint8_t)((x + y) & 0xFF), 90, (uint8_t)(255 - y)};
}

FixtureRgb Checks(int32_t x, int32_t y)
{
    return ((x / 10 + y / 10) & 1) ? FixtureRgb{250, 250, 0} : FixtureRgb{0, 60, 200};
}

FixtureRgb Stripes(int32_t x, int32_t y)
{
    return {(uint8_t)(x % 3 * 100), (uint8_t)(y % 5 * 60), (uint8_t)(x * 255 / 199)};
}

std::vector<std::string> Notes;   // message boxes the loads showed

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

std::string TitleOf(HWND window)
{
    char text[300] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The Window menu's entry of an MDI child, without its "&n " number.
std::string WindowMenuEntry(HWND child)
{
    HMENU list = GetSubMenu(GetMenu(FrameWindow), FRAME_WINDOW_MENU_POSITION);
    char text[300] = "";
    if (!list || !GetMenuStringA(list, (UINT)GetDlgCtrlID(child), text, sizeof text, MF_BYCOMMAND)) return "(none)";
    std::string entry = text;
    size_t blank = entry.find(' ');
    return blank == std::string::npos ? entry : entry.substr(blank + 1);
}

// Pixels of the view's client area on the screen that differ from the picture, and the first.
int32_t ShownMismatches(HWND view, int32_t width, int32_t height, const FixturePixelFn& pixel, std::string* first)
{
    programrun::Capture c = programrun::CaptureWindow(FrameWindow);
    RECT r = programrun::ClientInFrame(view, FrameWindow);
    int32_t count = 0;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            int32_t cx = r.left + x, cy = r.top + y;
            FixtureRgb want = pixel(x, y), got = cx < c.Width && cy < c.Height ? c.At(cx, cy) : FixtureRgb{1, 2, 3};
            if (want.R == got.R && want.G == got.G && want.B == got.B) continue;
            if (count++ == 0 && first)
                *first = "(" + std::to_string(x) + "," + std::to_string(y) + ") shows " + std::to_string(got.R) + " " +
                         std::to_string(got.G) + " " + std::to_string(got.B);
        }
    return count;
}

class ViewSizesProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvviewsizes"));
    }
    static void TearDownTestSuite()
    {
        programrun::EndSuite();
    }
    // Each test has a start of its own: the first view it opens is the first of the program.
    void SetUp() override
    {
        ASSERT_EQ(programrun::Start(""), 1);
        programrun::Pump();
        Host.KeyDown = programrun::FakeKeyDown;
        Host.MessageBox = RecordBox;
        Notes.clear();
    }
    void TearDown() override
    {
        if (OpPanelDialog) DestroyOpPanel();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        ViewClientWindow = nullptr;   // went with the frame: the next start's tools open in its own
        LogClose();
        // The suites after this one begin with no views.
        ViewTablesReset();
    }
    std::string InFolder(const std::string& name) const { return std::string(programrun::SettingsFolder()) + "\\" + name; }

    // The picture written as a PNG and opened as Load Image opens it; its view, or null.
    HWND Open(const char* name, int32_t width, int32_t height, const FixturePixelFn& pixel)
    {
        std::string png = InFolder(name);
        if (!programrun::WritePngFixture(png, width, height, pixel)) return nullptr;
        Host.KeyDown = programrun::FakeKeyDown;   // the writer put the platform's host back
        Host.MessageBox = RecordBox;
        int32_t before = ViewCount;
        std::vector<char> result(png.begin(), png.end());
        result.resize(result.size() + 2, 0);   // a dialog's result ends with two nuls
        LoadChosenFiles(result.data());
        programrun::Pump();
        return ViewCount == before + 1 ? (HWND)ViewTable[ViewCount - 1].Window : nullptr;
    }
    // A key pressed in the view, made the active one first.
    static void Press(HWND view, WPARAM key)
    {
        SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)view, 0);
        programrun::Pump();
        programrun::Key(view, key, 0);
        programrun::Pump();
    }
    // What a view of the picture shows, as the user sees it.
    static void ExpectShownOneToOne(HWND view, const char* name, int32_t width, int32_t height,
                                    const FixturePixelFn& pixel)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(view, nullptr);
        RECT client;
        GetClientRect(view, &client);
        EXPECT_EQ(client.right, width);
        EXPECT_EQ(client.bottom, height);
        std::string title = TitleOf(view);
        EXPECT_EQ(title.substr(title.size() - 5), "(1:1)") << title;
        std::string first;
        EXPECT_EQ(ShownMismatches(view, width, height, pixel, &first), 0) << first;
    }
};

struct Opening {
    const char* Name;
    int32_t Width, Height;
    FixturePixelFn Pixel;
    WPARAM KeyOnFirst;   // pressed in the first view before the picture opens; 0 none
    bool FirstScrolls;   // the first view shows its scroll bars then
};

TEST_F(ViewSizesProgramTest, EachNewViewOpensAtOneToOneWhateverViewsAreOpen)
{
    HWND first = Open("warm.png", 300, 200, Warm);
    ExpectShownOneToOne(first, "warm.png", 300, 200, Warm);
    const Opening openings[] = {
        // "1" zooms the first view in by a tenth: it shows its scroll bars.
        {"cool.png", 320, 240, Cool, '1', true},
        {"checks.png", 250, 180, Checks, 0, true},
        // "4" takes the zoom off again, and the scroll bars with it.
        {"stripes.png", 200, 150, Stripes, '4', false},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.Name);
        if (o.KeyOnFirst) Press(first, o.KeyOnFirst);
        EXPECT_EQ((GetWindowLongA(first, GWL_STYLE) & WS_VSCROLL) != 0, o.FirstScrolls);
        HWND view = Open(o.Name, o.Width, o.Height, o.Pixel);
        ExpectShownOneToOne(view, o.Name, o.Width, o.Height, o.Pixel);
        // Named in the Window menu by its title, and the chronograph shows the load it waited for.
        EXPECT_EQ(WindowMenuEntry(view), TitleOf(view));
        EXPECT_STREQ(ChronoAction, "Load Image");
    }
    EXPECT_TRUE(Notes.empty()) << Notes[0];
}

// The scale a view's title gives: "(n:1)", "(1:n)" or "(1:1)"; 0 when it names none.
double TitleScale(const std::string& title)
{
    size_t open = title.rfind('('), colon = title.rfind(':');
    if (open == std::string::npos || colon == std::string::npos || colon < open) return 0;
    double left = atof(title.c_str() + open + 1), right = atof(title.c_str() + colon + 1);
    return left > 0 && right > 0 ? left / right : 0;
}

// A view shows its picture at one scale across and down, and its title gives that scale: the
// visible part of the picture (its rectangle in the view's entry) fills the client area.
void ExpectOneScaleAsTitled(HWND view, const char* name)
{
    SCOPED_TRACE(name);
    int32_t i = ViewIndexFromWindow((HostWindow)view);
    ASSERT_GE(i, 0);
    const ViewEntry& e = ViewTable[i];
    RECT client;
    GetClientRect(view, &client);
    double across = (double)client.right / (e.X1 - e.X0), down = (double)client.bottom / (e.Y1 - e.Y0);
    EXPECT_NEAR(down, across, 2.0 / (e.Y1 - e.Y0)) << client.right << "x" << client.bottom << " shows "
                                                    << e.X1 - e.X0 << "x" << e.Y1 - e.Y0;
    std::string title = TitleOf(view);
    EXPECT_NEAR(TitleScale(title), across, 0.011) << title;
}

// The picture's last column red, its last row blue, their corner magenta.
FixtureRgb Edges(int32_t x, int32_t y)
{
    if (x == 299 && y == 199) return {255, 0, 255};
    if (x == 299) return {255, 0, 0};
    if (y == 199) return {0, 0, 255};
    return {(uint8_t)(x % 100), (uint8_t)(y % 100), 120};
}

// The view's client as the screen shows it, at (x, y) from its top left, or from its bottom
// right where negative.
FixtureRgb ShownAt(HWND view, int32_t x, int32_t y)
{
    programrun::Capture c = programrun::CaptureWindow(FrameWindow);
    RECT r = programrun::ClientInFrame(view, FrameWindow);
    int32_t cx = x < 0 ? r.right + x : r.left + x, cy = y < 0 ? r.bottom + y : r.top + y;
    return cx >= 0 && cy >= 0 && cx < c.Width && cy < c.Height ? c.At(cx, cy) : FixtureRgb{1, 2, 3};
}

const WPARAM VIEW_FULL_SCREEN = 503;

bool Same(FixtureRgb a, FixtureRgb b)
{
    return a.R == b.R && a.G == b.G && a.B == b.B;
}

// The picture zoomed in as a user zooms, one step after another: the zoom tool's click in the
// view's bottom right corner, a tenth and a fifth in by the keys, the tool's click in the
// middle, back out. Where a step reaches the corner, and after each is scrolled to the right
// and bottom ends with the scroll bars, the client's last column and row show the picture's
// last column and row, and the pointer over them is over those.
TEST_F(ViewSizesProgramTest, AZoomedViewShowsThePicturesLastColumnAndRowAtItsEdges)
{
    HWND view = Open("edges.png", 300, 200, Edges);
    ASSERT_NE(view, nullptr);
    const int32_t i = ViewIndexFromWindow((HostWindow)view);
    struct Step {
        const char* What;
        WPARAM Key;       // 'Z' the zoom tool, clicked at the point
        int32_t X, Y;     // -1: the client's last column or row; 0 its middle
        bool Corner;      // the step itself reaches the corner
    } steps[] = {
        {"the zoom tool in the corner", 'Z', -1, -1, true},
        {"a tenth in", '1', 0, 0, false},
        {"the zoom tool in the middle", 'Z', 0, 0, false},
        {"a fifth in", '2', 0, 0, false},
        {"a step back out", '3', 0, 0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.What);
        Press(view, s.Key);
        if (s.Key == 'Z') {
            RECT client;
            GetClientRect(view, &client);
            int32_t x = s.X < 0 ? client.right - 1 : client.right / 2, y = s.Y < 0 ? client.bottom - 1 : client.bottom / 2;
            SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        }
        programrun::Pump();
        UpdateWindow(view);
        ASSERT_EQ(ViewTable[i].Zoomed, 1);
        for (int scrolled = 0; scrolled < 2; scrolled++) {
            if (scrolled) {
                for (UINT bar : {WM_HSCROLL, WM_VSCROLL}) {   // the view renders after each
                    SendMessageA(view, bar, SB_BOTTOM, 0);
                    SendMessageA(view, bar, SB_ENDSCROLL, 0);
                    programrun::Pump();
                    UpdateWindow(view);
                }
            } else if (!s.Corner) {
                continue;
            }
            const char* when = scrolled ? "scrolled to the ends" : "as zoomed";
            RECT client;
            GetClientRect(view, &client);
            EXPECT_TRUE(Same(ShownAt(view, -1, -1), {255, 0, 255})) << when << ": the picture's corner";
            EXPECT_TRUE(Same(ShownAt(view, -1, client.bottom / 2), {255, 0, 0})) << when << ": its last column";
            EXPECT_TRUE(Same(ShownAt(view, client.right / 2, -1), {0, 0, 255})) << when << ": its last row";
            EXPECT_EQ(ViewWindowToImageX(client.right - 1, i), 299) << when;
            EXPECT_EQ(ViewWindowToImageY(client.bottom - 1, i), 199) << when;
            EXPECT_EQ(GetScrollPos(view, SB_HORZ), 1000) << when;
            EXPECT_EQ(GetScrollPos(view, SB_VERT), 1000) << when;
        }
    }
    programrun::Capture shot = programrun::CaptureWindow(FrameWindow);   // for a look (QV_KEEP_SHOTS)
    WriteBmpFixture(InFolder("zoomededges.bmp"), shot.Width, shot.Height,
                    [&shot](int32_t x, int32_t y) { return shot.At(x, y); });
    EXPECT_TRUE(Notes.empty()) << Notes[0];
}

struct Conversion {
    const char* Case;
    std::vector<Opening> Before;   // opened first, each after its key pressed in the first view
    WPARAM KeyOnPicture;           // pressed in the picture's own view before it is converted; 0 none
};

TEST_F(ViewSizesProgramTest, AConvertedPictureShowsItsMasterAndItsLayerAtTheirTitlesZoom)
{
    const Conversion conversions[] = {
        {"after a view that shows scroll bars", {{"warm.png", 300, 200, Warm, 0, false}, {"", 0, 0, nullptr, '1', true}}, 0},
        {"after several views without scroll bars",
         {{"warm.png", 300, 200, Warm, 0, false}, {"checks.png", 250, 180, Checks, 0, false},
          {"stripes.png", 200, 150, Stripes, 0, false}},
         0},
        {"after a zoomed view and others",
         {{"warm.png", 300, 200, Warm, 0, false}, {"checks.png", 250, 180, Checks, '1', true},
          {"stripes.png", 200, 150, Stripes, '4', false}},
         0},
        // The layer's view keeps its zoom; the master's new view comes up at 1:1.
        {"the picture's own view zoomed in", {}, '1'},
        {"the picture's own view zoomed out", {}, '3'},
        {"the picture's own view at 2:1", {}, '7'},
        {"the picture's own view at 1:2", {}, '5'},
    };
    for (const Conversion& c : conversions) {
        SCOPED_TRACE(c.Case);
        if (&c != conversions) {   // each case starts the program afresh
            TearDown();
            SetUp();
        }
        HWND first = nullptr;
        for (const Opening& o : c.Before) {
            if (first && o.KeyOnFirst) Press(first, o.KeyOnFirst);
            if (!o.Width) continue;   // a key alone
            HWND v = Open(o.Name, o.Width, o.Height, o.Pixel);
            ASSERT_NE(v, nullptr) << o.Name;
            if (!first) first = v;
        }
        HWND view = Open("cool.png", 320, 240, Cool);
        ASSERT_NE(view, nullptr);
        ExpectShownOneToOne(view, "cool.png", 320, 240, Cool);
        if (c.KeyOnPicture) Press(view, c.KeyOnPicture);
        ScriptDialogs({
            DialogStep("Convert Atomic Image to Layered?", [](HWND d) { PostCommand(d, IDOK); }),
            DialogStep("", [](HWND d) { PostCommand(d, IDOK); }),   // the layer dialog: Done
        });
        int32_t before = ViewCount;
        OpenLayerDialog((HostWindow)view);
        programrun::Pump();
        ExpectScriptDone();
        ASSERT_EQ(ViewCount, before + 1);
        HWND master = (HWND)ViewTable[ViewCount - 1].Window;
        EXPECT_EQ(TitleOf(master).rfind("[M-cool.png]", 0), 0u) << TitleOf(master);
        ExpectShownOneToOne(master, "master", 320, 240, Cool);
        ExpectOneScaleAsTitled(master, "master");
        // The layer's view is the picture's own; brought to the top it shows the same pixels.
        EXPECT_EQ(TitleOf(view).rfind("[L-1]", 0), 0u) << TitleOf(view);
        BringWindowToTop(view);
        UpdateWindow(view);
        programrun::Pump();
        if (!c.KeyOnPicture)
            ExpectShownOneToOne(view, "layer", 320, 240, Cool);
        else   // the key took the layer's view off 1:1
            EXPECT_GT(std::fabs(TitleScale(TitleOf(view)) - 1), 0.02) << TitleOf(view);
        ExpectOneScaleAsTitled(view, "layer");
        EXPECT_TRUE(Notes.empty()) << Notes[0];
    }
}

// Four quarters of plain colours, so what a reduced view shows can be told at a glance.
FixtureRgb Quarters(int32_t x, int32_t y)
{
    static const FixtureRgb colours[4] = {{220, 30, 30}, {30, 200, 40}, {40, 60, 220}, {240, 220, 20}};
    return colours[(x >= 1000) + 2 * (y >= 750)];
}

// A picture larger than the screen given on the command line of a fresh start, in the frame
// of 1024 x 768 a fresh settings file gives: its view, caption buttons and edges included,
// lies inside the frame's MDI client, shows the whole picture at the scale its title gives,
// and neither the view nor the client needs scroll bars for it.
TEST_F(ViewSizesProgramTest, APictureLargerThanTheScreenOpensInsideTheFrame)
{
    std::string png = InFolder("large.png");
    ASSERT_TRUE(programrun::WritePngFixture(png, 2000, 1500, Quarters));
    TearDown();
    ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
    programrun::Pump();
    RECT frame, area, outer, client;
    GetWindowRect(FrameWindow, &frame);
    EXPECT_EQ(frame.right - frame.left, 1024);
    EXPECT_EQ(frame.bottom - frame.top, 768);
    ASSERT_EQ(ViewCount, 1);
    HWND view = (HWND)ViewTable[0].Window;
    GetClientRect(ViewClientWindow, &area);
    GetWindowRect(view, &outer);
    MapWindowPoints(nullptr, ViewClientWindow, (POINT*)&outer, 2);
    EXPECT_GE(outer.left, 0);
    EXPECT_GE(outer.top, 0);
    EXPECT_LE(outer.right, area.right) << "the MDI client is " << area.right << " wide";
    EXPECT_LE(outer.bottom, area.bottom) << "the MDI client is " << area.bottom << " high";
    EXPECT_EQ(GetWindowLongA(ViewClientWindow, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
    EXPECT_EQ(GetWindowLongA(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
    EXPECT_LT(TitleScale(TitleOf(view)), 1.0) << TitleOf(view);
    ExpectOneScaleAsTitled(view, "large.png");
    // The middle of each quarter of the client shows that quarter's colour.
    GetClientRect(view, &client);
    programrun::Capture c = programrun::CaptureWindow(FrameWindow);
    RECT r = programrun::ClientInFrame(view, FrameWindow);
    for (int32_t q = 0; q < 4; q++) {
        int32_t x = client.right * (1 + 2 * (q & 1)) / 4, y = client.bottom * (1 + 2 * (q >> 1)) / 4;
        FixtureRgb want = Quarters(x * 2000 / client.right, y * 1500 / client.bottom);
        ASSERT_LT(r.left + x, c.Width);
        ASSERT_LT(r.top + y, c.Height);
        FixtureRgb got = c.At(r.left + x, r.top + y);
        EXPECT_TRUE(got == want) << "quarter " << q << " shows " << (int)got.R << " " << (int)got.G << " " << (int)got.B;
    }
    // Wine puts what was painted on the screen from the message loop.
    for (int i = 0; i < 20; i++) {
        programrun::Pump();
        Sleep(25);
    }
    ShotOfDisplay("large-picture-view");
    EXPECT_TRUE(Notes.empty()) << Notes[0];
}

// The picture's first pixel cyan, its last magenta, the rest a pattern of neither.
FixtureRgb Corners(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (x == 0 && y == 0) return {0, 255, 255};
    if (x == width - 1 && y == height - 1) return {255, 0, 255};
    return {(uint8_t)(40 + x * 7 % 150), (uint8_t)(40 + y * 5 % 150), 90};
}

struct ShownRun {
    int32_t Left = INT32_MAX, Top = INT32_MAX, Right = -1, Bottom = -1;   // in the client
};

// Where the client shows the colour, as the screen shows it.
ShownRun RunOf(const programrun::Capture& c, const RECT& client, FixtureRgb colour)
{
    ShownRun run;
    for (int32_t y = 0; y < client.bottom - client.top && client.top + y < c.Height; y++)
        for (int32_t x = 0; x < client.right - client.left && client.left + x < c.Width; x++)
            if (Same(c.At(client.left + x, client.top + y), colour)) {
                run.Left = std::min(run.Left, x), run.Right = std::max(run.Right, x);
                run.Top = std::min(run.Top, y), run.Bottom = std::max(run.Bottom, y);
            }
    return run;
}

// The pixels of the area's mask that are set, as "x,y" in order.
std::vector<std::string> SetInMask()
{
    std::vector<std::string> set;
    std::vector<uint8_t> mask = programrun::AreaMask();
    for (size_t i = 0; i < mask.size(); i++)
        if (mask[i]) set.push_back(std::to_string(i % MaskWidth) + "," + std::to_string(i / MaskWidth));
    return set;
}

// A fresh start on a picture, its view maximised with the caption's button or a full-screen
// view of it opened from its menu, Negative chosen from the menu and the Area Tools' Rectangle
// drawing from the corner with a hard edge, so that each area drawn is turned over at once. A
// rectangle dragged from the first pixel where the screen shows the picture's last pixel out
// to the client's far corner takes that pixel alone, and the screen shows it turned over where
// it was; one dragged from the client's near corner to the last pixel showing the picture's
// first pixel takes that one alone. The margins the picture is centred in are no part of it.
TEST_F(ViewSizesProgramTest, AMaximisedOrFullScreenViewsRectangleTakesThePicturesFirstAndLastPixels)
{
    struct Picture {
        const char* Name;
        int32_t Width, Height;   // taller, larger and wider than the client
        bool FullScreen;         // a full-screen view opened from the view's menu instead
    } pictures[] = {{"tall.png", 61, 173, false}, {"large.png", 1601, 1203, false}, {"wide.png", 203, 97, true}};
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.Name);
        const int32_t w = p.Width, h = p.Height;
        std::string png = InFolder(p.Name);
        ASSERT_TRUE(programrun::WritePngFixture(png, w, h, [w, h](int32_t x, int32_t y) { return Corners(x, y, w, h); }));
        TearDown();
        ASSERT_EQ(programrun::Start("\"" + png + "\"", "[LumQv]\nFeathering=0\nCornerRect=1\n"), 1);
        programrun::Pump();
        Host.KeyDown = programrun::FakeKeyDown;
        Host.MessageBox = RecordBox;
        ASSERT_EQ(ViewCount, 1);
        HWND view = (HWND)ViewTable[0].Window;
        ImageRecord* image = ViewTable[0].Image;
        if (p.FullScreen) {
            SendMessageA(view, WM_COMMAND, VIEW_FULL_SCREEN, 0);   // the view menu's Full Screen View
            ASSERT_EQ(ViewCount, 2);
            view = (HWND)ViewTable[1].Window;
            ASSERT_FALSE(IsViewMdiChild((HostWindow)view));
        } else {
            SendMessageA(view, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            ASSERT_TRUE(IsZoomed(view));
        }
        programrun::Pump();
        UpdateWindow(view);
        HWND shownIn = p.FullScreen ? view : FrameWindow;   // the window captured to see the view
        SendMessageA(FrameWindow, WM_COMMAND, OP_NEGATIVE, 0);
        programrun::Pump();
        ASSERT_NE(AreaToolsWindow, nullptr);
        InvalidateRect(AreaToolsWindow, nullptr, TRUE);   // its buttons are made by its first paint
        UpdateWindow(AreaToolsWindow);
        int32_t row = SoftButtonRowOf((HostWindow)AreaToolsWindow, AREA_RECT);
        ASSERT_GE(row, 0);
        LPARAM button = MAKELPARAM((SoftButtons.bx1[row] + SoftButtons.bx2[row]) / 2, (SoftButtons.by1[row] + SoftButtons.by2[row]) / 2);
        SendMessageA(AreaToolsWindow, WM_LBUTTONDOWN, MK_LBUTTON, button);
        SendMessageA(AreaToolsWindow, WM_LBUTTONUP, 0, button);
        programrun::Pump();
        ASSERT_EQ(AreaToolMode, AREA_RECT);
        programrun::ClickInto(view);

        struct Corner {
            const char* What;
            int32_t X, Y;
            FixtureRgb Shown, TurnedOver;
        } corners[] = {
            {"the last pixel", w - 1, h - 1, {255, 0, 255}, {0, 255, 0}},
            {"the first pixel", 0, 0, {0, 255, 255}, {255, 0, 0}},
        };
        for (const Corner& k : corners) {
            SCOPED_TRACE(k.What);
            RECT client, inFrame = programrun::ClientInFrame(view, shownIn);
            GetClientRect(view, &client);
            const ShownRun run = RunOf(programrun::CaptureWindow(shownIn), inFrame, k.Shown);
            ASSERT_GE(run.Right, 0) << "the pixel is not on the screen";
            int32_t x0 = run.Left, y0 = run.Top, x1 = client.right - 1, y1 = client.bottom - 1;
            if (k.X == 0) x0 = y0 = 0, x1 = run.Right, y1 = run.Bottom;
            const std::string before = programrun::Pixels(image);
            SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
            SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((x0 + x1) / 2, (y0 + y1) / 2));
            SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x1, y1));
            SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
            programrun::Pump();
            UpdateWindow(view);
            ASSERT_EQ(MaskWidth, w);
            const std::string pixel = std::to_string(k.X) + "," + std::to_string(k.Y);
            EXPECT_EQ(SetInMask(), std::vector<std::string>{pixel});
            const std::string after = programrun::Pixels(image);
            ASSERT_EQ(after.size(), before.size());
            std::vector<std::string> changed;
            for (size_t i = 0; i < after.size(); i += 4)
                if (after.compare(i, 4, before, i, 4))
                    changed.push_back(std::to_string(i / 4 % w) + "," + std::to_string(i / 4 / w));
            EXPECT_EQ(changed, std::vector<std::string>{pixel}) << "the pixels Negative turned over";
            const ShownRun now = RunOf(programrun::CaptureWindow(shownIn), inFrame, k.TurnedOver);
            EXPECT_TRUE(now.Left == run.Left && now.Top == run.Top && now.Right == run.Right && now.Bottom == run.Bottom)
                << "shown turned over at " << now.Left << "," << now.Top << ".." << now.Right << "," << now.Bottom
                << ", before at " << run.Left << "," << run.Top << ".." << run.Right << "," << run.Bottom;
        }
        for (int i = 0; i < 20; i++) {   // Wine puts what was painted on the screen from the message loop
            programrun::Pump();
            Sleep(25);
        }
        ShotOfDisplay((std::string("maximised-area-") + p.Name).c_str());
        if (p.FullScreen) {   // Escape ends it, so that the next start's frame is seen again
            programrun::Key(view, VK_ESCAPE, 0);
            EXPECT_FALSE(IsWindow(view));
        }
        EXPECT_TRUE(Notes.empty()) << Notes[0];
    }
}

}  // namespace

// A view size whose client is smaller than the system lets a view's frame be (1:4 of a 200 x 150
// picture asks for 50 x 37) keeps the picture's proportions in the client it gets: the side
// the system made larger decides the other, so the picture is not squashed, and the title
// names the ratio shown. A size the frame can take is exact.
TEST_F(ViewSizesProgramTest, AViewSizeTooSmallForTheFrameKeepsThePicturesProportions)
{
    struct Case {
        const char* Name;
        int32_t Width, Height;
        UINT Command;
        int32_t Divisor;   // the ratio asked: 1 to this
    } cases[] = {
        {"small4.png", 200, 150, 9889, 4},
        {"small3.png", 200, 150, 9890, 3},
        {"large4.png", 800, 600, 9889, 4},
        {"tall4.png", 150, 600, 9889, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        HWND view = Open(c.Name, c.Width, c.Height, Checks);
        ASSERT_NE(view, nullptr);
        SendMessageA(view, WM_COMMAND, c.Command, 0);
        programrun::Pump();
        RECT client;
        GetClientRect(view, &client);
        const int32_t cw = client.right, ch = client.bottom;
        if (cw == c.Width / c.Divisor) {
            EXPECT_EQ(ch, c.Height / c.Divisor);
        }
        // The proportions of the picture, to the pixel the integer sizes allow.
        EXPECT_LE(std::abs(cw * c.Height - ch * c.Width), std::max(c.Width, c.Height)) << cw << " x " << ch;
        // For a look (kept with QV_KEEP_SHOTS).
        programrun::Capture shot = programrun::CaptureWindow(view);
        WriteBmpFixture(InFolder(std::string(c.Name) + ".bmp"), shot.Width, shot.Height,
                        [&shot](int32_t x, int32_t y) { return shot.At(x, y); });
        SendMessageA(view, WM_CLOSE, 0, 0);
        programrun::Pump();
    }
}
