// What the operation panel asks of the trends and the time line when operations change.
#pragma once
#include "display/viewtable.h"

void TrendWindowClose(HostWindow window);   // detaches from its record, remembers the position, destroys
