// The default entry of the operation framework's hook table: nothing above the framework is
// installed, so nothing there holds an image.
#include "opframework/ophooks.h"

OpHookTable OpHooks;

static void NothingHeld(const ImageRecord*) {}

void OpHooksReset(void)
{
    OpHooks.ForgetImage = NothingHeld;
}

// The table is usable before anything calls OpHooksReset.
static struct OpHooksInit {
    OpHooksInit() { OpHooksReset(); }
} opHooksInit;
