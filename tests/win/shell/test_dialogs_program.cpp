// The main-menu dialogs in the running program: the tip of the day and the splash at a
// fresh start, each dialog opened by its menu command or key, values changed through them,
// and after an orderly exit the settings file read back by crudini.
#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/newimage.h"
#include "display/viewtable.h"
#include "display/win/palettelib.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "qv_res.h"
#include "services/chrono.h"
#include "services/settings.h"
#include "shell/shellsettings.h"
#include "shell/tips.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/dialogscript.h"
#include "tests/win/keyinput.h"
#include "tests/win/programstart.h"
#include "tests/win/unixtools.h"

namespace {

int HeldKeys;   // bit 0 Shift, bit 1 Ctrl, as the host reports them

int FakeKeyDown(int key)
{
    if (key == HOSTKEY_SHIFT) return HeldKeys & 1;
    if (key == HOSTKEY_CTRL) return (HeldKeys & 2) != 0;
    return 0;
}

class DialogProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ProgramTestFolderMake("qvdialogs")); }
    static void TearDownTestSuite() { ProgramTestFolderRemove(); }
    void TearDown() override
    {
        ExpectScriptDone();
        StopProgramInTestFolder();
        ChronoReset();
        ChronoRepaint = nullptr;
    }
    // Tips come from the test's own folder, which holds none.
    static int Start()
    {
        std::string settings = std::string("[LumQv]\nTodPath=") + ProgramTestFolder() + "\\\n";
        int rc = StartProgramInTestFolder(settings.c_str());
        Host.KeyDown = FakeKeyDown;
        return rc;
    }
    static void Key(HWND window, WPARAM key, int held)
    {
        HeldKeys = held;
        KeystrokeDispatch(0, (int32_t)key, window);
        HeldKeys = 0;
    }
    static std::string Ini(const char* key)
    {
        std::string value = UnixOutput(InProgramTestFolder(""), std::string("crudini --get LUMQV.ini LumQv ") + key);
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
        return value;
    }
};

