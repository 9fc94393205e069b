// Stroke as a user runs it in the program: chosen from the menu, its brush picked in the panel's
// combo, the panel showing the flip rows and disabling what does not apply, a shadowed round
// brush stroked round an elliptic selection by Ctrl+E, and Ctrl+U bringing the image back.
// Transition the same way: its source picked in the panel, a control file of growing, turning
// squares at time 0.5, Ctrl+E and Ctrl+U; and a control file asking for more repeats than one
// run draws, refused at once in a box that says why. Captures are written for a look (kept
// with QV_KEEP_SHOTS).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "areas/selection.h"
#include "core/host.h"
#include "core/image.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "imagefiles/loadcmds.h"
#include "opframework/applydrivers.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/stroke.h"
#include "ops/geometry/transitiontime.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/programrun.h"

namespace {

// HOSTKEY_CTRL is a bit position, so it is shifted into the modifier mask that programrun::Key
// takes.
const int ctrl = 1 << HOSTKEY_CTRL;

// Messages caught by the two recording hooks below. A run that should go through without complaint
// is checked by this list being empty.
std::vector<std::string> Notes;

// Answers IDOK at once instead of opening a modal box, which would hold up the test with nobody
// there to close it.
int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

// The same for messages chosen by number: only the kind is known here, so the kind is what gets
// noted.
int RecordDialog(int kind)
{
    Notes.push_back("numbered message, kind " + std::to_string(kind));
    return IDOK;
}

// Over 240 x 160 pixels red runs from 150 to 209 and green from 190 to 229, so neither cast wraps.
// Blue stays 235 throughout, which the transition test uses to tell this picture from its source.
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

// Gives the first view showing the image, or null if no view shows it.
HWND ViewOf(const ImageRecord* image)
{
    for (int32_t i = 0; i < ViewCount; i++)
        if (ViewTable[i].Image == image) return (HWND)ViewTable[i].Window;
    return nullptr;
}

// Called after programrun::Start, so that the recording hooks replace what the program has put in
// Host by then. A test that wants the real box must save Host.MessageBox first.
void Hosts()
{
    Host.KeyDown = programrun::FakeKeyDown;
    Host.MessageBox = RecordBox;
    Host.RunMessageDialog = RecordDialog;
}

// BM_CLICK makes the button notify the dialog as a mouse click would; pumping then lets posted
// messages run before the caller checks anything.
void Click(int id)
{
    SendDlgItemMessageA(OpPanelDialog, id, BM_CLICK, 0, 0);
    programrun::Pump();
}

// Setting the text does not move the focus, so the EN_KILLFOCUS that follows a user's typing is
// sent by hand, with the id in the low word and the notification in the high word.
void Type(int id, const char* text)
{
    SetDlgItemTextA(OpPanelDialog, id, text);
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(OpPanelDialog, id));
    programrun::Pump();
}

// CB_SETCURSEL changes the selection without notifying the parent, so without the CBN_SELCHANGE
// sent here the panel would not learn of the choice. The index counts from 0.
void Choose(int combo, int index)
{
    SendDlgItemMessageA(OpPanelDialog, combo, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), (LPARAM)GetDlgItem(OpPanelDialog, combo));
    programrun::Pump();
}

// Reads at most 63 characters, enough for the short numbers checked here.
std::string Text(int id)
{
    char text[64] = "";
    GetDlgItemTextA(OpPanelDialog, id, text, sizeof text);
    return text;
}

// A control that is not on the panel counts as disabled.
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
    // A failed ASSERT in a helper returns from the helper only; the calling test is marked failed
    // but runs on.
    ASSERT_EQ(ImageLock(brush), 0);
    const int32_t r = brush->Width / 2;
    for (int32_t y = 0; y < brush->Height; y++)
        for (int32_t x = 0; x < brush->Width; x++) {
            int32_t dx = x - r, dy = y - r, d2 = dx * dx + dy * dy;
            // For the 17 x 17 brush r is 8 and the centre is pixel (8, 8). Pixel (8, 2) has d2 =
            // 36 and is opaque, (8, 1) has 49 and gets 120, (8, 0) has 64 and still gets 120, and
            // the corner (0, 0) has 128 and is clear.
            ImagePixel(brush, x, y)[3] = (uint8_t)(d2 <= (r - 2) * (r - 2) ? 255 : d2 <= r * r ? 120 : 0);
        }
    brush->HasAlpha = 1;
    ImageUnlock(brush);
}

