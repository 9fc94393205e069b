// The resize and compositing operations as a user runs them in the program: chosen from the
// menu, set in their panels, run by Ctrl+E. SPercent with Replace and its undo; SPixel's X of
// 2 run as 4 and shown so in the panel; Enlarge, Reduce and Clip into new "NEW_n" views; a
// Tiler cell count the worker cut back and wrote into the panel, and a 3 x 2 contact sheet
// made by six runs; DOF taking each side from the sharper shot; the other operations of the
// group run and undone byte for byte. Captures of the sheet, of the clip in its view and of
// the Enlarge panel with a typed width are written for a look (kept with QV_KEEP_SHOTS).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "areas/selection.h"
#include "core/host.h"
#include "core/image.h"
#include "display/imagelist.h"
#include "display/outline.h"
#include "display/undo.h"
#include "opframework/opregistry.h"
#include "display/viewtable.h"
#include "imagefiles/loadcmds.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "display/displaysettings.h"
#include "ops/operationsettings.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/keyinput.h"
#include "tests/win/programrun.h"

namespace {

const int shift = 1 << HOSTKEY_SHIFT, ctrl = 1 << HOSTKEY_CTRL;

std::vector<std::string> Notes;   // message boxes the runs showed

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

// A numbered message's dialog, answered OK.
int RecordDialog(int kind)
{
    Notes.push_back("numbered message, kind " + std::to_string(kind));
    return IDOK;
}

using programrun::Pixels;

// The pixel's four bytes as 0xRRGGBBAA.
uint32_t PixelAt(ImageRecord* image, int32_t x, int32_t y)
{
    if (ImageLock(image)) return 0;
    const uint8_t* p = ImagePixel(image, x, y);
    uint32_t v = (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
    ImageUnlock(image);
    return v;
}

FixtureRgb Photo(int32_t x, int32_t y)
{
    return {(uint8_t)(20 + x + (x * y % 7)), (uint8_t)(40 + y), (uint8_t)(128 + ((x / 9 + y / 7) % 5) * 20 - 40)};
}

// Grain where `sharp` says, flat grey elsewhere: one shot in focus on one side.
int32_t GrainStep(int32_t x, int32_t y)
{
    return (x * 7 + y * 13) % 5;
}
FixtureRgb Focused(int32_t x, int32_t y, bool sharp)
{
    if (!sharp) return {128, 128, 128};
    uint8_t v = (uint8_t)(GrainStep(x, y) * 40 + 40);
    return {v, (uint8_t)(255 - v), v};
}

class ResizeProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvresize"));
    }
    // One start of the program serves the suite; each test works on images of its own.
    static void TearDownTestSuite()
    {
        if (OpPanelDialog) DestroyOpPanel();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        LogClose();
        programrun::EndSuite();
    }
    void TearDown() override
    {
        SourceImage = nullptr;
        WorkMethod = 1;
    }
    std::string InFolder(const std::string& name) const { return std::string(programrun::SettingsFolder()) + "\\" + name; }

