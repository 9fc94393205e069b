// The panel of ChannelMap: the six mode radios, "Smooth", the mode's Trend button and the
// palette editor on the operation's palette.
#include <windows.h>

#include "display/win/palettelib.h"
#include "ops/colour/colourops.h"
#include "animation/trends.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"
#include "services/globaltables.h"

enum { MODE_FIRST = 1059, MODE_LAST = 1064, CHECK_SMOOTH = 1047, TREND_MODE = 1035, EDIT_PALETTE = 1036 };

void ChannelMapDialogInit(void)
{
    if (!OpPanelDialog) return;
    SetButtonCheck(OpPanelDialog, CHECK_SMOOTH, ChannelMapSmooth == 1);
    if (ChannelMapMode >= 0 && ChannelMapMode <= 5) SetButtonCheck(OpPanelDialog, MODE_FIRST + ChannelMapMode, 1);
}

void ChannelMapCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    int32_t id = (int32_t)LOWORD(wParam);
    if (id >= MODE_FIRST && id <= MODE_LAST) ChannelMapMode = id - MODE_FIRST;
    if (id == CHECK_SMOOTH) ChannelMapSmooth = IsDlgButtonChecked(panel, CHECK_SMOOTH) == BST_CHECKED;
    if (id == TREND_MODE) TrendOpenForParameter(17258);
    if (id == EDIT_PALETTE && ChannelMapPalette) PaletteLibOpen(ChannelMapPalette);
}
