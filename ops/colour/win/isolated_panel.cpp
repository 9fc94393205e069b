// The panels of RIC, RIS and RIP: two numbers with scroll bars and Trend buttons for RIC and
// RIS; for RIP the two rings of neighbour boxes, the criterion and the threshold.
#include <windows.h>

#include "ops/colour/colourops.h"
#include "animation/trends.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"
#include "services/win/dlgkit.h"

// Moves the settings of these operations between their global variables and the controls of the
// open panel. RIC and RIS share one set of functions, each driven by its own two-row table, so a
// change to a shared function reaches both. RIP has its own code because it mixes check boxes,
// radio buttons and one number. The init functions copy variables to controls, the command
// functions copy a changed control back, and the lookups say which edit, range and variable belong
// to a scroll bar.
enum { EDIT_FIRST = 10102, EDIT_SECOND = 10103, SCROLL_FIRST = 1094, SCROLL_SECOND = 1095 };

// One number of a two-number panel: its edit, scroll bar, Trend button, parameter and range.
struct NumberRow {
    int32_t Edit, Scroll, Trend, ParamId;
    int32_t* Value;
    int32_t Min, Max;   // the scroll bar's range, and what leaving the edit holds it to
};

static const NumberRow RicRows[2] = {{EDIT_FIRST, SCROLL_FIRST, 1034, 17419, &RicReplace, 1, 100},
                                     {EDIT_SECOND, SCROLL_SECOND, 1035, 17420, &RicSize, 1, 1000}};
static const NumberRow RisRows[2] = {{EDIT_FIRST, SCROLL_FIRST, 1034, 17421, &RisVertical, 1, 100},
                                     {EDIT_SECOND, SCROLL_SECOND, 1035, 17422, &RisHorizontal, 1, 100}};

static void NumbersInit(const NumberRow* rows)
{
    if (!OpPanelDialog) return;
    // The cast only fits the call's type; TRUE makes a negative value show with its minus sign.
    for (int i = 0; i < 2; i++) SetDlgItemInt(OpPanelDialog, rows[i].Edit, (UINT)*rows[i].Value, TRUE);
}

// Fills the outputs from the row that owns the scroll bar. An id found in neither row leaves all
// four as they were, so a caller can't take them as set.
static void NumbersLookup(const NumberRow* rows, int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum,
                          int32_t** value)
{
    for (int i = 0; i < 2; i++)
        if (scrollId == rows[i].Scroll) {
            *editId = rows[i].Edit;
            *minimum = rows[i].Min;
            *maximum = rows[i].Max;
            *value = rows[i].Value;
        }
}

// Leaving an edit holds its number to Min..Max; RIC's size is only raised to Min, as it may exceed its bar.
static void NumbersCommand(const NumberRow* rows, HWND panel, uintptr_t wParam, int sizeUnbounded)
{
    int32_t id = (int32_t)LOWORD(wParam);
    for (int i = 0; i < 2; i++) {
        const NumberRow& r = rows[i];
        if (id == r.Trend) TrendOpenForParameter(r.ParamId);
        if (id != r.Edit) continue;
        BOOL ok = FALSE;
        // Each notification of the edit stores its number, not just the last one, so the variable
        // can be out of range while the user types. Text that can't be read as a number stores 0.
        int32_t v = DlgItemGetInt(panel, r.Edit, &ok, 0);
        *r.Value = ok ? v : 0;
        if (HIWORD(wParam) != EN_KILLFOCUS) continue;
        // Typing 150 in a RIS edit stores 150 at once and 100 on leaving it. In RIC's second edit
        // 1500 stays, as row 1 is then exempt from Max, while 0 still becomes 1.
        int32_t held = *r.Value < r.Min ? r.Min : (!(sizeUnbounded && i == 1) && *r.Value > r.Max) ? r.Max : *r.Value;
        if (held != *r.Value || !ok) {
            *r.Value = held;
            SetDlgItemInt(panel, r.Edit, (UINT)held, TRUE);
        }
    }
}

void RicDialogInit(void)
{
    NumbersInit(RicRows);
}
void RicParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    NumbersLookup(RicRows, scrollId, editId, minimum, maximum, value);
}
void RicCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    NumbersCommand(RicRows, panel, wParam, 1);
}

void RisDialogInit(void)
{
    NumbersInit(RisRows);
}
void RisParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    NumbersLookup(RisRows, scrollId, editId, minimum, maximum, value);
}
void RisCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    NumbersCommand(RisRows, panel, wParam, 0);
}

// ---- RIP ----

enum { METRIC_FIRST = 1047, REBUILD_FIRST = 1055, IGNORE_WORST = 1069 };
// Radio buttons of criteria 0..6.
static const int32_t CriterionButtons[7] = {1063, 1064, 1065, 1066, 1067, 1068, 1082};

void RipDialogInit(void)
{
    if (!OpPanelDialog) return;
    // Box k of a ring has the id METRIC_FIRST + k (1047..1054) or REBUILD_FIRST + k (1055..1062),
    // so both runs must stay unbroken and in the order of the arrays.
    for (int k = 0; k < 8; k++) {
        SetButtonCheck(OpPanelDialog, METRIC_FIRST + k, RipMetricNeighbours[k] != 0);
        SetButtonCheck(OpPanelDialog, REBUILD_FIRST + k, RipRebuildNeighbours[k] != 0);
    }
    SetButtonCheck(OpPanelDialog, IGNORE_WORST, RipExcludeWorst != 0);
    SetDlgItemInt(OpPanelDialog, EDIT_FIRST, (UINT)RipThreshold, TRUE);
    // Criterion 6 has the id 1082, apart from the run 1063..1068, so ids are matched through the
    // table and not by subtraction.
    for (int c = 0; c < 7; c++) SetButtonCheck(OpPanelDialog, CriterionButtons[c], RipCriterion == c);
}

void RipParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    if (scrollId != SCROLL_FIRST) return;
    *editId = EDIT_FIRST;
    *minimum = 0;
    *maximum = 255;
    *value = &RipThreshold;
}

void RipCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    int32_t id = (int32_t)LOWORD(wParam);
    int checked = IsDlgButtonChecked(panel, id) == BST_CHECKED;
    if (id >= METRIC_FIRST && id < METRIC_FIRST + 8) RipMetricNeighbours[id - METRIC_FIRST] = checked;
    if (id >= REBUILD_FIRST && id < REBUILD_FIRST + 8) RipRebuildNeighbours[id - REBUILD_FIRST] = checked;
    if (id == IGNORE_WORST) RipExcludeWorst = checked;
    for (int c = 0; c < 7; c++)
        if (id == CriterionButtons[c]) RipCriterion = c;
    if (id == EDIT_FIRST) {
        BOOL ok = FALSE;
        int32_t v = DlgItemGetInt(panel, EDIT_FIRST, &ok, 0);
        // Typing 300 stores 255 at once, but the edit goes on showing 300 until it loses the
        // focus, so the text doesn't change under the user's hands.
        RipThreshold = ok ? (v > 255 ? 255 : v) : 0;
        if (HIWORD(wParam) == EN_KILLFOCUS && (!ok || v > 255)) SetDlgItemInt(panel, EDIT_FIRST, (UINT)RipThreshold, TRUE);
    }
}