std::string MenuText(UINT id)
{
    char text[120] = "";
    GetMenuStringA(GetMenu(FrameWindow), id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

}  // namespace

// The chronograph opens where the always-on-top operation panel does not cover it: at its
// first place ("PosChron" 40 40) it lay under the panel.
TEST_F(DialogProgramTest, TheChronographOpensClearOfTheOperationPanel)
{
    ShowOpControls = 1;   // an earlier test may have put the panel away
    ASSERT_EQ(Start(), 1);
    ASSERT_TRUE(OpPanelDialog && IsWindowVisible(OpPanelDialog));
    PosChron[0] = PosChron[1] = 40;
    Key(FrameWindow, 'C', 0);
    ASSERT_TRUE(ChronographWindow && IsWindowVisible(ChronographWindow));
    RECT chronograph, panel, overlap;
    GetWindowRect(ChronographWindow, &chronograph);
    GetWindowRect(OpPanelDialog, &panel);
    EXPECT_FALSE(IntersectRect(&overlap, &chronograph, &panel));
    // Inside the frame's work area, where the user sees it.
    RECT client;
    GetWindowRect(MdiClientWindow, &client);
    EXPECT_TRUE(IntersectRect(&overlap, &chronograph, &client) && EqualRect(&overlap, &chronograph));
}

TEST_F(DialogProgramTest, DialogsOpenFromTheirCommandsAndTheirSettingsSurviveAnExit)
{
    StartupTipsSeen() = 0;
    StartupSplashesSeen() = 0;
    ASSERT_EQ(Start(), 1);
    // A fresh start shows the splash and the tip of the day, and moves on to the next tip;
    // the splash went with a click.
    EXPECT_EQ(StartupTipsSeen(), 1);
    EXPECT_EQ(StartupSplashesSeen(), 1);
    EXPECT_EQ(SplashWindow, nullptr);
    EXPECT_EQ(TipIndex, 1);
    char name[32] = "";

    // Every dialog opens from its command; each is cancelled or closed at once.
    struct Opening {
        int32_t Command;
        const char* Caption;
    } openings[] = {
        {40021, "Preferences"},
        {40015, "Help Filesystem Location"},
        {40253, "Tip of The Day Filesystem Location"},
        {40045, "Plug-In Filesystem Location"},
        {40034, "Importers Filesystem Location"},
        {40252, "Tip of The Day"},
        {364, "Set View Colors"},
        {701, "About Lumivexor: Q/v        "},
        {711, "Lumivexor:Q/v - Quick Reference"},
        {9493, "Animation (File) Frame Rate"},
        {908, "Filmstrip Settings"},
        {361, "Set Window Sizes"},
        {632, "Display Information"},
        {896, "JPEG save Quality"},
        {40245, "JPEG quality above which no chroma subsampling"},
        {123, "Working Method"},
    };
    for (const Opening& o : openings) {
        std::string seen;
        ScriptDialogs({{o.Caption, [&](HWND d) {
                            seen = WindowCaption(d);
                            CloseBox(d);
                        }}});
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)o.Command, 0);
        ExpectScriptDone();
        EXPECT_EQ(seen, o.Caption) << o.Command;
    }

    // Values changed through the dialogs.
    ScriptDialogs({{"Preferences", [](HWND d) {
                        ClickCheck(d, 1061);   // "FKey Shift Reverse" on
                        Command(d, IDOK);
                    }}});
    SendMessageA(FrameWindow, WM_COMMAND, 40021, 0);
    ScriptDialogs({{"Working Method", [](HWND d) {
                        ClickCheck(d, IDC_METHOD_DRAW_FIRST);
                        Command(d, IDOK);
                    }}});
    SendMessageA(FrameWindow, WM_COMMAND, 123, 0);
    ScriptDialogs({{"JPEG save Quality", [](HWND d) {
                        SetDlgItemTextA(d, IDC_JPEGQ_EDIT, "42");
                        Command(d, IDC_JPEGQ_OK);
                    }}});
    SendMessageA(FrameWindow, WM_COMMAND, 896, 0);
    ScriptDialogs({{"Help Filesystem Location", [](HWND d) {
                        SetDlgItemTextA(d, IDC_LOC_EDIT, "D:\\help");
                        Command(d, IDOK);
                    }}});
    SendMessageA(FrameWindow, WM_COMMAND, 40015, 0);
    // New Image from the menu: a transparent 640 x 480 image, and the first preset retyped.
    ScriptDialogs({{"New Image Details", [](HWND d) {
                        EXPECT_EQ(DialogText(d, IDC_NEW_NAME), "NEW_1");
                        SetDlgItemTextA(d, IDC_NEW_WIDTH, "640");
                        SetDlgItemTextA(d, IDC_NEW_HEIGHT, "480");
                        SetDlgItemTextA(d, IDC_NEW_PRESET_WIDTH, "111");
                        SetDlgItemTextA(d, IDC_NEW_PRESET_WIDTH + 1, "222");
                        ClickCheck(d, IDC_NEW_TRANSPARENT);
                        Command(d, IDOK);
                    }}});
    SendMessageA(FrameWindow, WM_COMMAND, 106, 0);
    ExpectScriptDone();
    ASSERT_EQ(ImageCount, 1);
    EXPECT_STREQ(ImageList[0]->Name, "NEW_1");
    EXPECT_EQ(ImageList[0]->Width, 640);
    EXPECT_EQ(ImageList[0]->HasAlpha, 1);
    EXPECT_EQ(MenuText(40055), "LN&I:  [640 x 480]  [1E1E46]  [T]");
    SendMessageA(FrameWindow, WM_COMMAND, 40055, 0);   // LN&I: the same again, without a dialog
    ASSERT_EQ(ImageCount, 2);
    EXPECT_STREQ(ImageList[1]->Name, "LNI_2");
    EXPECT_EQ(ImageList[1]->Height, 480);

    // The keys: N opens New Image, F4 Change Image Information, Ctrl+B Create Brush, c and C
    // the chronograph.
    HWND view = (HWND)ViewTable[0].Window;
    ScriptDialogs({{"New Image Details", [](HWND d) { Command(d, IDC_CANCEL_BUTTON); }},
                   {"Change Image Information", [](HWND d) { Command(d, IDOK); }},
                   {"Create Brush", [](HWND d) {
                        HWND bar = GetDlgItem(d, IDC_BRUSH_RADIUS_BAR);
                        SendMessageA(d, WM_HSCROLL, SB_LINERIGHT, (LPARAM)bar);
                        SendMessageA(d, WM_HSCROLL, SB_LINERIGHT, (LPARAM)bar);
                        EXPECT_EQ(DialogText(d, IDC_BRUSH_RADIUS), "3");
                        Command(d, IDOK);
                    }}});
    Key(view, 'N', 0);
    EXPECT_EQ(NewImageNumber, 2);   // Cancel gave the number back
    Key(view, VK_F4, 1);   // "FKey Shift Reverse" is on now: Shift+F4 opens the dialog
    Key(view, 'B', 2);
    ExpectScriptDone();
    ASSERT_EQ(ImageCount, 3);
    EXPECT_STREQ(ImageList[2]->Name, "r3-s128-t255-000000");
    EXPECT_EQ(ImageList[2]->Width, 7);
    EXPECT_EQ(BrushImage, ImageList[2]);
    Key(view, 'C', 0);
    ASSERT_TRUE(ChronographWindow && IsWindow(ChronographWindow));
    GetClassNameA(ChronographWindow, name, sizeof name);
    EXPECT_STREQ(name, "chronClass");
    EXPECT_EQ(ShowChron, 1);
    EXPECT_TRUE(GetMenuState(GetMenu(FrameWindow), 119, MF_BYCOMMAND) & MF_CHECKED);
    Key(view, 'C', 1);
    EXPECT_EQ(ChronographWindow, nullptr);
    EXPECT_EQ(ShowChron, 0);
    SendMessageA(FrameWindow, WM_COMMAND, 119, 0);   // the menu item opens it again
    ASSERT_NE(ChronographWindow, nullptr);
    MoveWindow(ChronographWindow, 30, 20, 200, 100, TRUE);

    // An orderly exit writes what the dialogs changed.
    int (*kept)(void) = ExitQuestions[1];
    ExitQuestions[1] = [] { return 0; };
    PostMessageA(FrameWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
    ExitQuestions[1] = kept;
    EXPECT_EQ(Ini("UserPrefs021"), "1");
    EXPECT_EQ(Ini("UserPrefs018"), "1");
    EXPECT_EQ(Ini("WorkMethod"), "1");
    EXPECT_EQ(Ini("JPEGQuality"), "42");
    EXPECT_EQ(Ini("HelpLoc"), "D:\\help");
    EXPECT_EQ(Ini("TODIdx"), "1");   // without a tips file every showing starts over at the first tip
    EXPECT_EQ(Ini("NewImage"), "640 480 100 100 30 30 70");
    EXPECT_EQ(Ini("TransNewImage"), "1");
    EXPECT_EQ(Ini("newcust1"), "111 222");
    EXPECT_EQ(Ini("newcust2"), "640 480");
    EXPECT_EQ(Ini("ShowChron"), "1");
    int x = -1, y = -1;
    EXPECT_EQ(sscanf(Ini("PosChron").c_str(), "%d %d", &x, &y), 2);
    EXPECT_NEAR(x, 30, 4);
    EXPECT_NEAR(y, 20, 4);
}

