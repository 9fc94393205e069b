// Stand-ins for the time line and filmstrip commands of the keys until the animation
// lands: there is no time line cell to remove or open, no cursor and no film to eject; and
// no filmstrip memory context exists to be freed.
#include "display/win/viewwin.h"
#include "shell/win/keyneighbours.h"

int16_t TimeLineChanged;
HDC FilmMemoryDC;

void TimelineRemoveCellEntry(void) {}
void TimelineClearLevelTrack(void) {}
void TimeLineOpenCellFromKey(void) {}
void TimeLineMoveCursor(int32_t) {}
void FilmStripCommand(HWND, int32_t) {}
void FilmEjectDialog(void) {}
