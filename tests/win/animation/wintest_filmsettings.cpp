// Filmstrip Settings as the menu runs it: whatever size is typed, OK gives the film a size of
// 4..2048 on each side, as the dialog's own buttons do.
#include <windows.h>

#include <gtest/gtest.h>

#include "animation/animreset.h"
#include "animation/win/animwin.h"
#include "services/win/msgdlg.h"
#include "qv_res.h"
#include "services/filmstate.h"
#include "services/win/appwin.h"
#include "tests/win/dialogscript.h"
#include "shell/win/shellwin.h"

namespace {

class FilmSettingsTest : public ::testing::Test {
protected:
    HWND KeptFrame = nullptr, Frame = nullptr;
    void SetUp() override
    {
        KeptFrame = FrameWindow;
        AppInstance = GetModuleHandleA(nullptr);
        Frame = CreateWindowExA(0, "STATIC", "frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, AppInstance, nullptr);
        FrameWindow = Frame;
        ShellHostInstall();
        AnimationReset();
    }
    void TearDown() override
    {
        ExpectScriptDone();
        DestroyWindow(Frame);
        FrameWindow = KeptFrame;
    }
};

}  // namespace

TEST_F(FilmSettingsTest, OkHoldsTheTypedSizeTo4Through2048)
{
    struct Case {
        const char *X, *Y;
        int32_t Width, Height;
    } cases[] = {{"0", "-3", 4, 4}, {"5000", "7", 2048, 7}, {"120", "90", 120, 90}, {"3", "99999999", 4, 2048}};
    for (const Case& c : cases) {
        FilmStore.FrameWidth = 96, FilmStore.FrameHeight = 72;
        ScriptDialogs({{"Filmstrip Settings", [&c](HWND d) {
                            SetDlgItemTextA(d, IDC_FILM_X, c.X);
                            SetDlgItemTextA(d, IDC_FILM_Y, c.Y);
                            Command(d, IDOK);
                        }}});
        FilmSettingsDialog(FrameWindow);
        ExpectScriptDone();
        EXPECT_EQ(FilmStore.FrameWidth, c.Width) << c.X;
        EXPECT_EQ(FilmStore.FrameHeight, c.Height) << c.Y;
    }
}