// With several pictures open, the choices of Save, Copy, Print, Clone, View and Separate and the
// information dialog (F4) start on the picture of the view the user made active (from the Window
// menu), whichever way they are opened; OK without touching the list saves that picture.
TEST_F(DialogProgramTest, EveryChoiceStartsOnTheActiveViewsPicture)
{
    ASSERT_EQ(Start(), 1);
    ScriptDialogs({{"New Image Details", [](HWND d) { Command(d, IDOK); }}});
    SendMessageA(FrameWindow, WM_COMMAND, 106, 0);
    ExpectScriptDone();
    SendMessageA(FrameWindow, WM_COMMAND, 40055, 0);
    SendMessageA(FrameWindow, WM_COMMAND, 40055, 0);
    ASSERT_EQ(ImageCount, 3);
    ASSERT_EQ(ViewCount, 3);
    struct Choice {
        const char* Caption;
        std::function<void()> Open;
        int List = IDC_CHOICE_LIST, Name = 644;
    };
    HWND view = nullptr;
    std::vector<Choice> choices = {
        {"Select Image to Save", [&] { Key(view, 'S', 2); }},
        {"Select Image to Save", [] { SendMessageA(FrameWindow, WM_COMMAND, 118, 0); }},
        {"Select Image to Save", [] { SendMessageA(FrameWindow, WM_COMMAND, 111, 0); }},
        {"Select Image to Copy", [] { SendMessageA(FrameWindow, WM_COMMAND, 40009, 0); }},
        {"Select Image to Print", [] { SendMessageA(FrameWindow, WM_COMMAND, 40012, 0); }},
        {"Select Image to Print", [] { SendMessageA(FrameWindow, WM_COMMAND, 6702, 0); }},
        {"Select Image to Clone", [] { SendMessageA(FrameWindow, WM_COMMAND, 107, 0); }},
        {"Select Image for View", [] { SendMessageA(FrameWindow, WM_COMMAND, 706, 0); }},
        {"Select Image to Separate", [] { SendMessageA(FrameWindow, WM_COMMAND, 40208, 0); }},
        {"Select Image to Separate", [&] { Key(view, '0', 2); }},
        {"Change Image Information", [&] { Key(view, VK_F4, 0); }, IDC_CHG_LIST, IDC_CHG_NAME},
        {"Change Image Information", [] { SendMessageA(FrameWindow, WM_COMMAND, 708, 0); }, IDC_CHG_LIST,
         IDC_CHG_NAME},
    };
    for (int32_t active : {1, 2, 0}) {
        SendMessageA(FrameWindow, WM_COMMAND, FRAME_FIRST_CHILD_ID + active, 0);
        view = (HWND)SendMessageA(MdiClientWindow, WM_MDIGETACTIVE, 0, 0);
        ASSERT_EQ(view, (HWND)ViewTable[active].Window) << active;
        std::string expectedName = ImageList[active]->Name;
        for (const Choice& c : choices) {
            int selected = -2;
            std::string name;
            ScriptDialogs({{c.Caption, [&](HWND d) {
                                selected = (int)SendDlgItemMessageA(d, c.List, LB_GETCURSEL, 0, 0);
                                name = DialogText(d, c.Name);
                                // The information dialog's close box puts back what it showed.
                                if (c.List == IDC_CHG_LIST) PostMessageA(d, WM_CLOSE, 0, 0);
                                else Command(d, IDC_CANCEL_BUTTON);
                            }}});
            c.Open();
            ExpectScriptDone();
            EXPECT_EQ(selected, active) << c.Caption << " with view " << active;
            EXPECT_EQ(name, expectedName) << c.Caption << " with view " << active;
        }
    }
    // OK at once: the save dialog that follows is for the active view's picture.
    SendMessageA(FrameWindow, WM_COMMAND, FRAME_FIRST_CHILD_ID + 2, 0);
    std::string offered;
    ScriptDialogs({{"Select Image to Save", [](HWND d) { Command(d, IDOK); }},
                   {"Save Image As...", [&](HWND d) {
                        offered = FileDialogAnswer(d, CDM_GETSPEC);
                        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                    }}});
    SendMessageA(FrameWindow, WM_COMMAND, 111, 0);
    ExpectScriptDone();
    EXPECT_EQ(offered.substr(0, strlen(ImageList[2]->Name)), ImageList[2]->Name);
}

