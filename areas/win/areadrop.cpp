// The Area Tools window's drop targets.
#include "areas/win/areadrop.h"

// Holds the drop targets in a fixed array filled from index 0; the count bounds both adding and
// the palette's loops, so slots past it stay unread.
AreaDropTarget AreaDropTargets[AREA_DROP_TARGETS];
int32_t AreaDropTargetCount;

void AreaDropTargetAdd(HostWindow* window, int (*drop)(int32_t, int32_t, int32_t, int32_t), int32_t raise)
{
    if (AreaDropTargetCount >= AREA_DROP_TARGETS) return;
    AreaDropTargets[AreaDropTargetCount++] = {window, drop, raise};
}

void AreaDropTargetsReset(void)
{
    for (AreaDropTarget& t : AreaDropTargets) t = AreaDropTarget{};
    AreaDropTargetCount = 0;
}
