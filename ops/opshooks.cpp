// Default entries of the operations' hook table: what runs when nothing above the operations
// is installed.
#include "ops/opshooks.h"

#include <cmath>

OpsHookTable OpsHooks;

// Not a number: a file read through it is refused rather than taken as zeros.
static char* NoSceneNumber(char* text, float* out)
{
    *out = text ? NAN : 0.0f;
    return text;
}

void OpsHooksReset(void)
{
    OpsHooks.SceneNumber = NoSceneNumber;
}

// The table is usable before anything calls OpsHooksReset.
static struct OpsHooksInit {
    OpsHooksInit() { OpsHooksReset(); }
} opsHooksInit;
