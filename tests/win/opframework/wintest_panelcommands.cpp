// The panel's built-in commands in the running program, driven by messages: per group a table
// of (operation, control, click, expected change), Negative's labels, Remap's counts, Waves'
// presets, Shear's wrap rule, the Attrib panels' resolutions, Aura's additive switch; and the
// tone dialogs of a view (Ctrl+L, Ctrl+A, Ctrl+W) with Cancel leaving the image byte-identical
// and OK applying the table. Captures of the Levels dialog are kept with QV_KEEP_SHOTS.
#include <windows.h>

#include <dlgs.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "areas/areaobject.h"
#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/colorusage.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "display/win/palettelib.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/panelcommandlogic.h"
#include "opframework/panellogic.h"
#include "opframework/win/oppanel.h"
#include "catalogue/panelcmdlogic.h"
#include "catalogue/panelrows.h"
#include "catalogue/win/cataloguewin.h"
#include "ops/colour/colourops.h"
#include "ops/colour/tone.h"
#include "ops/generators/generatorops.h"
#include "ops/geometry/convolve.h"
#include "ops/geometry/geometryops.h"
#include "scene3d/raycast.h"
#include "scene3d/raytrace.h"
#include "scene3d/terrainops.h"
#include "services/globaltables.h"
#include "imagefiles/filesettings.h"
#include "ops/operationsettings.h"
#include "qv_res.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/programrun.h"

namespace {

const int32_t Width = 120, Height = 80;

// Numbered messages the commands show, recorded instead of shown.
std::vector<int> Messages;

int RecordMessage(int)
{
    int n = 0;
    sscanf(MsgBuf.Title, "Message %d", &n);
    Messages.push_back(n);
    return 1;
}

FixtureRgb Photo(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 2), (uint8_t)(y * 3), (uint8_t)((x * y) & 255)};
}

class PanelCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvpanelcmd"));
    }
    static void TearDownTestSuite()
    {
        programrun::EndSuite();
    }
    void SetUp() override
    {
        std::string png = std::string(programrun::SettingsFolder()) + "\\photo.png";
        ASSERT_TRUE(programrun::WritePngFixture(png, Width, Height, Photo));
        ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
        KeptKeyDown = Host.KeyDown;
        Host.KeyDown = programrun::FakeKeyDown;
        programrun::Pump();
        ASSERT_NE(OpTable, nullptr);
        ASSERT_EQ(ViewCount, 1);
        // No palette editor or colour picker: their library is missing, so they report failure.
        KeptMessageDialog = Host.RunMessageDialog;
        Host.RunMessageDialog = RecordMessage;
        Messages.clear();
        KeptLibrary = PaletteLibFileName;
        PaletteLibFileName = "qvpal-missing.dll";
    }
    void TearDown() override
    {
        PaletteLibFileName = KeptLibrary;
        if (KeptMessageDialog) Host.RunMessageDialog = KeptMessageDialog;
        if (KeptKeyDown) Host.KeyDown = KeptKeyDown;
        if (OpPanelDialog) DestroyOpPanel();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
    }
    static void Open(int32_t opId)
    {
        ShowOpControls = 1;
        OpenOpPanel(CurrentOpId, opId);
        programrun::Pump();
        ASSERT_NE(OpPanelDialog, nullptr) << opId;
    }
    static std::string Text(int id)
    {
        char text[256] = "";
        GetDlgItemTextA(OpPanelDialog, id, text, sizeof text);
        return text;
    }
    // A click as the user makes it: the button changes its state and notifies the panel.
    static void Click(int id)
    {
        HWND control = GetDlgItem(OpPanelDialog, id);
        ASSERT_NE(control, nullptr) << id;
        SendMessageA(control, BM_CLICK, 0, 0);
        programrun::Pump();
    }
    static void Command(int id, int code)
    {
        SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(OpPanelDialog, id));
        programrun::Pump();
    }
    static void Type(int id, const char* text)
    {
        SetDlgItemTextA(OpPanelDialog, id, text);   // EN_CHANGE reaches the panel
        programrun::Pump();
    }
    static void ChooseImage(int combo, int32_t index)
    {
        SendDlgItemMessageA(OpPanelDialog, combo, CB_SETCURSEL, (WPARAM)index, 0);
        Command(combo, CBN_SELCHANGE);
    }
    static void Shot(const char* name)
    {
        UpdateWindow(OpPanelDialog);
        programrun::Capture c = programrun::CaptureWindow(OpPanelDialog);
        std::string path = std::string(programrun::SettingsFolder()) + "\\" + name;
        WriteBmpFixture(path, c.Width, c.Height, [&c](int32_t x, int32_t y) { return c.At(x, y); });
    }
    static int32_t* Param(int32_t opId, int32_t paramId)
    {
        void* value = nullptr;
        int32_t lo, hi;
        if (FindParamEntryRange(FindOpIndex(opId), paramId, &value, &lo, &hi) != 0) return nullptr;
        return (int32_t*)value;
    }
    int (*KeptKeyDown)(int) = nullptr;
    int (*KeptMessageDialog)(int) = nullptr;
    const char* KeptLibrary = nullptr;
};

