// Stand-in for the panel helper that lists the open images until the panel's helpers land:
// plain filling of a combo box, the real thing.
#include <windows.h>

#include "core/image.h"
#include "display/imagelist.h"
#include "opframework/opstate.h"
#include "ops/colour/win/panelneighbours.h"

void FillSourceImageCombo(HWND dialog)
{
    HWND combo = dialog ? GetDlgItem(dialog, 6500) : nullptr;
    if (!combo) return;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < ImageCount; i++)
        if (ImageList[i]) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)ImageList[i]->Name);
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)ImageListIndexOf(SourceImage), 0);
}
