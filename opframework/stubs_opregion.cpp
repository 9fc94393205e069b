// Stand-in storage of the operation region until the execution drivers land.
#include "opframework/opregion.h"

OpRegionRect OpRegion;
