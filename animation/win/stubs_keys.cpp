// Stand-ins for the filmstrip commands of the keys until the filmstrip window lands: no
// filmstrip memory context exists to be freed.
#include "animation/filmstore.h"
#include "core/messages.h"
#include "display/win/viewwin.h"
#include "shell/win/keyneighbours.h"
#include "shell/win/shellwin.h"

HDC FilmMemoryDC;

void FilmStripCommand(HWND, int32_t) {}
void FilmEjectDialog(void)
{
    if (FilmHasFrames())
        RunEjectFilmDialog();
    else
        ShowNumberedMessage(56, 0);
}
