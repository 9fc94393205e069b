// Stroke as a user runs it in the program: chosen from the menu, its brush picked in the panel's
// combo, the panel showing the flip rows and disabling what does not apply, a shadowed round
// brush stroked round an elliptic selection by Ctrl+E, and Ctrl+U bringing the image back. A
// capture of the stroke is written for a look (kept with QV_KEEP_SHOTS).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/selection.h"
#include "core/host.h"
#include "core/image.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "imagefiles/loadcmds.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/stroke.h"
#include "shell/settings.h"
#include "shell/win/neighbours.h"
#include "shell/win/shellwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programrun.h"

namespace {

const int ctrl = 1 << HOSTKEY_CTRL_ASYNC;

std::vector<std::string> Notes;

int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

int RecordDialog(int kind)
{
    Notes.push_back("numbered message, kind " + std::to_string(kind));
    return IDOK;
}

FixtureRgb Sky(int32_t x, int32_t y)
{
    return {(uint8_t)(150 + x / 4), (uint8_t)(190 + y / 4), 235};
}

FixtureRgb Orange(int32_t, int32_t)
{
    return {240, 120, 20};
}

std::string InFolder(const std::string& name)
{
    return std::string(programrun::SettingsFolder()) + "\\" + name;
}

HWND ViewOf(const ImageRecord* image)
{
    for (int32_t i = 0; i < ViewCount; i++)
        if (ViewTable[i].Image == image) return (HWND)ViewTable[i].Window;
    return nullptr;
}

void Hosts()
{
    Host.KeyDown = programrun::FakeKeyDown;
    Host.MessageBox = RecordBox;
    Host.RunMessageDialog = RecordDialog;
}

void Click(int id)
{
    SendDlgItemMessageA(OpPanelDialog, id, BM_CLICK, 0, 0);
    programrun::Pump();
}

void Type(int id, const char* text)
{
    SetDlgItemTextA(OpPanelDialog, id, text);
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(OpPanelDialog, id));
    programrun::Pump();
}

void Choose(int combo, int index)
{
    SendDlgItemMessageA(OpPanelDialog, combo, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), (LPARAM)GetDlgItem(OpPanelDialog, combo));
    programrun::Pump();
}

std::string Text(int id)
{
    char text[64] = "";
    GetDlgItemTextA(OpPanelDialog, id, text, sizeof text);
    return text;
}

bool Enabled(int id)
{
    HWND item = GetDlgItem(OpPanelDialog, id);
    return item && IsWindowEnabled(item);
}

bool Checked(int id)
{
    return IsDlgButtonChecked(OpPanelDialog, id) == BST_CHECKED;
}

// The brush's alpha: a soft-edged disc.
void RoundAlpha(ImageRecord* brush)
{
    ASSERT_EQ(ImageLock(brush), 0);
    const int32_t r = brush->Width / 2;
    for (int32_t y = 0; y < brush->Height; y++)
        for (int32_t x = 0; x < brush->Width; x++) {
            int32_t dx = x - r, dy = y - r, d2 = dx * dx + dy * dy;
            ImagePixel(brush, x, y)[3] = (uint8_t)(d2 <= (r - 2) * (r - 2) ? 255 : d2 <= r * r ? 120 : 0);
        }
    brush->HasAlpha = 1;
    ImageUnlock(brush);
}

// An elliptic selection of the box, as the ellipse tool leaves it.
void SelectEllipse(ImageRecord* image, int32_t l, int32_t t, int32_t r, int32_t b)
{
    ASSERT_EQ(EnsureSelectionMask(image->Width, image->Height), 0);
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0, ax = (r - l) / 2.0, ay = (b - t) / 2.0;
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            double u = (x - cx) / ax, v = (y - cy) / ay;
            SelectionMask[y * image->Width + x] = u * u + v * v <= 1.0 ? 255 : 0;
        }
    ReleaseSelectionMask();
    AreaToolMode = AREA_ELLIPSE;
    SelectionBox[0] = l, SelectionBox[1] = t, SelectionBox[2] = r, SelectionBox[3] = b;
}

