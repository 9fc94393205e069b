// A newcomer's keys: the program started fresh in this process on a picture, with Brightness's
// panel open and no tip, driven through the system's input queue. At start the frame or the
// view has the keyboard: Alt+F opens the File menu and a letter does not land in the panel's
// box. A click into the box gives it the keyboard; there Ctrl+E runs with the number typed,
// Enter stores one and Ctrl+U undoes. Ctrl+O, released as quickly as a typist does, opens the
// Load Image dialog every time, wherever the keyboard is.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/image.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/colour/colourops.h"
#include "services/log.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/keyinput.h"
#include "tests/win/programrun.h"

namespace {

const int32_t Width = 64, Height = 48;
const int BRIGHTNESS_BOX = 6033;
const int MENU_CLEAR_AREA = 609;   // Area > Clear area selection

FixtureRgb Ramp(int32_t x, int32_t y)
{
    return {(uint8_t)(x * 3 + 20), (uint8_t)(y * 4 + 10), (uint8_t)((x + y) * 2)};
}

// Lets the program run its loop for a while, as it does between a user's keys.
void RunFor(DWORD ms)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
        programrun::Pump();
        Sleep(10);
    }
}

std::string BoxText(void)
{
    char text[32] = "";
    if (OpPanelDialog) GetDlgItemTextA(OpPanelDialog, BRIGHTNESS_BOX, text, sizeof text);
    return text;
}

bool FocusInPanel(void)
{
    HWND focus = GetFocus();
    return OpPanelDialog && focus && (focus == OpPanelDialog || IsChild(OpPanelDialog, focus));
}

// The popup menu a timer found open, and closes.
HMENU MenuSeen;

void CALLBACK CloseOpenMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND popup = FindWindowA("#32768", nullptr);
    if (!popup || !IsWindowVisible(popup)) return;
    KillTimer(nullptr, timer);
    MenuSeen = (HMENU)SendMessageA(popup, 0x01E1 /* MN_GETHMENU */, 0, 0);
    EndMenu();
}

class KeysProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvkeys"));
        ASSERT_TRUE(WriteBmpFixture(Picture(), Width, Height, Ramp));
    }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    static std::string Picture() { return std::string(programrun::SettingsFolder()) + "\\ramp.bmp"; }
    void SetUp() override
    {
        // Brightness current (its panel opens with the frame), no tip and no splash over the view.
        const char* settings = "[LumQv]\nOperation=3182\nOpenSplash=0\nUserPrefs018=0\n";
        ASSERT_EQ(programrun::Start("\"" + Picture() + "\"", settings), 1);
        RunFor(500);
        ASSERT_EQ(ViewCount, 1);
        ASSERT_NE(OpPanelDialog, nullptr);
        Image = ViewTable[0].Image;
        Original = programrun::Pixels(Image);
    }
    void TearDown() override
    {
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        MdiClientWindow = nullptr;   // the next start's panel would take it as its owner
        LogClose();
        ViewTablesReset();
        SettingsReset();
    }
    ImageRecord* Image = nullptr;
    std::string Original;
};

TEST_F(KeysProgramTest, TheFrameHasTheKeyboardAtStartAndAltFOpensTheFileMenu)
{
    EXPECT_FALSE(FocusInPanel()) << "the panel took the keyboard at start";
    HWND focus = GetFocus();
    EXPECT_TRUE(focus == FrameWindow || focus == (HWND)ViewTable[0].Window);

    std::string box = BoxText();
    Keys({'J'});   // a key the program has no use for
    RunFor(200);
    EXPECT_EQ(BoxText(), box) << "a typed letter landed in the panel";

    MenuSeen = nullptr;
    SetTimer(nullptr, 0, 50, CloseOpenMenu);
    Chord({VK_MENU, 'F'});
    RunFor(1500);
    EXPECT_EQ(MenuSeen, GetSubMenu(GetMenu(FrameWindow), 0)) << "Alt+F opened no File menu";
    EXPECT_EQ(BoxText(), box);
}

TEST_F(KeysProgramTest, InAPanelBoxCtrlERunsWithTheTypedNumberAndEnterStoresOne)
{
    // The whole picture is the area, whatever a start left selected.
    SendMessageA(FrameWindow, WM_COMMAND, MENU_CLEAR_AREA, 0);
    HWND box = GetDlgItem(OpPanelDialog, BRIGHTNESS_BOX);
    ASSERT_NE(box, nullptr);
    ClickMiddle(box);
    RunFor(300);
    ASSERT_EQ(GetFocus(), box) << "a click into the box gave it no keyboard";

    // Whatever the box shows goes, 60 is typed and run at once.
    Keys({VK_END, VK_BACK, VK_BACK, VK_BACK, VK_BACK, '6', '0'});
    Chord({VK_CONTROL, 'E'});
    RunFor(500);
    EXPECT_EQ(BrightnessAmount, 60);
    EXPECT_EQ(GetFocus(), box);
    // Brightness a makes each channel ((a + 100) x c) / 100, at most 255.
    ASSERT_EQ(ImageLock(Image), 0);
    int wrong = 0;
    for (int32_t y = 0; y < Height; y++)
        for (int32_t x = 0; x < Width; x++) {
            FixtureRgb c = Ramp(x, y);
            const uint8_t want[3] = {c.R, c.G, c.B};
            const uint8_t* p = ImagePixel(Image, x, y);
            for (int k = 0; k < 3; k++) {
                int expected = want[k] * 160 / 100;
                wrong += p[k] != (expected > 255 ? 255 : expected);
            }
        }
    ImageUnlock(Image);
    EXPECT_EQ(wrong, 0) << "channels not brightened by 60";

    // Enter stores what was typed and runs nothing; Ctrl+U there takes the run back.
    Keys({VK_BACK, VK_BACK, '2', '5', VK_RETURN});
    RunFor(300);
    EXPECT_EQ(BrightnessAmount, 25);
    EXPECT_EQ(GetFocus(), box);
    Chord({VK_CONTROL, 'U'});
    RunFor(300);
    EXPECT_TRUE(programrun::Pixels(Image) == Original) << "Ctrl+U in the box undid nothing";
}

// Ctrl+O from the panel's box and then, the dialog gone, from the frame: each press arrives
// with Ctrl released by the time the program reads it, and each opens Load Image.
TEST_F(KeysProgramTest, CtrlOAlwaysOpensTheLoadDialog)
{
    ClickMiddle(GetDlgItem(OpPanelDialog, BRIGHTNESS_BOX));
    RunFor(300);
    Keys({VK_END, VK_BACK, VK_BACK, VK_BACK, VK_BACK, '3', '0', VK_RETURN});
    RunFor(200);
    ASSERT_EQ(BoxText(), "30");
    int opened = 0;
    for (int i = 0; i < 20; i++) {
        WhenShown("Load Image", [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
        Chord({VK_CONTROL, 'O'});
        for (int wait = 0; wait < 100 && !Driven; wait++) RunFor(20);
        opened += Driven;
        RunFor(100);
    }
    EXPECT_EQ(opened, 20);
    // The dialog closed the panel (Auto-Close Op Window): a plain O would have opened it again.
    EXPECT_EQ(OpPanelDialog, nullptr) << "an O opened the panel";
    EXPECT_EQ(ImageCount, 1);
}

}  // namespace
