// The panel of Jitter: seed, probability, spokes, the bar's width and colour, and the
// direction's radio buttons.
#include <windows.h>

#include "ops/colour/colourops.h"
#include "ops/colour/win/editrows.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"

enum { RADIO_UP = 1059 };   // then Down, Random

static const EditRow Rows[] = {
    // edit, scroll bar, range, variable, trend button, parameter, rule
    {10102, 1094, 1, 99999, &JitterSeed, 1035, 17392, EDITROW_UNSIGNED},             // "Seed"
    {10103, 1095, 1, 99999, &JitterProbability, 1036, 17393, EDITROW_ZERO_IS_ONE},   // "Probablility 1/"
    {10105, 1096, 1, 99999, &JitterSpokeInterval, 1038, 17394, EDITROW_UNSIGNED},    // "Spoke Interval"
    {10106, 1097, 1, 99999, &JitterMaxSpokes, 1037, 17395, EDITROW_UNSIGNED},        // "Max Spokes"
    {10104, 1099, 1, 99999, &JitterBarWidth, 1039, 17396, EDITROW_UNSIGNED},         // "Interstitial Region"
    {10107, 1100, 1, 255, &JitterBarColor[0], 0, 0, EDITROW_AT_MOST_255},            // "R"
    {10108, 1101, 1, 255, &JitterBarColor[1], 0, 0, EDITROW_AT_MOST_255},            // "G"
    {10109, 1102, 1, 255, &JitterBarColor[2], 0, 0, EDITROW_AT_MOST_255},            // "B"
    {10110, 1103, 1, 255, &JitterBarColor[3], 0, 0, EDITROW_AT_MOST_255},            // "A"
};
enum { ROWS = sizeof Rows / sizeof Rows[0] };

void JitterDialogInit(void)
{
    if (!OpPanelDialog) return;
    EditRowsInit(OpPanelDialog, Rows, ROWS);
    for (int32_t d = 0; d < 3; d++) SetButtonCheck(OpPanelDialog, RADIO_UP + d, JitterDirection == d);
}

void JitterParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    EditRowsLookup(Rows, ROWS, scrollId, editId, minimum, maximum, value);
}

void JitterCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    if (EditRowsCommand(panel, Rows, ROWS, wParam)) return;
    int32_t id = (int32_t)LOWORD(wParam);
    if (id >= RADIO_UP && id < RADIO_UP + 3) JitterDirection = id - RADIO_UP;
}
