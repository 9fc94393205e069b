// The panel of Tiler: cell counts, the current cell, the source, scaling, priority and
// alignment. Counts below 1 become 1 and a current cell beyond the grid is pulled back in;
// the edits show every value that was corrected.
#include <windows.h>

#include "opframework/opstate.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"
#include "ops/geometry/geometryops.h"
#include "display/imagelist.h"
#include "imagefiles/loadcmds.h"
#include "services/win/dlgkit.h"

// Moves Tiler's settings between global variables and the controls of the operation panel.
// TilerDialogInit copies the globals into the panel, and TilerCommand writes each change straight
// back to them, so there is no separate apply step. TilerParamLookup gives scroll bar handling a
// pointer to the same globals together with the range allowed at that moment. The current cell
// depends on the cell counts, so a changed count is stored first and the cell is then checked
// against it.
enum {
    EDIT_N = 10102,
    EDIT_M = 10103,
    EDIT_SCALING = 10104,
    EDIT_COLUMN = 10106,
    EDIT_ROW = 10107,
    SCROLL_SCALING = 1098,
    SOURCE_COMBO = 6500,
    LOAD_SOURCE = 6502,
    BEST_FIT = 1065,
    PRIORITY_XY = 1059,   // then X, Y, Image (1060 .. 1062)
    TOP_LEFT = 1063,
    CENTRE = 1064
};

// Scaling and alignment can be set only under Best Fit, which is priority 0; priorities 1 to 4
// grey these controls out. It reads TilerPriority, so callers store the new priority first.
static void EnableBestFitControls(HWND dialog)
{
    const BOOL on = TilerPriority == 0;
    static const int32_t ids[] = {EDIT_SCALING, SCROLL_SCALING, TOP_LEFT, CENTRE};
    for (int32_t id : ids) EnableWindow(GetDlgItem(dialog, id), on);
}

void TilerDialogInit(void)
{
    HWND dialog = OpPanelDialog;
    if (!dialog) return;
    FillSourceImageCombo(dialog);
    SetDlgItemInt(dialog, EDIT_N, (UINT)TilerCellsX, FALSE);
    SetDlgItemInt(dialog, EDIT_M, (UINT)TilerCellsY, FALSE);
    SetDlgItemInt(dialog, EDIT_COLUMN, (UINT)TilerCellX, FALSE);
    SetDlgItemInt(dialog, EDIT_ROW, (UINT)TilerCellY, FALSE);
    SetDlgItemInt(dialog, EDIT_SCALING, (UINT)TilerScaling, FALSE);
    // Priorities 1 to 4 map to the buttons 1059 to 1062, so priority 3 checks 1061. The range up
    // to BEST_FIT also spans the alignment buttons 1063 and 1064 and clears them, so the alignment
    // has to be checked after this call.
    CheckRadioButton(dialog, PRIORITY_XY, BEST_FIT, TilerPriority == 0 ? BEST_FIT : PRIORITY_XY + TilerPriority - 1);
    CheckRadioButton(dialog, TOP_LEFT, CENTRE, TilerAlign ? CENTRE : TOP_LEFT);
    EnableBestFitControls(dialog);
}

// The table is built anew on each call because the limits of column and row are the present cell
// counts: with 5 cells across, the column runs from 1 to 5. An unknown scroll bar leaves all four
// outputs untouched, so the caller must set them beforehand.
void TilerParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    const struct {
        int32_t Scroll, Edit, Max;
        int32_t* Value;
    } rows[] = {{1094, EDIT_N, 999999, &TilerCellsX}, {1095, EDIT_M, 999999, &TilerCellsY},
                {1096, EDIT_COLUMN, TilerCellsX, &TilerCellX}, {1097, EDIT_ROW, TilerCellsY, &TilerCellY},
                {SCROLL_SCALING, EDIT_SCALING, 100, &TilerScaling}};
    for (const auto& r : rows)
        if (r.Scroll == scrollId) {
            *editId = r.Edit;
            *minimum = 1;
            *maximum = r.Max;
            *value = r.Value;
        }
}

// The edit read unsigned and held to lo..hi; the edit shows the value when it was held.
static void TakeHeld(HWND dialog, int32_t id, int32_t* value, int32_t lo, int32_t hi)
{
    BOOL ok = FALSE;
    // The value is compared in 64 bits and narrowed only after it has been held to the range. A
    // failed read leaves both the setting and the edit as they are.
    int64_t v = DlgItemGetInt(dialog, id, &ok, 0);
    if (!ok) return;
    *value = (int32_t)(v < lo ? lo : v > hi ? hi : v);
    // Setting the text raises EN_CHANGE again, so the edit is rewritten only when the value was
    // corrected. A scaling of 250 becomes 100, and reading that 100 back changes nothing more.
    if (v != *value) SetDlgItemInt(dialog, id, (UINT)*value, FALSE);
}

void TilerCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    HWND dialog = (HWND)panel;
    const int32_t id = (int32_t)LOWORD(wParam), code = (int32_t)HIWORD(wParam);
    if (id == SOURCE_COMBO && code == CBN_SELCHANGE) {
        LRESULT n = SendDlgItemMessageA(dialog, SOURCE_COMBO, CB_GETCURSEL, 0, 0);
        // The combo position serves directly as an index into ImageList, so the combo has to list
        // the images in that order. The lower bound also rejects CB_ERR, which is -1 when nothing
        // is selected.
        if (n >= 0 && n < ImageCount) SourceImage = ImageList[n];
    } else if (id == LOAD_SOURCE) {
        LoadSourceImage();
    } else if (id >= PRIORITY_XY && id <= PRIORITY_XY + 3) {
        TilerPriority = id - PRIORITY_XY + 1;
        EnableBestFitControls(dialog);
    } else if (id == BEST_FIT) {
        TilerPriority = 0;
        EnableBestFitControls(dialog);
    } else if (id == TOP_LEFT || id == CENTRE) {
        TilerAlign = id == CENTRE;
    } else if (code == EN_CHANGE && (id == EDIT_N || id == EDIT_M)) {
        const int across = id == EDIT_N;
        TakeHeld(dialog, id, across ? &TilerCellsX : &TilerCellsY, 1, 0x7FFFFFFF);
        int32_t* cell = across ? &TilerCellX : &TilerCellY;
        const int32_t count = across ? TilerCellsX : TilerCellsY;
        // Going from 8 cells to 5 while cell 7 is current makes 5 the current cell.
        if (*cell > count) {
            *cell = count;
            SetDlgItemInt(dialog, across ? EDIT_COLUMN : EDIT_ROW, (UINT)count, FALSE);
        }
    } else if (code == EN_CHANGE && id == EDIT_SCALING) {
        TakeHeld(dialog, id, &TilerScaling, 1, 100);
    } else if (code == EN_CHANGE && id == EDIT_COLUMN) {
        TakeHeld(dialog, id, &TilerCellX, 1, TilerCellsX);
    } else if (code == EN_CHANGE && id == EDIT_ROW) {
        TakeHeld(dialog, id, &TilerCellY, 1, TilerCellsY);
    }
}