// Set Window Sizes sizes the view it lists first (restored when minimised) however the size is
// given, and the view that was active stays active.
TEST_F(DialogProgramTest, SizeWindowsSizesTheFirstViewAndKeepsTheActiveOne)
{
    ASSERT_EQ(Start(), 1);
    ScriptDialogs({{"New Image Details", [](HWND d) { Command(d, IDOK); }}});
    SendMessageA(FrameWindow, WM_COMMAND, 106, 0);
    ExpectScriptDone();
    SendMessageA(FrameWindow, WM_COMMAND, 40055, 0);
    ASSERT_EQ(ViewCount, 2);
    KeepAspect = 0;   // the sizes asked for, not fitted to the picture's aspect
    const int32_t w = ViewTable[0].Image->Width, h = ViewTable[0].Image->Height;
    auto typed = [](HWND d) {
        SetDlgItemInt(d, IDC_WSZ_WIDTH, 150, FALSE);
        SetDlgItemInt(d, IDC_WSZ_HEIGHT, 110, FALSE);
        Command(d, IDOK);
    };
    auto button = [](int id) { return [id](HWND d) { Command(d, id); Command(d, IDOK); }; };
    struct Case {
        const char* Name;
        int Minimised;
        std::function<void(HWND)> Answer;
        int32_t Width, Height;   // the first view's client area afterwards
    } cases[] = {
        {"typed", 0, typed, 150, 110},
        {"typed, minimised", 1, typed, 150, 110},
        {"1:2", 0, button(IDC_WSZ_VIEW_SCALE + 1), w / 2, h / 2},
        {"1:2, minimised", 1, button(IDC_WSZ_VIEW_SCALE + 1), w / 2, h / 2},
        {"Match Image", 0, button(IDC_WSZ_MATCH_IMAGE), w, h},
    };
    HWND first = (HWND)ViewTable[0].Window, second = (HWND)ViewTable[1].Window;
    for (const Case& c : cases) {
        SendMessageA(FrameWindow, WM_COMMAND, FRAME_FIRST_CHILD_ID + 1, 0);
        if (c.Minimised) ShowWindow(first, SW_SHOWMINNOACTIVE);
        ASSERT_EQ((HWND)SendMessageA(MdiClientWindow, WM_MDIGETACTIVE, 0, 0), second) << c.Name;
        ScriptDialogs({{"Set Window Sizes", c.Answer}});
        SendMessageA(FrameWindow, WM_COMMAND, 361, 0);
        ExpectScriptDone();
        EXPECT_EQ((HWND)SendMessageA(MdiClientWindow, WM_MDIGETACTIVE, 0, 0), second) << c.Name;
        EXPECT_EQ(ActiveViewWindow, (HostWindow)second) << c.Name;
        EXPECT_FALSE(IsIconic(first)) << c.Name;
        RECT client = {};
        GetClientRect(first, &client);
        EXPECT_EQ(client.right * 10000 + client.bottom, c.Width * 10000 + c.Height) << c.Name;
    }
}