    // The test's image from a PNG of the fixture, in a view that the keys go to; the program
    // is started on it when it is not running yet.
    ImageRecord* StartWith(const char* name, int32_t width, int32_t height, const FixturePixelFn& pixel)
    {
        ImageRecord* image = nullptr;
        if (!FrameWindow || !IsWindow(FrameWindow)) {
            std::string png = InFolder(name);
            if (!programrun::WritePngFixture(png, width, height, pixel)) return nullptr;
            if (programrun::Start("\"" + png + "\"") != 1) return nullptr;
            Host.KeyDown = programrun::FakeKeyDown;
            Host.MessageBox = RecordBox;
            Host.RunMessageDialog = RecordDialog;
            programrun::Pump();
            if (ViewCount != 1) return nullptr;
            image = ViewTable[0].Image;
        } else {
            image = Load(name, width, height, pixel);
        }
        Notes.clear();
        WorkMethod = 1;   // Draw First: with nothing selected the whole image is the selection
        ShowOpControls = 1;
        View = image ? ViewOf(image) : nullptr;
        return View ? image : nullptr;
    }
    // Another image loaded into a view of its own, as Load Image does.
    ImageRecord* Load(const char* name, int32_t width, int32_t height, const FixturePixelFn& pixel)
    {
        std::string png = InFolder(name);
        if (!programrun::WritePngFixture(png, width, height, pixel)) return nullptr;
        Host.KeyDown = programrun::FakeKeyDown;   // the writer put the platform's host back
        Host.MessageBox = RecordBox;
        Host.RunMessageDialog = RecordDialog;
        int32_t before = ImageCount;
        std::vector<char> result(png.begin(), png.end());
        result.resize(result.size() + 2, 0);   // a dialog's result ends with two nuls
        LoadChosenFiles(result.data());
        programrun::Pump();
        return ImageCount == before + 1 ? ImageList[before] : nullptr;
    }
    // The operation chosen from the menu; its panel open.
    void Choose(int32_t op)
    {
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)op, 0);
        programrun::Pump();
        ASSERT_EQ(CurrentOpId, op);
        ASSERT_NE(OpPanelDialog, nullptr);
    }
    // Ctrl+E (or another key) in the first view, made the active one first.
    void Key(WPARAM key, int held)
    {
        SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)View, 0);
        SendMessageA(View, WM_MOUSEACTIVATE, 0, 0);
        programrun::Pump();
        programrun::Key(View, key, held);
    }
    void Type(int id, const char* text)
    {
        SetDlgItemTextA(OpPanelDialog, id, text);
        SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(OpPanelDialog, id));
        programrun::Pump();
    }
    // Into the box as the keyboard types: the focus, its text selected, the characters, Tab.
    void TypeAndTab(int id, const char* text)
    {
        HWND edit = GetDlgItem(OpPanelDialog, id);
        SetFocus(edit);
        programrun::Pump();
        SendMessageA(edit, EM_SETSEL, 0, -1);
        for (const char* c = text; *c; c++) SendMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)*c, 1);
        PostMessageA(edit, WM_KEYDOWN, VK_TAB, 0);
        PostMessageA(edit, WM_KEYUP, VK_TAB, 0);
        programrun::Pump();
    }
    void Click(int id)
    {
        SendDlgItemMessageA(OpPanelDialog, id, BM_CLICK, 0, 0);
        programrun::Pump();
    }
    std::string Text(int id)
    {
        char text[64] = "";
        GetDlgItemTextA(OpPanelDialog, id, text, sizeof text);
        return text;
    }
    // The source chosen in the panel's combo box by its place in the image list.
    void ChooseSource(int32_t listIndex)
    {
        SendDlgItemMessageA(OpPanelDialog, 6500, CB_SETCURSEL, (WPARAM)listIndex, 0);
        SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(6500, CBN_SELCHANGE), (LPARAM)GetDlgItem(OpPanelDialog, 6500));
        programrun::Pump();
    }
    // The view of the image, or null.
    static HWND ViewOf(const ImageRecord* image)
    {
        for (int32_t i = 0; i < ViewCount; i++)
            if (ViewTable[i].Image == image) return (HWND)ViewTable[i].Window;
        return nullptr;
    }
    void Shot(const char* name, HWND window = nullptr)
    {
        programrun::Capture c = programrun::CaptureWindow(window ? window : FrameWindow);
        WriteBmpFixture(InFolder(name), c.Width, c.Height, [&c](int32_t x, int32_t y) { return c.At(x, y); });
    }
    HWND View = nullptr;
};

TEST_F(ResizeProgramTest, SPercentWithReplaceHalvesTheImageAndUndoBringsItBack)
{
    ImageRecord* image = StartWith("photo.png", 180, 120, Photo);
    ASSERT_NE(image, nullptr);
    const std::string original = Pixels(image);
    const int32_t images = ImageCount, views = ViewCount;
    SPercentInPlace = 0;
    Choose(3242);
    Click(1061);   // XY
    Click(1037);   // 50 %
    Click(1047);   // Replace Image
    EXPECT_EQ(ScalePercentPriority, 3);
    EXPECT_EQ(SPercentInPlace, 1);
    EXPECT_EQ(Text(10102), "50");
    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(image->Width, 90);
    EXPECT_EQ(image->Height, 60);
    EXPECT_EQ(ImageCount, images);
    EXPECT_EQ(ViewCount, views);
    EXPECT_EQ(ViewOf(image), View);
    // The next run on the smaller image takes a mask of its size.
    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(image->Width, 45);
    // Undo brings the old size and pixels back, byte for byte.
    Key('U', ctrl);
    Key('U', ctrl);
    EXPECT_EQ(image->Width, 180);
    EXPECT_EQ(image->Height, 120);
    EXPECT_EQ(Pixels(image), original);
    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(image->Width, 90);
    SPercentInPlace = 0;
    ScalePercentX = ScalePercentY = 100, ScalePercentPriority = 1;
}

