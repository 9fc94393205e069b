// The panel of Ruler: the side's radio buttons, offset and start, the two switches and the
// four colours as R, G, B, A fields with their scroll bars.
#include <windows.h>

#include "opframework/win/oppanel.h"
#include "ops/colour/win/editrows.h"
#include "ops/generators/generatorops.h"
#include "display/viewtable.h"

enum { RADIO_TOP = 1059, CHECK_PRIORITY = 1047, CHECK_NEW_IMAGE = 1067, EDIT_OFFSET = 10103 };

static const EditRow Rows[] = {
    // edit, scroll bar, range, variable, trend button, parameter, rule
    {10103, 1094, 0, 99999, &RulerOffset, 0, 0, EDITROW_UNSIGNED},                 // "Offset"
    {10104, 1095, 0, 9999, &RulerStart, 0, 0, EDITROW_UNSIGNED},                   // "Start"
    {10105, 1129, 0, 255, &RulerNumberColor[0], 0, 0, EDITROW_AT_MOST_255},        // "Number Color"
    {10106, 1124, 0, 255, &RulerNumberColor[1], 0, 0, EDITROW_AT_MOST_255},
    {10107, 1120, 0, 255, &RulerNumberColor[2], 0, 0, EDITROW_AT_MOST_255},
    {10108, 1101, 0, 255, &RulerNumberColor[3], 0, 0, EDITROW_AT_MOST_255},
    {10109, 1128, 0, 255, &RulerGradientColor[0], 0, 0, EDITROW_AT_MOST_255},      // "Gradient Color"
    {10110, 1123, 0, 255, &RulerGradientColor[1], 0, 0, EDITROW_AT_MOST_255},
    {10111, 1118, 0, 255, &RulerGradientColor[2], 0, 0, EDITROW_AT_MOST_255},
    {10112, 1105, 0, 255, &RulerGradientColor[3], 0, 0, EDITROW_AT_MOST_255},
    {10113, 1126, 0, 255, &RulerBackgroundColor[0], 0, 0, EDITROW_AT_MOST_255},    // "Background Color"
    {10114, 1122, 0, 255, &RulerBackgroundColor[1], 0, 0, EDITROW_AT_MOST_255},
    {10115, 1117, 0, 255, &RulerBackgroundColor[2], 0, 0, EDITROW_AT_MOST_255},
    {10116, 1114, 0, 255, &RulerBackgroundColor[3], 0, 0, EDITROW_AT_MOST_255},
    {10117, 1125, 0, 255, &RulerBorderColor[0], 0, 0, EDITROW_AT_MOST_255},        // "Border Color"
    {10118, 1121, 0, 255, &RulerBorderColor[1], 0, 0, EDITROW_AT_MOST_255},
    {10119, 1116, 0, 255, &RulerBorderColor[2], 0, 0, EDITROW_AT_MOST_255},
    {10120, 1115, 0, 255, &RulerBorderColor[3], 0, 0, EDITROW_AT_MOST_255},
};
enum { ROWS = sizeof Rows / sizeof Rows[0] };

void RulerDialogInit(void)
{
    if (!OpPanelDialog) return;
    // The texts put in notify the panel: they are not read back into the variables meanwhile.
    PanelFillInProgress = 1;
    EditRowsInit(OpPanelDialog, Rows, ROWS);
    // A new image starts its band at the edge: the offset is shown as 0 and kept.
    if (RulerNewImage == 1) SetDlgItemInt(OpPanelDialog, EDIT_OFFSET, 0, TRUE);
    SetButtonCheck(OpPanelDialog, CHECK_PRIORITY, RulerNumberPriority == 1);
    SetButtonCheck(OpPanelDialog, CHECK_NEW_IMAGE, RulerNewImage == 1);
    for (int32_t side = 0; side < 4; side++) SetButtonCheck(OpPanelDialog, RADIO_TOP + side, RulerAlign == side);
    PanelFillInProgress = 0;
}

void RulerParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    EditRowsLookup(Rows, ROWS, scrollId, editId, minimum, maximum, value);
}

void RulerCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    if (PanelFillInProgress) return;
    if (EditRowsCommand(panel, Rows, ROWS, wParam)) return;
    const int32_t id = (int32_t)LOWORD(wParam);
    if (id >= RADIO_TOP && id < RADIO_TOP + 4) RulerAlign = id - RADIO_TOP;
    if (id == CHECK_PRIORITY) RulerNumberPriority = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id == CHECK_NEW_IMAGE) RulerNewImage = IsDlgButtonChecked(panel, id) == BST_CHECKED;
}
