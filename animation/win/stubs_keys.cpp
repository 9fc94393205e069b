// Stand-ins for the time line and filmstrip commands of the keys until the animation
// windows land: there is no time line cursor to move or cell to open; and no filmstrip
// memory context exists to be freed.
#include "animation/filmstore.h"
#include "core/messages.h"
#include "display/win/viewwin.h"
#include "shell/win/keyneighbours.h"
#include "shell/win/shellwin.h"

HDC FilmMemoryDC;

void TimeLineOpenCellFromKey(void) {}
void TimeLineMoveCursor(int32_t) {}
void FilmStripCommand(HWND, int32_t) {}
void FilmEjectDialog(void)
{
    if (FilmHasFrames())
        RunEjectFilmDialog();
    else
        ShowNumberedMessage(56, 0);
}
