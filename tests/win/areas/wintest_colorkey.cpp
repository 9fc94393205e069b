// Wine tests of the colour selection dialogs: "Color Key Controls" re-lays its rows for every
// key method, clamps what is typed, keeps the key space's quality in step with the space and
// puts everything back on Cancel; "Color Discriminator" runs its bars upside down and keeps or
// restores the ranges; "Color Wand Controls" sets the test each radio names.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "areas/colorkey.h"
#include "areas/keyspace.h"
#include "areas/selection.h"
#include "areas/wand.h"
#include "areas/win/areawin.h"
#include "core/host.h"
#include "core/memory.h"
#include "services/win/msgdlg.h"
#include "areas/areasettings.h"
#include "display/displaysettings.h"
#include "services/win/appwin.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/unixtools.h"

namespace {

// Text beyond 99 characters is cut, and the empty start value is what comes back if the dialog has
// no such item.
std::string ItemText(HWND dialog, int id)
{
    char text[100] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Reads the control's own style bit instead of asking IsWindowVisible, which also depends on the
// parent windows. The answer is therefore about the row alone, and a missing id counts as hidden.
bool Visible(HWND dialog, int id)
{
    return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != 0;
}

// Sends only the notification a click ends with. The control does not see a mouse press, so a
// check box keeps its old state, and a test that needs it checked calls CheckDlgButton first.
// SendMessageA returns after the dialog procedure has handled the click, so results can be read on
// the next line.
void Click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// Setting the text does not move the focus, so the EN_KILLFOCUS that tells the dialog the entry is
// finished has to be sent by hand.
void Type(HWND dialog, int id, const char* text)
{
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), (LPARAM)GetDlgItem(dialog, id));
}

// The scroll code goes in the low word and the position in the high word, where Windows gives it a
// meaning for the thumb codes only. The bar does not move by itself on this message; that is left
// to the dialog procedure.
void Scroll(HWND dialog, UINT message, int id, int code, int position = 0)
{
    SendMessageA(dialog, message, MAKEWPARAM(code, position), (LPARAM)GetDlgItem(dialog, id));
}

// Does nothing unless QV_SHOT_DIR is set. The dialog is redrawn first and given 300 ms, because
// the picture is taken of the whole root window from outside the process.
void Shot(HWND dialog, const char* stem)
{
    const char* shots = getenv("QV_SHOT_DIR");
    if (!shots || !*shots) return;
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    UnixOutput(folder, std::string("import -window root '") + shots + "/" + stem + ".png' && echo done");
}

// The dialogs edit global settings, so each test starts from known ones: hue method, pure blue as
// the key colour, RGB ranges of 20 and HSL ranges of 40. The Cancel checks compare against these
// numbers.
class WinColorKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        FrameWindow = nullptr;
        SelectionReset();
        KeyColor[0] = 0, KeyColor[1] = 0, KeyColor[2] = 255;
        KeyMode = KEY_HUE;
        for (int c = 0; c < 3; c++) KeyRgbRange[c] = 20, KeyHslRange[c] = 40;
        WorkMethod = 0;
    }
    void TearDown() override
    {
        // A test may leave a key space allocated in the global pointer; it is released here even
        // when an ASSERT ended the test early.
        FreeKeySpace();
        SelectionReset();
    }
};

}  // namespace

