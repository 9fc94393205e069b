// The program's entries in the services' hook table: the number of open views.
#include "shell/programhooks.h"

#include "display/views.h"
#include "services/serviceshooks.h"

static int32_t OpenViews(void)
{
    return ViewCount;
}

void ServicesHooksInstall(void)
{
    ServicesHooks.ViewCount = OpenViews;
}
