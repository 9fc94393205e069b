// The panel of Truncate: the level's radio buttons, the channel boxes and N, whose edit and
// scroll bar are live only for the level "N".
#include <windows.h>

#include "ops/colour/colourops.h"
#include "animation/trends.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"
#include "services/win/dlgkit.h"

enum {
    LEVEL_FIRST = 1059,   // "128" .. "2", then "N" (1066)
    LEVEL_N = 1066,
    CHECK_RED = 1047,     // then green, blue, alpha
    EDIT_N = 10102,
    SCROLL_N = 1094
};

static int32_t* const Channels[4] = {&TruncateRed, &TruncateGreen, &TruncateBlue, &TruncateAlpha};

static void EnableN(void)
{
    EnableWindow(GetDlgItem(OpPanelDialog, EDIT_N), TruncateLevel == 8);
    EnableWindow(GetDlgItem(OpPanelDialog, SCROLL_N), TruncateLevel == 8);
}

void TruncateDialogInit(void)
{
    if (!OpPanelDialog) return;
    for (int32_t level = 1; level <= 8; level++) SetButtonCheck(OpPanelDialog, LEVEL_FIRST + level - 1, TruncateLevel == level);
    EnableN();
    for (int c = 0; c < 4; c++) SetButtonCheck(OpPanelDialog, CHECK_RED + c, *Channels[c] != 0);
    SetDlgItemInt(OpPanelDialog, EDIT_N, (UINT)TruncateN, FALSE);
}

void TruncateParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    if (scrollId != SCROLL_N) return;
    *editId = EDIT_N;
    *minimum = 2;
    *maximum = 255;
    *value = &TruncateN;
}

void TruncateCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    static const struct {
        int32_t Button, ParamId;
    } Trends[] = {{1034, 17189}, {1035, 17190}, {1036, 17191}, {1095, 17192}, {1038, 17193}, {1037, 17194}};
    int32_t id = (int32_t)LOWORD(wParam);
    for (const auto& t : Trends)
        if (id == t.Button) TrendOpenForParameter(t.ParamId);
    if (id >= CHECK_RED && id < CHECK_RED + 4)
        *Channels[id - CHECK_RED] = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id >= LEVEL_FIRST && id <= LEVEL_N) {
        TruncateLevel = id - LEVEL_FIRST + 1;
        EnableN();
    }
    // The value is held while typing; the edit shows the held value once left, so typing
    // "100" is not cut short at its first digit.
    if (id == EDIT_N && (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == EN_KILLFOCUS)) {
        BOOL ok = FALSE;
        int32_t n = DlgItemGetInt(panel, EDIT_N, &ok, 0);
        if (!ok) n = 0;
        TruncateN = TruncateHoldN(n);
        if (HIWORD(wParam) == EN_KILLFOCUS && TruncateN != n) SetDlgItemInt(panel, EDIT_N, (UINT)TruncateN, FALSE);
    }
}