TEST_F(WinColorKeyTest, RowsFollowTheKeyMethodAndCancelRestores)
{
    // What the dialog shows is recorded while it is open and compared after it has closed.
    struct Seen {
        std::string Captions[3];
        bool Shown[3];
        bool SetEnabled, AddEnabled, LoadShown;
    } seen[KEY_MODES];
    std::string typedHue, typedRed;
    // The callback has to be registered before RunModalDialog, which does not return until the
    // dialog has ended. Driven is checked afterwards to prove that the callback ran.
    WhenShown("Color Key Controls", [&](HWND dialog) {
        const int captions[3] = {6031, 6043, 6053}, bars[3] = {6032, 6044, 6054};
        for (int m = 0; m < KEY_MODES; m++) {
            // The method radios have consecutive ids in the order of the KEY_ constants, so 6011 +
            // m picks method m.
            Click(dialog, 6011 + m);
            for (int r = 0; r < 3; r++) seen[m].Captions[r] = ItemText(dialog, captions[r]), seen[m].Shown[r] = Visible(dialog, bars[r]);
            seen[m].SetEnabled = Enabled(dialog, 6197);
            seen[m].AddEnabled = Enabled(dialog, 6081);
            seen[m].LoadShown = Visible(dialog, 6090);
            if (m == KEY_SPACE) Shot(dialog, "keycdlg-space");
        }
        // The rows are shared between methods: box 6033 holds the hue range here and the red range
        // after 6011 is clicked, so the same box is tried against both ends, 999 giving 180 and -4
        // giving 0.
        Click(dialog, 6012);
        Type(dialog, 6033, "999");   // the hue range stops at 180
        typedHue = ItemText(dialog, 6033);
        // Moves the saturation range away from 40, so that Cancel has something to put back; the
        // scroll of 6054 below does the same for the blue range.
        Scroll(dialog, WM_HSCROLL, 6044, SB_PAGERIGHT);
        Click(dialog, 6011);
        Type(dialog, 6033, "-4");
        typedRed = ItemText(dialog, 6033);
        Scroll(dialog, WM_HSCROLL, 6054, SB_LINERIGHT);
        Click(dialog, 6064);   // no space yet: only the quality changes
        Click(dialog, 6082);
        Shot(dialog, "keycdlg");
        Click(dialog, 9490);
    });
    EXPECT_EQ(RunModalDialog(KeyColorDlgProc, "KeyCDlg"), 0);
    EXPECT_EQ(Driven, 1);
    // An empty caption stands for a row that must be hidden. For {"", "Grow", ""} only the middle
    // bar may show, and the captions of the hidden rows are not compared.
    const char* rows[KEY_MODES][3] = {{"Red", "Green", "Blue"},     {"Hue", "Saturation", "Value"},
                                      {"", "Grow", ""},             {"Min Steep", "Max Steep", ""},
                                      {"Min Height", "Max Height", ""}, {"Min Alpha", "Max Alpha", ""}};
    for (int m = 0; m < KEY_MODES; m++) {
        SCOPED_TRACE(m);
        for (int r = 0; r < 3; r++) {
            EXPECT_EQ(seen[m].Shown[r], rows[m][r][0] != 0);
            if (seen[m].Shown[r]) {
                EXPECT_EQ(seen[m].Captions[r], rows[m][r]);
            }
        }
        EXPECT_EQ(seen[m].SetEnabled, m != KEY_SPACE);
        EXPECT_EQ(seen[m].AddEnabled, m == KEY_SPACE);
        EXPECT_EQ(seen[m].LoadShown, m == KEY_SPACE);
    }
    EXPECT_EQ(typedHue, "180");
    EXPECT_EQ(typedRed, "0");
    // Cancel: every setting as before.
    EXPECT_EQ(KeyMode, KEY_HUE);
    EXPECT_EQ(KeyHslRange[0], 40);
    EXPECT_EQ(KeyHslRange[1], 40);
    EXPECT_EQ(KeyRgbRange[0], 20);
    EXPECT_EQ(KeyRgbRange[2], 20);
    EXPECT_EQ(KeySpaceQuality, 0);
    EXPECT_EQ(KeySampleMode, 0);
}