// Clicking a check box or radio button of a panel changes the operation's variable.
TEST_F(PanelCommandTest, ClicksChangeTheirVariablesGroupByGroup)
{
    struct Case {
        int32_t Op, Control, ParamId;
        int32_t* Value;   // when the variable has no parameter row
        int32_t Start, Expected;
        const char* Group;
    } const cases[] = {
        {3116, 6021, 12450, nullptr, 0, 1, "Geom"},         // Kaleidoscope "Rotational"
        {3137, 6021, 11420, nullptr, 0, 1, "Geom"},         // Rotate "In place"
        {3138, 6021, 11440, nullptr, 0, 1, "Geom"},         // Flip "Flip Horizontally"
        {3139, 6013, 11450, nullptr, 0, 2, "Geom"},         // Turn 90 "180 degrees"
        {3221, 1047, 0, &RollScrollWarps, 0, 1, "Geom"},    // Roll "Scroll Warps"
        {3163, 6015, 13010, nullptr, 0, 3, "Math"},         // Add Images "Cloud Insertion": 3 beyond 0..2
        {3165, 6012, 13120, nullptr, 0, 1, "Math"},         // Combine "Darker"
        {3161, 6031, 12830, nullptr, 0, 1, "Math"},         // Derivative "Add to Image"
        {3574, 1067, 0, &ConvolveTwoPass, 0, 1, "Math"},    // Convolve "2-pass"
        {3144, 6021, 11850, nullptr, 0, 1, "Pattern"},      // Cellular "Transparent"
        {3149, 6080, 15270, nullptr, 0, 1, "Pattern"},      // Outline "Crystal"
        {3152, 6042, 12140, nullptr, 0, 1, "Filter"},       // Dither "Keep Gray"
        {3158, 6080, 12760, nullptr, 0, 1, "Filter"},       // Apply Canvas "B+W Emboss"
        {3179, 6012, 15060, nullptr, 1, 0, "Photo"},        // Monochrome "R,G,B Average": inverse
        {3713, 6012, 12470, nullptr, 1, 0, "Photo"},        // Antique "Un-Antique": inverse
        {3725, 6032, 0, &GelGreen, 0, 1, "Photo"},          // Color Gel "Green"
        {3753, 6062, 17070, nullptr, 0, 1, "Video"},        // Film Grain "Polychromatic"
        {3752, 6022, 16090, nullptr, 0, 1, "Video"},        // Frame Rates "to PAL"
        {3171, 6031, 13230, nullptr, 0, 1, "Collage"},      // Clip "Replace Image"
        {3172, 6031, 13311, nullptr, 0, 1, "Collage"},      // Merge "Reflect"
        {3214, 6046, 17090, nullptr, 0, 2, "Collage"},      // Extend "Bottom"
        {3801, 1049, 0, &StrokeImageBarrel, 0, 1, "Collage"},   // Stroke "Pour"
        {3801, 1065, 0, &StrokeSizeMode, 0, 4, "Collage"},      // Stroke sizing "Grow"
        {3178, 1047, 0, &BuildPaletteTransparent, 0, 1, "Standard"},
        {3191, 6011, 0, &MakeAreaUpdateTimeLine, 0, 1, "Alpha"},
        {3192, 6033, 14590, nullptr, 0, 2, "Alpha"},        // Make Alpha "Subtract from alpha channel"
        {3223, 1050, 0, &PromoteGreyscale, 0, 1, "Alpha"},  // Promote RGB "Greyscale"
        {3726, 1061, 3730, nullptr, 0, 2, "Alpha"},         // Sample A "Maximum"
        {3111, 6266, 10190, nullptr, 0, 1, "Lighting"},     // Asterize "Taper"
        {3216, 1047, 0, &JuliaLambda, 0, 1, "Render"},      // Julia "Lambda"
        {3251, 1001, 0, &LandscapeShadows, 0, 1, "Render"}, // Landscape "Shadows"
        {3727, 1060, 17163, nullptr, 3, 1, "Render"},       // Pagecurl corner 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Group << " op " << c.Op << " control " << c.Control);
        int32_t* value = c.Value ? c.Value : Param(c.Op, c.ParamId);
        ASSERT_NE(value, nullptr);
        *value = c.Start;
        Open(c.Op);
        // The click checks the control (an inverse row then stores 0).
        HWND control = GetDlgItem(OpPanelDialog, c.Control);
        ASSERT_NE(control, nullptr);
        LONG style = GetWindowLongA(control, GWL_STYLE) & 0xF;
        if (style == BS_AUTOCHECKBOX || style == BS_AUTORADIOBUTTON) SendMessageA(control, BM_SETCHECK, BST_UNCHECKED, 0);
        Click(c.Control);
        EXPECT_EQ(*value, c.Expected);
    }
}

