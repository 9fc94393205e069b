// The filmstrip window in the running program, driven by messages: a film read from a file is
// drawn on the strip; timer 1110 plays it in pong order into the play rectangle (captured);
// the buttons step, seek, eject and extract; the sliders set the frame and the speed; the
// longest film draws only the frames in view, and nothing again when the strip is uncovered;
// a paint during a render waits for a second render and closing is refused meanwhile;
// Settings' Cancel restores Pong and its menu mark. A capture of the window is written as
// filmstrip.bmp (kept with QV_KEEP_SHOTS).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "animation/animreset.h"
#include "animation/filmplay.h"
#include "animation/filmrender.h"
#include "animation/filmstore.h"
#include "animation/timeline.h"
#include "animation/win/animwin.h"
#include "animation/win/filmrender.h"
#include "core/host.h"
#include "core/messages.h"
#include "display/viewtable.h"
#include "imagefiles/loadcmds.h"
#include "opframework/softbuttons.h"
#include "qv_res.h"
#include "animation/animsettings.h"
#include "display/displaysettings.h"
#include "services/filmstate.h"
#include "services/shellstate.h"
#include "animation/animwindows.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"

namespace {

std::vector<std::string> Notes;

int RecordNote(int)
{
    Notes.push_back(std::string(MsgBuf.Title) + "|" + MsgBuf.Text);
    return 1;
}

// A film of count frames of 40 x 30 whose frame k is (x * 5 + k, 20, 40 * k + 10): the blue
// tells the frames apart.
std::string WriteFilm(const std::string& path, uint32_t count)
{
    std::string film = "TFLM";
    uint32_t sizes[3] = {40, 30, count};
    film.append((const char*)sizes, sizeof sizes);
    for (uint32_t k = 0; k < count; k++)
        for (int c = 0; c < 3; c++)
            for (uint32_t y = 0; y < 30; y++)
                for (uint32_t x = 0; x < 40; x++) film += (char)(c == 0 ? x * 5 + k : c == 1 ? 20 : 40 * k + 10);
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(film.data(), 1, film.size(), f);
        fclose(f);
    }
    return path;
}

class FilmStripWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvfilmstrip"));
    }
    static void TearDownTestSuite()
    {
        programrun::EndSuite();
    }
    void SetUp() override
    {
        AnimationReset();
        ASSERT_EQ(programrun::Start(""), 1);
        programrun::Pump();
        KeptHost = Host;
        Host.RunMessageDialog = RecordNote;
        Notes.clear();
        DisplayDepthMode = 0;
    }
    void TearDown() override
    {
        ExpectScriptDone();
        Host = KeptHost;
        FilmBusy = 0;
        if (FrameWindow && IsWindow(FrameWindow)) {
            ShutdownInProgress = 1;
            ExitQuestions[0] = [] { return 0; };
            ExitQuestions[1] = [] { return 0; };
            ShutDown();
            programrun::Pump();
            DestroyWindow(FrameWindow);
        }
        FrameWindow = nullptr;
        ExitQuestions[0] = TimeLineQuerySave;
        LogClose();
        AnimationReset();
        if (!Film.empty()) DeleteFileA(Film.c_str());
    }
    // The film of count frames read into an open filmstrip of 520 x 200, painted.
    HWND Load(uint32_t count)
    {
        Film = WriteFilm(std::string(programrun::SettingsFolder()) + "\\strip.flm", count);
        if (OpenAnyFile(Film.c_str()) != 0 || !FilmWindow) return nullptr;
        HWND w = FilmWindow;
        ShowWindow(w, SW_RESTORE);
        MoveWindow(w, 0, 0, 520, 200, TRUE);
        FilmCurrentFrame = 0;
        FilmRerenderAllFrames();
        UpdateWindow(w);
        programrun::Pump();
        return w;
    }
    static LPARAM Middle(HWND w, int32_t id)
    {
        int32_t row = SoftButtonRowOf(w, id);
        if (row < 0) return MAKELPARAM(-100, -100);
        return SoftButtonMiddleParam(row);
    }
    static void Click(HWND w, int32_t id)
    {
        LPARAM at = Middle(w, id);
        SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(w, WM_LBUTTONUP, 0, at);
        programrun::Pump();
    }
    // The blue of the play rectangle's middle on the screen, as the frame number it shows.
    static int32_t ShownFrame(HWND w)
    {
        RECT play;
        FilmPlayViewRect(&play);
        HDC dc = GetDC(w);
        COLORREF c = GetPixel(dc, (play.left + play.right) / 2, (play.top + play.bottom) / 2);
        ReleaseDC(w, dc);
        return ((int32_t)GetBValue(c) - 10 + 20) / 40;
    }
    HostCallbacks KeptHost;
    std::string Film;
};

}  // namespace

