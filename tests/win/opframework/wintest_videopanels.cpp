// The panels of the video operations with callbacks of their own, driven by messages as the
// operation panel passes them on: Flicker, Jitter, Scanline, Stabilize and Encrypt Image; the
// Frame Rate template; and the program's random generator against the C runtime's rand().
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/numeric.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "tests/win/paneldriver.h"

namespace {

// Flicker's settings are plain globals. The panel fills its edits from them when it opens, typed
// text goes back into them, and a value outside its limits is corrected in the global and in the
// edit.
TEST(VideoPanelTest, FlickerShowsSignedChangesAndHoldsTheProbabilityAboveZero)
{
    // Set before Open because the edits are filled from these globals: 10102 then shows 42 and
    // 10105 shows -25, sign included.
    FlickerSeed = 42, FlickerProbability = 1, FlickerMax = 50, FlickerMin = -25;
    HWND dialog = Open("flickerDLG", {FlickerDialogInit, FlickerCommand});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, 10102), "42");
    EXPECT_EQ(Text(dialog, 10105), "-25");
    Type(dialog, 10104, "-30");
    EXPECT_EQ(FlickerMax, -30);
    Type(dialog, 10102, "777");
    EXPECT_EQ(FlickerSeed, 777);
    // A probability of zero is raised to 1, and the edit is rewritten too, so the screen and the
    // global agree.
    Type(dialog, 10103, "0");
    EXPECT_EQ(FlickerProbability, 1);
    EXPECT_EQ(Text(dialog, 10103), "1");
    int32_t paired = 0, lo = 0, hi = 0, *value = nullptr;
    // Given a scroll bar's id, the lookup reports the edit paired with it, the range and the
    // address of the global behind both. Comparing the address proves that bar 1099 moves
    // FlickerMax itself.
    FlickerParamLookup(1099, &paired, &lo, &hi, &value);
    EXPECT_EQ(paired, 10104);
    EXPECT_EQ(lo, -500);
    EXPECT_EQ(hi, 500);
    EXPECT_EQ(value, &FlickerMax);
    FlickerParamLookup(1098, &paired, &lo, &hi, &value);
    EXPECT_EQ(value, &FlickerProbability);
    EXPECT_EQ(hi, 500000);
    Close(dialog);
    FlickerMax = 50, FlickerSeed = 42;
}

TEST(VideoPanelTest, JitterRadiosAndTheBarColourHeldToAByte)
{
    // The direction is the radio button's distance from 1059: 1 ticks 1060, and a click on 1061
    // stores 2.
    JitterDirection = 1;
    JitterBarColor[0] = 0;
    HWND dialog = Open("jitterDLG", {JitterDialogInit, JitterCommand});
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Checked(dialog, 1060));
    EXPECT_FALSE(Checked(dialog, 1059));
    Click(dialog, 1061);
    EXPECT_EQ(JitterDirection, 2);
    Click(dialog, 1059);
    EXPECT_EQ(JitterDirection, 0);
    // 300 does not fit a colour byte, so 255 is stored and shown.
    Type(dialog, 10107, "300");
    EXPECT_EQ(JitterBarColor[0], 255);
    EXPECT_EQ(Text(dialog, 10107), "255");
    Type(dialog, 10103, "0");
    EXPECT_EQ(JitterProbability, 1);
    Type(dialog, 10105, "12");
    EXPECT_EQ(JitterSpokeInterval, 12);
    Type(dialog, 10104, "3");
    EXPECT_EQ(JitterBarWidth, 3);
    int32_t paired = 0, lo = 0, hi = 0, *value = nullptr;
    JitterParamLookup(1097, &paired, &lo, &hi, &value);
    EXPECT_EQ(paired, 10106);
    EXPECT_EQ(value, &JitterMaxSpokes);
    Close(dialog);
    // The globals outlive the dialog, so values changed here are put back for the tests that run
    // after this one.
    JitterBarColor[0] = 0, JitterProbability = 10, JitterSpokeInterval = 15, JitterBarWidth = 10, JitterDirection = 0;
}

TEST(VideoPanelTest, ScanlineWidthAndState)
{
    ScanlineWidth = 3, ScanlineState = 1;
    HWND dialog = Open("SCANLINEDLG", {ScanlineDialogInit, ScanlineCommand});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, 10102), "3");
    EXPECT_TRUE(Checked(dialog, 1060));
    // 1059 stands for state 0 and 1060 for state 1.
    Click(dialog, 1059);
    EXPECT_EQ(ScanlineState, 0);
    Type(dialog, 10102, "7");
    EXPECT_EQ(ScanlineWidth, 7);
    Close(dialog);
    ScanlineWidth = 1;
}