// An elliptic selection of the box, as the ellipse tool leaves it.
void SelectEllipse(ImageRecord* image, int32_t l, int32_t t, int32_t r, int32_t b)
{
    ASSERT_EQ(EnsureSelectionMask(image->Width, image->Height), 0);
    // The box 40, 30, 200, 130 gives centre (120, 80) and half axes 80 and 50. Both half axes are
    // divisors below, so r must be greater than l and b greater than t.
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0, ax = (r - l) / 2.0, ay = (b - t) / 2.0;
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            double u = (x - cx) / ax, v = (y - cy) / ay;
            // One byte for each pixel, rows unpadded. The test includes the rim: pixel (200, 80)
            // has u = 1 and v = 0, so it is selected.
            SelectionMask[y * image->Width + x] = u * u + v * v <= 1.0 ? 255 : 0;
        }
    // The mask is written only between EnsureSelectionMask and this call; the other tests keep the
    // same pairing.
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
    // The list is made of zero-terminated paths closed by an empty one, so a single path needs two
    // zeros: one to end it and one to end the list.
    std::vector<char> files(brushPng.begin(), brushPng.end());
    files.resize(files.size() + 2, 0);
    LoadChosenFiles(files.data());
    programrun::Pump();
    Hosts();
    ASSERT_EQ(ImageCount, 2);
    ImageRecord* brush = ImageList[1];
    RoundAlpha(brush);
    // Taken once loading is over and before any run, as the reference for both the painted pixels
    // and the undo.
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
    // The two buttons exclude each other: the click must replace 0x10 with 0x20, not add to it and
    // give 0x30. The next click goes back the same way.
    EXPECT_EQ(StrokeFlipMode, 0x20);
    EXPECT_TRUE(Checked(1091));
    Click(1090);
    EXPECT_EQ(StrokeFlipMode, 0x10);
    EXPECT_FALSE(Enabled(1049)) << "Pour needs a layered brush";
    EXPECT_FALSE(Enabled(1069)) << "Hue Lock only adds colours";
    EXPECT_FALSE(Enabled(10104));
    EXPECT_EQ(Text(10104), "") << "a disabled seed shows no text";
    // The seed follows the roughness: at 0 its field is disabled and blank, and a roughness of 3
    // enables it and shows the stored seed again.
    Type(10105, "3");
    EXPECT_EQ(StrokeRoughness, 3);
    EXPECT_TRUE(Enabled(10104));
    EXPECT_EQ(Text(10104), std::to_string(StrokeDisplacementSeed));
    Choose(1050, 1);   // "Add Colors"
    EXPECT_EQ(StrokeColorMode, 1);
    EXPECT_TRUE(Enabled(1069));
    EXPECT_FALSE(Enabled(1047));
    EXPECT_FALSE(Enabled(1067));

    // Palette colours: Wrap chooses between cycling through the palette and holding its last
    // colour, which only stepped colours do, so Smooth takes it away and gives it back.
    StrokePaletteSmooth = 0, StrokePaletteWrap = 1;
    Choose(1050, 2);   // "Palette Colors"
    EXPECT_EQ(StrokeColorMode, 2);
    EXPECT_FALSE(Enabled(1069));
    EXPECT_TRUE(Enabled(1034));
    EXPECT_TRUE(Enabled(1047));
    EXPECT_FALSE(Checked(1047));
    EXPECT_TRUE(Enabled(1067)) << "Wrap applies to stepped colours";
    EXPECT_TRUE(Checked(1067));
    Click(1067);
    EXPECT_EQ(StrokePaletteWrap, 0);
    Click(1047);
    EXPECT_EQ(StrokePaletteSmooth, 1);
    EXPECT_FALSE(Enabled(1067)) << "Smooth takes Wrap away";
    EXPECT_FALSE(Checked(1067));
    Click(1047);
    EXPECT_EQ(StrokePaletteSmooth, 0);
    EXPECT_TRUE(Enabled(1067));
    Choose(1050, 0);
    EXPECT_FALSE(Enabled(1047));
    EXPECT_FALSE(Enabled(1067));
    // Roughness goes back to 0 so that the outline is not displaced and the fixed pixels probed
    // below can be relied on.
    Type(10105, "0");

    // A shadowed stroke round the ellipse by Ctrl+E; the middle is left alone.
    Click(1093);
    EXPECT_EQ(StrokeShadow, 1);
    Type(10102, "6");
    Type(10114, "5");
    Type(10113, "5");
    EXPECT_EQ(StrokeShadowOffsetX, 5);
    SelectEllipse(image, 40, 30, 200, 130);
    // The brush was loaded after the picture, so the picture's view is made the active MDI child
    // and told of a mouse activation before Ctrl+E is sent to it.
    SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)view, 0);
    SendMessageA(view, WM_MOUSEACTIVATE, 0, 0);
    programrun::Pump();
    programrun::Key(view, 'E', ctrl);
    // The message is streamed only when the check fails, so Notes[0] is not evaluated on an empty
    // list.
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    const std::string stroked = programrun::Pixels(image);
    EXPECT_NE(stroked.compare(0, std::string::npos, original), 0);
    // Compares three colour bytes and leaves out the fourth. Pixel (200, 80) starts at (80 * 240 +
    // 200) * 4 = 77600.
    auto same = [&](int32_t x, int32_t y) { return stroked.compare((size_t)(y * 240 + x) * 4, 3, original, (size_t)(y * 240 + x) * 4, 3) == 0; };
    EXPECT_FALSE(same(200, 80)) << "the right end of the ellipse is painted";
    EXPECT_FALSE(same(120, 30)) << "and its top";
    // The centre lies 50 pixels from the nearest point of the outline, well beyond the reach of a
    // 17-pixel brush and a shadow offset by 5.
    EXPECT_TRUE(same(120, 80)) << "the middle is not";
    programrun::Capture c = programrun::CaptureWindow(FrameWindow);
    WriteBmpFixture(InFolder("stroke-ellipse.bmp"), c.Width, c.Height, [&c](int32_t x, int32_t y) { return c.At(x, y); });

    programrun::Key(view, 'U', ctrl);
    // Compared inside EXPECT_TRUE so that a failure prints the sentence and not two whole images
    // of raw bytes.
    EXPECT_TRUE(programrun::Pixels(image) == original) << "undo brings every byte back";
    // These settings are globals that outlive the test, so they are put back for whatever runs
    // next in the process.
    StrokeShadow = 0, StrokeInterval = 1, StrokeShadowOffsetX = StrokeShadowOffsetY = 4;
    if (OpPanelDialog) DestroyOpPanel();
    if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
    programrun::EndSuite();
}

