// The panel of Melt: three edit-and-scroll rows, the four direction buttons and the Trend
// buttons. Typed gradients are held to 0..10000 and the box shows what was kept.
#include <windows.h>

#include <cstdlib>

#include "ops/colour/colourops.h"
#include "animation/trends.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"
#include "ops/geometry/geometryops.h"
#include "ops/geometry/warpframe.h"

// Moves Melt's amount, gradients and direction between the panel and the globals. MeltDialogInit
// shows the stored values, MeltParamLookup ties a scroll bar to its edit, range and variable, and
// MeltCommand stores what the user types or clicks. The direction is the button's offset from
// MELT_DOWN, so the four ids must stay consecutive.
enum {
    MELT_AMOUNT_EDIT = 10102,
    MELT_START_EDIT = 10103,
    MELT_END_EDIT = 10104,
    MELT_DOWN = 1059   // then Up, Left, Right
};

void MeltDialogInit(void)
{
    if (!OpPanelDialog) return;
    SetDlgItemInt(OpPanelDialog, MELT_AMOUNT_EDIT, (UINT)MeltAmount, TRUE);
    SetDlgItemInt(OpPanelDialog, MELT_START_EDIT, (UINT)MeltStartGradient, TRUE);
    SetDlgItemInt(OpPanelDialog, MELT_END_EDIT, (UINT)MeltEndGradient, TRUE);
    if (MeltDirection >= 0 && MeltDirection <= 3)
        CheckRadioButton(OpPanelDialog, MELT_DOWN, MELT_DOWN + 3, MELT_DOWN + MeltDirection);
}

// An id that matches no row leaves all the outputs untouched, so the caller has to preset them.
void MeltParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    static const struct {
        int32_t Scroll, Edit, Max;
        int32_t* Value;
    } rows[] = {{1094, MELT_AMOUNT_EDIT, 999999, &MeltAmount},
                {1095, MELT_START_EDIT, 10000, &MeltStartGradient},
                {1096, MELT_END_EDIT, 10000, &MeltEndGradient}};
    for (const auto& r : rows)
        if (r.Scroll == scrollId) {
            *editId = r.Edit;
            *minimum = 0;
            *maximum = r.Max;
            *value = r.Value;
        }
}

// The edit's text as a number; a leading minus sign reads as 0.
static int64_t EditNumber(HWND dialog, int32_t id)
{
    char text[32] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ') p++;
    // strtoull accepts a minus sign and wraps the result to a huge number, which would end at the
    // upper limit instead of 0.
    if (*p == '-') return 0;
    unsigned long long v = strtoull(p, nullptr, 10);
    // Capped so that the cast to int32_t for MeltAmount cannot overflow: 5000000000 becomes
    // 2147483647.
    return v > 0x7FFFFFFFull ? 0x7FFFFFFF : (int64_t)v;
}

static void TakeGradient(HWND dialog, int32_t id, int32_t* value)
{
    int64_t typed = EditNumber(dialog, id);
    *value = MeltClampGradient(typed);
    // Setting the text raises EN_CHANGE again. Typing 12000 writes 10000, and the second pass
    // finds nothing to correct, so the exchange ends there.
    if (typed != *value) SetDlgItemInt(dialog, id, (UINT)*value, TRUE);
}

void MeltCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    HWND dialog = (HWND)panel;
    const int32_t id = (int32_t)LOWORD(wParam), code = (int32_t)HIWORD(wParam);
    static const int32_t trends[][2] = {{1034, 17199}, {1035, 17201}, {1036, 17202}, {1049, 17203}};
    for (const auto& t : trends)
        if (id == t[0]) TrendOpenForParameter(t[1]);
    if (id >= MELT_DOWN && id <= MELT_DOWN + 3) MeltDirection = id - MELT_DOWN;
    // Button clicks carry a different code than EN_CHANGE, so the buttons have to be handled above
    // this return.
    if (code != EN_CHANGE || !dialog) return;
    if (id == MELT_AMOUNT_EDIT) MeltAmount = (int32_t)EditNumber(dialog, id);
    if (id == MELT_START_EDIT) TakeGradient(dialog, id, &MeltStartGradient);
    if (id == MELT_END_EDIT) TakeGradient(dialog, id, &MeltEndGradient);
}
