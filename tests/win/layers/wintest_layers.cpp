// Wine tests of the layers' Win32 side: the conversion question shown from the resources and
// answered by messages; its answer comes back to the caller and never stays on the image.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/image.h"
#include "services/win/msgdlg.h"
#include "layers/convert.h"
#include "layers/win/layerconvertdlg.h"
#include "services/win/appwin.h"
#include "tests/win/dialoglayout.h"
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

TEST(WinLayersTest, LayerDialogLabelsFitTheirControlsAndGroups)
{
    // The earlier Layer Control cut Localstack and Globalmask.
    for (const char* name : {"LAYERCVT_DIALOG", "LAYER_DIALOG", "ATTACHLAYER", "LRENAME", "RESIZEMASTER", "ZOOMFACT",
                             "ROTFACT", "SHADPARMS", "GLOWPARMS", "EMBOSSPARMS"})
        EXPECT_EQ(DialogLayoutFaults(name), std::vector<std::string>{}) << name;
}