TEST_F(WinColorKeyTest, OkKeepsAndSampleNowAsksForASample)
{
    // The global KeySpace owns this block and TearDown frees it. Its size tells the quality, so
    // KeySpaceSize has to be set along with the pointer.
    KeySpace = (uint8_t*)MemAlloc(KEYSPACE_MEDIUM_BYTES, "samspace");
    memset(KeySpace, 0, KEYSPACE_MEDIUM_BYTES);
    KeySpaceSize = KEYSPACE_MEDIUM_BYTES;
    KeySpace[KeyCellIndex(40, 80, 120)] = 1;
    WhenShown("Color Key Controls", [](HWND dialog) {
        Click(dialog, 6013);
        // Under the key space method the middle row is Grow, so one step right must end as
        // KeySpaceGrow 1.
        Scroll(dialog, WM_HSCROLL, 6044, SB_LINERIGHT);
        Click(dialog, 6064);   // the space becomes high quality
        Click(dialog, 6081);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(RunModalDialog(KeyColorDlgProc, "KeyCDlg"), 1);
    EXPECT_EQ(KeyMode, KEY_SPACE);
    EXPECT_EQ(KeySpaceGrow, 1);
    EXPECT_EQ(KeySampleMode, 1);
    // An ASSERT, because the bit test below indexes the larger high quality layout and would read
    // past a block that was still medium.
    ASSERT_EQ(KeySpaceSize, KEYSPACE_HIGH_BYTES);
    EXPECT_EQ(KeySpaceQuality, 1);
    // The high quality space keeps one bit per colour. The colour looked up, (41, 81, 121), is one
    // off in each channel from the (40, 80, 120) that was marked, so the single medium cell must
    // have spread to its neighbours in the finer space.
    EXPECT_NE(KeySpace[KeyCubeByte(41, 81, 121)] & KeyCubeBit(121), 0);
    // Cancel after a conversion: the settings go back, the quality stays the space's.
    WhenShown("Color Key Controls", [](HWND dialog) {
        Click(dialog, 6062);
        Click(dialog, 9490);
    });
    RunModalDialog(KeyColorDlgProc, "KeyCDlg");
    EXPECT_EQ(KeySpaceSize, KEYSPACE_MEDIUM_BYTES);
    // The quality was 1 when this dialog opened. Putting that back would label a medium block as
    // high quality and make later lookups use the wrong layout.
    EXPECT_EQ(KeySpaceQuality, 0);
    // No OK or Cancel follows in the callback; this click alone has to leave the sample request
    // set.
    WhenShown("Color Key Controls", [](HWND dialog) { Click(dialog, 6198); });
    ShowColorKeyDialog();
    EXPECT_EQ(KeySampleRequest, 1);
}

TEST_F(WinColorKeyTest, DiscriminatorBarsRunUpsideDown)
{
    int32_t shownPosition = -1;
    std::string afterUp, afterPageDown, afterThumb;
    WhenShown("Color Discriminator", [&](HWND dialog) {
        // A vertical bar has its lowest position at the top, so the dialog shows 255 minus the
        // value: 25 sits at 230, and one line up gives 26.
        shownPosition = GetScrollPos(GetDlgItem(dialog, 6022), SB_CTL);
        Scroll(dialog, WM_VSCROLL, 6022, SB_LINEUP);
        afterUp = ItemText(dialog, 6025);
        Scroll(dialog, WM_VSCROLL, 6033, SB_PAGEDOWN);
        afterPageDown = ItemText(dialog, 6036);
        // Position 5 from the top means 255 - 5 = 250.
        Scroll(dialog, WM_VSCROLL, 6046, SB_THUMBPOSITION, 5);
        afterThumb = ItemText(dialog, 6050);
        Type(dialog, 6049, "-30");   // typed values are taken as they are
        Click(dialog, 6011);
        // The sent click does not toggle the box, so its state is set by hand before the second
        // click reports it.
        CheckDlgButton(dialog, 6011, BST_CHECKED);
        Click(dialog, 6011);
        Shot(dialog, "discdlg");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(RunModalDialog(DiscriminatorDlgProc, "DiscDlg"), 1);
    EXPECT_EQ(shownPosition, 255 - 25);
    EXPECT_EQ(afterUp, "26");
    EXPECT_EQ(afterPageDown, "65");
    EXPECT_EQ(afterThumb, "250");
    EXPECT_EQ(DiscriminatorFrom[0], 26);
    EXPECT_EQ(DiscriminatorTo[1], 65);
    EXPECT_EQ(DiscriminatorFrom[2], -30);
    EXPECT_EQ(DiscriminatorTo[2], 250);
    EXPECT_EQ(DiscriminatorOn, 1);
    // Cancel restores the ranges and the check box; the close box keeps them.
    WhenShown("Color Discriminator", [](HWND dialog) {
        // A page is ten, so this takes the value from 65 to 75. Cancel must return it to 65, while
        // the same scroll followed by WM_CLOSE below must leave 75.
        Scroll(dialog, WM_VSCROLL, 6032, SB_PAGEUP);
        CheckDlgButton(dialog, 6011, BST_UNCHECKED);
        Click(dialog, 6011);
        Click(dialog, 9490);
    });
    EXPECT_EQ(RunModalDialog(DiscriminatorDlgProc, "DiscDlg"), 0);
    EXPECT_EQ(DiscriminatorFrom[1], 65);
    EXPECT_EQ(DiscriminatorOn, 1);
    WhenShown("Color Discriminator", [](HWND dialog) {
        Scroll(dialog, WM_VSCROLL, 6032, SB_PAGEUP);
        SendMessageA(dialog, WM_CLOSE, 0, 0);
    });
    RunModalDialog(DiscriminatorDlgProc, "DiscDlg");
    EXPECT_EQ(DiscriminatorFrom[1], 75);
}

TEST_F(WinColorKeyTest, WandRadiosSetTheTestTheyName)
{
    WandMode = WAND_RGB;
    for (int c = 0; c < 3; c++) WandRgbRange[c] = 20, WandHsbRange[c] = 40;
    TOLRange = 3;
    WandSoft = 0;
    // 3, 4 and 12 give a whole root, 13, so the tolerance check does not depend on rounding.
    RGBRange[0] = 3, RGBRange[1] = 4, RGBRange[2] = 12;
    HSLRange[0] = 7, HSLRange[1] = 8, HSLRange[2] = 9;
    int modes[3] = {-1, -1, -1};
    bool rgbChecked = false, hslChecked = false;
    std::string tol, typedHue;
    WhenShown("Color Wand Controls", [&](HWND dialog) {
        const int radios[3] = {6011, 6012, 6013};
        // The mode is read right after each click, as the radios take effect before OK is pressed.
        for (int i = 0; i < 3; i++) Click(dialog, radios[i]), modes[i] = WandMode;
        Click(dialog, 6011);
        rgbChecked = IsDlgButtonChecked(dialog, 6011) == BST_CHECKED;
        hslChecked = IsDlgButtonChecked(dialog, 6012) == BST_CHECKED;
        Click(dialog, 9497);
        tol = ItemText(dialog, 6084);
        Type(dialog, 6066, "500");
        typedHue = ItemText(dialog, 6066);
        Scroll(dialog, WM_HSCROLL, 6032, SB_PAGERIGHT);
        // Sets the option that must survive Cancel: WandSoft ends as 1 although the ranges go
        // back.
        CheckDlgButton(dialog, 1048, BST_CHECKED);
        Click(dialog, 1048);
        Shot(dialog, "rangedlg");
        Click(dialog, 9490);
    });
    EXPECT_EQ(RunModalDialog(ColorWandDlgProc, "RangeDlg"), 0);
    EXPECT_EQ(modes[0], WAND_RGB);
    EXPECT_EQ(modes[1], WAND_HSL);
    EXPECT_EQ(modes[2], WAND_TOLERANCE);
    EXPECT_TRUE(rgbChecked);
    EXPECT_FALSE(hslChecked);
    EXPECT_EQ(tol, "13");   // sqrt(9 + 16 + 144)
    EXPECT_EQ(typedHue, "180");
    // Cancel: ranges, tolerance and test as before; the options stay.
    EXPECT_EQ(WandRgbRange[0], 20);
    EXPECT_EQ(WandHsbRange[0], 40);
    EXPECT_EQ(TOLRange, 3);
    EXPECT_EQ(WandMode, WAND_RGB);
    EXPECT_EQ(WandSoft, 1);
    EXPECT_EQ(ColorWandDialog, nullptr);
    WhenShown("Color Wand Controls", [](HWND dialog) {
        Click(dialog, 6195);
        Click(dialog, 9499);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(RunModalDialog(ColorWandDlgProc, "RangeDlg"), 1);
    EXPECT_EQ(WandMode, WAND_TOLERANCE);
    // Ranges of 20 in all three channels give sqrt(1200) = 34.64, and the fraction is dropped.
    EXPECT_EQ(TOLRange, 34);
    EXPECT_EQ(RGBRange[0], 20);
    EXPECT_EQ(HSLRange[2], 40);
}

TEST_F(WinColorKeyTest, EscapeFromATypedBoxStillRestores)
{
    // The box that had the focus loses it as the dialog closes: its text must not come back.
    struct Case {
        const char* Title;
        const char* Template;
        DLGPROC Procedure;
        int Edit;
        int32_t* Value;
    };
    const Case cases[] = {
        {"Color Key Controls", "KeyCDlg", KeyColorDlgProc, 6046, &KeyHslRange[1]},
        {"Color Discriminator", "DiscDlg", DiscriminatorDlgProc, 6025, &DiscriminatorFrom[0]},
        {"Color Wand Controls", "RangeDlg", ColorWandDlgProc, 6033, &WandRgbRange[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Template);
        // Read at run time because SetUp does not assign the discriminator or wand ranges itself,
        // so their values can depend on the tests run earlier.
        int32_t before = *c.Value;
        WhenShown(c.Title, [&c](HWND dialog) {
            // Real focus is needed here: closing the dialog then makes Windows take it away, which
            // the hand-sent message in Type would not reproduce.
            SetFocus(GetDlgItem(dialog, c.Edit));
            SetDlgItemTextA(dialog, c.Edit, "77");
            // IDCANCEL is what the dialog manager sends for Escape, a different id from the 9490
            // button used in the other tests.
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(RunModalDialog(c.Procedure, c.Template), 0);
        EXPECT_EQ(*c.Value, before);
    }
}