// Diagonal bands, 12 pixels wide along a row: (0, 0) is yellow and (12, 0) is red. Both have blue
// 60, so a blend of the two keeps that value.
FixtureRgb Stripes(int32_t x, int32_t y)
{
    return ((x + y) / 12) % 2 ? FixtureRgb{200, 40, 60} : FixtureRgb{250, 220, 60};
}

TEST(TransitionProgramTest, GrowingSquaresAtHalfTimeRevealTheSourceAndUndo)
{
    ASSERT_TRUE(programrun::StartSuite("qvtransition"));
    const std::string png = InFolder("sky.png"), sourcePng = InFolder("stripes.png"), tcf = InFolder("squares.tcf");
    ASSERT_TRUE(programrun::WritePngFixture(png, 240, 160, Sky));
    ASSERT_TRUE(programrun::WritePngFixture(sourcePng, 240, 160, Stripes));
    // Four by three squares, a quarter of the box wide at time 1 and turning a quarter turn.
    FILE* f = fopen(tcf.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("xscales 0 0.25\r\nyscales 0 0.25\r\nrepeats 4 3\r\ninitxy 0.125 0.1667\r\noffsets 0.25 0.3333\r\n"
          "rotate 0 90\r\nline -0.5 -0.5 0.5 -0.5\r\nline 0.5 -0.5 0.5 0.5\r\nline 0.5 0.5 -0.5 0.5\r\n"
          "line -0.5 0.5 -0.5 -0.5\r\n",
          f);
    fclose(f);
    ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
    Hosts();
    programrun::Pump();
    ASSERT_EQ(ViewCount, 1);
    ImageRecord* image = ViewTable[0].Image;
    HWND view = ViewOf(image);
    std::vector<char> files(sourcePng.begin(), sourcePng.end());
    files.resize(files.size() + 2, 0);
    LoadChosenFiles(files.data());
    programrun::Pump();
    Hosts();
    ASSERT_EQ(ImageCount, 2);
    ImageRecord* source = ImageList[1];
    const std::string original = programrun::Pixels(image), stripes = programrun::Pixels(source);

    ShowOpControls = 1;
    TransitionFolder[0] = 0, TransitionFileName[0] = 0, TransitionPriority = 2, ScaleToTransition = 0;
    SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)3231, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3231);
    ASSERT_NE(OpPanelDialog, nullptr);
    Choose(6500, 1);
    EXPECT_EQ(SourceImage, source);
    SetDlgItemTextA(OpPanelDialog, 10102, tcf.c_str());
    // The notification is sent directly, so the name must have reached TransitionFileName by the
    // next line, without pumping.
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(10102, EN_CHANGE), (LPARAM)GetDlgItem(OpPanelDialog, 10102));
    EXPECT_EQ(std::string(TransitionFileName), tcf);
    SetDlgItemTextA(OpPanelDialog, 10103, "0.5");
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(10103, EN_CHANGE), (LPARAM)GetDlgItem(OpPanelDialog, 10103));
    Type(10103, "0.5");
    // 0.5 is exact in binary, so an exact comparison with a float is sound.
    EXPECT_EQ(TransitionTime, 0.5f);

    ASSERT_EQ(EnsureSelectionMask(240, 160), 0);
    memset(SelectionMask, 255, (size_t)240 * 160);
    ReleaseSelectionMask();
    AreaToolMode = AREA_RECT;
    // Right and bottom are the last pixels inside the box, hence 239 and 159 for a 240 x 160
    // image.
    SelectionBox[0] = 0, SelectionBox[1] = 0, SelectionBox[2] = 239, SelectionBox[3] = 159;
    SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)view, 0);
    SendMessageA(view, WM_MOUSEACTIVATE, 0, 0);
    programrun::Pump();
    programrun::Key(view, 'E', ctrl);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    const std::string revealed = programrun::Pixels(image);
    auto at = [](const std::string& p, int32_t x, int32_t y) { return p.substr((size_t)(y * 240 + x) * 4, 3); };
    // Square (c, r) is centred on (0.125 + 0.25 c, 0.1667 + 0.3333 r) of the box, 0.125 of it
    // wide. The source is resampled to the box, so its stripes' edges blend: blue tells the
    // stripes (60) from the sky (235).
    for (int32_t r = 0; r < 3; r++)
        for (int32_t c = 0; c < 4; c++) {
            // Centres run from x = 29 to 209 and from y = 26 to 132, so x + 28 reaches 237 at most
            // and stays in the row.
            const int32_t x = (int32_t)((0.125 + 0.25 * c) * 239), y = (int32_t)((0.1667 + 0.3333 * r) * 159);
            EXPECT_EQ((uint8_t)at(revealed, x, y)[2], 60) << "square " << c << ", " << r << " shows the source";
            // Centres are about 60 pixels apart. A square some 30 pixels wide, turned by 45
            // degrees, reaches about 21 pixels from its centre, so 28 pixels to the right falls in
            // the gap.
            EXPECT_EQ(at(revealed, x + 28, y), at(original, x + 28, y)) << "between squares " << c << ", " << r;
        }
    EXPECT_EQ(at(revealed, 0, 0), at(original, 0, 0));
    EXPECT_EQ(at(revealed, 239, 159), at(original, 239, 159));
    EXPECT_EQ(stripes.size(), original.size());
    programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
    WriteBmpFixture(InFolder("transition-half.bmp"), shot.Width, shot.Height,
                    [&shot](int32_t x, int32_t y) { return shot.At(x, y); });

    programrun::Key(view, 'U', ctrl);
    EXPECT_TRUE(programrun::Pixels(image) == original) << "undo brings every byte back";
    // SourceImage points at a loaded image, so it is cleared before the windows are taken down and
    // does not carry over to another test.
    TransitionFileName[0] = 0, SourceImage = nullptr;
    if (OpPanelDialog) DestroyOpPanel();
    if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
    programrun::EndSuite();
}

