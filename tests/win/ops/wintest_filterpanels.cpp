// The neighbourhood filters' panels with callbacks of their own, driven by messages as the
// operation panel passes them on (enabling, typed values held and written back, the scroll
// bars' bindings); and the filters as a user runs them: chosen from the Filter and Math popups,
// a control of the panel set, Ctrl+E, the result equal to qvop's for the same settings, Ctrl+U
// giving the file's pixels back byte for byte. Captures after Blur, Relief and Elevations are
// written for a look (kept with QV_KEEP_SHOTS).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/blur.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/geometryops.h"
#include "services/log.h"
#include "display/displaysettings.h"
#include "shell/settingsfile.h"
#include "tests/win/paneldriver.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programrun.h"
#include "tests/win/unixtools.h"

namespace {

// What a panel's lookup says about one scroll bar: its edit, its range and the global it moves.
// The defaults of -1 and null show up in a check if a lookup writes nothing.
struct Binding {
    int32_t Edit = 0, Lo = -1, Hi = -1;
    int32_t* Value = nullptr;
};

// Gathers the four out-parameters into one value. The panels' lookups share this signature, so one
// helper serves them all.
Binding Lookup(void (*lookup)(int32_t, int32_t*, int32_t*, int32_t*, int32_t**), int32_t bar)
{
    Binding b;
    lookup(bar, &b.Edit, &b.Lo, &b.Hi, &b.Value);
    return b;
}

// The two line removal panels use the same control ids, so one body runs on both, reaching each
// panel's globals through the pointers in Twin.
TEST(FilterPanelTest, LineRemovalSwitchesTheRgbaAndHsvBoxes)
{
    struct Twin {
        const char* Template;
        PanelSlots Slots;
        int32_t* Channels;
        int32_t* Mode;
    } twins[] = {{"HREMOVEDLG", {HRemoveDialogInit, HRemoveCommand}, HRemoveChannels, &HRemoveMode},
                 {"VREMOVEDLG", {VRemoveDialogInit, VRemoveCommand}, VRemoveChannels, &VRemoveMode}};
    for (const Twin& t : twins) {
        SCOPED_TRACE(t.Template);
        // Starting with all seven channels on keeps the ticks alike in both modes, so enabling is
        // what tells RGBA from HSV.
        for (int c = 0; c < 7; c++) t.Channels[c] = 1;
        *t.Mode = 0;
        HWND dialog = Open(t.Template, t.Slots);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(Checked(dialog, 1059));
        EXPECT_FALSE(Checked(dialog, 1060));
        // red, green, blue, alpha live in RGBA; hue, saturation, value in HSV
        const int boxes[7] = {1047, 1048, 1049, 1050, 1067, 1051, 1052};
        // The table is needed because hue's box, 1067, lies outside the run of ids. Indices 0 to 3
        // are enabled in mode 0 and 4 to 6 in mode 1, while the ticks stay whatever the mode.
        for (int c = 0; c < 7; c++) {
            EXPECT_TRUE(Checked(dialog, boxes[c])) << boxes[c];
            EXPECT_EQ(Enabled(dialog, boxes[c]), c < 4) << boxes[c];
        }
        Click(dialog, 1048);
        EXPECT_EQ(t.Channels[1], 0);
        Click(dialog, 1060);
        EXPECT_EQ(*t.Mode, 1);
        for (int c = 0; c < 7; c++) EXPECT_EQ(Enabled(dialog, boxes[c]), c >= 4) << boxes[c];
        // Box 1051 is index 5, saturation, and is enabled now that the mode is 1.
        Click(dialog, 1051);
        EXPECT_EQ(t.Channels[5], 0);
        Click(dialog, 1059);
        EXPECT_EQ(*t.Mode, 0);
        EXPECT_TRUE(Enabled(dialog, 1047));
        Close(dialog);
        for (int c = 0; c < 7; c++) t.Channels[c] = 1;
        *t.Mode = 0;
    }
}

// A level is its radio button's id less 1058: 1059 gives 1, 1063 gives 5 and 1066 gives 8. Level 8
// is the choice that takes its number from N, so it enables the edit and the bar.
TEST(FilterPanelTest, TruncateLevelsEnableNAndNIsHeldToTwoTo255)
{
    TruncateLevel = 1, TruncateN = 3, TruncateRed = TruncateGreen = TruncateBlue = 1, TruncateAlpha = 0;
    HWND dialog = Open("TRUNCDIALOG", {TruncateDialogInit, TruncateCommand});
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Checked(dialog, 1059));
    EXPECT_FALSE(Enabled(dialog, 10102));
    EXPECT_FALSE(Enabled(dialog, 1094));
    EXPECT_EQ(Text(dialog, 10102), "3");
    EXPECT_TRUE(Checked(dialog, 1047));
    EXPECT_FALSE(Checked(dialog, 1050));
    Click(dialog, 1063);
    EXPECT_EQ(TruncateLevel, 5);
    EXPECT_FALSE(Enabled(dialog, 10102));
    Click(dialog, 1066);
    EXPECT_EQ(TruncateLevel, 8);
    EXPECT_TRUE(Enabled(dialog, 10102));
    EXPECT_TRUE(Enabled(dialog, 1094));
    // Typed text with the number that must be stored and the text the edit must show afterwards. 0
    // and 1 are raised to 2, 300 is lowered to 255, and 17 passes unchanged.
    struct Typed {
        const char* Text;
        int32_t Held;
        const char* Shown;
    } typed[] = {{"300", 255, "255"}, {"0", 2, "2"}, {"1", 2, "2"}, {"17", 17, "17"}};
    for (const Typed& t : typed) {
        Type(dialog, 10102, t.Text);
        EXPECT_EQ(TruncateN, t.Held) << t.Text;
        EXPECT_EQ(Text(dialog, 10102), t.Shown) << t.Text;
    }
    Click(dialog, 1049);
    EXPECT_EQ(TruncateBlue, 0);
    Click(dialog, 1050);
    EXPECT_EQ(TruncateAlpha, 1);
    Binding b = Lookup(TruncateParamLookup, 1094);
    EXPECT_EQ(b.Edit, 10102);
    EXPECT_EQ(b.Lo, 2);
    EXPECT_EQ(b.Hi, 255);
    EXPECT_EQ(b.Value, &TruncateN);
    // 6032 is not a bar of this panel, so no global may be bound to it.
    EXPECT_EQ(Lookup(TruncateParamLookup, 6032).Value, nullptr);
    Close(dialog);
    TruncateLevel = 1, TruncateN = 3, TruncateBlue = 1, TruncateAlpha = 0;
}

