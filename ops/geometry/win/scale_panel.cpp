// The panels of SPercent and SPixel: X and Y in edits 10102 and 10103 with scroll bars 1094 and
// 1095, the priority radio buttons that enable one or both, Replace Image, the Trend buttons
// and SPercent's presets. A value typed below 4 becomes 4 when the edit is left; SPercent's
// greyed box shows the percentage that runs for both sides.
#include <windows.h>

#include "animation/trends.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"
#include "ops/geometry/geometryops.h"
#include "services/win/dlgkit.h"

enum {
    EDIT_X = 10102,
    EDIT_Y = 10103,
    SCROLL_X = 1094,
    SCROLL_Y = 1095,
    PRIORITY_X = 1059,   // then Y (1060) and XY (1061)
    REPLACE = 1047,
    TREND_X = 1034,
    TREND_Y = 1035,
    PRESET_FIRST = 1036,
    PRESET_LAST = 1042
};

// The variables of one of the twins.
struct ScalePanel {
    int32_t *X, *Y, *Replace, *Priority;
    int32_t Minimum, TrendX, TrendY;
};
static const ScalePanel PercentPanel = {&ScalePercentX, &ScalePercentY, &SPercentInPlace, &ScalePercentPriority, 1, 17204, 17205};
static const ScalePanel PixelPanel = {&ScalePixelX, &ScalePixelY, &SPixelInPlace, &ScalePixelPriority, 4, 17206, 17207};

static void EnableByPriority(HWND dialog, int32_t priority)
{
    const BOOL x = priority != 2, y = priority != 1;
    EnableWindow(GetDlgItem(dialog, EDIT_X), x);
    EnableWindow(GetDlgItem(dialog, SCROLL_X), x);
    EnableWindow(GetDlgItem(dialog, EDIT_Y), y);
    EnableWindow(GetDlgItem(dialog, SCROLL_Y), y);
}

// SPercent scales both sides by the percentage its priority names: the greyed box shows that
// one, which is what runs, and each box shows its own value again under XY. The variables
// keep what was typed into them.
static void ShowGreyedPercent(HWND dialog, const ScalePanel& p)
{
    if (p.X != &ScalePercentX) return;
    const int32_t priority = *p.Priority;
    const int32_t filling = PanelFillInProgress;   // the greyed box's text is no typing
    PanelFillInProgress = 1;
    if (priority != 1) SetDlgItemInt(dialog, EDIT_X, (UINT)(priority == 2 ? *p.Y : *p.X), FALSE);
    if (priority != 2) SetDlgItemInt(dialog, EDIT_Y, (UINT)(priority == 1 ? *p.X : *p.Y), FALSE);
    PanelFillInProgress = filling;
}

static void Init(const ScalePanel& p)
{
    HWND dialog = OpPanelDialog;
    if (!dialog) return;
    SetDlgItemInt(dialog, EDIT_X, (UINT)*p.X, FALSE);
    SetDlgItemInt(dialog, EDIT_Y, (UINT)*p.Y, FALSE);
    const int32_t priority = *p.Priority >= 1 && *p.Priority <= 3 ? *p.Priority : 3;
    CheckRadioButton(dialog, PRIORITY_X, PRIORITY_X + 2, PRIORITY_X + priority - 1);
    EnableByPriority(dialog, priority);
    ShowGreyedPercent(dialog, p);
    CheckDlgButton(dialog, REPLACE, *p.Replace == 1 ? BST_CHECKED : BST_UNCHECKED);
}

static void Lookup(const ScalePanel& p, int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    if (scrollId != SCROLL_X && scrollId != SCROLL_Y) return;
    *editId = scrollId == SCROLL_X ? EDIT_X : EDIT_Y;
    *minimum = p.Minimum;
    *maximum = 999999;
    *value = scrollId == SCROLL_X ? p.X : p.Y;
}

static void Command(const ScalePanel& p, HWND dialog, uintptr_t wParam)
{
    const int32_t id = (int32_t)LOWORD(wParam), code = (int32_t)HIWORD(wParam);
    if (id == EDIT_X || id == EDIT_Y) {
        if (PanelFillInProgress) return;
        int32_t* v = id == EDIT_X ? p.X : p.Y;
        BOOL ok = FALSE;
        int32_t typed = DlgItemGetInt(dialog, id, &ok, 0);
        if (ok) *v = typed;
        if (code == EN_KILLFOCUS && *v < 4) {
            *v = 4;
            SetDlgItemInt(dialog, id, 4, FALSE);
        }
        if (*p.Priority == (id == EDIT_X ? 1 : 2)) ShowGreyedPercent(dialog, p);
    } else if (id >= PRIORITY_X && id <= PRIORITY_X + 2) {
        *p.Priority = id - PRIORITY_X + 1;
        EnableByPriority(dialog, *p.Priority);
        ShowGreyedPercent(dialog, p);
    } else if (id == REPLACE) {
        *p.Replace = IsDlgButtonChecked(dialog, REPLACE) == BST_CHECKED;
    } else if (id == TREND_X || id == TREND_Y) {
        TrendOpenForParameter(id == TREND_X ? p.TrendX : p.TrendY);
    } else if (p.X == &ScalePercentX && id >= PRESET_FIRST && id <= PRESET_LAST) {
        static const int32_t presets[] = {25, 50, 75, 100, 200, 300, 400};
        *p.X = *p.Y = presets[id - PRESET_FIRST];
        SetDlgItemInt(dialog, EDIT_X, (UINT)*p.X, FALSE);
        SetDlgItemInt(dialog, EDIT_Y, (UINT)*p.Y, FALSE);
    }
}

void SPercentDialogInit(void)
{
    Init(PercentPanel);
}
void SPercentParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    Lookup(PercentPanel, scrollId, editId, minimum, maximum, value);
}
void SPercentCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    Command(PercentPanel, (HWND)panel, wParam);
}
void SPixelDialogInit(void)
{
    Init(PixelPanel);
}
void SPixelParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    Lookup(PixelPanel, scrollId, editId, minimum, maximum, value);
}
void SPixelCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    Command(PixelPanel, (HWND)panel, wParam);
}
