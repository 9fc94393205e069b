// Pictures opened one after another in the program started in this process, as Load Image
// opens them: each new view comes up at 1:1 whatever views are open before it (one zoomed in
// with its scroll bars, or none), its client area shows the picture's pixels one for one, the
// Window menu names it by its title, and the chronograph shows the load; a picture converted
// to a layered one shows its master and its layer at the zoom their titles give.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "display/viewtable.h"
#include "imagefiles/loadcmds.h"
#include "layers/win/layerdlg.h"
#include "opframework/win/oppanel.h"
#include "services/chrono.h"
#include "services/log.h"
#include "services/settings.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programrun.h"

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
        LogClose();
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

TEST_F(ViewSizesProgramTest, AConvertedPictureShowsItsMasterAndItsLayerAtTheirTitlesZoom)
{
    HWND first = Open("warm.png", 300, 200, Warm);
    ASSERT_NE(first, nullptr);
    Press(first, '1');
    HWND view = Open("cool.png", 320, 240, Cool);
    ASSERT_NE(view, nullptr);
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
    // The layer's view is the picture's own; brought to the top it shows the same pixels.
    EXPECT_EQ(TitleOf(view).rfind("[L-1]", 0), 0u) << TitleOf(view);
    BringWindowToTop(view);
    UpdateWindow(view);
    programrun::Pump();
    ExpectShownOneToOne(view, "layer", 320, 240, Cool);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
}

}  // namespace