TEST_F(PanelCommandTest, TypedNumbersStoreAtEveryKeystrokeOrOnLeaving)
{
    Open(3727);   // Pagecurl: unsigned, clamped to 0..100
    Type(10102, "150");
    EXPECT_EQ(PageCurlTransparency, 100);
    Type(10102, "-5");
    EXPECT_EQ(PageCurlTransparency, 0);
    Type(10102, "42");
    EXPECT_EQ(PageCurlTransparency, 42);

    Open(3215);   // Ray Trace recursion 0..16, the radios redrawn from Antialias
    RayTraceAntialias = 2;
    Type(10102, "99");
    EXPECT_EQ(RayTraceRecursion, 16);
    EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, 1061), BST_CHECKED);

    Open(3574);   // Convolve cells: "%f", no number leaves the cell
    ConvolveKernel[4] = 1.0f;
    Type(10106, "0.111111");
    EXPECT_EQ(ConvolveKernel[4], 0.111111f);
    Type(10106, "abc");
    EXPECT_EQ(ConvolveKernel[4], 0.111111f);

    Open(3801);   // Stroke: Spacing at every keystroke, Roughness only when the field is left
    Type(10102, "17");
    EXPECT_EQ(StrokeInterval, 17);
    StrokeRoughness = 3;
    Type(10105, "9");
    EXPECT_EQ(StrokeRoughness, 3);
    Command(10105, EN_KILLFOCUS);
    EXPECT_EQ(StrokeRoughness, 9);
    Type(10103, "2.5");
    Command(10103, EN_KILLFOCUS);
    EXPECT_EQ(StrokeSize1, 2.5f);

    Open(3701);   // Particles: the file name is cut to its buffer
    std::string longName(400, 'p');
    Type(10102, longName.c_str());
    EXPECT_LT(strlen(ParticleSystem), sizeof ParticleSystem);
    EXPECT_EQ(ParticleSystem[0], 'p');
}

