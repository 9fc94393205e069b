// What the op panel and the settings dialogs ask of the windows above the framework: the trend
// windows, the time line's open cell editor and the op-settings files. The shell fills the table at start-up
// (OpWinHooksInstall, ExecutionWinHooksInstall); until then the entries do nothing.
#pragma once
#include <cstdint>

struct OpWinHookTable {
    void (*TrendWindowsClose)(void);     // the panel closed the trend windows it opened
    void (*CellEditEnd)(void);           // the time line's op cell editor ends with the panel
    // The panel's Load and Save buttons: the op-settings file dialog (save 1) and its
    // reader or writer. 0, or 1 when the dialog was cancelled.
    int (*SettingsFileDialog)(int32_t save);
};

extern OpWinHookTable OpWinHooks;

// Back to the entries that do nothing (tests, and before start-up).
void OpWinHooksReset(void);
