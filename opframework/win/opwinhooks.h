// What the op panel and the settings dialogs ask of the windows above the framework: word to
// the windows that work beside the panel when it opens or goes, and the op-settings files. The
// shell fills the table at start-up (OpWinHooksInstall, ExecutionWinHooksInstall); until then
// the entries do nothing.
#pragma once
#include <cstdint>

enum OpPanelEvent { OPPANEL_OPENING = 0, OPPANEL_CLOSING = 1 };

struct OpWinHookTable {
    // The panel opens for an operation (OPPANEL_OPENING, before the old one goes) or is destroyed
    // (OPPANEL_CLOSING): windows beside it that were opened from it or edit its values let go.
    void (*PanelEvent)(int32_t event);
    // The panel's Load and Save buttons: the op-settings file dialog (save 1) and its
    // reader or writer. 0, or 1 when the dialog was cancelled.
    int (*SettingsFileDialog)(int32_t save);
};

extern OpWinHookTable OpWinHooks;

// Back to the entries that do nothing (tests, and before start-up).
void OpWinHooksReset(void);