// Squares stepped too little to leave their first pixel, two thousand million across and down:
// the run is refused before any is drawn, in the shell's box naming the counts, the limit and
// the file, and the picture stays as it was.
TEST(TransitionProgramTest, TooManyRepeatsAreRefusedAtOnceInABoxThatSaysWhy)
{
    ASSERT_TRUE(programrun::StartSuite("qvtransitionrefused"));
    const std::string png = InFolder("sky.png"), sourcePng = InFolder("stripes.png"), tcf = InFolder("many.tcf");
    ASSERT_TRUE(programrun::WritePngFixture(png, 240, 160, Sky));
    ASSERT_TRUE(programrun::WritePngFixture(sourcePng, 240, 160, Stripes));
    FILE* f = fopen(tcf.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("xscales 1 1\r\nyscales 1 1\r\nrepeats 2000000000 2000000000\r\noffsets 1e-30 1e-30\r\n"
          "line 0 0 1 0\r\nline 1 0 1 1\r\nline 1 1 0 1\r\nline 0 1 0 0\r\n",
          f);
    fclose(f);
    ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
    // Saved before Hosts() overwrites it. With it put back, only numbered messages can still land
    // in Notes.
    auto programBox = Host.MessageBox;
    Hosts();
    Host.MessageBox = programBox;   // the program's own box, to be seen and read
    programrun::Pump();
    ASSERT_EQ(ViewCount, 1);
    ImageRecord* image = ViewTable[0].Image;
    HWND view = ViewOf(image);
    std::vector<char> files(sourcePng.begin(), sourcePng.end());
    files.resize(files.size() + 2, 0);
    LoadChosenFiles(files.data());
    programrun::Pump();
    ASSERT_EQ(ImageCount, 2);
    const std::string original = programrun::Pixels(image);

    ShowOpControls = 1;
    TransitionFolder[0] = 0, TransitionFileName[0] = 0, TransitionPriority = 2, ScaleToTransition = 0;
    SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)3231, 0);
    programrun::Pump();
    ASSERT_EQ(CurrentOpId, 3231);
    Choose(6500, 1);
    SetDlgItemTextA(OpPanelDialog, 10102, tcf.c_str());
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(10102, EN_CHANGE), (LPARAM)GetDlgItem(OpPanelDialog, 10102));
    Type(10103, "1");
    ASSERT_EQ(EnsureSelectionMask(240, 160), 0);
    memset(SelectionMask, 255, (size_t)240 * 160);
    ReleaseSelectionMask();
    AreaToolMode = AREA_RECT;
    SelectionBox[0] = 0, SelectionBox[1] = 0, SelectionBox[2] = 239, SelectionBox[3] = 159;
    SendMessageA(ViewClientWindow, WM_MDIACTIVATE, (WPARAM)view, 0);
    SendMessageA(view, WM_MOUSEACTIVATE, 0, 0);
    programrun::Pump();

    // Emptied first, so that the checks below cannot pass on texts left by an earlier box.
    SeenBox = SeenBoxTexts{};
    // Set up before the key is sent, because the box is modal and Key does not return until it is
    // closed. The capture comes before TakeBox, while the box is still on screen.
    WhenShown("Note!", [](HWND box) {
        programrun::Capture shot = programrun::CaptureWindow(box);
        WriteBmpFixture(InFolder("transition-refused.bmp"), shot.Width, shot.Height,
                        [&shot](int32_t x, int32_t y) { return shot.At(x, y); });
        TakeBox(box);
    });
    const DWORD start = GetTickCount();
    programrun::Key(view, 'E', ctrl);
    // Unsigned subtraction stays right even if the tick count wraps between the two readings. The
    // time includes showing, capturing and closing the box.
    const DWORD took = GetTickCount() - start;
    EXPECT_EQ(SeenBox.Caption, "Note!");
    EXPECT_EQ(SeenBox.Text, "Too many repeats: line 3 of the control file asks for 2000000000 x 2000000000, and "
                            "Transition draws at most 4194304.\n" + tcf);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_TRUE(programrun::Pixels(image) == original) << "the refused run leaves the picture";
    EXPECT_LT(took, 3000u);

    // A count past the largest float is refused as the value it is, on its line.
    f = fopen(tcf.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // 1e39 exceeds the largest float, about 3.4e38, and becomes infinite when narrowed. The same
    // path is rewritten, so the panel needs no change, but the second Ctrl+E has to read the file
    // afresh to report this message.
    fputs("xscales 1 1\r\nyscales 1 1\r\nrepeats 1e39 1\r\nline 0 0 1 0\r\nline 1 0 1 1\r\nline 1 1 0 1\r\n", f);
    fclose(f);
    // The first box had the same caption, so the texts are cleared and the handler set up again
    // for the second.
    SeenBox = SeenBoxTexts{};
    WhenShown("Note!", [](HWND box) {
        programrun::Capture shot = programrun::CaptureWindow(box);
        WriteBmpFixture(InFolder("transition-value-refused.bmp"), shot.Width, shot.Height,
                        [&shot](int32_t x, int32_t y) { return shot.At(x, y); });
        TakeBox(box);
    });
    programrun::Key(view, 'E', ctrl);
    EXPECT_EQ(SeenBox.Caption, "Note!");
    EXPECT_EQ(SeenBox.Text, "Line 3 of the transition control file holds a value that is not a finite number.\n" + tcf);
    EXPECT_TRUE(programrun::Pixels(image) == original) << "the refused run leaves the picture";

    TransitionFileName[0] = 0, SourceImage = nullptr;
    if (OpPanelDialog) DestroyOpPanel();
    if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
    FrameWindow = nullptr;
    programrun::EndSuite();
}

}  // namespace