// The depth has a lower limit of 1 when typed. The upper end of the bar does not limit typing, as
// the 35 below shows.
TEST(FilterPanelTest, EnhanceDepthIsRaisedToOneWhenTheEditIsLeft)
{
    EnhanceDepth = 10;
    HWND dialog = Open("ENHANCEDLG", {EnhanceDialogInit, EnhanceCommand});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, 6033), "10");
    Type(dialog, 6033, "0");
    EXPECT_EQ(EnhanceDepth, 1);
    EXPECT_EQ(Text(dialog, 6033), "1");
    // 35 is beyond the bar's end of 20 and is still stored as typed.
    Type(dialog, 6033, "35");
    EXPECT_EQ(EnhanceDepth, 35);
    Binding b = Lookup(EnhanceParamLookup, 6032);
    EXPECT_EQ(b.Edit, 6033);
    EXPECT_EQ(b.Lo, 1);
    EXPECT_EQ(b.Hi, 20);
    EXPECT_EQ(b.Value, &EnhanceDepth);
    Close(dialog);
    EnhanceDepth = 10;
}

TEST(FilterPanelTest, RicAndRisHoldTheirNumbers)
{
    // One typed entry on a freshly opened panel: the edit to use, the global it feeds, the number
    // held and the text shown. Limits differ by edit: 500 in RicReplace drops to 100, while 5000
    // in RicSize stays.
    struct Case {
        const char* Template;
        PanelSlots Slots;
        int Edit;
        const char* Typed;
        int32_t* Value;
        int32_t Held;
        const char* Shown;
    } cases[] = {
        {"ricDLG", {RicDialogInit, RicCommand}, 10102, "500", &RicReplace, 100, "100"},
        {"ricDLG", {RicDialogInit, RicCommand}, 10102, "0", &RicReplace, 1, "1"},
        {"ricDLG", {RicDialogInit, RicCommand}, 10103, "5000", &RicSize, 5000, "5000"},   // may exceed its bar
        {"ricDLG", {RicDialogInit, RicCommand}, 10103, "0", &RicSize, 1, "1"},
        {"risDLG", {RisDialogInit, RisCommand}, 10102, "250", &RisVertical, 100, "100"},
        {"risDLG", {RisDialogInit, RisCommand}, 10103, "40", &RisHorizontal, 40, "40"},
    };
    for (const Case& c : cases) {
        // Reset for each row, so an earlier entry cannot leak into the next. It also makes 10102
        // open with "100" in both dialogs, from RicReplace in one and RisVertical in the other.
        RicReplace = 100, RicSize = 5, RisVertical = RisHorizontal = 100;
        HWND dialog = Open(c.Template, c.Slots);
        ASSERT_NE(dialog, nullptr) << c.Template;
        EXPECT_EQ(Text(dialog, 10102), "100") << c.Template;
        Type(dialog, c.Edit, c.Typed);
        EXPECT_EQ(*c.Value, c.Held) << c.Template << " " << c.Typed;
        EXPECT_EQ(Text(dialog, c.Edit), c.Shown) << c.Template << " " << c.Typed;
        Close(dialog);
    }
    Binding b = Lookup(RicParamLookup, 1095);
    EXPECT_EQ(b.Edit, 10103);
    EXPECT_EQ(b.Hi, 1000);
    EXPECT_EQ(b.Value, &RicSize);
    b = Lookup(RisParamLookup, 1094);
    EXPECT_EQ(b.Value, &RisVertical);
    EXPECT_EQ(b.Lo, 1);
    RicReplace = 100, RicSize = 5, RisVertical = RisHorizontal = 100;
}