TEST_F(FilmStripWindowTest, TheStripShowsEveryFrameWithItsControls)
{
    HWND w = Load(5);
    ASSERT_NE(w, nullptr);
    char text[64] = "";
    GetWindowTextA(w, text, sizeof text);
    EXPECT_STREQ(text, "Film Strip");
    GetClassNameA(w, text, sizeof text);
    EXPECT_STREQ(text, "filmClass");
    RECT client;
    GetClientRect(w, &client);
    const int32_t y = client.bottom - 24, r = client.right;
    EXPECT_EQ(FilmButtonsMade, 1);
    EXPECT_EQ(FilmButtonRowY, y);
    struct Place {
        int32_t Id, Left, Top, Right, Bottom;
    } places[] = {
        {9700, 3, y, 37, y + 22},       {9701, 41, y, 75, y + 22},    {9706, 76, y, 110, y + 22},
        {9702, 114, y, 148, y + 22},    {9704, 149, y, 183, y + 22},  {9705, 184, y, 218, y + 22},
        {9703, 219, y, 253, y + 22},    {9707, 257, y, 291, y + 22},  {9713, 293, y, 327, y + 22},
        {9711, r / 2 + 6, y - 25, r / 2 + 26, y - 8}, {9710, r / 2 + 28, y - 25, r / 2 + 48, y - 8},
        {9708, 12, y - 27, r / 2, y - 6},              {9712, r / 2 + 58, y - 27, r - 12, y - 6},
        {9802, 330, y, 400, y + 22},    {9803, 415, y, 500, y + 22},
    };
    for (const Place& p : places) {
        int32_t row = SoftButtonRowOf(w, p.Id);
        ASSERT_GE(row, 0) << p.Id;
        EXPECT_EQ(SoftButtons.bx1[row], p.Left) << p.Id;
        EXPECT_EQ(SoftButtons.by1[row], p.Top) << p.Id;
        EXPECT_EQ(SoftButtons.bx2[row], p.Right) << p.Id;
        EXPECT_EQ(SoftButtons.by2[row], p.Bottom) << p.Id;
    }
    char help[64] = "";
    LoadStringA(AppInstance, 9713, help, sizeof help);
    EXPECT_STREQ(help, "Extract Frame");

    // Frame 0 sits at the strip's offset, a gap and the band's edge in; frame 1 after it.
    const FilmLayoutRecord& l = FilmLayout;
    ASSERT_GT(l.FrameWidth, 4);
    HDC dc = GetDC(w);
    for (int32_t k = 0; k < 5; k++) {
        int32_t x = l.StripOffset + k * (l.FrameWidth + 3) + 3 + l.FrameWidth / 2;
        if (x < 0 || x >= client.right) continue;
        COLORREF c = GetPixel(dc, x, l.Pitch + l.FrameHeight / 2);
        EXPECT_EQ(GetBValue(c), 40 * k + 10) << k;
    }
    EXPECT_EQ(GetPixel(dc, l.StripOffset + 1, l.Pitch + 4) & 0xFFFFFF, RGB(191, 191, 191)) << "the current frame's outline";
    EXPECT_EQ(GetPixel(dc, l.StripOffset + 1, 1) & 0xFFFFFF, 0u) << "the band's top edge";
    ReleaseDC(w, dc);
    char shot[MAX_PATH];
    snprintf(shot, sizeof shot, "%s\\filmstrip.bmp", programrun::SettingsFolder());
    programrun::Capture c = programrun::CaptureWindow(w);
    WriteBmpFixture(shot, c.Width, c.Height, [&c](int32_t px, int32_t py) { return c.At(px, py); });
    printf("capture filmstrip.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());
}

TEST_F(FilmStripWindowTest, PlayTicksShowPongOrderInThePlayRectangleAndResumeAfterAStop)
{
    HWND w = Load(3);
    ASSERT_NE(w, nullptr);
    FilmPong = 1, FilmReverse = 0, FilmSpeed = 70;
    FilmPlayReset();
    Click(w, 9701);
    ASSERT_EQ(FilmPlaying, 1);
    EXPECT_TRUE(GetMenuState(GetMenu(FrameWindow), 902, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(FilmPlayInterval(FilmSpeed), 413);
    std::vector<int32_t> shown;
    for (int i = 0; i < 5; i++) {
        SendMessageA(w, WM_TIMER, 1110, 0);
        shown.push_back(ShownFrame(w));
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 1, 0}));
    EXPECT_EQ(FilmCurrentFrame, 0) << "play leaves the current frame";

    // A paint while playing shows the play view again, and no strip.
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(FilmPlaying, 1);

    Click(w, 9706);
    EXPECT_EQ(FilmPlaying, 0);
    EXPECT_FALSE(GetMenuState(GetMenu(FrameWindow), 902, MF_BYCOMMAND) & MF_CHECKED);
    SendMessageA(w, WM_TIMER, 1110, 0);
    EXPECT_EQ(FilmPlayFrame, 1) << "a tick while standing shows nothing";
    FilmTogglePlay();
    SendMessageA(w, WM_TIMER, 1110, 0);
    EXPECT_EQ(ShownFrame(w), 1) << "play resumes after the frame last shown";
    FilmTogglePlay();

    // Reverse without pong: 2, 1, 0, 2.
    FilmPong = 0, FilmReverse = 1;
    Click(w, 9702);
    EXPECT_EQ(FilmPlayFrame, 0);
    FilmPlayFrame = 2;
    FilmTogglePlay();
    shown.clear();
    for (int i = 0; i < 4; i++) {
        SendMessageA(w, WM_TIMER, 1110, 0);
        shown.push_back(ShownFrame(w));
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{2, 1, 0, 2}));
    FilmTogglePlay();
}

