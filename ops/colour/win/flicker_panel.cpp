// The panel of Flicker: seed, probability and the two changes in percent, signed.
#include <windows.h>

#include "ops/colour/colourops.h"
#include "ops/colour/win/editrows.h"
#include "display/viewtable.h"
#include "opframework/win/oppanel.h"

// The probability's trend button 1035 answers where a template has it.
static const EditRow Rows[] = {
    // edit, scroll bar, range, variable, trend button, parameter, rule
    {10102, 1094, 1, 500000, &FlickerSeed, 1034, 17402, EDITROW_UNSIGNED},           // "Seed"
    {10103, 1098, 1, 500000, &FlickerProbability, 1035, 17403, EDITROW_ZERO_IS_ONE}, // "Probability 1/"
    {10104, 1099, -500, 500, &FlickerMax, 1036, 17404, EDITROW_SIGNED},              // "Max Change"
    {10105, 1100, -250, 250, &FlickerMin, 1037, 17405, EDITROW_SIGNED},              // "Min Change"
};
enum { ROWS = sizeof Rows / sizeof Rows[0] };

void FlickerDialogInit(void)
{
    EditRowsInit(OpPanelDialog, Rows, ROWS);
}

void FlickerParamLookup(int32_t scrollId, int32_t* editId, int32_t* minimum, int32_t* maximum, int32_t** value)
{
    EditRowsLookup(Rows, ROWS, scrollId, editId, minimum, maximum, value);
}

void FlickerCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    EditRowsCommand(panel, Rows, ROWS, wParam);
}
