// Default entries of the services' hook table: what runs when nothing above the services is
// installed.
#include "services/serviceshooks.h"

ServicesHookTable ServicesHooks;

// Without views there is nothing to show a busy cursor over.
static int32_t NoViews(void)
{
    return 0;
}

void ServicesHooksReset(void)
{
    ServicesHooks.ViewCount = NoViews;
}

// The table is usable before anything calls ServicesHooksReset.
static struct ServicesHooksInit {
    ServicesHooksInit() { ServicesHooksReset(); }
} servicesHooksInit;
