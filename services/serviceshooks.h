// The services' way up: where program-wide services must ask a floor above them, they call
// through this table. The program fills it at start-up (shell/install_serviceshooks.cpp);
// until then, and in anything that links the services without the program, the quiet
// defaults run.
#pragma once
#include <cstdint>

struct ServicesHookTable {
    // Number of open views: progress shows its busy cursor only while there is one.
    int32_t (*ViewCount)(void);
};

extern ServicesHookTable ServicesHooks;

// Back to the defaults: no views are open.
void ServicesHooksReset(void);