TEST_F(ResizeProgramTest, SPixelRunsAnXOfTwoAsFourShowsItAndOpensTheResult)
{
    ImageRecord* image = StartWith("photo.png", 180, 120, Photo);
    ASSERT_NE(image, nullptr);
    const std::string original = Pixels(image);
    const int32_t images = ImageCount;
    SPixelInPlace = 0;
    Choose(3243);
    Click(1061);   // XY
    Type(10103, "50");
    ScalePixelX = 2;   // as a trend or a settings file may leave it
    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(ScalePixelX, 4);
    EXPECT_EQ(Text(10102), "4") << "the worker's value written into the panel";
    ASSERT_EQ(ImageCount, images + 1);
    ImageRecord* result = ImageList[images];
    EXPECT_EQ(result->Width, 4);
    EXPECT_EQ(result->Height, 50);
    EXPECT_EQ(strncmp(result->Name, "NEW_", 4), 0) << result->Name;
    EXPECT_NE(ViewOf(result), nullptr);
    EXPECT_EQ(result->Origin, image);
    // The action image is as it was, and nothing of the run is left to undo on it.
    EXPECT_EQ(image->Width, 180);
    EXPECT_EQ(Pixels(image), original);
    EXPECT_TRUE(!UndoStack || !UndoStack[0] || UndoStack[0]->Origin != image);
    ScalePixelX = ScalePixelY = 256, ScalePixelPriority = 1;
}

