// The animation windows together in the running program: a picture, a time line of three
// levels (Brightness along a rising trend, Hue turning from one record to the next, Contrast)
// shown in its window, the trend window of the brightness, and the film generated from the
// time line playing on its timer in the filmstrip. The frame window is captured as
// animwindows.bmp (kept with QV_KEEP_SHOTS) for a look at all of them at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "animation/animreset.h"
#include "animation/animsettings.h"
#include "animation/animwindows.h"
#include "animation/filmstore.h"
#include "animation/imagecell.h"
#include "animation/timeline.h"
#include "animation/trendedit.h"
#include "animation/trends.h"
#include "animation/win/animwin.h"
#include "core/host.h"
#include "display/views.h"
#include "display/viewtable.h"
#include "ops/colour/colourops.h"
#include "services/filmstate.h"
#include "services/generationstate.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/programrun.h"

namespace {

int Quiet(int)
{
    return 1;
}

// The middle of the play rectangle as the screen shows it.
COLORREF PlayMiddle(HWND film)
{
    RECT play;
    FilmPlayViewRect(&play);
    HDC dc = GetDC(film);
    COLORREF c = GetPixel(dc, (play.left + play.right) / 2, (play.top + play.bottom) / 2);
    ReleaseDC(film, dc);
    return c;
}

void PumpFor(DWORD ms)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        programrun::Pump();
        Sleep(10);
    }
}

class AnimationWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvanimwindows")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void SetUp() override
    {
        AnimationReset();
        KeptHost = Host;
    }
    void TearDown() override
    {
        Host = KeptHost;
        if (FilmPlaying) FilmTogglePlay();
        if (TimeLineWindow) TimeLineClose();
        if (FrameWindow && IsWindow(FrameWindow)) {
            ShutdownInProgress = 1;
            for (auto& q : ExitQuestions) q = [] { return 0; };
            ShutDown();
            programrun::Pump();
            DestroyWindow(FrameWindow);
        }
        FrameWindow = nullptr;
        ExitQuestions[0] = TimeLineQuerySave;
        ExitQuestions[1] = AskAboutAllImages;
        ExitQuestions[2] = SheetQuerySave;
        BrightnessAmount = 100, HueChange = 0, ContrastAmount = 100;
        LogClose();
        AnimationReset();
        if (!Picture.empty()) DeleteFileA(Picture.c_str());
    }
    // An operation record of the current values at frame 0, held to the last frame or followed
    // there by a second record.
    static bool Level(int32_t level, int32_t opId, int32_t* amount, int32_t first, int32_t last, bool interpolate)
    {
        int32_t frames = TimeLineFrames();
        *amount = first;
        OpSettingsRecord* a = NewOpSettingsRecord(opId, 0);
        if (!a) return false;
        a->Interpolate = interpolate;
        if (TimeLineSetCell(level, 0, LOAD_OP, TrackCellOf(a))) return false;
        for (int32_t f = 1; f < frames - 1; f++)
            if (TimeLineSetCell(level, f, LOAD_OP, CELL_HOLD)) return false;
        *amount = last;
        OpSettingsRecord* b = interpolate ? NewOpSettingsRecord(opId, 0) : nullptr;
        return TimeLineSetCell(level, frames - 1, LOAD_OP, b ? TrackCellOf(b) : (TrackCell)CELL_HOLD_END) == 0;
    }
    HostCallbacks KeptHost;
    std::string Picture;
};

}  // namespace

