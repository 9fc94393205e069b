// The panel of Measure: the results and scales shown at the chosen precision, the precision
// list and the two scale edits.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "ops/colour/colourops.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"

enum {
    MEASURE_PRECISION = 1142,
    MEASURE_X_DISTANCE = 1143,
    MEASURE_Y_DISTANCE = 1147,
    MEASURE_DIAGONAL = 1148,
    MEASURE_SOFT_AREA = 1149,
    MEASURE_FULL_AREA = 1150,
    MEASURE_X_SCALE = 10107,
    MEASURE_Y_SCALE = 10108
};

static int Showing;   // the results are being written: their edits' notifications are ours

void MeasureShowResults(void)
{
    if (!OpPanelDialog) return;
    Showing = 1;
    const struct {
        double Value;
        int Control;
    } shown[] = {{MeasureDiagonal, MEASURE_DIAGONAL}, {MeasureSoftArea, MEASURE_SOFT_AREA}, {MeasureXDistance, MEASURE_X_DISTANCE},
                 {MeasureYDistance, MEASURE_Y_DISTANCE}, {MeasureFullArea, MEASURE_FULL_AREA}, {MeasureXScale, MEASURE_X_SCALE},
                 {MeasureYScale, MEASURE_Y_SCALE}};
    for (const auto& s : shown) {
        char text[64];
        MeasureFormat(s.Value, text, sizeof text);
        SetDlgItemTextA(OpPanelDialog, s.Control, text);
    }
    Showing = 0;
}

void MeasureDialogInit(void)
{
    if (!OpPanelDialog) return;
    HWND list = GetDlgItem(OpPanelDialog, MEASURE_PRECISION);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i <= 6; i++) {
        char item[4] = {(char)('0' + i), 0};
        SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)item);
    }
    SendMessageA(list, CB_SETCURSEL, (WPARAM)MeasurePrecisionIndex, 0);
    MeasureShowResults();
}

// A scale edit that holds no number leaves its scale as it was.
static void ReadScale(HWND panel, int control, float* scale)
{
    char text[520];
    float v;
    GetDlgItemTextA(panel, control, text, sizeof text);
    if (sscanf(text, "%f", &v) == 1) *scale = v;
}

void MeasureCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    int32_t id = (int32_t)LOWORD(wParam);
    if (id == MEASURE_PRECISION && HIWORD(wParam) == CBN_SELCHANGE) {
        MeasureSetPrecision((int32_t)SendMessageA(GetDlgItem(panel, MEASURE_PRECISION), CB_GETCURSEL, 0, 0));
        MeasureShowResults();
    }
    // Only what the user types: the shown text is cut to the precision and must not come back.
    if (Showing || HIWORD(wParam) != EN_CHANGE) return;
    if (id == MEASURE_X_SCALE) ReadScale(panel, MEASURE_X_SCALE, &MeasureXScale);
    if (id == MEASURE_Y_SCALE) ReadScale(panel, MEASURE_Y_SCALE, &MeasureYScale);
}
