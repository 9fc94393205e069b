// Stand-in: storage of the view table until the views are built.
#include "display/viewtable.h"

ViewEntry* ViewTable;
int32_t ViewCount;
int32_t ViewCapacity;
