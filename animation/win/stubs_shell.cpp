// Stand-ins for the exposure sheet, trend and filmstrip windows until they land: the
// filmstrip window shows nothing and does not play, the sheet does not open, and the film
// exports do nothing.
#include <windows.h>

#include "animation/filmstore.h"
#include "animation/win/animwin.h"
#include "shell/settings.h"
#include "shell/win/neighbours.h"
#include "shell/win/shellwin.h"

int16_t FilmPlaying;
int16_t FilmBusy;

LRESULT CALLBACK FilmWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        FilmStripClose();
        return 0;
    }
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

void FilmRerenderAllFrames(void) {}
void FilmTogglePlay(void) {}
void FilmStripScrollFrames(int, int) {}
void FilmStripScrollSpeed(int, int) {}
void FilmStripDrawCounters(void) {}
int32_t FilmDisplayFrameHeight(void) { return FilmStore.FrameHeight; }
void FilmSaveFlicDialog(void) {}
void FilmSaveAviDialog(int) {}
void FilmSaveGifAnimDialog(void) {}
void FilmSaveMngAnimDialog(void) {}
void SheetOpen(void) {}
void SheetClose(void) {}
void SheetDropItem(int32_t, int32_t, int32_t, int32_t) {}
