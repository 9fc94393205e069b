// A newcomer's keys: the program started fresh in this process on a picture, with Brightness's
// panel open and no tip, driven through the system's input queue. At start the frame or the
// view has the keyboard: Alt+F opens the File menu and a letter does not land in the panel's
// box. A click into the box gives it the keyboard; there Ctrl+E runs with the number typed,
// Enter stores one and Ctrl+U undoes. Ctrl+O, released as quickly as a typist does, opens the
// Load Image dialog every time, wherever the keyboard is, and after the window that held it
// closed (Output Color Reduction, the script box of Shift+F5, the time line, the last view).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "animation/animwindows.h"
#include "core/image.h"
#include "display/displaysettings.h"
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

// Ctrl+O pressed as a user does: 1 when the Load Image dialog came up (and was cancelled).
int CtrlOOpensLoadImage(void)
{
    WhenShown("Load Image", [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    Chord({VK_CONTROL, 'O'});
    for (int wait = 0; wait < 100 && !Driven; wait++) RunFor(20);
    RunFor(100);
    return Driven;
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

// Each window closes with the keyboard in it; the keys that follow reach the frame or the view
// left active: D chooses Draw First and Ctrl+O opens Load Image, with no view left too.
TEST_F(KeysProgramTest, TheKeysReachTheProgramAfterTheWindowHoldingThemCloses)
{
    struct Closing {
        const char* What;
        std::function<void()> Close;
        int TryCtrlO;   // Ctrl+O is tried too (its file dialog takes a second to come)
    };
    const Closing closings[] = {
        {"Output Color Reduction closed with its OK button",
         [] {
             Keys({VK_F5});
             RunFor(300);
             HWND window = FindWindowExA(MdiClientWindow, nullptr, "reduceClass", nullptr);
             ASSERT_NE(window, nullptr) << "F5 opened no Output Color Reduction";
             ClickMiddle(GetDlgItem(GetWindow(window, GW_CHILD), IDOK));
             // A loaded machine may take longer than a moment to close it.
             for (int wait = 0; wait < 60 && FindWindowExA(MdiClientWindow, nullptr, "reduceClass", nullptr); wait++)
                 RunFor(50);
             ASSERT_EQ(FindWindowExA(MdiClientWindow, nullptr, "reduceClass", nullptr), nullptr);
         },
         1},
        {"the script box of Shift+F5 closed with OK",
         [] {
             WorkMethod = 0;   // under Immediate Painting the key's script is refused in a box
             WhenShown("Script Engine Error", TakeBox);
             Chord({VK_SHIFT, VK_F5});
             for (int wait = 0; wait < 100 && !Driven; wait++) RunFor(20);
             ASSERT_EQ(Driven, 1) << "Shift+F5 showed no box";
             RunFor(200);
         },
         1},
        {"the time line clicked into and closed by its close box",
         [] {
             SendMessageA(FrameWindow, WM_COMMAND, 209, 0);
             RunFor(200);
             HWND timeLine = (HWND)TimeLineWindow;
             ASSERT_NE(timeLine, nullptr);
             RECT r;
             GetClientRect(timeLine, &r);
             MapWindowPoints(timeLine, nullptr, (POINT*)&r, 2);
             ClickScreen({r.right - 8, r.top + 8});
             RunFor(300);
             ASSERT_EQ(GetFocus(), timeLine) << "the click gave the time line no keyboard";
             SendMessageA(timeLine, WM_SYSCOMMAND, SC_CLOSE, 0);
             RunFor(300);
             ASSERT_EQ(TimeLineWindow, nullptr);
         },
         0},
        {"the last view closed by its close box",
         [] {
             SendMessageA((HWND)ViewTable[0].Window, WM_SYSCOMMAND, SC_CLOSE, 0);
             RunFor(300);
             ASSERT_EQ(ViewCount, 0);
         },
         1},
    };
    for (const Closing& closing : closings) {
        SCOPED_TRACE(closing.What);
        closing.Close();
        if (HasFatalFailure()) return;
        WorkMethod = 0;
        Keys({'D'});
        RunFor(200);
        EXPECT_EQ(WorkMethod, 1) << "D chose no Draw First";
        if (closing.TryCtrlO) {
            EXPECT_EQ(CtrlOOpensLoadImage(), 1) << "Ctrl+O opened no Load Image";
        }
        HWND focus = GetFocus();
        EXPECT_TRUE(focus && (focus == FrameWindow || IsChild(FrameWindow, focus))) << "the keyboard is nowhere";
    }
}

}  // namespace
