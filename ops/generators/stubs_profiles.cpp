// Stand-in for the generators' colour profiles until they land: none are made, none to free.
#include "ops/generators/generatorops.h"

void FreeColorProfiles(void) {}
int AsterizeProfileInit(void) { return 1; }
int AnnularProfileInit(void) { return 1; }