TEST_F(ResizeProgramTest, EnlargeReduceAndClipOpenNewViewsNamedInTurn)
{
    ImageRecord* image = StartWith("photo.png", 180, 120, Photo);
    ASSERT_NE(image, nullptr);
    const std::string original = Pixels(image);
    EnlPlace = RedPlace = 0, ClipReplaceImage = 0, ClipDisplay = 1, ClipAssignSource = 1;
    EnlargeConstantZoom = ReduceConstantZoom = 0;
    EnlargeXSize = EnlargeYSize = 200;
    ReduceXSize = ReduceYSize = 50;

    // Each run without Replace adds one image with a view; the numbers count up. The focus is
    // left in the Enlarge panel's percentage: choosing Reduce must not give its text to Reduce.
    const struct {
        int32_t Op, Width, Height;
    } runs[] = {{3173, 360, 240}, {3174, 90, 60}};
    int number = -1;
    for (const auto& r : runs) {
        SCOPED_TRACE(r.Op);
        if (OpPanelDialog) SetFocus(GetDlgItem(OpPanelDialog, 6013));
        Choose(r.Op);
        EXPECT_FALSE(IsDlgButtonChecked(OpPanelDialog, 6031)) << "Replace Image shown off";
        EXPECT_EQ(Text(6015), std::to_string(r.Width)) << "New Width";
        EXPECT_EQ(Text(6016), "180") << "Old Width";
        EXPECT_EQ(r.Op == 3173 ? EnlargeXSize : ReduceXSize, r.Op == 3173 ? 200 : 50);
        int32_t before = ImageCount;
        Key('E', ctrl);
        EXPECT_TRUE(Notes.empty()) << Notes[0];
        ASSERT_EQ(ImageCount, before + 1);
        ImageRecord* result = ImageList[before];
        EXPECT_EQ(result->Width, r.Width);
        EXPECT_EQ(result->Height, r.Height);
        EXPECT_NE(ViewOf(result), nullptr);
        int n = -1;
        ASSERT_EQ(sscanf(result->Name, "NEW_%d", &n), 1) << result->Name;
        if (number >= 0) {
            EXPECT_EQ(n, number + 1);
        }
        number = n;
        EXPECT_EQ(Pixels(image), original);
    }

    // Clip of a rectangle: a new image of the box with the mask as alpha, shown and made the source.
    Choose(3171);
    EXPECT_TRUE(IsDlgButtonChecked(OpPanelDialog, 6011));
    EXPECT_TRUE(IsDlgButtonChecked(OpPanelDialog, 6021));
    EXPECT_FALSE(IsDlgButtonChecked(OpPanelDialog, 6031));
    const int32_t keptMode = AreaToolMode;
    AreaToolMode = AREA_RECT;
    WindowBox[BOX_LEFT] = 40, WindowBox[BOX_TOP] = 30, WindowBox[BOX_RIGHT] = 119, WindowBox[BOX_BOTTOM] = 89;
    WindowCentre[0] = 80, WindowCentre[1] = 60;
    ASSERT_EQ(FinishAreaShape((HostWindow)View, ViewIndexFromWindow((HostWindow)View)), 0);
    int32_t before = ImageCount;
    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    ASSERT_EQ(ImageCount, before + 1);
    ImageRecord* clip = ImageList[before];
    int n = -1;
    ASSERT_EQ(sscanf(clip->Name, "NEW_%d", &n), 1) << clip->Name;
    EXPECT_EQ(n, number + 1);
    EXPECT_EQ(SourceImage, clip);
    EXPECT_EQ(clip->Origin, image);
    ASSERT_GE(clip->Width, 80);
    ASSERT_LE(clip->Width, 82);
    ASSERT_GE(clip->Height, 60);
    ASSERT_LE(clip->Height, 62);
    const int32_t left = clip->OriginX, top = clip->OriginY;
    for (int32_t y : {0, clip->Height / 2, clip->Height - 1})
        for (int32_t x : {0, clip->Width / 2, clip->Width - 1}) {
            uint32_t got = PixelAt(clip, x, y), was = PixelAt(image, left + x, top + y);
            EXPECT_EQ(got >> 8, was >> 8) << x << "," << y;   // the colours of the box
        }
    EXPECT_EQ(PixelAt(clip, clip->Width / 2, clip->Height / 2) & 0xFF, 255u) << "inside the selection opaque";
    EXPECT_EQ(Pixels(image), original);
    HWND clipView = ViewOf(clip);
    ASSERT_NE(clipView, nullptr);
    UpdateWindow(clipView);
    programrun::Pump();
    Shot("clip.bmp");
    printf("capture clip.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
    EnlPlace = RedPlace = 1;
    AreaToolMode = keptMode;
    SelectionFreeMasks();   // the next test starts with nothing selected
    SelectionReset();
}

// A New Width of 333 typed for a 160 x 120 picture is 208 %, which alone gives 332: the panel
// shown again still shows 333 (and 250 of 120, not 249), and 333 x 250 runs.
TEST_F(ResizeProgramTest, EnlargeKeepsATypedWidthAndHeightAndRunsThem)
{
    ImageRecord* image = StartWith("narrow.png", 160, 120, Photo);
    ASSERT_NE(image, nullptr);
    EnlPlace = 0, EnlargeConstantZoom = 0;
    Choose(3173);
    TypeAndTab(6016, "160");
    TypeAndTab(6026, "120");
    TypeAndTab(6015, "333");
    TypeAndTab(6025, "250");
    EXPECT_EQ(EnlargeXDim, 333);
    EXPECT_EQ(EnlargeYDim, 250);
    EXPECT_EQ(Text(6013), "208");
    EXPECT_EQ(Text(6023), "208");
    Choose(3155);
    Choose(3173);
    EXPECT_EQ(Text(6015), "333") << "New Width shown again";
    EXPECT_EQ(Text(6025), "250") << "New Height shown again";
    EXPECT_EQ(Text(6013), "208");
    const int32_t before = ImageCount;
    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    ASSERT_EQ(ImageCount, before + 1);
    EXPECT_EQ(ImageList[before]->Width, 333);
    EXPECT_EQ(ImageList[before]->Height, 250);
    // A percentage moved by its arrows moves the sizes with it.
    SendMessageA(OpPanelDialog, WM_VSCROLL, SB_LINEUP, (LPARAM)GetDlgItem(OpPanelDialog, 6012));
    programrun::Pump();
    EXPECT_NE(Text(6013), "208");
    EXPECT_EQ(Text(6015), std::to_string(EnlargeXSize * 160 / 100));
    EnlPlace = 1;
    EnlargeXDim = 640, EnlargeYDim = 480, EnlargeXSize = EnlargeYSize = 200;
}

// Keys and clicks as the user gives them: New Width 333 typed over what the panel proposes and
// left with Tab, then the Height% arrow clicked. The width stays 333 while the height follows
// its percentage, and 333 is what runs; the Width% arrow then moves the width.
TEST_F(ResizeProgramTest, ATypedWidthStaysWhileTheHeightPercentageMoves)
{
    ImageRecord* image = StartWith("typed.png", 160, 120, Photo);
    ASSERT_NE(image, nullptr);
    EnlPlace = 0, EnlargeConstantZoom = 0;
    EnlargeXSize = EnlargeYSize = 200;
    Choose(3173);
    TypeAndTab(6016, "160");
    TypeAndTab(6026, "120");
    auto runFor = [](DWORD ms) {
        for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
            programrun::Pump();
            Sleep(10);
        }
    };
    // The arrow half of a spin bar: its upper half raises the value.
    auto clickUpArrow = [&](int bar) {
        RECT r;
        GetWindowRect(GetDlgItem(OpPanelDialog, bar), &r);
        ClickScreen({(r.left + r.right) / 2, r.top + (r.bottom - r.top) / 4});
        runFor(300);
    };
    ClickMiddle(GetDlgItem(OpPanelDialog, 6015));
    runFor(300);
    Keys({VK_END, VK_BACK, VK_BACK, VK_BACK, VK_BACK, VK_BACK, '3', '3', '3', VK_TAB});
    runFor(300);
    ASSERT_EQ(Text(6015), "333");
    EXPECT_EQ(EnlargeXDim, 333);
    EXPECT_EQ(Text(6013), "208");

    const int32_t heightPercent = EnlargeYSize + 1, height = heightPercent * 120 / 100;
    clickUpArrow(6022);
    ASSERT_EQ(EnlargeYSize, heightPercent) << "the Height% arrow was not clicked";
    EXPECT_EQ(Text(6023), std::to_string(heightPercent));
    EXPECT_EQ(Text(6025), std::to_string(height));
    EXPECT_EQ(Text(6015), "333") << "New Width typed, then lost to the other percentage";
    Shot("enlarge-typed.bmp", OpPanelDialog);
    printf("capture enlarge-typed.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
    const int32_t before = ImageCount;
    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    ASSERT_EQ(ImageCount, before + 1);
    EXPECT_EQ(ImageList[before]->Width, 333);
    EXPECT_EQ(ImageList[before]->Height, height);

    clickUpArrow(6012);
    EXPECT_EQ(Text(6013), "209");
    EXPECT_EQ(Text(6015), "334");
    EXPECT_EQ(Text(6025), std::to_string(height));
    EnlPlace = 1;
    EnlargeXDim = 640, EnlargeYDim = 480, EnlargeXSize = EnlargeYSize = 200;
}

TEST_F(ResizeProgramTest, TilerCutsTheCountsBackAndSixRunsMakeAContactSheet)
{
    ImageRecord* sheet = StartWith("sheet.png", 360, 240, [](int32_t, int32_t) { return FixtureRgb{255, 255, 255}; });
    ASSERT_NE(sheet, nullptr);
    const std::string white = Pixels(sheet);
    // Three sources, each a shaded colour of its own.
    const FixtureRgb base[3] = {{200, 40, 40}, {40, 160, 60}, {50, 70, 210}};
    ImageRecord* sources[3];
    for (int s = 0; s < 3; s++) {
        FixtureRgb c = base[s];
        sources[s] = Load(("source" + std::to_string(s) + ".png").c_str(), 160, 120, [c](int32_t x, int32_t y) {
            int32_t d = ((x / 20 + y / 20) % 2) * 30;
            return FixtureRgb{(uint8_t)(c.R - d / 2), (uint8_t)(c.G - d / 2), (uint8_t)(c.B - d / 2)};
        });
        ASSERT_NE(sources[s], nullptr) << s;
    }
    Choose(3236);
    Click(1059);   // XY: the source fills the cell
    EXPECT_EQ(TilerPriority, 1);
    ChooseSource(ImageListIndexOf(sources[0]));

    // More cells than the image can hold: the worker cuts N back and the panel shows it.
    Type(10102, "500");
    EXPECT_EQ(TilerCellsX, 500);
    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(TilerCellsX, 180);
    EXPECT_EQ(Text(10102), "180");
    Key('U', ctrl);
    EXPECT_EQ(Pixels(sheet), white);

    // Six runs, one a cell, the sources in turn.
    Type(10102, "3");
    Type(10103, "2");
    for (int cell = 0; cell < 6; cell++) {
        const int column = cell % 3 + 1, row = cell / 3 + 1;
        Type(10106, std::to_string(column).c_str());
        Type(10107, std::to_string(row).c_str());
        const int s = (cell + cell / 3) % 3;   // the second row starts with the second colour
        ChooseSource(ImageListIndexOf(sources[s]));
        ASSERT_EQ(SourceImage, sources[s]);
        Key('E', ctrl);
        EXPECT_TRUE(Notes.empty()) << Notes[0];
    }
    // Each 120 x 120 cell holds its source stretched over it: the centre square of the
    // source's checks and its colour; the margins of the image are white.
    for (int cell = 0; cell < 6; cell++) {
        const int32_t x0 = (cell % 3) * 120, y0 = (cell / 3) * 120;
        const FixtureRgb c = base[(cell + cell / 3) % 3];
        uint32_t corner = PixelAt(sheet, x0 + 2, y0 + 2);
        EXPECT_EQ(corner >> 8, (uint32_t)c.R << 16 | (uint32_t)c.G << 8 | c.B) << cell;
    }
    // One undo takes the last cell back to white; the others stay.
    Key('U', ctrl);
    EXPECT_EQ(PixelAt(sheet, 242, 122), 0xFFFFFFFFu);
    EXPECT_NE(PixelAt(sheet, 122, 122), 0xFFFFFFFFu);
    Key('U', shift | ctrl);
    EXPECT_NE(PixelAt(sheet, 242, 122), 0xFFFFFFFFu);
    SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)View, 0);
    InvalidateRect(View, nullptr, TRUE);
    UpdateWindow(View);
    programrun::Pump();
    Shot("tiler.bmp");
    printf("capture tiler.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
    TilerCellsX = TilerCellsY = TilerCellX = TilerCellY = 1, TilerPriority = 0;
}

