// F1 in the running program asks for the help of what is under the mouse pointer: a soft
// button's own text over the button, and the window's page over a view or the status bar,
// whatever the status bar explained before the pointer got there; also when the key is typed
// into a box of the operation panel.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host.h"
#include "display/viewtable.h"
#include "opframework/softbuttons.h"
#include "opframework/win/oppanel.h"
#include "services/win/appwin.h"
#include "shell/help.h"
#include "shell/win/shellwin.h"
#include "tests/win/programrun.h"
#include "tests/win/programstart.h"
#include "tests/win/testfolders.h"
#include "qv_res.h"

namespace {

std::vector<std::string> AskedKeys;

void RecordHelp(const char* key)
{
    AskedKeys.push_back(key ? key : "(null)");
}

POINT ScreenPoint(HWND window, int32_t x, int32_t y)
{
    POINT p = {x, y};
    ClientToScreen(window, &p);
    return p;
}

POINT ClientCentre(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    return ScreenPoint(window, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The pointer moved to the point as the mouse would move it: the window under it gets the move.
void MovePointer(POINT p)
{
    SetCursorPos(p.x, p.y);
    HWND under = WindowFromPoint(p);
    POINT inWindow = p;
    ScreenToClient(under, &inWindow);
    SendMessageA(under, WM_MOUSEMOVE, 0, MAKELPARAM(inWindow.x, inWindow.y));
    programrun::Pump();
}

std::string StringOf(int32_t id)
{
    char text[80] = "";
    LoadStringA(AppInstance, (UINT)id, text, sizeof text);
    return text;
}

// A soft button or area in plain sight, of the window (any but the status bar's and the op
// panel's when null) and
// with the id (any whose text is a help key when 0), and the middle of it on the screen.
bool FindSoftRow(HWND only, int32_t id, int32_t* row, POINT* at)
{
    for (int32_t i = 0; i < SoftButtonCount; i++) {
        HWND window = SoftButtons.bwnd[i];
        if (!window || !IsWindowVisible(window) || (only ? window != only : window == StatusWindow || window == OpPanelDialog))
            continue;
        if (id ? SoftButtons.bret[i] != id : SoftButtons.bret[i] < 4) continue;
        std::string text = StringOf(SoftButtons.bret[i]);
        if (text.empty() || !HelpTopicOf(text.c_str())) continue;
        POINT p = SoftButtonMiddle(i);
        ClientToScreen(window, &p);
        if (WindowFromPoint(p) != window) continue;
        *row = i;
        *at = p;
        return true;
    }
    return false;
}

class HelpProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvhelpkeys")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void TearDown() override
    {
        StopProgramInTestFolder();
        AskedKeys.clear();
    }
};

}  // namespace

TEST_F(HelpProgramTest, F1AsksForWhatIsUnderThePointer)
{
    std::string picture = std::string(programrun::SettingsFolder()) + "\\help.png";
    ASSERT_TRUE(programrun::WritePngFixture(picture, 320, 240, [](int32_t x, int32_t y) {
        return FixtureRgb{(uint8_t)x, (uint8_t)y, 90};
    }));
    ASSERT_EQ(programrun::Start("\"" + picture + "\""), 1);
    programrun::Pump();
    ASSERT_EQ(ViewCount, 1);
    HWND view = ViewTable[0].Window;
    Host.ShowHelpTopic = RecordHelp;

    int32_t row = -1;
    POINT button = {}, overStatus = {};
    ASSERT_TRUE(FindSoftRow(nullptr, 0, &row, &button)) << "no soft button with a help text in sight";
    const std::string buttonKey = StringOf(SoftButtons.bret[row]);
    ASSERT_TRUE(FindSoftRow(StatusWindow, 9731, &row, &overStatus)) << "the status bar's information field";
    POINT overView = ClientCentre(view);
    ASSERT_EQ(WindowFromPoint(overView), view) << "the view is covered";

    struct Step {
        POINT Pointer;
        HWND KeyWindow;
        std::string Key;
    } steps[] = {
        {button, FrameWindow, buttonKey},
        // The status bar still shows the button's text: the view's own page all the same.
        {overView, view, "display help"},
        {button, view, buttonKey},
        {overStatus, FrameWindow, "Position / Explanation"},
    };
    for (const Step& s : steps) {
        MovePointer(s.Pointer);
        AskedKeys.clear();
        KeystrokeDispatch(0, VK_F1, s.KeyWindow);
        programrun::Pump();
        EXPECT_EQ(AskedKeys, std::vector<std::string>{s.Key}) << s.Pointer.x << "," << s.Pointer.y;
    }

    // F1 typed into a box of the operation panel, as the key arrives from the keyboard.
    if (!OpPanelDialog) SendMessageA(FrameWindow, WM_COMMAND, IDM_SHOW_OP_CONTROLS, 0);
    programrun::Pump();
    ASSERT_NE(OpPanelDialog, nullptr);
    HWND box = FindWindowExA(OpPanelDialog, nullptr, "Edit", nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(FindSoftRow(nullptr, 0, &row, &button)) << "no soft button in sight beside the panel";
    MovePointer(button);
    AskedKeys.clear();
    PostMessageA(box, WM_KEYDOWN, VK_F1, 0);
    programrun::Pump();
    EXPECT_EQ(AskedKeys, std::vector<std::string>{StringOf(SoftButtons.bret[row])});
    DeleteFileA(picture.c_str());
}