// The panel holds two rings of eight neighbour boxes, a row of criterion buttons, a threshold and
// a switch for leaving out the worst.
TEST(FilterPanelTest, RipRingsCriterionAndThreshold)
{
    // Alternating values make a shifted or swapped box visible, which a ring of equal values would
    // hide.
    const int32_t metric[8] = {0, 1, 0, 1, 0, 1, 0, 1};
    for (int k = 0; k < 8; k++) RipMetricNeighbours[k] = metric[k], RipRebuildNeighbours[k] = 1;
    RipCriterion = 0, RipThreshold = 5, RipExcludeWorst = 1;
    HWND dialog = Open("riptDLG", {RipDialogInit, RipCommand});
    ASSERT_NE(dialog, nullptr);
    // Metric neighbour k is box 1047 + k and rebuild neighbour k is box 1055 + k. Box 1062,
    // clicked below, is therefore rebuild index 7.
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(Checked(dialog, 1047 + k), metric[k] != 0) << k;
        EXPECT_TRUE(Checked(dialog, 1055 + k)) << k;
    }
    EXPECT_TRUE(Checked(dialog, 1069));
    EXPECT_TRUE(Checked(dialog, 1063));
    EXPECT_EQ(Text(dialog, 10102), "5");
    Click(dialog, 1047);
    EXPECT_EQ(RipMetricNeighbours[0], 1);
    Click(dialog, 1062);
    EXPECT_EQ(RipRebuildNeighbours[7], 0);
    Click(dialog, 1069);
    EXPECT_EQ(RipExcludeWorst, 0);
    // Criteria 0 and 2 sit at 1063 and 1065, but 1063 + 6 would be 1069, the box for
    // RipExcludeWorst. Criterion 6 has id 1082 instead, so the index cannot be computed from the
    // id throughout.
    Click(dialog, 1082);
    EXPECT_EQ(RipCriterion, 6);
    Click(dialog, 1065);
    EXPECT_EQ(RipCriterion, 2);
    Type(dialog, 10102, "999");
    EXPECT_EQ(RipThreshold, 255);
    EXPECT_EQ(Text(dialog, 10102), "255");
    Binding b = Lookup(RipParamLookup, 1094);
    EXPECT_EQ(b.Lo, 0);
    EXPECT_EQ(b.Hi, 255);
    EXPECT_EQ(b.Value, &RipThreshold);
    Close(dialog);
    for (int k = 0; k < 8; k++) RipMetricNeighbours[k] = metric[k], RipRebuildNeighbours[k] = 1;
    RipCriterion = 0, RipThreshold = 5, RipExcludeWorst = 1;
}

