// The operation panels' way up to windows of subsystems built on the operations (the Quick
// Edit editor). The shell fills the table at start-up; until then nothing opens.
#pragma once
#include <cstdint>

struct OpsWinHookTable {
    // The Quick Edit editor on the current transition control file (existing 1) or a new one.
    void (*EditTransitionFile)(int32_t existing);
};

extern OpsWinHookTable OpsWinHooks;

// Back to the entries that open nothing (tests, and before start-up).
void OpsWinHooksReset(void);
