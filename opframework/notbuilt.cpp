// The operations that are registered but whose own code is not built yet: their callbacks are
// stand-ins, so Execute Operation refuses them before their setup runs. Each operation that is
// built leaves this list.
#include "opframework/opregistry.h"

static const int32_t NotBuiltOps[] = {
    // Standard (Color Fill, Contrast, Brightness, Gamma, Script and Build Palette are built)
    3731,
};

int OpIsNotBuilt(int32_t opId)
{
    for (int32_t id : NotBuiltOps)
        if (id == opId) return 1;
    return 0;
}