// Without a tips file, Tip of The Day names the file it looked for, and where its folder is set;
// Prev and Next have nothing to step to.
TEST_F(DialogProgramTest, TipOfTheDayWithoutTipsSaysWhereItLooked)
{
    ASSERT_EQ(Start(), 1);
    std::string tip, more, steps;
    ScriptDialogs({DialogStep("Tip of The Day",
                              [&](HWND d) {
                                  tip = DialogText(d, IDC_TIP_TEXT);
                                  more = IsWindowEnabled(GetDlgItem(d, IDC_TIP_MORE)) ? "on" : "off";
                                  for (int id : {IDC_TIP_PREV, IDC_TIP_NEXT})
                                      steps += IsWindowEnabled(GetDlgItem(d, id)) ? "on " : "off ";
                                  ShotWindow(d, "tipwithouttips");
                                  CloseBox(d);
                              },
                              UpFor(500))});
    SendMessageA(FrameWindow, WM_COMMAND, 40252, 0);
    ExpectScriptDone();
    EXPECT_EQ(tip, "No tips could be read from " + InProgramTestFolder("qv.tod") +
                       ".\r\n\r\nHelp > Tip of The Day Location names the folder that holds the tips file.");
    EXPECT_EQ(more, "off");
    EXPECT_EQ(steps, "off off ") << "Prev and Next with no tip to step to";
}

