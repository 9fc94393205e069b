// What the op panel and the settings dialogs ask of the windows above the framework: the
// operations' own state when the panel changes hands, the trend windows, the time line's open
// cell editor and its save before a project names it. The shell fills the table at start-up
// (OpWinHooksInstall); until then the entries do nothing.
#pragma once
#include <cstdint>

struct OpWinHookTable {
    // The panel goes from one operation to another (sizes remembered, a view's quad dropped).
    void (*PanelOpChanging)(int32_t previousOpId, int32_t nextOpId);
    void (*PanelShutdown)(void);         // shut-down reached the panel: it draws no outline
    void (*TrendWindowsClose)(void);     // the panel closed the trend windows it opened
    void (*CellEditEnd)(void);           // the time line's op cell editor ends with the panel
    // The time line, when its window is shown, saved before a project names it: 0 saved (its
    // path in *path), 1 the save failed or was cancelled, -1 no time line is shown.
    int (*TimeLineSaveForProject)(const char** path);
};

extern OpWinHookTable OpWinHooks;

// Back to the entries that do nothing (tests, and before start-up).
void OpWinHooksReset(void);