TEST_F(PanelCommandTest, NegativeLabelsFollowTheMode)
{
    NegativeMode = 0;
    Open(3115);
    Click(6014);   // CMYK
    EXPECT_EQ(NegativeMode, 3);
    const char* const cmyk[4] = {"Cyan", "Magenta", "Yellow", "Black"};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Text(6031 + i), cmyk[i]);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(OpPanelDialog, 6031 + i)));
    }
    Click(6015);   // HSL hides the fourth box, whose text stays
    EXPECT_EQ(NegativeMode, 4);
    EXPECT_EQ(Text(6031), "Hue");
    EXPECT_EQ(Text(6033), "Luma");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(OpPanelDialog, 6034)));
    EXPECT_EQ(Text(6034), "Black");
    Click(6012);   // Monochrome hides all four
    for (int i = 0; i < 4; i++) EXPECT_FALSE(IsWindowVisible(GetDlgItem(OpPanelDialog, 6031 + i)));
    Click(6031 + 0);   // a channel box: its switch, and the labels stay as the mode says
    Click(6011);
    EXPECT_EQ(Text(6031), "Red");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(OpPanelDialog, 6031)));
}

TEST_F(PanelCommandTest, RemapKeepsTheFromPalettesCount)
{
    RemapFromPalette.Count = 16;
    RemapToPalette.Count = 200;
    RemapFirstShown = 4;
    Open(3189);
    Click(6017);   // "Set" (To): the editor cannot open; the strip is refreshed all the same
    ASSERT_FALSE(Messages.empty());
    EXPECT_EQ(Messages[0], 75);   // the palette library is missing
    EXPECT_EQ(RemapFromPalette.Count, 16u);
    EXPECT_EQ(RemapShownSize, 16);
    EXPECT_EQ(Text(6032), "16");
    EXPECT_EQ(Text(6195), "5");
    int lo = -1, hi = -1;
    GetScrollRange(GetDlgItem(OpPanelDialog, 6011), SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 15);
    EXPECT_EQ(GetScrollPos(GetDlgItem(OpPanelDialog, 6011), SB_CTL), 11);
    Click(6014);   // "Set" (From)
    EXPECT_EQ(RemapShownSize, 16);
}

TEST_F(PanelCommandTest, WavesPresetsShearWrapAndStrokeFlips)
{
    WavesXPhase = 12;
    Open(3134);
    Click(6081);   // "Bumpy Glass"
    EXPECT_EQ(WavesXLength, 50);
    EXPECT_EQ(WavesYFront, 50);
    EXPECT_EQ(WavesShading, 15);
    EXPECT_EQ(WavesXPhase, 12);
    EXPECT_EQ(Text(6013), "50");   // refreshed

    ShearInsertAlpha = 1;
    ShearWrap = 0;
    Open(3728);
    SendDlgItemMessageA(OpPanelDialog, 1047, BM_SETCHECK, BST_UNCHECKED, 0);
    Click(1047);
    EXPECT_EQ(ShearWrap, 1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(OpPanelDialog, 1067)));
    EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, 1067), BST_UNCHECKED);
    EXPECT_EQ(ShearInsertAlpha, 1);
    Click(1047);
    EXPECT_EQ(ShearWrap, 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(OpPanelDialog, 1067)));
    EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, 1067), BST_CHECKED);

    StrokeFlipMode = 0;
    Open(3801);
    Click(1089);   // "RH"
    Click(1091);   // "V"
    EXPECT_EQ(StrokeFlipMode, 0x24);
    Click(1086);   // "None" of the first row
    EXPECT_EQ(StrokeFlipMode, 0x20);
    Click(1090);   // "None" of the second row: no flipping at all
    EXPECT_EQ(StrokeFlipMode, 0x10);
    Shot("stroke.bmp");
}

