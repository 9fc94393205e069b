// The panel of Scanline: the band width's edit and arrows, the Odd and Even radio buttons.
#include <windows.h>

#include "ops/colour/colourops.h"
#include "ops/colour/win/editrows.h"
#include "animation/trends.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"

enum { RADIO_ODD = 1059, RADIO_EVEN = 1060 };

static const EditRow Rows[] = {
    // edit, scroll bar, range, variable, trend button, parameter, rule
    {10102, 1094, 1, 255, &ScanlineWidth, 1035, 17197, EDITROW_UNSIGNED},   // "Line Width"
};
enum { ROWS = sizeof Rows / sizeof Rows[0] };

void ScanlineDialogInit(void)
{
    if (!OpPanelDialog) return;
    EditRowsInit(OpPanelDialog, Rows, ROWS);
    SetButtonCheck(OpPanelDialog, RADIO_ODD, ScanlineState == 0);
    SetButtonCheck(OpPanelDialog, RADIO_EVEN, ScanlineState == 1);
}

void ScanlineParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    EditRowsLookup(Rows, ROWS, scrollId, editId, minimum, maximum, value);
}

void ScanlineCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    if (EditRowsCommand(panel, Rows, ROWS, wParam)) return;
    switch (LOWORD(wParam)) {
    case RADIO_ODD: ScanlineState = 0; break;
    case RADIO_EVEN: ScanlineState = 1; break;
    case 1034: TrendOpenForParameter(17198); break;
    }
}