// Maximum and Minimum share their control ids and differ in the globals behind them. Box 1047
// makes sense with the alpha channel chosen and box 1067 with another one, so choosing a channel
// swaps which of them is enabled.
TEST(FilterPanelTest, MaximumAndMinimumChannelsSwitchTheAlphaBoxes)
{
    struct Twin {
        const char* Template;
        PanelSlots Slots;
        int32_t *Channel, *AlphaOnly, *ReplaceAlpha;
    } twins[] = {
        {"maximumDLG", {MaximumDialogInit, MaximumCommand}, &MaximumChannel, &MaximumAlphaOnly, &MaximumReplaceAlpha},
        {"minimumDLG", {MinimumDialogInit, MinimumCommand}, &MinimumChannel, &MinimumAlphaOnly, &MinimumReplaceAlpha},
    };
    for (const Twin& t : twins) {
        SCOPED_TRACE(t.Template);
        *t.Channel = 0, *t.AlphaOnly = 0, *t.ReplaceAlpha = 1;
        HWND dialog = Open(t.Template, t.Slots);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(Checked(dialog, 1059));
        EXPECT_TRUE(Checked(dialog, 1067));
        EXPECT_FALSE(Enabled(dialog, 1047));
        EXPECT_TRUE(Enabled(dialog, 1067));
        Click(dialog, 1065);   // alpha
        EXPECT_EQ(*t.Channel, 3);
        EXPECT_TRUE(Enabled(dialog, 1047));
        EXPECT_FALSE(Enabled(dialog, 1067));
        // Clicked while alpha is the channel, the state in which this box is enabled.
        Click(dialog, 1047);
        EXPECT_EQ(*t.AlphaOnly, 1);
        Click(dialog, 1064);   // luma: only its radio button sets channel 6
        EXPECT_EQ(*t.Channel, 6);
        EXPECT_FALSE(Enabled(dialog, 1047));
        Click(dialog, 1067);
        EXPECT_EQ(*t.ReplaceAlpha, 0);
        Close(dialog);
        *t.Channel = 0, *t.AlphaOnly = 0, *t.ReplaceAlpha = 0;
    }
}

// Unlike the other typed numbers here, the base is stored exactly as entered: 0, 1 and 300 are all
// outside the bar's range of 2 to 255 and still reach NLogBase.
TEST(FilterPanelTest, NLogTakesAnyTypedBase)
{
    NLogBase = 10;
    HWND dialog = Open("LOGDLG", {NLogDialogInit, NLogCommand});
    ASSERT_NE(dialog, nullptr);
    char title[32] = "";
    GetWindowTextA(dialog, title, sizeof title);
    EXPECT_STREQ(title, "Logarithmatize");
    EXPECT_EQ(Text(dialog, 10102), "10");
    // The text is set and EN_CHANGE sent directly, and the global is read right after, without the
    // edit being left first.
    for (const char* typed : {"7", "0", "1", "300"}) {
        SetDlgItemTextA(dialog, 10102, typed);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10102, EN_CHANGE), (LPARAM)GetDlgItem(dialog, 10102));
        EXPECT_EQ(NLogBase, atoi(typed)) << typed;
    }
    Binding b = Lookup(NLogParamLookup, 1094);
    EXPECT_EQ(b.Edit, 10102);
    EXPECT_EQ(b.Lo, 2);
    EXPECT_EQ(b.Hi, 255);
    EXPECT_EQ(b.Value, &NLogBase);
    Close(dialog);
    NLogBase = 10;
}