TEST_F(FilmStripWindowTest, ButtonsAndSlidersMoveTheCurrentFrameAndTheSpeed)
{
    HWND w = Load(20);
    ASSERT_NE(w, nullptr);
    Click(w, 9703);
    EXPECT_EQ(FilmCurrentFrame, 19);
    Click(w, 9704);
    EXPECT_EQ(FilmCurrentFrame, 11);
    Click(w, 9705);
    EXPECT_EQ(FilmCurrentFrame, 19);
    Click(w, 9705);
    EXPECT_EQ(FilmCurrentFrame, 19) << "held at the last frame";
    Click(w, 9702);
    EXPECT_EQ(FilmCurrentFrame, 0);
    EXPECT_EQ(FilmLayout.StripOffset,
              FilmRecentreOffset(FilmLayout.ClientWidth, FilmLayout.FrameWidth, FilmLayout.StripLength, 0));

    // Holding "Right one Frame" steps at once and then on every repeat tick while the pointer
    // stays on it; away from it the ticks do nothing.
    LPARAM right = Middle(w, 9710);
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, right);
    EXPECT_EQ(FilmCurrentFrame, 1);
    SendMessageA(w, WM_TIMER, 1110, 0);
    EXPECT_EQ(FilmCurrentFrame, 2);
    SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(w, WM_TIMER, 1110, 0);
    EXPECT_EQ(FilmCurrentFrame, 2);
    SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Click(w, 9711);
    EXPECT_EQ(FilmCurrentFrame, 1);
    programrun::Pump();

    // The frame slider at its right end: the last frame. The speed slider at its start: 0.
    int32_t row = SoftButtonRowOf(w, 9708);
    ASSERT_GE(row, 0);
    LPARAM end = MAKELPARAM(SoftButtons.bx2[row] - 2, (SoftButtons.by1[row] + SoftButtons.by2[row]) / 2);
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, end);
    SendMessageA(w, WM_LBUTTONUP, 0, end);
    EXPECT_EQ(FilmCurrentFrame, 19);
    row = SoftButtonRowOf(w, 9712);
    ASSERT_GE(row, 0);
    LPARAM start = MAKELPARAM(SoftButtons.bx1[row] + 1, (SoftButtons.by1[row] + SoftButtons.by2[row]) / 2);
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, start);
    SendMessageA(w, WM_LBUTTONUP, 0, start);
    EXPECT_EQ(FilmSpeed, 0);
    programrun::Pump();
    EXPECT_TRUE(Notes.empty()) << Notes.front();
}

