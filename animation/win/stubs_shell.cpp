// Stand-ins for the time line, the exposure sheet, the trends and the filmstrip until the
// animation subsystem lands. The filmstrip window opens empty (start-up needs it when
// "ShowFilm" is on); the time line and the sheet do not open; there is no film to save.
#include <windows.h>

#include "shell/settings.h"
#include "shell/win/neighbours.h"
#include "shell/win/shellwin.h"

HWND FilmWindow;
HWND TimeLineWindow;
HWND SheetWindow;
HWND SheetGridWindow;
int16_t TimeLineShown;
int16_t FilmPlaying;
int16_t FilmBusy;
int16_t AccumulateChanges;

static LRESULT CALLBACK PlainChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        FilmStripClose();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK FilmWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PlainChildProc(window, message, wParam, lParam);
}

LRESULT CALLBACK TimeLineWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK SheetWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK TrendWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

int FilmStripOpen(void)
{
    if (FilmWindow) {
        BringWindowToTop(FilmWindow);
        return 0;
    }
    HWND parent = MdiClientWindow ? MdiClientWindow : FrameWindow;
    FilmWindow = CreateWindowExA(0, "filmClass", "Film Strip",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                     WS_MINIMIZEBOX,
                                 PosFilm[0], PosFilm[1], PosFilm[2], PosFilm[3], parent, nullptr, AppInstance, nullptr);
    if (!FilmWindow) return 1;
    ShowFilm = 1;
    return 0;
}

void FilmStripClose(void)
{
    if (FilmWindow) DestroyWindow(FilmWindow);
    FilmWindow = nullptr;
    ShowFilm = 0;
}

void FilmStripShutdown(void)
{
    if (FilmWindow) DestroyWindow(FilmWindow);
    FilmWindow = nullptr;
}

void FilmRerenderAllFrames(void) {}
int FilmHasFrames(void) { return 0; }
void FilmTogglePlay(void) {}
void FilmStripScrollFrames(int, int) {}
void FilmStripScrollSpeed(int, int) {}
void FilmSettingsDialog(HWND) {}
void FilmLoadStripDialog(void) {}
int FilmSaveStripDialog(void) { return 1; }
void FilmSaveFlicDialog(void) {}
void FilmSaveAviDialog(int) {}
void FilmSaveGifAnimDialog(void) {}
void FilmSaveMngAnimDialog(void) {}
void FilmFrameBitmapsFree(void) {}
int TimeLineOpen(void) { return 1; }
void TimeLineClose(void) {}
int TimeLineQuerySave(void) { return 0; }
void TimeLineDropItem(int32_t, int32_t, int32_t, int32_t) {}
void TimeLineFreeAll(void) {}
void SheetOpen(void) {}
void SheetClose(void) {}
void SheetDropItem(int32_t, int32_t, int32_t, int32_t) {}
void SheetFreeGrid(void) {}
void TrendsFreeAll(void) {}
void FrameCountChanged(void) {}
void SequenceControlsDialog(void) {}
INT_PTR CALLBACK FrameRateDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