TEST(FilterPanelTest, TheFiltersTemplatesCarryTheirControls)
{
    struct Control {
        const char* Template;
        int Id;
        const char* Text;
    } controls[] = {
        {"SharpDlg", 6011, "Amount%"},        {"SharpDlg", 6021, "Radius/10"},      {"GblurDlg", 6031, "Radius/10"},
        {"ShaveDlg", 6021, "All directions"}, {"ShaveDlg", 6023, "Remove Vertically"},
        {"DithDlg", 6042, "Keep Gray"},       {"GeogDlg", 6031, "Use Loaded Palette"},
        {"GeogDlg", 6042, "Edit Palette"},    {"DerDlg", 6021, "Signed; On Gray"},  {"VarDlg", 6031, "Add to Image"},
        {"CONVDLG", 1067, "2-pass"},          {"CONVDLG", 1034, "Load"},            {"CONVDLG", 1076, ""},
        {"ENHANCEDLG", 6034, "Trend"},        {"riptDLG", 1082, "AbsRGB"},          {"TRUNCDIALOG", 1066, "N"},
    };
    // The callback handles nothing, so ids and captions are those of the template. Existence is
    // checked apart from the text, so a failure tells a missing control from a changed caption.
    for (const Control& c : controls) {
        HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), c.Template, nullptr,
                                         [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        ASSERT_NE(dialog, nullptr) << c.Template;
        EXPECT_NE(GetDlgItem(dialog, c.Id), nullptr) << c.Template << " " << c.Id;
        EXPECT_EQ(Text(dialog, c.Id), c.Text) << c.Template << " " << c.Id;
        DestroyWindow(dialog);
    }
}

// ---- The filters in the running program ----

const int32_t Width = 160, Height = 120;

// A photo-like fixture: shading, a bright disc with a hard edge, grain and a dark scratch.
FixtureRgb Photo(int32_t x, int32_t y)
{
    // The grain is hashed from the position instead of drawn at random, because the PNG and the
    // PPM are both made by this function and must hold the same pixels. The top byte modulo 13,
    // less 6, gives -6 to 6: a byte of 200 leaves 5 and yields -1.
    uint32_t h = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    int32_t grain = (int32_t)(h >> 24) % 13 - 6;
    // Over 160 by 120 pixels the shading with its grain stays between 34 and 205, so clamping does
    // not flatten it.
    int32_t r = 40 + x + grain, g = 50 + y + grain, b = 170 - x / 2 + grain;
    int32_t dx = x - 100, dy = y - 50;
    // A disc of radius 30 around (100, 50) without grain. The strict comparison gives an abrupt
    // edge, at which neighbourhood filters have something to act on.
    if (dx * dx + dy * dy < 30 * 30) r = 230, g = 200 - dx, b = 40 + dy;
    // One pixel wide, from y = 11 to 99, and clear of the disc, which starts at x = 71.
    if (x == 40 && y > 10 && y < 100) r = g = b = 15;
    auto clamp = [](int32_t v) { return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v); };
    return {clamp(r), clamp(g), clamp(b)};
}

std::vector<std::string> Notes;   // message boxes the runs showed

// Takes the place of the host's message box, so a message is collected instead of waiting for a
// click, and the caller gets the answer OK.
int RecordBox(const char* text, const char* caption, int)
{
    Notes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

using programrun::Pixels;

using programrun::MenuOffersOperation;

// The suite prepares the program's surroundings once, while TearDown clears the window, tables,
// undo and settings after each test, so that a test starts from an empty program.
class FilterProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvfilters"));
    }
    static void TearDownTestSuite()
    {
        programrun::EndSuite();
    }
    // Runs even when an assertion ends the test early. The panel goes before the frame and the
    // frame before the view tables, so windows are gone by the time the records behind them are
    // reset.
    void TearDown() override
    {
        if (OpPanelDialog) DestroyOpPanel();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        LogClose();
        ViewTablesReset();
        UndoReset();
        SettingsReset();
        if (KeptKeyDown) Host.KeyDown = KeptKeyDown;
        if (KeptBox) Host.MessageBox = KeptBox;
    }
    std::string InFolder(const std::string& name) const { return std::string(programrun::SettingsFolder()) + "\\" + name; }
    // Null until the test replaces the host's functions. TearDown relies on that to leave the host
    // alone if the test stopped before the swap.
    int (*KeptKeyDown)(int) = nullptr;
    int (*KeptBox)(const char*, const char*, int) = nullptr;
};

// What the panel is made to do before Ctrl+E.
enum PanelAction { NOTHING, TYPE, CLICK };

// One operation run from its menu. Control and Typed are filled in as the action needs them: a
// CLICK row has no text, and a NOTHING row has neither.
struct ProgramCase {
    int32_t Op;
    const char* Group;
    PanelAction Action;
    int Control;
    const char* Typed;
    const char* Shot;   // capture file, or null
};