TEST_F(PanelCommandTest, AttribPanelsShowAndSetResolutions)
{
    ImageRecord* image = ViewTable[0].Image;
    ASSERT_NE(image, nullptr);
    image->XResNum = 0, image->XResDen = 1, image->YResNum = 72, image->YResDen = 1;
    Open(3756);
    ChooseImage(388, 0);
    EXPECT_EQ(Text(6032), "100");
    EXPECT_EQ(Text(6034), "72");
    EXPECT_EQ(image->XResNum, 0) << "showing the resolution leaves the image alone";
    EXPECT_EQ(SourceImage, image);

    Open(3757);
    ChooseImage(388, 0);
    Click(6014);   // "Square" on an unset resolution
    EXPECT_EQ(image->XResNum, 100);
    EXPECT_EQ(image->YResNum, 100);
    image->XResNum = image->YResNum = 300;
    Click(6016);   // "PAL"
    EXPECT_EQ(image->XResNum, 52);
    EXPECT_EQ(image->YResNum, 66);
    EXPECT_EQ(image->XResDen, 1);
    EXPECT_EQ(Text(6032), "52");
    EXPECT_EQ(Text(6034), "66");

    strcpy(image->Author, "A. Painter");
    Open(3754);
    ChooseImage(6500, 0);
    EXPECT_EQ(Text(6327), "A. Painter");
}

TEST_F(PanelCommandTest, PlasmaAdditiveSwitches)
{
    // Aura's template has no additive box: its commands leave the switch as presets set it.
    AuraAdditive = 1;
    Open(3212);
    EXPECT_EQ(GetDlgItem(OpPanelDialog, 6047), nullptr);
    Click(6196);
    Command(6046, EN_CHANGE);
    EXPECT_EQ(AuraAdditive, 1);

    // Lightning reads its box on every command, whichever control sent it.
    LightningAdditive = 0;
    Open(3211);
    SendDlgItemMessageA(OpPanelDialog, 6047, BM_SETCHECK, BST_CHECKED, 0);
    Command(6046, EN_CHANGE);
    EXPECT_EQ(LightningAdditive, 1);
}

