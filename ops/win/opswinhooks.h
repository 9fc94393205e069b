// The operation panels' way up to windows of subsystems built on the operations: a text editor
// for the file a panel names. The shell fills the table at start-up; until then nothing opens.
#pragma once
#include <cstdint>

struct OpsWinHookTable {
    // The text editor on the file the operation's panel names (existing 1) or on a new one; the
    // panel's name and folder fields follow a save under another name.
    void (*EditPanelFile)(int32_t opId, int32_t existing);
};

extern OpsWinHookTable OpsWinHooks;

// Back to the entries that open nothing (tests, and before start-up).
void OpsWinHooksReset(void);
