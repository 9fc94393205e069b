// What the animation windows cost to paint, timed in the running program and printed: a time
// line of 100 levels and 2,000 frames and a sheet of all 200 columns paint only the cells they
// show, so each costs about what a small one does, scrolled to the start or to the end; one
// play tick of the filmstrip is one bitmap copy. The bounds are generous (eight times the
// small case and 50 ms) so a busy machine does not fail them; the figures are for reading.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

#include "animation/animreset.h"
#include "animation/animwindows.h"
#include "animation/filmrender.h"
#include "animation/filmstore.h"
#include "animation/imagecell.h"
#include "animation/sheet.h"
#include "animation/sheetgrid.h"
#include "animation/timeline.h"
#include "animation/timelinegrid.h"
#include "animation/win/animwin.h"
#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "display/views.h"
#include "opframework/opregistry.h"
#include "services/filmstate.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/programrun.h"

namespace {

int Quiet(int)
{
    return 1;
}

// The cheapest of 30 runs, in milliseconds: on a busy machine the least disturbed figure.
double CheapestMs(const std::function<void()>& run)
{
    double best = 1e9;
    for (int i = 0; i < 30; i++) {
        auto start = std::chrono::steady_clock::now();
        run();
        GdiFlush();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms < best) best = ms;
    }
    return best;
}

class PaintCostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(programrun::StartSuite("qvpaintcost")); }
    static void TearDownTestSuite() { programrun::EndSuite(); }
    void SetUp() override
    {
        AnimationReset();
        ASSERT_EQ(programrun::Start(""), 1);
        programrun::Pump();
        KeptHost = Host;
        Host.RunMessageDialog = Quiet;
    }
    void TearDown() override
    {
        Host = KeptHost;
        if (TimeLineWindow) TimeLineClose();
        if (SheetWindow) SheetClose();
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
        SheetChanged = 0;
        LogClose();
        AnimationReset();
    }
    static bool SetFrames(int32_t frames)
    {
        OldFrameCount = TimeLineModel.FrameCount;
        TimeLineModel.FrameCount = frames;
        return FrameCountChanged() == 0 && TimeLineFrames() == frames;
    }
    // Levels each with a source image and an operation, both held from frame 0 to the end, so
    // every cell of every row has a picture to draw.
    static bool FillTimeLine(int32_t levels, int32_t frames)
    {
        if (TimeLineWindow) TimeLineClose();
        TimeLineFreeAll();
        if (!SetFrames(frames) || TimeLineInit(frames)) return false;
        ImageCellRecord image = {};
        image.Kind = CELL_IMAGE;
        snprintf(image.FileName, sizeof image.FileName, "c:\\pictures\\source.bmp");
        OpSettingsRecord* op = NewOpSettingsRecord(CurrentOpId, 0);
        if (!op) return false;
        bool ok = true;
        for (int32_t lv = 0; lv < levels && ok; lv++) {
            ok = TimeLineSetCell(lv, 0, LOAD_SRC, TrackCellOf(TimeLineCopyImageCell(&image))) == 0 &&
                 TimeLineSetCell(lv, 0, LOAD_OP, TrackCellOf(TimeLineCopyOpCell(op))) == 0;
            for (int32_t kind : {TRACK_SOURCE, TRACK_OP}) {
                TrackCell* track = ok ? TimeLineTrack(lv, kind) : nullptr;
                if (!track) break;
                for (int32_t f = 1; f < frames; f++) track[f] = f == frames - 1 ? CELL_HOLD_END : CELL_HOLD;
            }
        }
        TimeLineFreeCellRecord(TrackCellOf(op));
        return ok && TimeLineLevelCount() == levels;
    }
    static HWND OpenTimeLine()
    {
        SendMessageA(FrameWindow, WM_COMMAND, 209, 0);
        programrun::Pump();
        HWND w = (HWND)TimeLineWindow;
        if (w) {
            MoveWindow(w, 0, 0, 640, 360, TRUE);
            UpdateWindow(w);
            programrun::Pump();
        }
        return w;
    }
    // Every column of the sheet filled over every frame with image cells; an operation and an
    // area cell would draw the same way from their bitmaps.
    static bool FillSheet(int32_t columns, int32_t frames)
    {
        if (SheetWindow) SheetClose();
        SheetClearAll();
        if (!SetFrames(frames)) return false;
        ImageCellRecord image = {};
        image.Kind = CELL_IMAGE;
        snprintf(image.FileName, sizeof image.FileName, "c:\\pictures\\actor.bmp");
        for (int32_t c = 0; c < columns; c++) {
            if (SheetEnsureColumn(c)) return false;
            for (int32_t f = 0; f < frames; f++)
                if (!(SheetColumns[c][f] = SheetCopyCell(&image))) return false;
        }
        return SheetUsedColumns() == columns;
    }
    static HWND OpenSheet()
    {
        SendMessageA(FrameWindow, WM_COMMAND, 208, 0);
        programrun::Pump();
        HWND w = (HWND)SheetWindow;
        if (w) {
            MoveWindow(w, 0, 0, 640, 420, TRUE);
            UpdateWindow(w);
            programrun::Pump();
        }
        return (HWND)SheetGridWindow;
    }
    // Frame columns the last paint showed, a part-shown last one counted.
    static int32_t ShownColumns()
    {
        const TimeLineLayoutRecord& l = TimeLineLayout;
        return (l.ClientWidth - l.LabelWidth) / TimeLineCellWidth() + 1;
    }
    HostCallbacks KeptHost;
};

}  // namespace

