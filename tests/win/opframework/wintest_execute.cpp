// The operations as a user runs them: the program starts with a PNG, Contrast is chosen from
// the Standard popup of the Operations menu and run with Ctrl+E; the image then holds what qvop
// gives for the same file, the view shows it, Ctrl+U restores the file's pixels byte for byte
// and Shift+Ctrl+U brings Contrast back; an operation that is not available refuses with a note.
// Negative in CMYK mode runs from the Photo popup and Undo restores the view; a Spiral Blur in
// bands stops from the status bar's Stop button, and the longest banded runs on a big picture
// answer it within half a second; Histogram gathers a view and its panel graph paints.
// The Color Fill panel's callbacks fill and follow its dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/colorutil.h"
#include "display/customcolor.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "imagefiles/readers.h"
#include "opframework/bands.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "scripting/plugins.h"
#include "scripting/scriptops.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "services/progress.h"
#include "display/displaysettings.h"
#include "scripting/scriptsettings.h"
#include "shell/settingsfile.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"
#include "tests/win/unixtools.h"

namespace {

// The test modules are built into a folder beside the test programs.
std::string TestPluginFolder(void)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    char* slash = strrchr(path, '\\');
    if (slash) slash[1] = 0;
    return std::string(path) + "testplugins";
}

const int32_t Width = 180, Height = 120;

// A photo-like fixture: smooth gradients with some texture.
FixtureRgb Photo(int32_t x, int32_t y)
{
    return {(uint8_t)(20 + x * 200 / Width + (x * y % 7)), (uint8_t)(40 + y * 180 / Height),
            (uint8_t)(128 + ((x / 9 + y / 7) % 5) * 20 - 40)};
}

std::vector<std::string> Notes;   // message boxes the runs showed

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

using programrun::Pixels;

using programrun::MenuOffersOperation;

class ExecuteProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvexecute"));
    }
    static void TearDownTestSuite()
    {
        programrun::EndSuite();
    }
    void TearDown() override
    {
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        LogClose();
        ViewTablesReset();
        UndoReset();
        SettingsReset();
        Host.KeyDown = KeptKeyDown ? KeptKeyDown : Host.KeyDown;
        Host.MessageBox = KeptBox ? KeptBox : Host.MessageBox;
    }
    std::string InFolder(const std::string& name) const { return std::string(programrun::SettingsFolder()) + "\\" + name; }
    // The program started on the PNG with the keys faked and the boxes recorded into Notes: its
    // one view, that view's image and the image's pixels, in Draw First (with nothing selected
    // the whole image is the selection).
    void Launch(const std::string& png)
    {
        ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
        KeptKeyDown = Host.KeyDown;
        KeptBox = Host.MessageBox;
        Host.KeyDown = programrun::FakeKeyDown;
        Host.MessageBox = RecordBox;
        Notes.clear();
        programrun::Pump();
        ASSERT_EQ(ViewCount, 1);
        View = (HWND)ViewTable[0].Window;
        Image = ViewTable[0].Image;
        Original = Pixels(Image);
        WorkMethod = 1;
    }
    // Launched on a w x h picture of gradients and stripes; where the status bar's Stop button
    // is, at the middle of its row.
    void LaunchOnGradient(int32_t w, int32_t h, POINT* stop)
    {
        std::string png = InFolder("gradient.png");
        ASSERT_TRUE(programrun::WritePngFixture(png, w, h, [w, h](int32_t x, int32_t y) {
            return FixtureRgb{(uint8_t)(x * 255 / w), (uint8_t)(y * 255 / h), (uint8_t)((x * y / 40 + x / 7) % 256)};
        }));
        ASSERT_NO_FATAL_FAILURE(Launch(png));
        const int32_t row = SoftButtonRowOf(StatusWindow, 9727);
        ASSERT_GE(row, 0);
        *stop = SoftButtonMiddle(row);
        ASSERT_EQ(SoftButtonHitTest(StatusWindow, stop->x, stop->y), 9727);
    }
    int (*KeptKeyDown)(int) = nullptr;
    int (*KeptBox)(const char*, const char*, int) = nullptr;
    HWND View = nullptr;
    ImageRecord* Image = nullptr;
    std::string Original;
};

