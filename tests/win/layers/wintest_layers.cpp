// Wine tests of the layers' Win32 side: the conversion question shown from the resources and
// answered by messages; its answer comes back to the caller and never stays on the image.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/image.h"
#include "core/win/msgdlg.h"
#include "layers/convert.h"
#include "layers/win/layerconvertdlg.h"
#include "shell/win/shellwin.h"
#include "tests/win/threaddialog.h"

static std::string SeenCaption, SeenText;
static WPARAM PressCommand;   // the command to send; 0 closes with WM_CLOSE

static BOOL CALLBACK KeepLongestText(HWND child, LPARAM)
{
    char text[512] = "";
    GetWindowTextA(child, text, sizeof text);
    if (strlen(text) > SeenText.size()) SeenText = text;
    return TRUE;
}

static void CALLBACK AnswerWhenShown(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog();
    if (!dialog) return;
    KillTimer(nullptr, timer);
    char caption[128] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    SeenCaption = caption;
    EnumChildWindows(dialog, KeepLongestText, 0);
    if (PressCommand)
        PostMessageA(dialog, WM_COMMAND, PressCommand, 0);
    else
        PostMessageA(dialog, WM_CLOSE, 0, 0);
}

TEST(WinLayersTest, ConversionQuestionAnswersAndLeavesTheImageAlone)
{
    AppInstance = GetModuleHandleA(nullptr);
    FrameWindow = nullptr;
    ImageRecord image = {};
    PendingConversionImage = &image;
    struct Case {
        WPARAM Command;
        int Expected;
    } cases[] = {{IDOK, 1}, {IDCANCEL, 0}, {0, 0}};
    for (const Case& c : cases) {
        SeenCaption = SeenText = "";
        PressCommand = c.Command;
        SetTimer(nullptr, 0, 50, AnswerWhenShown);
        EXPECT_EQ(AskConvertToLayered(), c.Expected) << c.Command;
        EXPECT_EQ(image.IsMaster, 0);
        EXPECT_EQ(SeenCaption, "Convert Atomic Image to Layered?");
        EXPECT_EQ(SeenText, "This image is not currently layered. If you like, you may convert it to a layered image "
                            "now. To do so, click OK. If you prefer to leave this image as is, click CANCEL.");
    }
    PendingConversionImage = nullptr;
}

// The Layer Control template as the dialog manager lays it out: every labelled control's
// text fits its width in the dialog's font (a check box also needs room for its box), and
// every control inside a group box's left and right edges stays within them.
static INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

struct LaidOut {
    std::string Text;
    RECT Box;
    LONG Style;
    std::string Class;
};

static BOOL CALLBACK CollectControl(HWND child, LPARAM out)
{
    LaidOut c;
    char text[256] = "", cls[64] = "";
    GetWindowTextA(child, text, sizeof text);
    GetClassNameA(child, cls, sizeof cls);
    c.Text = text;
    c.Class = cls;
    c.Style = GetWindowLongA(child, GWL_STYLE);
    GetWindowRect(child, &c.Box);
    MapWindowPoints(nullptr, GetParent(child), (POINT*)&c.Box, 2);
    ((std::vector<LaidOut>*)out)->push_back(c);
    return TRUE;
}

TEST(WinLayersTest, LayerControlLabelsFitTheirControlsAndGroups)
{
    AppInstance = GetModuleHandleA(nullptr);
    HWND dialog = CreateDialogParamA(AppInstance, "LAYER_DIALOG", nullptr, PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    std::vector<LaidOut> controls;
    EnumChildWindows(dialog, CollectControl, (LPARAM)&controls);
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(dialog, WM_GETFONT, 0, 0));
    const int checkRoom = GetSystemMetrics(SM_CXMENUCHECK) + 4;
    std::vector<LaidOut> groups;
    int checks = 0;
    for (const LaidOut& c : controls) {
        LONG kind = c.Style & BS_TYPEMASK;
        int isButton = c.Class == "Button";
        if (isButton && kind == BS_GROUPBOX) {
            groups.push_back(c);
            continue;
        }
        if (c.Text.empty() || !(isButton || c.Class == "Static")) continue;
        SIZE extent;
        GetTextExtentPoint32A(dc, c.Text.c_str(), (int)c.Text.size(), &extent);
        int isCheck = isButton && (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX);
        checks += isCheck;
        int need = extent.cx + (isCheck ? checkRoom : 0);
        EXPECT_LE(need, c.Box.right - c.Box.left) << "\"" << c.Text << "\" is cut";
    }
    EXPECT_EQ(checks, 4);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    ASSERT_GE(groups.size(), 3u);
    for (const LaidOut& c : controls) {
        if ((c.Style & BS_TYPEMASK) == BS_GROUPBOX && c.Class == "Button") continue;
        // The innermost group whose top and bottom hold the control's middle and whose left edge is left of it.
        const LaidOut* inside = nullptr;
        int middle = (c.Box.top + c.Box.bottom) / 2;
        for (const LaidOut& g : groups) {
            if (middle > g.Box.top && middle < g.Box.bottom && c.Box.left > g.Box.left && c.Box.left < g.Box.right &&
                (!inside || g.Box.right - g.Box.left < inside->Box.right - inside->Box.left))
                inside = &g;
        }
        if (inside) {
            EXPECT_LE(c.Box.right, inside->Box.right) << "\"" << c.Text << "\" crosses \"" << inside->Text << "\"";
        }
    }
    DestroyWindow(dialog);
}