TEST_F(PanelCommandTest, BalanceAndSampleButtons)
{
    SampleColor[0] = 10, SampleColor[1] = 20, SampleColor[2] = 31;
    Open(3184);
    Click(6056);   // "Balance to Gray"
    EXPECT_EQ(BalanceTarget[0], 20);
    EXPECT_EQ(BalanceTarget[1], 20);
    EXPECT_EQ(BalanceTarget[2], 20);
    EXPECT_EQ(BalanceForceRange, 0);
    Click(6196);   // "Match Sample"
    EXPECT_EQ(BalanceTarget[2], 31);
    Click(6054);
    EXPECT_EQ(BalanceTarget[0], 255);

    SampleColor[0] = 0, SampleColor[1] = 10, SampleColor[2] = 171;
    Open(3187);
    Click(1034);   // "-->Copy"
    ASSERT_TRUE(OpenClipboardWaiting(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    std::string text = data ? (const char*)GlobalLock(data) : "";
    if (data) GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ(text, " COLOR=\"#000AAB\" ");
    EXPECT_EQ(Text(6191), "00.0A.AB");   // the read-out after every command
}

// The kernel file dialog with that title: the name typed and OK pressed.
void TypeIntoFileDialog(const char* title, const std::string& name)
{
    WhenShown(title, [name](HWND dialog) {
        HWND edit = GetDlgItem(dialog, cmb13) ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
        SetWindowTextA(edit, name.c_str());
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
        // Should the dialog refuse the name, it is cancelled rather than left waiting.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDCANCEL));
    });
}

TEST_F(PanelCommandTest, ConvolveSavesLoadsAndReportsAFileItCannotCreateOrRead)
{
    std::string path = std::string(programrun::SettingsFolder()) + "\\kernel.cnv";
    DeleteFileA(path.c_str());
    const float kernel[9] = {0, 1, 0, 1, -4, 1, 0, 1, 0};
    memcpy(ConvolveKernel, kernel, sizeof kernel);
    ConvolveThresholdLevel = 0.5f, ConvolveBias = 0.25f, ConvolveUseThreshold = 1, ConvolveTwoPass = 0;
    int thumbs = ShowThumbs = 1;
    Open(3574);
    TypeIntoFileDialog("Save Convolution", path);
    Click(1035);
    EXPECT_EQ(Driven, 1);
    EXPECT_EQ(ShowThumbs, thumbs) << "the thumbnail settings come back after the command";
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char text[256] = "";
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    EXPECT_EQ(std::string(text, n),
              "0.000000 1.000000 0.000000 1.000000 -4.000000 1.000000 0.000000 1.000000 0.000000 0.500000 0.250000 1 0");

    ConvolveKernel[4] = 9.0f;
    ConvolveUseThreshold = 0;
    TypeIntoFileDialog("Load Convolution", path);
    Click(1034);
    EXPECT_EQ(Driven, 1);
    EXPECT_EQ(ConvolveKernel[4], -4.0f);
    EXPECT_EQ(ConvolveUseThreshold, 1);
    EXPECT_EQ(IsDlgButtonChecked(OpPanelDialog, 1047), BST_CHECKED) << "the panel is refreshed";
    EXPECT_EQ(Text(10106), "-4.000000");
    Shot("convolve.bmp");

    // A file in a folder that does not exist cannot be created: message 84, nothing written.
    Messages.clear();
    std::string nowhere = std::string(programrun::SettingsFolder()) + "\\no-such-folder\\kernel.cnv";
    TypeIntoFileDialog("Save Convolution", nowhere);
    Click(1035);
    EXPECT_EQ(Driven, 1);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], 84);

    // A file that holds no kernel is refused with message 42, and the kernel stays.
    std::string bad = std::string(programrun::SettingsFolder()) + "\\notes.cnv";
    FILE* notes = fopen(bad.c_str(), "wb");
    ASSERT_NE(notes, nullptr);
    fputs("0 1 0 1 four 1 0 1 0\r\n", notes);
    fclose(notes);
    Messages.clear();
    TypeIntoFileDialog("Load Convolution", bad);
    Click(1034);
    EXPECT_EQ(Driven, 1);
    EXPECT_EQ(Messages, std::vector<int>{42});
    EXPECT_EQ(ConvolveKernel[4], -4.0f);
    DeleteFileA(bad.c_str());
    DeleteFileA(path.c_str());
}

// ---- Tone dialogs ----

std::vector<uint8_t> Pixels(ImageRecord* image)
{
    std::vector<uint8_t> out;
    if (ImageLock(image) != 0) return out;
    out.assign(image->Pixels, image->Pixels + (size_t)image->Width * image->Height * 4);
    ImageUnlock(image);
    return out;
}

void Scroll(HWND dialog, int bar, int code, int position = 0)
{
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(code, position), (LPARAM)GetDlgItem(dialog, bar));
}

// The "Changed" that "Select Image to Save" (Ctrl+S) shows for the view's picture.
std::string ChangedInTheSaveChoice(HWND view)
{
    std::string changed = "(no dialog)";
    WhenShown("Select Image to Save", [&](HWND dialog) {
        char text[16] = "";
        GetDlgItemTextA(dialog, IDC_CHOICE_CHANGED, text, sizeof text);
        changed = text;
        SendMessageA(dialog, WM_COMMAND, IDC_CANCEL_BUTTON, 0);
    });
    programrun::Key(view, 'S', 1 << HOSTKEY_CTRL);
    return changed;
}