// The other operations of the group as a user runs them: chosen from the menu, a second image
// chosen as the source where they take one, Ctrl+E, then Ctrl+U back to the image's own size
// and pixels byte for byte. Extend and Clip replace the image.
TEST_F(ResizeProgramTest, TheOtherOperationsRunByCtrlEAndUndoByteForByte)
{
    ImageRecord* image = StartWith("photo.png", 180, 120, Photo);
    ASSERT_NE(image, nullptr);
    ImageRecord* second = Load("second.png", 180, 120, [](int32_t x, int32_t y) {
        const uint8_t v = (uint8_t)((x * 31 + y * 17) % 7 * 36);
        return FixtureRgb{v, (uint8_t)(255 - v), (uint8_t)(x + y)};
    });
    ASSERT_NE(second, nullptr);
    const std::string original = Pixels(image);
    const int32_t keptMode = AreaToolMode;
    ExtendReplace = 1, ExtendReplicate = 0, ExtendDirection = 2, ExtendAmount = 20;
    ClipReplaceImage = 1;
    const struct {
        int32_t Op;
        const char* Name;
        int Source;   // takes the second image as its source
        int32_t Width, Height;
    } cases[] = {
        {3172, "Merge", 1, 180, 120},    {3177, "Key In", 1, 180, 120},      {3175, "Place", 1, 180, 120},
        {3163, "Add Images", 1, 180, 120}, {3202, "Multiply", 1, 180, 120}, {3164, "Subtract", 1, 180, 120},
        {3165, "Combine", 1, 180, 120},  {3158, "Apply Canvas", 1, 180, 120}, {3719, "Add Texture", 1, 180, 120},
        {3214, "Extend", 0, 180, 140},   {3171, "Clip", 0, 80, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Choose(c.Op);
        if (c.Source) {
            ChooseSource(ImageListIndexOf(second));
            ASSERT_EQ(SourceImage, second);
        }
        if (c.Op == 3214) AreaToolMode = AREA_ENTIRE;
        if (c.Op == 3171) {
            AreaToolMode = AREA_RECT;
            WindowBox[BOX_LEFT] = 40, WindowBox[BOX_TOP] = 30, WindowBox[BOX_RIGHT] = 119, WindowBox[BOX_BOTTOM] = 89;
            WindowCentre[0] = 80, WindowCentre[1] = 60;
            ASSERT_EQ(FinishAreaShape((HostWindow)View, ViewIndexFromWindow((HostWindow)View)), 0);
        }
        Key('E', ctrl);
        EXPECT_TRUE(Notes.empty()) << Notes[0];
        EXPECT_EQ(ViewOf(image), View);
        if (c.Op == 3171) {
            // The box as the window gives it: a pixel more or less on each side.
            EXPECT_GE(image->Width, c.Width);
            EXPECT_LE(image->Width, c.Width + 2);
            EXPECT_GE(image->Height, c.Height);
            EXPECT_LE(image->Height, c.Height + 2);
        } else {
            EXPECT_EQ(image->Width, c.Width);
            EXPECT_EQ(image->Height, c.Height);
        }
        if (image->Width == 180 && image->Height == 120) {
            EXPECT_NE(Pixels(image), original);
        }
        Key('U', ctrl);
        EXPECT_EQ(image->Width, 180);
        EXPECT_EQ(image->Height, 120);
        EXPECT_EQ(Pixels(image), original);
        AreaToolMode = keptMode;
        SelectionFreeMasks();
        SelectionReset();
        Notes.clear();
    }
    ClipReplaceImage = 0;
}

TEST_F(ResizeProgramTest, DofTakesEachSideFromTheSharperShotAndUndoes)
{
    const int32_t w = 160, h = 100;
    ImageRecord* image = StartWith("left.png", w, h, [w](int32_t x, int32_t y) { return Focused(x, y, x < w / 2); });
    ASSERT_NE(image, nullptr);
    const std::string original = Pixels(image);
    ImageRecord* source = Load("right.png", w, h, [w](int32_t x, int32_t y) { return Focused(x, y, x >= w / 2); });
    ASSERT_NE(source, nullptr);
    const std::string sourcePixels = Pixels(source);
    Choose(3254);
    ChooseSource(ImageListIndexOf(source));
    EXPECT_EQ(SourceImage, source);
    Type(10102, "5");
    EXPECT_EQ(DofAperture, 11);
    EXPECT_EQ(Text(10102), "11");
    Type(10102, "30");
    Key('E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    // Away from the seam each side comes from the shot that is sharp there: the darkest and
    // lightest grains, which differ most from their neighbourhood, are checked.
    for (int32_t y : {10, 50, 90})
        for (int32_t x = 8; x < w - 8; x++) {
            if ((x > w / 2 - 8 && x < w / 2 + 8) || (GrainStep(x, y) != 0 && GrainStep(x, y) != 4)) continue;
            FixtureRgb want = Focused(x, y, true);
            uint32_t got = PixelAt(image, x, y);
            EXPECT_EQ(got >> 8, (uint32_t)want.R << 16 | (uint32_t)want.G << 8 | want.B) << x << "," << y;
        }
    EXPECT_EQ(Pixels(source), sourcePixels) << "the source gets its pixels back";
    Key('U', ctrl);
    EXPECT_EQ(Pixels(image), original);
    DofAperture = 20;
}

}   // namespace