TEST_F(FilmStripWindowTest, ExtractEjectAndSettingsCancel)
{
    HWND w = Load(5);
    ASSERT_NE(w, nullptr);
    FilmCurrentFrame = 4;
    int32_t views = ViewCount;
    Click(w, 9713);
    ASSERT_EQ(ViewCount, views + 1);
    char title[64] = "";
    GetWindowTextA((HWND)ViewTable[ViewCount - 1].Window, title, sizeof title);
    EXPECT_NE(std::string(title).find("Frame 5"), std::string::npos) << title;

    // Settings from a right click: Pong ticked and then cancelled comes back with its mark.
    FilmPong = 0;
    CheckMenuItem(GetMenu(FrameWindow), 904, MF_BYCOMMAND | MF_UNCHECKED);
    ScriptDialogs({{"Filmstrip Settings", [](HWND d) {
                        SendMessageA(GetDlgItem(d, IDC_FILM_PONG), BM_CLICK, 0, 0);
                        EXPECT_EQ(FilmPong, 1);
                        EXPECT_TRUE(GetMenuState(GetMenu(FrameWindow), 904, MF_BYCOMMAND) & MF_CHECKED);
                        Command(d, IDCANCEL);
                    }}});
    SendMessageA(w, WM_RBUTTONUP, 0, MAKELPARAM(50, 20));
    ExpectScriptDone();
    EXPECT_EQ(FilmPong, 0);
    EXPECT_FALSE(GetMenuState(GetMenu(FrameWindow), 904, MF_BYCOMMAND) & MF_CHECKED);

    // Eject: OK empties the film; a second eject says it is empty already.
    ScriptDialogs({{"Eject Film Strip", [](HWND d) { Command(d, IDOK); }}});
    Click(w, 9707);
    ExpectScriptDone();
    EXPECT_EQ(FilmHasFrames(), 0);
    Click(w, 9707);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_NE(Notes[0].find("already ejected"), std::string::npos) << Notes[0];
}

// The longest film the store takes at the film size: a render draws the frames in view and
// no others, at once, and lets no message in meanwhile; uncovering the strip (a box gone from
// over it) draws nothing again.
TEST_F(FilmStripWindowTest, ALongFilmDrawsOnlyWhatIsShownAndAnUncoveredStripNothingAgain)
{
    HWND w = Load(5);
    ASSERT_NE(w, nullptr);
    OldFrameCount = 5;
    TimeLineModel.FrameCount = FilmFrameLimit(40, 30);
    ASSERT_EQ(FrameCountChanged(), 0);
    FilmCurrentFrame = 2;
    FilmRerenderAllFrames();
    // A message waiting for the frame (Exit, say) stays waiting until the render is done.
    const UINT waiting = WM_APP + 7;
    PostMessageA(FrameWindow, waiting, 0, 0);
    DWORD started = GetTickCount();
    UpdateWindow(w);
    EXPECT_LT(GetTickCount() - started, 2000u) << "the render of a long film";
    EXPECT_EQ(FilmNeedsRender, 0);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, FrameWindow, waiting, waiting, PM_REMOVE)) << "the render let messages in";
    int32_t first = 0, last = -1;
    FilmShownFrames(TimeLineModel.FrameCount, &first, &last);
    ASSERT_LE(first, 2);
    ASSERT_GE(last, 2);
    EXPECT_LT(last, 5) << "the window shows a few frames";
    for (int32_t k = 0; k < 5; k++) EXPECT_EQ(FilmFrameBitmaps[k] != nullptr, k >= first && k <= last) << k;

    std::vector<HBITMAP> drawn(FilmFrameBitmaps, FilmFrameBitmaps + 5);
    void* block = FilmDisplayBlock;
    HWND box = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "box", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 400, 150,
                               FrameWindow, nullptr, nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    UpdateWindow(box);
    DestroyWindow(box);
    InvalidateRect(w, nullptr, TRUE);   // as the box's place is given back to the strip
    UpdateWindow(w);
    EXPECT_EQ(FilmDisplayBlock, block) << "no render";
    EXPECT_EQ(std::vector<HBITMAP>(FilmFrameBitmaps, FilmFrameBitmaps + 5), drawn);
    EXPECT_TRUE(Notes.empty()) << Notes.front();
}

TEST_F(FilmStripWindowTest, APaintDuringARenderWaitsAndClosingIsRefused)
{
    HWND w = Load(3);
    ASSERT_NE(w, nullptr);
    FilmBusy = 1;
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(FilmRepaintPending, 1);
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(FilmWindow, w) << "closing waits for the render";
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_NE(Notes[0].find("currently being rendered"), std::string::npos) << Notes[0];
    FilmBusy = 0;
    FilmRepaintPending = 0;

    // A wider window keeps the bitmaps; a taller one renders every frame again.
    HBITMAP kept = FilmFrameBitmaps[1];
    RECT r;
    GetWindowRect(w, &r);
    MoveWindow(w, 0, 0, r.right - r.left + 60, r.bottom - r.top, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(FilmFrameBitmaps[1], kept);
    MoveWindow(w, 0, 0, r.right - r.left + 60, r.bottom - r.top + 40, TRUE);
    UpdateWindow(w);
    EXPECT_NE(FilmFrameBitmaps[1], kept);
    EXPECT_EQ(FilmNeedsRender, 0);

    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(FilmWindow, nullptr);
    EXPECT_EQ(ShowFilm, 0);
}
