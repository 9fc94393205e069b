// Make Alpha as a user sees it: the program starts with a photo, an ellipse is the selection,
// Make Alpha in mode 0 runs with Ctrl+E and the view shows the alpha channel: white inside the
// ellipse, black outside. The capture "makealpha.bmp" is kept with QV_KEEP_SHOTS. It lives in
// the area tests because a test process starts the program only once.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "areas/selection.h"
#include "core/host.h"
#include "core/image.h"
#include "display/undo.h"
#include "display/viewdialogs.h"
#include "display/viewtable.h"
#include "opframework/applydrivers.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "ops/colour/colourops.h"
#include "display/displaysettings.h"
#include "shell/settingsfile.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/programrun.h"

namespace {

const int32_t Width = 200, Height = 140;

// Red runs from 30 to 229 and green from 60 to 199, so nothing wraps in a byte and no pixel is
// pure black or white. The colours expected in the alpha view can't come from the photo itself.
FixtureRgb Photo(int32_t x, int32_t y)
{
    return {(uint8_t)(30 + x), (uint8_t)(60 + y), (uint8_t)((x * y) & 127)};
}

// Centre (100, 70) with radii 70 and 45. The sample point (5, 5) has dx = -1.36, whose square
// alone is above 1, so it lies outside.
bool InEllipse(int32_t x, int32_t y)
{
    double dx = (x - 100) / 70.0, dy = (y - 70) / 45.0;
    return dx * dx + dy * dy <= 1.0;
}

class AlphaViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        snprintf(programrun::SettingsFolder(), MAX_PATH, "%sqvalphaview-%lu", temp, GetCurrentProcessId());
        CreateDirectoryA(programrun::SettingsFolder(), nullptr);
        programrun::UnregisterProgramClasses();
        ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr)));
    }
    static void TearDownTestSuite()
    {
        programrun::UnregisterProgramClasses();
        const char* keep = getenv("QV_KEEP_SHOTS");
        if (keep && keep[0]) return;
        std::string folder = programrun::SettingsFolder();
        // RemoveDirectoryA removes only an empty folder, so a further file written there has to be
        // added to this list.
        for (const char* name : {"photo.png", "makealpha.bmp", "LUMQV.ini", "qvlog.txt"}) DeleteFileA((folder + "\\" + name).c_str());
        RemoveDirectoryA(folder.c_str());
    }
    // Runs even when an ASSERT leaves the test early, which is why the key hook is put back here.
    // It is restored only if the test got far enough to replace it.
    void TearDown() override
    {
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        ViewTablesReset();
        UndoReset();
        SettingsReset();
        if (KeptKeyDown) Host.KeyDown = KeptKeyDown;
    }
    int (*KeptKeyDown)(int) = nullptr;
};

TEST_F(AlphaViewTest, MakeAlphaOverAnEllipseShowsInTheAlphaView)
{
    std::string png = std::string(programrun::SettingsFolder()) + "\\photo.png";
    ASSERT_TRUE(programrun::WritePngFixture(png, Width, Height, Photo));
    ASSERT_EQ(programrun::Start("\"" + png + "\""), 1);
    KeptKeyDown = Host.KeyDown;
    // The real keyboard state knows nothing of keys the test sends, so the host's query is
    // replaced for Ctrl to read as held.
    Host.KeyDown = programrun::FakeKeyDown;
    programrun::Pump();
    ASSERT_EQ(ViewCount, 1);
    HWND view = (HWND)ViewTable[0].Window;
    ImageRecord* image = ViewTable[0].Image;

    // The ellipse as the selection (Draw First keeps the mask the selection made).
    WorkMethod = 1;
    ASSERT_EQ(EnsureSelectionMask(Width, Height), 0);
    // One byte per pixel, row after row: 255 selects and 0 leaves out.
    for (int32_t y = 0; y < Height; y++)
        for (int32_t x = 0; x < Width; x++) SelectionMask[y * Width + x] = InEllipse(x, y) ? 255 : 0;
    ReleaseSelectionMask();
    // These must agree with InEllipse: 100 - 70 = 30 and 100 + 70 = 170 across, 70 - 45 = 25 and
    // 70 + 45 = 115 down.
    SelectionBox[0] = 30, SelectionBox[1] = 25, SelectionBox[2] = 170, SelectionBox[3] = 115;
    SelectionCentre[0] = 100, SelectionCentre[1] = 70, SelectionRadii[0] = 70, SelectionRadii[1] = 45;

    SendMessageA(FrameWindow, WM_COMMAND, 3192, 0);
    programrun::Pump();
    // Checked before the key is sent, since Ctrl+E is meant to run the operation that is current.
    ASSERT_EQ(CurrentOpId, 3192);
    MakeAlphaMode = 0;
    MakeAlphaLevel = 255;
    MakeAlphaWithSource = 0;
    programrun::Key(view, 'E', 1 << HOSTKEY_CTRL);
    // The pixels are read between lock and unlock; index 3 is the alpha channel.
    ASSERT_EQ(ImageLock(image), 0);
    EXPECT_EQ(ImagePixel(image, 100, 70)[3], 255);
    EXPECT_EQ(ImagePixel(image, 5, 5)[3], 0);
    ImageUnlock(image);

    ASSERT_EQ(DisplayAlphaViewSet(0, 1), 0);
    programrun::Pump();
    programrun::Capture shot = programrun::CaptureWindow(FrameWindow);
    // The capture covers the whole frame, so image points need the view's offset within it.
    RECT client = programrun::ClientInFrame(view, FrameWindow);
    ASSERT_TRUE(WriteBmpFixture(std::string(programrun::SettingsFolder()) + "\\makealpha.bmp", shot.Width, shot.Height,
                                [&shot](int32_t x, int32_t y) { return shot.At(x, y); }));
    // The offsets below assume one screen pixel per image pixel. With a client area of another
    // size they would hit other points, so the colour checks are skipped and the alpha checks
    // above still count.
    if (client.right - client.left == Width && client.bottom - client.top == Height) {
        EXPECT_TRUE(shot.At(client.left + 100, client.top + 70) == FixtureRgb({255, 255, 255}));
        EXPECT_TRUE(shot.At(client.left + 5, client.top + 5) == FixtureRgb({0, 0, 0}));
    }
    printf("capture makealpha.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}

}   // namespace