TEST_F(ExecuteProgramTest, ContrastFromTheMenuRunsByCtrlEAndUndoesByteForByte)
{
    // ---- The fixture, as a PNG and as the PPM qvop reads ----
    std::string png = InFolder("photo.png");
    ASSERT_TRUE(programrun::WritePngFixture(png, Width, Height, Photo));
    ASSERT_TRUE(WritePpmFixture(InFolder("photo.ppm"), Width, Height, Photo));
    // What qvop makes of the same pixels, run natively outside Wine.
    std::string qvop = std::string(QV_SOURCE_ROOT) + "/build/host/bin/qvop";
    std::string folder = std::string(programrun::SettingsFolder()) + "\\";
    std::string said = UnixOutput(folder, qvop + " 3181 photo.ppm expected.pam");
    ASSERT_NE(said.find("result 0"), std::string::npos) << said;
    std::vector<uint8_t> pam = ReadFileBytes(folder + "expected.pam");
    std::string header = "P7\nWIDTH 180\nHEIGHT 120\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    ASSERT_EQ(pam.size(), header.size() + (size_t)Width * Height * 4);
    std::string expected(pam.begin() + (long)header.size(), pam.end());

    // ---- Start with the PNG; the program's classes and a recording note box ----
    ASSERT_NO_FATAL_FAILURE(Launch(png));
    ASSERT_EQ(OpCount, OP_CATALOGUE_COUNT);

    // ---- Contrast from the Standard popup, then Ctrl+E ----
    SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
    ASSERT_TRUE(MenuOffersOperation(FrameWindow, "Standard", 3181));
    SendMessageA(FrameWindow, WM_COMMAND, 3181, 0);
    programrun::Pump();
    EXPECT_EQ(CurrentOpId, 3181);
    EXPECT_EQ(ContrastAmount, 100);
    const int shift = 1 << HOSTKEY_SHIFT, ctrl = 1 << HOSTKEY_CTRL;
    programrun::Key(View, 'E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(Pixels(Image), expected);
    EXPECT_EQ(Image->ChangeCount, 1);
    // The view's screen bitmap shows the result.
    programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
    RECT client = programrun::ClientInFrame(View, FrameWindow);
    ASSERT_TRUE(WriteBmpFixture(InFolder("contrast.bmp"), shot.Width, shot.Height,
                                [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
    if (client.right - client.left == Width && client.bottom - client.top == Height)
        for (int32_t y : {3, 60, 117})
            for (int32_t x : {5, 90, 170}) {
                const uint8_t* e = (const uint8_t*)&expected[((size_t)y * Width + x) * 4];
                EXPECT_TRUE(shot.At(client.left + x, client.top + y) == FixtureRgb({e[0], e[1], e[2]})) << x << "," << y;
            }

    // ---- Undo restores the file's pixels; redo brings Contrast back ----
    programrun::Key(View, 'U', ctrl);
    EXPECT_EQ(Pixels(Image), Original);
    EXPECT_EQ(Image->ChangeCount, 0);
    programrun::Key(View, 'U', shift | ctrl);
    EXPECT_EQ(Pixels(Image), expected);
    EXPECT_EQ(Image->ChangeCount, 1);

    // ---- The Plugin operation runs the module chosen in the Plug-Ins menu by Ctrl+E ----
    snprintf(PlugPath, sizeof PlugPath, "%s", TestPluginFolder().c_str());
    ASSERT_EQ(PluginMenuBuild(), 0);
    SendMessageA(FrameWindow, WM_COMMAND, 42000, 0);
    SendMessageA(FrameWindow, WM_COMMAND, 3731, 0);
    programrun::Pump();
    EXPECT_EQ(CurrentOpId, 3731);
    EXPECT_STREQ(CurrentPlugStruct.Name, "Test Invert");
    programrun::Key(View, 'E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    // The module inverts the colour; the host lays its result over the picture by the current
    // transfer mode, so each channel lands within a few levels of its inverse.
    std::string now = Pixels(Image);
    ASSERT_EQ(now.size(), expected.size());
    size_t away = 0;
    for (size_t i = 0; i < now.size(); i++)
        if (i % 4 != 3 && abs((uint8_t)now[i] - (255 - (uint8_t)expected[i])) > 3) away++;
    EXPECT_EQ(away, 0u);
    EXPECT_EQ(Image->ChangeCount, 2);
    programrun::Key(View, 'U', ctrl);   // back to Contrast's result, then to the file's pixels
    EXPECT_EQ(Pixels(Image), expected);
    programrun::Key(View, 'U', ctrl);
    EXPECT_EQ(Pixels(Image), Original);
    // Execute Operation from the menu (124) runs the current operation as Ctrl+E does.
    SendMessageA(FrameWindow, WM_COMMAND, 3181, 0);
    SendMessageA(FrameWindow, WM_COMMAND, 124, 0);
    programrun::Pump();
    EXPECT_EQ(Pixels(Image), expected);
    programrun::Key(View, 'U', ctrl);
    EXPECT_EQ(Pixels(Image), Original);
    shot = programrun::CaptureWindow(FrameWindow);
    ASSERT_TRUE(WriteBmpFixture(InFolder("undone.bmp"), shot.Width, shot.Height,
                                [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
    printf("captures contrast.bmp and undone.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}

// The pixels of the view's client area as the screen shows them.
std::vector<uint32_t> ViewShot(HWND view)
{
    programrun::Capture c = programrun::CaptureWindow(view);
    RECT client = programrun::ClientInFrame(view, view);
    std::vector<uint32_t> v;
    for (int32_t y = client.top; y < client.bottom; y++)
        for (int32_t x = client.left; x < client.right; x++) v.push_back(c.Pixels[(size_t)y * c.Width + x]);
    return v;
}

TEST_F(ExecuteProgramTest, NegativeInCmykModeRunsByCtrlEAndUndoRestoresTheView)
{
    std::string png = InFolder("negphoto.png");
    ASSERT_TRUE(programrun::WritePngFixture(png, Width, Height, Photo));
    ASSERT_TRUE(WritePpmFixture(InFolder("negphoto.ppm"), Width, Height, Photo));
    std::string qvop = std::string(QV_SOURCE_ROOT) + "/build/host/bin/qvop";
    std::string folder = std::string(programrun::SettingsFolder()) + "\\";
    std::string said = UnixOutput(folder, qvop + " 3115 negphoto.ppm negative.pam --set 10450=3");
    ASSERT_NE(said.find("result 0"), std::string::npos) << said;
    std::vector<uint8_t> pam = ReadFileBytes(folder + "negative.pam");
    std::string header = "P7\nWIDTH 180\nHEIGHT 120\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    ASSERT_EQ(pam.size(), header.size() + (size_t)Width * Height * 4);
    std::string expected(pam.begin() + (long)header.size(), pam.end());

    ASSERT_NO_FATAL_FAILURE(Launch(png));
    std::vector<uint32_t> shown = ViewShot(View);

    SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
    ASSERT_TRUE(MenuOffersOperation(FrameWindow, "Photo", 3115));
    SendMessageA(FrameWindow, WM_COMMAND, 3115, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3115);
    NegativeMode = 3;
    NegativeChannel[0] = NegativeChannel[1] = NegativeChannel[2] = 1;
    const int ctrl = 1 << HOSTKEY_CTRL;
    programrun::Key(View, 'E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(Pixels(Image), expected);
    EXPECT_EQ(Image->ChangeCount, 1);
    EXPECT_NE(ViewShot(View), shown);
    programrun::Key(View, 'U', ctrl);
    EXPECT_EQ(Pixels(Image), Original);
    EXPECT_EQ(Image->ChangeCount, 0);
    EXPECT_EQ(ViewShot(View), shown);
    NegativeMode = 0;
}

// The percents the status bar was shown during a run; a Stop click is posted to the status bar
// once the bar has moved off 0 (StopClick holds where the Stop button is, or x -1 for none).
std::vector<int> Percents;
POINT StopClick = {-1, -1};
void (*KeptShow)(const char*, int, int);

void ShowAndStop(const char* title, int percent, int level)
{
    KeptShow(title, percent, level);
    if (title || level != 1) return;
    Percents.push_back(percent);
    if (StopClick.x >= 0 && percent > 0) {
        PostMessageA(StatusWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(StopClick.x, StopClick.y));
        PostMessageA(StatusWindow, WM_LBUTTONUP, 0, MAKELPARAM(StopClick.x, StopClick.y));
        StopClick.x = -1;
    }
}

// Spiral Blur runs in bands on the machine's threads. The status bar's Stop, clicked while it
// runs, ends it after the wave that runs: the bar had moved, the picture is as it was and no
// undo level is left. Run to its end it gives the same bytes on one thread as on all of them.
TEST_F(ExecuteProgramTest, ABandedSpiralBlurStopsFromTheStatusBarAndGivesTheSameBytesOnAnyThreads)
{
    POINT stop;
    ASSERT_NO_FATAL_FAILURE(LaunchOnGradient(640, 480, &stop));
    SendMessageA(FrameWindow, WM_COMMAND, 3122, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3122);
    SpiralBlurLength = 200, SpiralBlurRotation = 120, SpiralBlurAmount = 70;
    KeptShow = Host.ProgressShow;
    Host.ProgressShow = ShowAndStop;
    const int ctrl = 1 << HOSTKEY_CTRL;

    // ---- Stopped ----
    BandThreadsWanted = 0;
    Percents.clear();
    StopClick = stop;
    programrun::Key(View, 'E', ctrl);
    EXPECT_EQ(StopClick.x, -1) << "the bar never moved";
    EXPECT_GT(BandThreadsLastRun, 1);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    bool moved = false;
    for (int p : Percents) moved = moved || (p > 0 && p < 100);
    EXPECT_TRUE(moved);
    EXPECT_TRUE(Pixels(Image) == Original);
    EXPECT_EQ(Image->ChangeCount, 0);
    EXPECT_EQ(ProgressStopRequested, 0);
    EXPECT_FALSE(IsProgressActive());
    int32_t levels = 0;
    for (int32_t i = 0; UndoStack && i < UndoStackSlots; i++) levels += UndoStack[i] != nullptr;
    EXPECT_EQ(levels, 0);

    // ---- To the end, on one thread and on all ----
    BandThreadsWanted = 1;
    programrun::Key(View, 'E', ctrl);
    EXPECT_EQ(BandThreadsLastRun, 1);
    const std::string one = Pixels(Image);
    EXPECT_FALSE(one == Original);
    programrun::Key(View, 'U', ctrl);
    EXPECT_TRUE(Pixels(Image) == Original);
    BandThreadsWanted = 0;
    programrun::Key(View, 'E', ctrl);
    EXPECT_GT(BandThreadsLastRun, 1);
    EXPECT_TRUE(Pixels(Image) == one);
    EXPECT_EQ(Image->ChangeCount, 1);
    programrun::Key(View, 'U', ctrl);
    EXPECT_TRUE(Pixels(Image) == Original);
    Host.ProgressShow = KeptShow;
    SpiralBlurLength = 50;
}

// Set once the bar of the run shown has moved off 0: a wave has ended and the next one runs.
std::atomic<int> BarMoved{0};

void ShowAndNoteMove(const char* title, int percent, int level)
{
    KeptShow(title, percent, level);
    if (!title && level == 1 && percent > 0) BarMoved = 1;
}

// The longest banded operations on a 4000 x 3000 picture: the status bar's Stop, clicked from
// another thread once the bar has moved (while a wave runs, as a user's click comes), is
// answered within half a second: the run ends, the picture is as it was and no undo level is
// left. A click at a fixed time came after the last wave had started on a quiet machine.
TEST_F(ExecuteProgramTest, LongBandedRunsOnABigPictureAnswerStopWithinHalfASecond)
{
    POINT stop;
    ASSERT_NO_FATAL_FAILURE(LaunchOnGradient(4000, 3000, &stop));
    struct Case {
        int32_t Op;
        void (*Set)(void);
    } cases[] = {
        {3122, [] { SpiralBlurLength = 200, SpiralBlurRotation = 120, SpiralBlurAmount = 70; }},
        {3121, [] { MotionBlurLength = 200, MotionBlurDirection = 30, MotionBlurAmount = 70; }},
        {3123, [] { ExplodeLength = 100, ExplodeAmount = 80; }},
    };
    const int ctrl = 1 << HOSTKEY_CTRL;
    typedef std::chrono::steady_clock Clock;
    for (const Case& c : cases) {
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)c.Op, 0);
        programrun::Pump();
        ASSERT_EQ(CurrentOpId, c.Op);
        c.Set();
        BandThreadsWanted = 0;
        Clock::time_point clicked{};
        BarMoved = 0;
        KeptShow = Host.ProgressShow;
        Host.ProgressShow = ShowAndNoteMove;
        std::thread clicker([&] {
            for (int waited = 0; !BarMoved && waited < 30000; waited += 5) Sleep(5);
            clicked = Clock::now();
            PostMessageA(StatusWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(stop.x, stop.y));
            PostMessageA(StatusWindow, WM_LBUTTONUP, 0, MAKELPARAM(stop.x, stop.y));
        });
        programrun::Key(View, 'E', ctrl);
        const Clock::time_point ended = Clock::now();
        clicker.join();
        Host.ProgressShow = KeptShow;
        const double answer = std::chrono::duration<double>(ended - clicked).count();
        EXPECT_GT(answer, 0.0) << c.Op << ": the run ended before the click";
        EXPECT_LT(answer, 0.5) << c.Op;
        EXPECT_GT(BandThreadsLastRun, 1) << c.Op;
        EXPECT_TRUE(Notes.empty()) << Notes[0];
        EXPECT_TRUE(Pixels(Image) == Original) << c.Op;
        EXPECT_EQ(Image->ChangeCount, 0) << c.Op;
        EXPECT_EQ(ProgressStopRequested, 0) << c.Op;
        int32_t levels = 0;
        for (int32_t i = 0; UndoStack && i < UndoStackSlots; i++) levels += UndoStack[i] != nullptr;
        EXPECT_EQ(levels, 0) << c.Op;
    }
    SpiralBlurLength = 50, MotionBlurLength = 50, MotionBlurDirection = 0, ExplodeLength = 25;
}

// Histogram with Gather on, run by Ctrl+E: the heights of the view's pixels are gathered and
// the panel's graph paints their grey bars and the three curves.
TEST_F(ExecuteProgramTest, HistogramGathersOnAViewAndItsGraphPaints)
{
    std::string png = InFolder("histphoto.png");
    ASSERT_TRUE(programrun::WritePngFixture(png, Width, Height, Photo));
    ASSERT_NO_FATAL_FAILURE(Launch(png));
    ShowOpControls = 1;
    HistogramGather = 1;
    HistogramIndependent = 1;
    SendMessageA(FrameWindow, WM_COMMAND, 3185, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3185);
    ASSERT_NE(OpPanelDialog, nullptr);
    ASSERT_TRUE(HistogramRed && HistogramGreen && HistogramBlue);
    for (int v = 0; v < 256; v++) HistogramRed[v] = HistogramGreen[v] = HistogramBlue[v] = 0;
    const int ctrl = 1 << HOSTKEY_CTRL;
    programrun::Key(View, 'E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(Pixels(Image), Original);   // gathering changes no pixel
    // Green runs 40..220 down the fixture: its heights are there and nowhere else.
    int32_t inside = 0, outside = 0;
    for (int v = 0; v < 256; v++) (v >= 40 && v <= 220 ? inside : outside) += HistogramGreen[v];
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    UpdateWindow(OpPanelDialog);
    programrun::Pump();
    programrun::Capture c = programrun::CaptureWindow(OpPanelDialog);
    RECT client = programrun::ClientInFrame(OpPanelDialog, OpPanelDialog);
    int32_t x0 = client.left + HistogramPanelRect[0] + 2, x1 = client.left + HistogramPanelRect[2] - 2;
    int32_t y0 = client.top + HistogramPanelRect[1] + 2, y1 = client.top + HistogramPanelRect[3] - 2;
    int32_t bars = 0, curves = 0, barColumns = 0;
    for (int32_t x = x0; x <= x1; x++) {
        int column = 0;
        for (int32_t y = y0; y <= y1; y++) {
            FixtureRgb p = c.At(x, y);
            if (p == FixtureRgb({127, 127, 127})) bars++, column = 1;
            if (p == FixtureRgb({63, 255, 63}) || p == FixtureRgb({255, 63, 63}) || p == FixtureRgb({63, 63, 255})) curves++;
        }
        barColumns += column;
    }
    EXPECT_GT(barColumns, (x1 - x0) / 3);
    EXPECT_GT(curves, x1 - x0);
    ASSERT_TRUE(WriteBmpFixture(InFolder("histogram.bmp"), c.Width, c.Height, [&c](int32_t x, int32_t y) { return c.At(x, y); }));
    printf("graph: %d bar pixels in %d columns, %d curve pixels; capture histogram.bmp in %s\n", bars, barColumns,
           curves, programrun::SettingsFolder());
    HistogramGather = 0;
    ShowOpControls = 0;
    DestroyOpPanel();
}

// Measure's panel shows the results and the scales cut to the chosen decimals, but the scales
// keep what was typed: 0.5 shown as "0.0" at precision 0 still measures in halves, run after run.
TEST_F(ExecuteProgramTest, MeasureShowsCutScalesButMeasuresWithTheTypedOnes)
{
    std::string png = InFolder("measure.png");
    ASSERT_TRUE(programrun::WritePngFixture(png, Width, Height, Photo));
    ASSERT_NO_FATAL_FAILURE(Launch(png));
    ShowOpControls = 1;
    MeasureXScale = MeasureYScale = 1.0f;
    SendMessageA(FrameWindow, WM_COMMAND, 3258, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3258);
    ASSERT_NE(OpPanelDialog, nullptr);
    SetDlgItemTextA(OpPanelDialog, 10107, "0.5");
    SetDlgItemTextA(OpPanelDialog, 10108, "2");
    EXPECT_FLOAT_EQ(MeasureXScale, 0.5f);
    EXPECT_FLOAT_EQ(MeasureYScale, 2.0f);
    HWND list = GetDlgItem(OpPanelDialog, 1142);
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(1142, CBN_SELCHANGE), (LPARAM)list);
    programrun::Pump();
    auto shown = [](int control) {
        char text[64] = "";
        GetDlgItemTextA(OpPanelDialog, control, text, sizeof text);
        return std::string(text);
    };
    EXPECT_EQ(shown(10107), "0.0");
    const int ctrl = 1 << HOSTKEY_CTRL;
    for (int run = 0; run < 2; run++) {
        programrun::Key(View, 'E', ctrl);
        programrun::Pump();
        EXPECT_TRUE(Notes.empty()) << Notes[0];
        EXPECT_FLOAT_EQ(MeasureXScale, 0.5f) << run;
        EXPECT_FLOAT_EQ(MeasureYScale, 2.0f) << run;
        EXPECT_FLOAT_EQ(MeasureXDistance, Width * 0.5f) << run;   // nothing selected: the whole image
        EXPECT_FLOAT_EQ(MeasureYDistance, Height * 2.0f) << run;
        EXPECT_EQ(shown(1143), "90.0") << run;
        EXPECT_EQ(shown(1147), "240.0") << run;
        EXPECT_EQ(shown(10107), "0.0") << run;
        EXPECT_EQ(shown(10108), "2.0") << run;
    }
    EXPECT_EQ(Pixels(Image), Original);
    ShowOpControls = 0;
    DestroyOpPanel();
    MeasureXScale = MeasureYScale = 1.0f;
    MeasureSetPrecision(2);
}

// ---- The Color Fill panel ----

INT_PTR CALLBACK PanelLike(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OpPanelDialog = dialog;
        ColorFillDialogInit();
        return TRUE;
    case WM_LBUTTONDOWN: ColorFillMouseDown(dialog, wParam, lParam); return TRUE;
    case WM_COMMAND: ColorFillCommand(dialog, wParam, lParam); return TRUE;
    default: return FALSE;
    }
}

std::string ItemText(HWND dialog, int id)
{
    char text[32] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

TEST(ColorFillPanelTest, FillsTheRowsAndHexAndTakesACustomColour)
{
    FillColor[0] = 10;
    FillColor[1] = 200;
    FillColor[2] = 255;
    CustomColorSet(1, 1, 2, 3);
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), "ColorDlg", nullptr, PanelLike, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    EXPECT_EQ(ItemText(dialog, 6206), "10");
    EXPECT_EQ(ItemText(dialog, 6214), "200");
    EXPECT_EQ(ItemText(dialog, 6222), "255");
    EXPECT_EQ(ItemText(dialog, 6190), "0A");
    EXPECT_EQ(ItemText(dialog, 6191), "C8");
    EXPECT_EQ(ItemText(dialog, 6192), "FF");
    EXPECT_EQ(GetScrollPos(GetDlgItem(dialog, 6212), SB_CTL), 55);   // the arrows run upward
    // The lookups bind the rows to the fill colour.
    int32_t paired = 0, lo = -1, hi = -1, *value = nullptr;
    ColorFillParamLookup(6212, &paired, &lo, &hi, &value);
    EXPECT_EQ(paired, 6214);
    EXPECT_EQ(value, &FillColor[1]);
    EXPECT_EQ(hi, 255);
    value = nullptr;
    ColorFillEditLookup(6222, &paired, &lo, &hi, &value);
    EXPECT_EQ(paired, 6220);
    EXPECT_EQ(value, &FillColor[2]);
    value = nullptr;
    ColorFillEditLookup(6033, &paired, &lo, &hi, &value);
    EXPECT_EQ(value, nullptr);
    // A click on the second custom swatch (6603) takes its colour.
    RECT r;
    GetWindowRect(GetDlgItem(dialog, 6603), &r);
    RECT outer;
    GetWindowRect(dialog, &outer);
    LPARAM at = MAKELPARAM(r.left - outer.left - 2 + 3, r.top - outer.top - 20 + 3);
    SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(FillColor[0] * 10000 + FillColor[1] * 100 + FillColor[2], 10203);
    EXPECT_EQ(ItemText(dialog, 6206), "1");
    EXPECT_EQ(ItemText(dialog, 6192), "03");
    // A click between the swatches changes nothing but the hexadecimal texts.
    SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(FillColor[2], 3);
    DestroyWindow(dialog);
    OpPanelDialog = nullptr;
}

TEST(OperationDialogsTest, TheFourTemplatesLoad)
{
    for (const char* name : {"C1Dlg", "BrightDlg", "GammaDlg", "ColorDlg"}) {
        HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), name, nullptr,
                                         [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        ASSERT_NE(dialog, nullptr) << name;
        int trend = strcmp(name, "ColorDlg") ? 6034 : 6208;
        char text[16] = "";
        GetDlgItemTextA(dialog, trend, text, sizeof text);
        EXPECT_STREQ(text, "Trend") << name;
        DestroyWindow(dialog);
    }
}

}   // namespace