TEST_F(PanelCommandTest, LevelsCancelLeavesTheImageAndOkAppliesTheTable)
{
    HWND view = (HWND)ViewTable[0].Window;
    ImageRecord* image = ViewTable[0].Image;
    std::vector<uint8_t> before = Pixels(image);
    ASSERT_FALSE(before.empty());

    std::string shot = std::string(programrun::SettingsFolder()) + "\\levels.bmp";
    int32_t during = -1;
    WhenShown("Levels", [&](HWND dialog) {
        Scroll(dialog, 1148, SB_PAGERIGHT);                 // Darks 25
        Scroll(dialog, 1151, SB_THUMBPOSITION, 200);        // Dark Level 200
        Scroll(dialog, 1152, SB_THUMBPOSITION, 50);         // Light Level 50
        CheckDlgButton(dialog, 1047, BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1047, BN_CLICKED), (LPARAM)GetDlgItem(dialog, 1047));   // "Full"
        during = LevelsDarkLevel;
        char text[16] = "";
        GetDlgItemTextA(dialog, 6014, text, sizeof text);
        EXPECT_STREQ(text, "200");
        UpdateWindow(dialog);
        programrun::Capture c = programrun::CaptureWindow(dialog);
        WriteBmpFixture(shot, c.Width, c.Height, [&c](int32_t x, int32_t y) { return c.At(x, y); });
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    programrun::Key(view, 'L', 1 << HOSTKEY_CTRL);
    EXPECT_EQ(Driven, 1);
    EXPECT_EQ(during, 200);
    EXPECT_EQ(Pixels(image), before) << "Cancel puts every byte back";
    EXPECT_EQ(ChangedInTheSaveChoice(view), "NO");

    WhenShown("Levels", [&](HWND dialog) {
        Scroll(dialog, 1148, SB_THUMBTRACK, 40);   // Darks 40, the bar is not moved
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    programrun::Key(view, 'L', 1 << HOSTKEY_CTRL);
    EXPECT_EQ(Driven, 1);
    uint8_t table[256];
    LevelsDefaults();
    LevelsDarks = 40;
    LevelsTable(table);
    std::vector<uint8_t> after = Pixels(image);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); i++)
        ASSERT_EQ(after[i], i % 4 == 3 ? before[i] : table[before[i]]) << "byte " << i;
    // The picture OK kept is a changed one, as the save choice and the closing question say.
    EXPECT_EQ(ChangedInTheSaveChoice(view), "YES");
    printf("capture levels.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}

TEST_F(PanelCommandTest, ContrastBrightnessAndWindowingFromTheirKeys)
{
    HWND view = (HWND)ViewTable[0].Window;
    ImageRecord* image = ViewTable[0].Image;
    std::vector<uint8_t> before = Pixels(image);

    WhenShown("Contrast and Brightness", [&](HWND dialog) {
        Scroll(dialog, 1148, SB_THUMBPOSITION, 200);   // brightness 200: all white
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    programrun::Key(view, 'A', 1 << HOSTKEY_CTRL);
    EXPECT_EQ(Driven, 1);
    std::vector<uint8_t> white = Pixels(image);
    for (size_t i = 0; i < white.size(); i += 4) ASSERT_EQ(white[i], 255) << i;

    std::vector<uint8_t> start = Pixels(image);
    WhenShown("Windowing", [&](HWND dialog) {
        Scroll(dialog, 1148, SB_THUMBPOSITION, 100);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1034, BN_CLICKED), 0);   // "Neutralize"
        char text[16] = "";
        GetDlgItemTextA(dialog, 6011, text, sizeof text);
        EXPECT_STREQ(text, "0");
        SendMessageA(dialog, WM_CLOSE, 0, 0);
    });
    programrun::Key(view, 'W', 1 << HOSTKEY_CTRL);
    EXPECT_EQ(Driven, 1);
    EXPECT_EQ(Pixels(image), start);
    (void)before;
}

// Cancel leaves the undo stack as it was, also when it is full and a level taken for the dialog
// would push out the earlier change's; OK leaves one level under the dialog's name, and Ctrl+U
// takes the picture back to what it was before the dialog.
TEST_F(PanelCommandTest, ToneDialogsLeaveAnUndoLevelOnlyWhenOkKeepsTheChange)
{
    HWND view = (HWND)ViewTable[0].Window;
    ImageRecord* image = ViewTable[0].Image;
    int32_t levels = UndoLevels;
    ASSERT_EQ(UndoSetLevels(levels, 1), 0);
    ASSERT_EQ(ImageLock(image), 0);
    UndoLabelOverride = 1;
    snprintf(UndoLabelText, sizeof UndoLabelText, "earlier");
    ASSERT_EQ(CaptureUndo(0, 0, image->Width - 1, image->Height - 1, image), 0);
    ImageUnlock(CurrentUndoCapture);
    ImageUnlock(image);
    struct Case {
        char Key;
        const char* Caption;
        int32_t Bar, Value;
        const char* Label;
    } cases[] = {
        {'A', "Contrast and Brightness", 1148, 200, "Contrast and Brightness"},
        {'L', "Levels", 1151, 200, "Levels"},
        {'W', "Windowing", 1148, 100, "Window"},
    };
    for (const Case& c : cases) {
        ImageRecord* newest = UndoStack[0];
        ASSERT_NE(newest, nullptr);
        std::string label = newest->FileName;
        std::vector<uint8_t> before = Pixels(image);
        WhenShown(c.Caption, [&](HWND dialog) {
            Scroll(dialog, c.Bar, SB_THUMBPOSITION, c.Value);
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        programrun::Key(view, c.Key, 1 << HOSTKEY_CTRL);
        EXPECT_EQ(Driven, 1) << c.Caption;
        EXPECT_EQ(Pixels(image), before) << c.Caption;
        EXPECT_EQ(UndoStack[0], newest) << c.Caption << ": Cancel changed the newest level";
        EXPECT_EQ(UndoIsLevel(newest) ? std::string(newest->FileName) : "(gone)", label) << c.Caption;

        WhenShown(c.Caption, [&](HWND dialog) {
            Scroll(dialog, c.Bar, SB_THUMBPOSITION, c.Value);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        programrun::Key(view, c.Key, 1 << HOSTKEY_CTRL);
        EXPECT_EQ(Driven, 1) << c.Caption;
        EXPECT_NE(Pixels(image), before) << c.Caption;
        ASSERT_NE(UndoStack[0], nullptr) << c.Caption;
        EXPECT_STREQ(UndoStack[0]->FileName, c.Label);
        EXPECT_EQ(UndoStack[0]->Undone, 0) << c.Caption;
        programrun::Key(view, 'U', 1 << HOSTKEY_CTRL);
        EXPECT_EQ(Pixels(image), before) << c.Caption << ": Ctrl+U after OK";
    }
    UndoSetLevels(1, levels);
}

}  // namespace

// Every row of the panel's command tables names an operation that the program registered: a row
// for an unknown id is never reached.
TEST_F(PanelCommandTest, EveryPanelTableNamesRegisteredOperations)
{
    const struct {
        const char* Name;
        const PanelCommandTable* Table;
    } families[] = {{"PanelCommandsRender", &PanelCommandsRender},
                    {"PanelCommandsGeom", &PanelCommandsGeom},
                    {"PanelCommandsFilter", &PanelCommandsFilter},
                    {"PanelCommandsCollage", &PanelCommandsCollage},
                    {"PanelCommandsStandard", &PanelCommandsStandard}};
    for (const auto& f : families) {
        EXPECT_NE(f.Table->Count, 0u) << f.Name;
        for (size_t i = 0; i < f.Table->Count; i++)
            EXPECT_NE(OpDescriptorById(f.Table->Rows[i].OpId), nullptr)
                << f.Name << " row " << i << ": " << f.Table->Rows[i].OpId;
    }
}