TEST_F(PaintCostTest, ALongTimeLinePaintsOnlyTheCellsItShows)
{
    // The small one fills the same window: as many rows and columns shown.
    ASSERT_TRUE(FillTimeLine(8, 24));
    ASSERT_NE(OpenTimeLine(), nullptr);
    int32_t columns = ShownColumns(), levels = TimeLinePageLevels();
    ASSERT_LE(columns, 24);
    ASSERT_LT(levels, 8);
    double small = CheapestMs([] { TimeLinePaint(); });

    ASSERT_TRUE(FillTimeLine(100, 2000));
    ASSERT_NE(OpenTimeLine(), nullptr);
    // The wider labels of three-digit levels may leave a column less.
    EXPECT_LE(ShownColumns(), columns);
    EXPECT_EQ(TimeLinePageLevels(), levels);
    double start = CheapestMs([] { TimeLinePaint(); });
    // Scrolled to the last frames of the last levels, where every held cell is 2,000 frames
    // from the record it holds.
    TimeLineFirstFrame = 2000 - columns;
    TimeLineFirstLevel = 100 - levels;
    double end = CheapestMs([] { TimeLinePaint(); });
    // The small one again: the machine may have been busier the first time.
    TimeLineFirstFrame = TimeLineFirstLevel = 0;
    ASSERT_TRUE(FillTimeLine(8, 24));
    ASSERT_NE(OpenTimeLine(), nullptr);
    small = std::min(small, CheapestMs([] { TimeLinePaint(); }));
    printf("time line paint, %ld levels x %ld columns shown: 8 x 24 %.3f ms; 100 x 2000 at the start %.3f ms "
           "(%.2fx), at the end %.3f ms (%.2fx)\n",
           (long)levels, (long)columns, small, start, start / small, end, end / small);
    EXPECT_LT(start, 8 * small + 50.0);
    EXPECT_LT(end, 8 * small + 50.0);
}

TEST_F(PaintCostTest, AFullSheetPaintsOnlyTheCellsItShows)
{
    auto paint = [] { RedrawWindow((HWND)SheetGridWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); };
    ASSERT_TRUE(FillSheet(20, 24));
    HWND grid = OpenSheet();
    ASSERT_NE(grid, nullptr);
    int32_t columns = SheetVisibleColumns(), rows = SheetVisibleRows();
    ASSERT_LE(columns, 20);
    ASSERT_LE(rows, 24);
    double small = CheapestMs(paint);

    ASSERT_TRUE(FillSheet(200, 500));
    ASSERT_NE(OpenSheet(), nullptr);
    EXPECT_EQ(SheetVisibleColumns(), columns);
    EXPECT_EQ(SheetVisibleRows(), rows);
    double start = CheapestMs(paint);
    SheetFirstColumn = SHEET_SCROLL_COLUMNS - 1;
    SheetFirstFrame = 500 - rows;
    double end = CheapestMs(paint);
    SheetFirstColumn = SheetFirstFrame = 0;
    ASSERT_TRUE(FillSheet(20, 24));
    ASSERT_NE(OpenSheet(), nullptr);
    small = std::min(small, CheapestMs(paint));
    printf("sheet paint, %ld columns x %ld rows shown: 20 x 24 %.3f ms; 200 x 500 at the start %.3f ms (%.2fx), "
           "at the end %.3f ms (%.2fx)\n",
           (long)columns, (long)rows, small, start, start / small, end, end / small);
    EXPECT_LT(start, 8 * small + 50.0);
    EXPECT_LT(end, 8 * small + 50.0);
}

TEST_F(PaintCostTest, APlayTickIsOneBitmapCopy)
{
    ASSERT_TRUE(SetFrames(3));
    if (!FilmWindow) SendMessageA(FrameWindow, WM_COMMAND, 901, 0);
    programrun::Pump();
    HWND w = (HWND)FilmWindow;
    ASSERT_NE(w, nullptr);
    MoveWindow(w, 0, 0, 640, 300, TRUE);
    for (int32_t k = 0; k < 3; k++) {
        ImageRecord* image = ImageCreate(FilmStore.FrameWidth, FilmStore.FrameHeight, "frame");
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(ImageLock(image), 0);
        for (int32_t y = 0; y < image->Height; y++)
            for (int32_t x = 0; x < image->Width; x++) {
                uint8_t* p = ImagePixel(image, x, y);
                p[0] = (uint8_t)x, p[1] = (uint8_t)y, p[2] = (uint8_t)(80 * k), p[3] = 255;
            }
        ImageUnlock(image);
        EXPECT_EQ(StoreFilmFrame(image, FilmFrames, k), 0);
        ImageDestroy(image);
    }
    FilmRerenderAllFrames();
    UpdateWindow(w);
    programrun::Pump();
    FilmTogglePlay();
    ASSERT_EQ(FilmPlaying, 1);
    KillTimer(w, 1110);   // the ticks below are the only ones
    RECT play;
    FilmPlayViewRect(&play);
    const int32_t width = play.right - play.left, height = play.bottom - play.top;
    ASSERT_GT(width, 0);
    double tick = CheapestMs([w] { SendMessageA(w, WM_TIMER, 1110, 0); });

    // The bare copy of a frame's screen bitmap into the play rectangle.
    HBITMAP frame = (HBITMAP)FilmFrameBitmaps[0];
    ASSERT_NE(frame, nullptr);
    HDC screen = GetDC(w);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(w, screen);
    double copy = CheapestMs([&] {
        HDC dc = GetDC(w);
        HGDIOBJ old = SelectObject(memory, frame);
        BitBlt(dc, play.left, play.top, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        ReleaseDC(w, dc);
    });
    DeleteDC(memory);
    FilmTogglePlay();
    printf("filmstrip play tick of %ld x %ld: %.4f ms; the bare copy of its bitmap %.4f ms (%.2fx)\n", (long)width,
           (long)height, tick, copy, tick / copy);
    EXPECT_LT(tick, 4 * copy + 0.5);
}