TEST(StrokeProgramTest, AShadowedBrushStrokedRoundAnEllipseAndUndone)
{
    ASSERT_TRUE(programrun::StartSuite("qvstroke"));
    const std::string png = InFolder("sky.png"), brushPng = InFolder("brush.png");
    ASSERT_TRUE(programrun::WritePngFixture(png, 240, 160, Sky));
    ASSERT_TRUE(programrun::WritePngFixture(brushPng, 17, 17, Orange));
    ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
    Hosts();
    programrun::Pump();
    ASSERT_EQ(ViewCount, 1);
    ImageRecord* image = ViewTable[0].Image;
    HWND view = ViewOf(image);
    std::vector<char> files(brushPng.begin(), brushPng.end());
    files.resize(files.size() + 2, 0);
    LoadChosenFiles(files.data());
    programrun::Pump();
    Hosts();
    ASSERT_EQ(ImageCount, 2);
    ImageRecord* brush = ImageList[1];
    RoundAlpha(brush);
    const std::string original = programrun::Pixels(image);

    // The panel: the brush from its combo, the flip rows as the worker reads them, and the
    // controls that do not apply disabled and empty.
    StrokeFlipMode = 0x10, StrokeRoughness = 0, StrokeColorMode = 0, StrokeImageBarrel = 0;
    ShowOpControls = 1;
    SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)3801, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3801);
    ASSERT_NE(OpPanelDialog, nullptr);
    Choose(1081, 1);
    EXPECT_EQ(BrushImage, brush);
    EXPECT_TRUE(Checked(1086));
    EXPECT_TRUE(Checked(1090));
    EXPECT_FALSE(Checked(1091));
    Click(1091);   // "V": always flip vertically
    EXPECT_EQ(StrokeFlipMode, 0x20);
    EXPECT_TRUE(Checked(1091));
    Click(1090);
    EXPECT_EQ(StrokeFlipMode, 0x10);
    EXPECT_FALSE(Enabled(1049)) << "Pour needs a layered brush";
    EXPECT_FALSE(Enabled(1069)) << "Hue Lock only adds colours";
    EXPECT_FALSE(Enabled(10104));
    EXPECT_EQ(Text(10104), "") << "a disabled seed shows no text";
    Type(10105, "3");
    EXPECT_EQ(StrokeRoughness, 3);
    EXPECT_TRUE(Enabled(10104));
    EXPECT_EQ(Text(10104), std::to_string(StrokeDisplacementSeed));
    Choose(1050, 1);   // "Add Colors"
    EXPECT_EQ(StrokeColorMode, 1);
    EXPECT_TRUE(Enabled(1069));
    Choose(1050, 0);
    Type(10105, "0");

    // A shadowed stroke round the ellipse by Ctrl+E; the middle is left alone.
    Click(1093);
    EXPECT_EQ(StrokeShadow, 1);
    Type(10102, "6");
    Type(10114, "5");
    Type(10113, "5");
    EXPECT_EQ(StrokeShadowOffsetX, 5);
    SelectEllipse(image, 40, 30, 200, 130);
    SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)view, 0);
    SendMessageA(view, WM_MOUSEACTIVATE, 0, 0);
    programrun::Pump();
    programrun::Key(view, 'E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    const std::string stroked = programrun::Pixels(image);
    EXPECT_NE(stroked.compare(0, std::string::npos, original), 0);
    auto same = [&](int32_t x, int32_t y) { return stroked.compare((size_t)(y * 240 + x) * 4, 3, original, (size_t)(y * 240 + x) * 4, 3) == 0; };
    EXPECT_FALSE(same(200, 80)) << "the right end of the ellipse is painted";
    EXPECT_FALSE(same(120, 30)) << "and its top";
    EXPECT_TRUE(same(120, 80)) << "the middle is not";
    programrun::Capture c = programrun::CaptureWindow(FrameWindow);
    WriteBmpFixture(InFolder("stroke-ellipse.bmp"), c.Width, c.Height, [&c](int32_t x, int32_t y) { return c.At(x, y); });

    programrun::Key(view, 'U', ctrl);
    EXPECT_TRUE(programrun::Pixels(image) == original) << "undo brings every byte back";
    StrokeShadow = 0, StrokeInterval = 1, StrokeShadowOffsetX = StrokeShadowOffsetY = 4;
    if (OpPanelDialog) DestroyOpPanel();
    if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
    programrun::EndSuite();
}

}  // namespace
