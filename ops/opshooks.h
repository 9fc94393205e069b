// The operations' way up: what an operation needs of a subsystem built on the operations
// (the scene language's numbers), called through this table. The program fills it at
// start-up; until then the quiet defaults below run.
#pragma once

struct OpsHookTable {
    // One number of a scene file at text (a literal, a keyed variable or a "!" expression)
    // into *out; returns the delimiter that ended it. Null text: *out = 0 and null.
    char* (*SceneNumber)(char* text, float* out);
};

extern OpsHookTable OpsHooks;

// Back to the defaults: without the scene language no number can be read.
void OpsHooksReset(void);