// The qvop arguments that give the settings the run had.
std::string QvopSettings(int32_t op)
{
    // The globals are read at the moment of the call, so this must follow the panel's changes.
    // With a blur radius of 50, operation 3155 gives "--set 12410=50". An operation without a case
    // gives no arguments.
    char s[200] = "";
    switch (op) {
    case 3155: snprintf(s, sizeof s, "--set 12410=%d", BlurRadius); break;
    case 3151: snprintf(s, sizeof s, "--set 15310=%d", ReliefDepth); break;
    case 3153:
        snprintf(s, sizeof s, "--set 12210=%d --set 12220=%d --set 12230=%d", ElevationSeaLevel, ElevationShading,
                 ElevationUsePalette);
        break;
    case 3229: snprintf(s, sizeof s, "--set 17189=%d --set 17194=%d", TruncateLevel, TruncateN); break;
    case 3252: snprintf(s, sizeof s, "--set 17333=%d", MaximumChannel); break;
    case 3226: snprintf(s, sizeof s, "--set 17188=%d", NLogBase); break;
    case 3162: snprintf(s, sizeof s, "--set 12910=%d --set 12930=%d", VarianceRadius, VarianceMultiply); break;
    }
    return s;
}

TEST_F(FilterProgramTest, ChosenSetRunByCtrlEEqualToQvopAndUndoneByteForByte)
{
    std::string png = InFolder("photo.png");
    // One picture in two formats: the program opens the PNG and qvop reads the PPM, so both work
    // from the same pixels.
    ASSERT_TRUE(programrun::WritePngFixture(png, Width, Height, Photo));
    ASSERT_TRUE(WritePpmFixture(InFolder("photo.ppm"), Width, Height, Photo));
    ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
    // The host's functions are kept before being replaced, since TearDown puts them back from
    // these two members.
    KeptKeyDown = Host.KeyDown;
    KeptBox = Host.MessageBox;
    Host.KeyDown = programrun::FakeKeyDown;
    Host.MessageBox = RecordBox;
    Notes.clear();
    programrun::Pump();
    ASSERT_EQ(ViewCount, 1);
    HWND view = (HWND)ViewTable[0].Window;
    ImageRecord* image = ViewTable[0].Image;
    // Read once after loading. This is what each undo has to bring back.
    std::string original = Pixels(image);
    WorkMethod = 1;   // Draw First: with nothing selected the whole image is the selection
    ElevationUsePalette = 0;
    // QvopSettings does not pass these switches, so they are fixed here rather than left to
    // whatever the settings held. Both sides have to run with the same values.
    TruncateAlpha = 0, TruncateRed = TruncateGreen = TruncateBlue = 1;
    MaximumAlphaOnly = MaximumReplaceAlpha = 0;
    const ProgramCase cases[] = {
        {3155, "Filter", TYPE, 6033, "50", "blur.bmp"},
        {3151, "Filter", NOTHING, 0, nullptr, "relief.bmp"},
        {3153, "Filter", NOTHING, 0, nullptr, "elevations.bmp"},
        {3229, "Filter", CLICK, 1063, nullptr, nullptr},   // level 5: eight levels
        {3252, "Filter", CLICK, 1064, nullptr, nullptr},   // luma
        {3226, "Math", TYPE, 10102, "7", nullptr},
        {3162, "Math", NOTHING, 0, nullptr, nullptr},
    };
    // The modifier keys are passed as a bit mask, with one bit for each host key number.
    const int ctrl = 1 << HOSTKEY_CTRL;
    std::string folder = std::string(programrun::SettingsFolder()) + "\\";
    std::string qvop = std::string(QV_SOURCE_ROOT) + "/build/host/bin/qvop";
    // The rows share one open image. Each ends with an undo, so the next begins from the original
    // pixels again.
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Op);
        // Windows sends this message when a menu is about to open. It is sent by hand here because
        // no menu is really opened before its items are checked.
        SendMessageA(FrameWindow, WM_INITMENU, (WPARAM)GetMenu(FrameWindow), 0);
        EXPECT_TRUE(MenuOffersOperation(FrameWindow, c.Group, c.Op));
        // Choosing a menu item arrives as this command with the operation's id, and CurrentOpId
        // shows that it was taken up.
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)c.Op, 0);
        programrun::Pump();
        ASSERT_EQ(CurrentOpId, c.Op);
        // A panel is required just for the rows that set something in it.
        if (c.Action != NOTHING) {
            ASSERT_NE(OpPanelDialog, nullptr);
        }
        if (c.Action == TYPE) {
            HWND edit = GetDlgItem(OpPanelDialog, c.Control);
            ASSERT_NE(edit, nullptr);
            // The order follows a user's: enter the edit, change the text, then move the focus to
            // the view. The setting is checked after the edit has been left, when a held value
            // would have been written back.
            SetFocus(edit);
            SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(c.Control, EN_SETFOCUS), (LPARAM)edit);
            SetWindowTextA(edit, c.Typed);
            SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(c.Control, EN_CHANGE), (LPARAM)edit);
            SetFocus(view);
            SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(c.Control, EN_KILLFOCUS), (LPARAM)edit);
        } else if (c.Action == CLICK) {
            ASSERT_NE(GetDlgItem(OpPanelDialog, c.Control), nullptr);
            // BM_CLICK acts as a mouse click would, so the button notifies the panel itself and no
            // command has to be sent by hand.
            SendDlgItemMessageA(OpPanelDialog, c.Control, BM_CLICK, 0, 0);
        }
        programrun::Pump();
        if (OpPanelDialog && c.Action != NOTHING) {
            programrun::Capture panel = programrun::CaptureWindow(OpPanelDialog);
            ASSERT_TRUE(WriteBmpFixture(InFolder("panel-" + std::to_string(c.Op) + ".bmp"), panel.Width, panel.Height,
                                        [&panel](int32_t x, int32_t y) { return panel.At(x, y); }));
        }
        // The global that the row's control should have changed. Rows that set nothing have -1 on
        // both sides and pass. For 3229, button 1063 must give level 5; for 3252, button 1064 must
        // give channel 6.
        const int32_t set = c.Op == 3155 ? BlurRadius : c.Op == 3229 ? TruncateLevel : c.Op == 3252 ? MaximumChannel
                                                                                  : c.Op == 3226 ? NLogBase : -1;
        const int32_t wanted = c.Op == 3155 ? 50 : c.Op == 3229 ? 5 : c.Op == 3252 ? 6 : c.Op == 3226 ? 7 : -1;
        EXPECT_EQ(set, wanted);
        // What qvop makes of the same pixels with the same settings, run natively.
        std::string said = UnixOutput(folder, qvop + " " + std::to_string(c.Op) + " photo.ppm expected.pam " +
                                                  QvopSettings(c.Op));
        // Stop unless qvop reports success: expected.pam from the previous row may still be in the
        // folder and would be compared by mistake.
        ASSERT_NE(said.find("result 0"), std::string::npos) << said;
        std::vector<uint8_t> pam = ReadFileBytes(folder + "expected.pam");
        std::string header = "P7\nWIDTH 160\nHEIGHT 120\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        // The pixels take 160 x 120 x 4 = 76800 bytes after the header. Checking the total size
        // first keeps the cut at the header's length within the data.
        ASSERT_EQ(pam.size(), header.size() + (size_t)Width * Height * 4);
        std::string expected(pam.begin() + (long)header.size(), pam.end());

        // The program's own run, on settings that qvop has already been given.
        programrun::Key(view, 'E', ctrl);
        // Notes[0] is evaluated when the check fails, and then the list has at least one entry.
        EXPECT_TRUE(Notes.empty()) << Notes[0];
        Notes.clear();
        // Compared as a truth value, so that a mismatch does not print two strings of 76800 bytes.
        EXPECT_EQ(Pixels(image) == expected, true);
        // Agreement with qvop alone would also pass if both left the picture as it was.
        EXPECT_NE(Pixels(image), original);
        EXPECT_EQ(image->ChangeCount, 1);
        // Taken before the undo, while the result is still on screen.
        if (c.Shot) {
            programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
            ASSERT_TRUE(WriteBmpFixture(InFolder(c.Shot), shot.Width, shot.Height,
                                        [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
        }
        // The undo must restore the pixels and also bring the change count from 1 back to 0, so
        // the image counts as unmodified for the next row.
        programrun::Key(view, 'U', ctrl);
        EXPECT_EQ(Pixels(image) == original, true);
        EXPECT_EQ(image->ChangeCount, 0);
    }
    printf("captures blur.bmp, relief.bmp, elevations.bmp and the panels set in %s (kept with QV_KEEP_SHOTS)\n",
           programrun::SettingsFolder());
}

}   // namespace