// Escape closes System Information as OK does; Play AVI where the media player is missing (as
// under Wine) says which player could not be started.
TEST_F(DialogProgramTest, EscapeClosesSystemInformationAndAMissingPlayerIsNamed)
{
    ASSERT_EQ(Start(), 1);
    // A dialog that stays is ended after two seconds with OK, so that it cannot hold the test.
    static bool stayed;
    static UINT_PTR rescue;
    stayed = false;
    ScriptDialogs({{"System Information", [](HWND) {
                        PressKey(VK_ESCAPE);
                        rescue = SetTimer(nullptr, 0, 2000, [](HWND, UINT, UINT_PTR timer, DWORD) {
                            KillTimer(nullptr, timer);
                            rescue = 0;
                            if (HWND open = FindEnabledDialog("System Information")) {
                                stayed = true;
                                PostMessageA(open, WM_COMMAND, IDOK, 0);
                            }
                        });
                    }}});
    SendMessageA(FrameWindow, WM_COMMAND, 707, 0);
    ExpectScriptDone();
    if (rescue) KillTimer(nullptr, rescue);
    EXPECT_FALSE(stayed) << "Escape did not close System Information";

    std::string title, detail;
    ScriptDialogs({{"Note !", [&](HWND d) {
                        title = DialogText(d, IDC_MSG_TITLE);
                        detail = DialogText(d, IDC_MSG_DETAIL);
                        Command(d, IDOK);
                    }}});
    SendMessageA(FrameWindow, WM_COMMAND, 710, 0);
    ExpectScriptDone();
    EXPECT_EQ(title, "Message 113");
    EXPECT_EQ(detail, "mplay32");
}

// Extras > HTML > Gradient Text, then its Set Palette clicked: the palette editor opens inside
// the frame, which the frame's dialog always stands over; the dialog steps aside, so that it
// hides no part of the editor.
// The program's loop for a while, or until done says so.
void RunUntil(DWORD ms, const std::function<bool()>& done)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms && !done();) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchLoopMessage(&msg);
        Sleep(10);
    }
}

TEST_F(DialogProgramTest, TheHtmlDialogStepsAsideForItsPaletteEditor)
{
    ASSERT_EQ(Start(), 1);
    SendMessageA(FrameWindow, WM_COMMAND, 40018, 0);
    HWND html = FindThreadDialog("HTML Text Gradient");
    ASSERT_NE(html, nullptr);
    // Clicked once it is on the screen and has the keyboard, as a user looks first.
    HWND button = GetDlgItem(html, 1034);
    RECT r;
    GetWindowRect(button, &r);
    const POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    SetForegroundWindow(html);
    RunUntil(5000, [html, button, middle] { return GetForegroundWindow() == html && WindowFromPoint(middle) == button; });
    ASSERT_EQ(WindowFromPoint(middle), button) << "Set Palette is covered";
    ClickScreen(middle);
    RunUntil(1500, [] { return PaletteEditorWindow != nullptr; });
    ASSERT_NE(PaletteEditorWindow, nullptr) << "Set Palette opened no editor";
    HWND editor = GetParent(PaletteEditorWindow);
    RECT e, d, both;
    GetWindowRect(editor, &e);
    GetWindowRect(html, &d);
    EXPECT_FALSE(IntersectRect(&both, &e, &d)) << "the dialog covers " << both.right - both.left << "x"
                                                << both.bottom - both.top << " of the editor";
    for (POINT at : {POINT{e.left + 4, e.top + 4}, POINT{e.right - 5, e.top + 4}, POINT{(e.left + e.right) / 2, (e.top + e.bottom) / 2},
                     POINT{e.right - 5, e.bottom - 5}}) {
        HWND hit = WindowFromPoint(at);
        EXPECT_NE(GetAncestor(hit, GA_ROOT), html) << at.x << "," << at.y << " is the dialog's";
    }
    PaletteLibClose();
}
