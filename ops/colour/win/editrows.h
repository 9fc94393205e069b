// The numeric edit boxes of the video operations' own panels, as one table per dialog: each
// row an edit with its scroll bar, the bar's range, the variable, the trend button and the
// rule applied when the edit loses the focus.
#pragma once
#include <windows.h>

#include <cstdint>

enum EditRowRule {
    EDITROW_UNSIGNED = 0,   // the unsigned value on every change
    EDITROW_SIGNED,         // the text read as "%d" on every change
    EDITROW_ZERO_IS_ONE,    // unsigned; 0 becomes 1 when the focus leaves
    EDITROW_AT_MOST_255     // unsigned; above 255 becomes 255 when the focus leaves
};

struct EditRow {
    int32_t Edit, Scroll;
    int32_t Min, Max;       // the scroll bar's range
    int32_t* Value;
    int32_t TrendButton;    // 0: none
    int32_t TrendParam;
    int32_t Rule;           // EditRowRule
};

// Writes every row's value into its edit as a signed number.
void EditRowsInit(HWND dialog, const EditRow* rows, int count);
// The row of the scroll bar, for the panel's ParamLookup; nothing for another control.
void EditRowsLookup(const EditRow* rows, int count, int32_t scrollId, int32_t* editId, int32_t* minimum,
                    int32_t* maximum, int32_t** value);
// An edit notification or a trend button of the table; 1 when the control was one of its own.
int EditRowsCommand(HWND panel, const EditRow* rows, int count, uintptr_t wParam);
