// Stand-ins until their owner lands: the area cell dialog with its selection (area tools):
// nothing is shown or selected.
#include <windows.h>

#include "areas/win/areawin.h"
#include "shell/win/neighbours.h"

int AreaObjectDialog(AreaObject*, int32_t, int32_t) { return 0; }
int SelectAreaObjectNow(AreaObject*, int32_t, int32_t, int32_t) { return 1; }
