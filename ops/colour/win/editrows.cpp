// The numeric edit rows of the video operations' panels.
#include "ops/colour/win/editrows.h"

#include <cstdio>

#include "animation/trends.h"
#include "opframework/win/oppanel.h"
#include "services/win/dlgkit.h"

// Runs the numeric edits of a panel from a table of EditRow, whose Value pointers lead straight to
// the variables being edited. EditRowsInit shows them, EditRowsLookup links a scroll bar to its
// edit, and EditRowsCommand stores typed changes through Changed and applies the row's rule in
// Left once the focus goes.
void EditRowsInit(HWND dialog, const EditRow* rows, int count)
{
    if (!dialog) return;
    for (int i = 0; i < count; i++) SetDlgItemInt(dialog, rows[i].Edit, (UINT)*rows[i].Value, TRUE);
}

void EditRowsLookup(const EditRow* rows, int count, int32_t scrollId, int32_t* editId, int32_t* minimum,
                    int32_t* maximum, int32_t** value)
{
    for (int i = 0; i < count; i++) {
        if (rows[i].Scroll != scrollId) continue;
        *editId = rows[i].Edit;
        *minimum = rows[i].Min;
        *maximum = rows[i].Max;
        *value = rows[i].Value;
        return;
    }
}

static void Changed(HWND panel, const EditRow& row)
{
    if (row.Rule == EDITROW_SIGNED) {
        BOOL ok = FALSE;
        int32_t v = DlgItemGetInt(panel, row.Edit, &ok, 1);
        // When the text gives no number, the variable keeps its last value.
        if (ok) *row.Value = v;
        return;
    }
    *row.Value = DlgItemGetInt(panel, row.Edit, nullptr, 0);
}

// The box shows the number kept, whatever was typed (a minus sign or no number reads as 0).
static void Left(HWND panel, const EditRow& row)
{
    int32_t held = *row.Value;
    if (row.Rule == EDITROW_ZERO_IS_ONE && held == 0) held = 1;
    // A typed 300 is stored as it stands until the focus leaves, then becomes 255. Min and Max are
    // not applied to typed numbers.
    if (row.Rule == EDITROW_AT_MOST_255 && held > 255) held = 255;
    *row.Value = held;
    PanelShowKept(panel, row.Edit, held, 1);
}

int EditRowsCommand(HWND panel, const EditRow* rows, int count, uintptr_t wParam)
{
    const int32_t id = (int32_t)LOWORD(wParam), code = (int32_t)HIWORD(wParam);
    for (int i = 0; i < count; i++) {
        const EditRow& row = rows[i];
        // TrendButton is 0 in a row without one, so the first test stops an id of 0 from matching.
        if (row.TrendButton && id == row.TrendButton) {
            TrendOpenForParameter(row.TrendParam);
            return 1;
        }
        if (id != row.Edit) continue;
        if (code == EN_CHANGE) Changed(panel, row);
        if (code == EN_KILLFOCUS) Left(panel, row);
        return 1;
    }
    return 0;
}