TEST(VideoPanelTest, StabilizeSwitchesItsEdgeControlsAndReadsTheDisplacement)
{
    // Three radio groups start from these: gather 2 ticks 1061 (1059 + 2), stretch 1 ticks 1065
    // (1064 + 1), and edge type 0 leaves the colour edits enabled and control 6500 disabled.
    StabilizeEdgeType = 0, StabilizeStretch = 1, StabilizeGather = 2;
    StabilizePoint[0] = 20, StabilizePoint[1] = 30;
    StabilizeDisplacement[0] = 20.0f, StabilizeDisplacement[1] = 30.5f;
    HWND dialog = Open("STABDLG", {StabilizeDialogInit, StabilizeCommand});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, 10102), "20");
    // Displacements are shown with one decimal, so 20 reads "20.0".
    EXPECT_EQ(Text(dialog, 10104), "20.0");
    EXPECT_EQ(Text(dialog, 10105), "30.5");
    EXPECT_TRUE(Checked(dialog, 1061));
    EXPECT_TRUE(Checked(dialog, 1065));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 10106)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 6500)));
    Click(dialog, 1063);
    EXPECT_EQ(StabilizeEdgeType, 1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 10106)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 6502)));
    Click(dialog, 1064);
    EXPECT_EQ(StabilizeStretch, 0);
    Click(dialog, 1059);
    EXPECT_EQ(StabilizeGather, 0);
    // More decimals than the display uses are still kept when typed. -4.25 has an exact float
    // form, so plain equality holds.
    Type(dialog, 10105, "-4.25");
    EXPECT_EQ(StabilizeDisplacement[1], -4.25f);
    Type(dialog, 10103, "12");
    EXPECT_EQ(StabilizePoint[1], 12);
    // Back to edge type 0 first, since edit 10106 was disabled under type 1 and 10109 belongs to
    // the same run of colour edits, holding index 3.
    Click(dialog, 1062);
    Type(dialog, 10109, "999");
    EXPECT_EQ(StabilizeEdgeColor[3], 255);
    EXPECT_EQ(Text(dialog, 10109), "255");
    Close(dialog);
    StabilizeEdgeType = 0, StabilizeStretch = 0, StabilizeGather = 2, StabilizeEdgeColor[3] = 0;
}

TEST(VideoPanelTest, EncryptKeepsTheFirstWordOfThePassword)
{
    snprintf(EncryptPassword, sizeof EncryptPassword, "%s", "<pwd>");
    HWND dialog = Open("encryptDLG", {EncryptImageDialogInit, EncryptImageCommand});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, 10102), "<pwd>");
    // Reading stops at the first blank, so the two later words are dropped. Text that begins with
    // a blank has no first word, and the stored password stays as it was.
    Type(dialog, 10102, "correcthorse battery staple");
    EXPECT_STREQ(EncryptPassword, "correcthorse");
    Type(dialog, 10102, "  leading");
    EXPECT_STREQ(EncryptPassword, "correcthorse") << "no first word: unchanged";
    // Eighty characters are cut to 49, which with the closing zero makes 50 bytes.
    std::string longText(80, 'x');
    Type(dialog, 10102, longText.c_str());
    EXPECT_EQ(strlen(EncryptPassword), 49u);
    Close(dialog);
}

TEST(VideoPanelTest, TheFrameRateTemplateOffersTheInterlaceMethods)
{
    // The callback handles no message, so the captions compared below come straight from the
    // template.
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), "FrmDlg", nullptr,
                                     [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(dialog, nullptr);
    const struct {
        int Id;
        const char* Text;
    } controls[] = {{6011, "Interlace aware"}, {6012, "Frame repeat"}, {6021, "to NTSC (24 --> 30)"},
                    {6022, "to PAL (24 --> 25)"}, {6013, "Interlace method 0"}, {6014, "Interlace method 1"}, {6015, "Interlace method 2"}, {6016, "Trend"}, {6024, "Trend"}};
    for (const auto& c : controls) EXPECT_EQ(Text(dialog, c.Id), c.Text) << c.Id;
    char title[32] = "";
    GetWindowTextA(dialog, title, sizeof title);
    EXPECT_STREQ(title, "Frame Rate");
    DestroyWindow(dialog);
}

// The C runtime's rand() is the same generator: Flicker, Jitter and Film Grain draw what a
// program of the system's own time drew.
TEST(RandomTest, TheGeneratorEqualsTheRuntimesRand)
{
    for (unsigned seed : {1u, 12u, 42u, 45u, 99999u}) {
        srand(seed);
        RandomSeed(seed);
        // Both generators start from the same seed and advance in step. The assertion stops at the
        // first draw that differs and names the seed and the draw.
        for (int i = 0; i < 2000; i++) ASSERT_EQ(RandomNext(), rand()) << seed << " draw " << i;
    }
    srand(45);
    // A thousand draws are thrown away, so FlickerJitterDraw(45) has to equal draw number 1001
    // after seeding with 45.
    for (int i = 0; i < 1000; i++) rand();
    EXPECT_EQ(FlickerJitterDraw(45), rand());
}

}   // namespace
