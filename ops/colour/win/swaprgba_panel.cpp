// The panel of SwapRGBA: six radios for the pair of channels exchanged, and the Trend button.
#include <windows.h>

#include "ops/colour/colourops.h"
#include "animation/trends.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"

enum { TYPE_FIRST = 1059, TYPE_LAST = 1064, TREND_TYPE = 1034 };

void SwapRgbaDialogInit(void)
{
    if (OpPanelDialog && SwapType >= 1 && SwapType <= 6) SetButtonCheck(OpPanelDialog, TYPE_FIRST + SwapType - 1, 1);
}

void SwapRgbaCommand(HostWindow, uintptr_t wParam, intptr_t)
{
    int32_t id = (int32_t)LOWORD(wParam);
    if (id >= TYPE_FIRST && id <= TYPE_LAST) SwapType = id - TYPE_FIRST + 1;
    if (id == TREND_TYPE) TrendOpenForParameter(17195);
}
