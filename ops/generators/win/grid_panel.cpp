// The panel of Grid: weight and start, the spacing radios with the two spacing fields they
// enable, three switches, the four colours as R, G, B, A fields with their scroll bars, and
// "From Grid", which gives the border the grid's colour.
#include <windows.h>

#include "opframework/win/oppanel.h"
#include "ops/colour/win/editrows.h"
#include "ops/generators/generatorops.h"
#include "display/viewtable.h"

enum {
    RADIO_X = 1059, CHECK_TICKS = 1047, CHECK_NEW_IMAGE = 1067, CHECK_EVERY = 1068, BUTTON_FROM_GRID = 1034,
    EDIT_X = 10102, SCROLL_X = 1130, EDIT_Y = 10121, SCROLL_Y = 1131, EDIT_FIRST_COLOUR = 10105
};

// The colour fields work on the component copies; the packed colours follow them.
static const EditRow Rows[] = {
    // edit, scroll bar, range, variable, trend button, parameter, rule
    {10103, 1094, 1, 99999, &GridLineWeight, 0, 0, EDITROW_UNSIGNED},               // "Line Weight"
    {10104, 1095, 0, 9999, &GridStart, 0, 0, EDITROW_UNSIGNED},                     // "Start"
    {10102, 1130, 1, 255, &GridXSpacing, 0, 0, EDITROW_UNSIGNED},                   // "X spacing"
    {10121, 1131, 1, 255, &GridYSpacing, 0, 0, EDITROW_UNSIGNED},                   // "Y spacing"
    {10105, 1129, 0, 255, &GridColorTable32[0], 0, 0, EDITROW_AT_MOST_255},         // "Number Color"
    {10106, 1124, 0, 255, &GridColorTable32[1], 0, 0, EDITROW_AT_MOST_255},
    {10107, 1120, 0, 255, &GridColorTable32[2], 0, 0, EDITROW_AT_MOST_255},
    {10108, 1101, 0, 255, &GridColorTable32[3], 0, 0, EDITROW_AT_MOST_255},
    {10109, 1128, 0, 255, &GridColorTable32[4], 0, 0, EDITROW_AT_MOST_255},         // "Grid Color"
    {10110, 1123, 0, 255, &GridColorTable32[5], 0, 0, EDITROW_AT_MOST_255},
    {10111, 1118, 0, 255, &GridColorTable32[6], 0, 0, EDITROW_AT_MOST_255},
    {10112, 1105, 0, 255, &GridColorTable32[7], 0, 0, EDITROW_AT_MOST_255},
    {10113, 1126, 0, 255, &GridColorTable32[8], 0, 0, EDITROW_AT_MOST_255},         // "Background Color"
    {10114, 1122, 0, 255, &GridColorTable32[9], 0, 0, EDITROW_AT_MOST_255},
    {10115, 1117, 0, 255, &GridColorTable32[10], 0, 0, EDITROW_AT_MOST_255},
    {10116, 1114, 0, 255, &GridColorTable32[11], 0, 0, EDITROW_AT_MOST_255},
    {10117, 1127, 0, 255, &GridColorTable32[12], 0, 0, EDITROW_AT_MOST_255},        // "Border Color"
    {10118, 1125, 0, 255, &GridColorTable32[13], 0, 0, EDITROW_AT_MOST_255},
    {10119, 1119, 0, 255, &GridColorTable32[14], 0, 0, EDITROW_AT_MOST_255},
    {10120, 1115, 0, 255, &GridColorTable32[15], 0, 0, EDITROW_AT_MOST_255},
};
enum { ROWS = sizeof Rows / sizeof Rows[0] };

// ORDER: number, grid (line), background, border, as the fields run.
static uint8_t* const PackedColours[4] = {GridNumberColor, GridLineColor, GridBackgroundColor, GridBorderColor};

static void PackedFromCopies(void)
{
    for (int c = 0; c < 16; c++) {
        const int32_t v = GridColorTable32[c];
        PackedColours[c / 4][c % 4] = (uint8_t)(v > 255 ? 255 : v < 0 ? 0 : v);
    }
}

static void EnableSpacings(HWND panel)
{
    const BOOL x = GridPriority != 1, y = GridPriority != 0;
    EnableWindow(GetDlgItem(panel, EDIT_X), x);
    EnableWindow(GetDlgItem(panel, SCROLL_X), x);
    EnableWindow(GetDlgItem(panel, EDIT_Y), y);
    EnableWindow(GetDlgItem(panel, SCROLL_Y), y);
}

void GridDialogInit(void)
{
    if (!OpPanelDialog) return;
    for (int c = 0; c < 16; c++) GridColorTable32[c] = PackedColours[c / 4][c % 4];
    // The texts put in notify the panel: they are not read back into the variables meanwhile.
    PanelFillInProgress = 1;
    EditRowsInit(OpPanelDialog, Rows, ROWS);
    SetButtonCheck(OpPanelDialog, CHECK_NEW_IMAGE, GridNewImage == 1);
    SetButtonCheck(OpPanelDialog, CHECK_EVERY, GridEveryIntersection == 1);
    SetButtonCheck(OpPanelDialog, CHECK_TICKS, GridTickMarks == 1);
    for (int32_t p = 0; p < 3; p++) SetButtonCheck(OpPanelDialog, RADIO_X + p, GridPriority == p);
    EnableSpacings(OpPanelDialog);
    PanelFillInProgress = 0;
}

void GridParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    EditRowsLookup(Rows, ROWS, scrollId, editId, minimum, maximum, value);
}

static void FromGrid(HWND panel)
{
    for (int k = 0; k < 4; k++) {
        GridBorderColor[k] = GridLineColor[k];
        GridColorTable32[12 + k] = GridLineColor[k];
    }
    PanelFillInProgress = 1;
    for (int k = 0; k < 4; k++) SetDlgItemInt(panel, EDIT_FIRST_COLOUR + 12 + k, GridBorderColor[k], TRUE);
    PanelFillInProgress = 0;
}

void GridCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    if (PanelFillInProgress) return;
    if (EditRowsCommand(panel, Rows, ROWS, wParam)) {
        PackedFromCopies();
        return;
    }
    const int32_t id = (int32_t)LOWORD(wParam);
    if (id >= RADIO_X && id < RADIO_X + 3) {
        GridPriority = id - RADIO_X;
        EnableSpacings(panel);
    }
    if (id == CHECK_NEW_IMAGE) GridNewImage = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id == CHECK_EVERY) GridEveryIntersection = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id == CHECK_TICKS) GridTickMarks = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id == BUTTON_FROM_GRID) FromGrid(panel);
}