TEST_F(AnimationWindowsTest, ATimeLineOfThreeLevelsATrendAndThePlayingFilmTogether)
{
    Picture = std::string(programrun::SettingsFolder()) + "\\garden.png";
    ASSERT_TRUE(programrun::WritePngFixture(Picture, 160, 120, [](int32_t x, int32_t y) {
        int32_t sky = y < 60;
        return FixtureRgb{(uint8_t)(sky ? 90 + x / 2 : 40 + x), (uint8_t)(sky ? 150 + y : 200 - y),
                          (uint8_t)(sky ? 230 : 60 + (x * y) % 60)};
    }));
    ASSERT_EQ(programrun::Start("\"" + Picture + "\""), 1);
    programrun::Pump();
    Host.RunMessageDialog = Quiet;
    ASSERT_EQ(ViewCount, 1);
    ShowWindow(FrameWindow, SW_MAXIMIZE);
    programrun::Pump();

    OldFrameCount = TimeLineModel.FrameCount;
    TimeLineModel.FrameCount = 8;
    ASSERT_EQ(FrameCountChanged(), 0);
    ASSERT_EQ(TimeLineInit(8), 0);
    ASSERT_TRUE(Level(0, 3182, &BrightnessAmount, 0, 0, false));
    ASSERT_TRUE(Level(1, 3722, &HueChange, 0, 150, true));
    ASSERT_TRUE(Level(2, 3181, &ContrastAmount, 30, 30, false));
    ASSERT_EQ(TimeLineLevelCount(), 3);

    SendMessageA(FrameWindow, WM_COMMAND, 209, 0);
    if (!FilmWindow) SendMessageA(FrameWindow, WM_COMMAND, 901, 0);
    programrun::Pump();
    HWND timeLine = (HWND)TimeLineWindow, film = (HWND)FilmWindow;
    ASSERT_NE(timeLine, nullptr);
    ASSERT_NE(film, nullptr);

    // The brightness of level 1 rises along its trend from -60 to 60.
    TimeLineCursor.Level = 0;
    ASSERT_EQ(TrendOpenForParameterInOp(3182, 14210), 0);
    TrendRecord* trend = CurrentTrend;
    ASSERT_NE(trend, nullptr);
    HWND trendWindow = (HWND)trend->Window;
    ASSERT_NE(trendWindow, nullptr);
    trend->Lower = -60, trend->Upper = 60;
    int32_t index = -1;
    for (int32_t i = 0; i < TrendCount; i++)
        if (TrendTable[i] == trend) index = i;
    ASSERT_EQ(TrendEditPoints(trendWindow, 8029, index), 0);

    MoveWindow(timeLine, 0, 0, 700, 300, TRUE);
    MoveWindow(trendWindow, 0, 305, 560, 190, TRUE);
    MoveWindow(film, 0, 500, 700, 300, TRUE);
    MoveWindow((HWND)ViewTable[0].Window, 710, 0, 200, 170, TRUE);

    // Generated into the film only.
    SaveResult = 0;
    SendMessageA(FrameWindow, WM_COMMAND, 201, 0);
    programrun::Pump();
    EXPECT_EQ(SequenceGenerating, 0);
    ASSERT_NE(FilmFrames, nullptr);
    for (int32_t f = 0; f < 8; f++) ASSERT_NE(FilmFrames[f], nullptr) << f;
    FilmRerenderAllFrames();
    UpdateWindow(film);
    programrun::Pump();

    // Played: each tick shows the next frame, all of them different.
    SendMessageA(FrameWindow, WM_COMMAND, 902, 0);
    ASSERT_EQ(FilmPlaying, 1);
    std::set<COLORREF> shown;
    for (int32_t k = 0; k < 8; k++) {
        SendMessageA(film, WM_TIMER, 1110, 0);
        shown.insert(PlayMiddle(film));
    }
    EXPECT_GE(shown.size(), 6u) << "the frames tell apart";
    PumpFor(700);

    EXPECT_TRUE(IsWindowVisible(timeLine));
    EXPECT_TRUE(IsWindowVisible(trendWindow));
    EXPECT_TRUE(IsWindowVisible(film));
    char shot[MAX_PATH];
    snprintf(shot, sizeof shot, "%s\\animwindows.bmp", programrun::SettingsFolder());
    programrun::Capture c = programrun::CaptureWindow(FrameWindow);
    WriteBmpFixture(shot, c.Width, c.Height, [&c](int32_t x, int32_t y) { return c.At(x, y); });
    printf("capture animwindows.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}
