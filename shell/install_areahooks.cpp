// The program's entries in the area tools' hook table: the time line's area cells and the
// trends, as the area tools see them (the scripts fill the mask event themselves).
#include "shell/programhooks.h"

#include "animation/animhost.h"
#include "animation/timeline.h"
#include "animation/trends.h"
#include "areas/areahooks.h"
#include "areas/tracker.h"
#include "display/imagelist.h"
#include "ops/geometry/geometryops.h"
#include "services/generationstate.h"

static int AreaCellExists(int32_t level, int32_t frame)
{
    return TimeLineTrack(level, TRACK_AREA) && frame >= 0 && frame < TimeLineFrames();
}

static void AreaCellPut(int32_t level, int32_t frame, AreaObject* object)
{
    TrackCell* track = TimeLineTrack(level, TRACK_AREA);
    if (!track || frame < 0 || frame >= TimeLineFrames()) return;
    TimeLineFreeCellRecord(track[frame]);
    track[frame] = TrackCellOf(object);
    TimeLineChanged = 1;
    AnimHost.TimeLineRedraw();
}

static const AreaObject* AreaCellAt(int32_t frame, int32_t level)
{
    return TrackCellRecord<const AreaObject>(TimeLineCellAt(frame, level, TRACK_AREA));
}

static int TrendOpen(int32_t* variable, uint32_t paramId, int32_t opId, int32_t upper)
{
    return TrendWindowOpen(variable, paramId, opId, 0, upper, 0, 0, upper, 0);
}

void AreaHooksInstall(void)
{
    AreaHooks.AreaCellExists = AreaCellExists;
    AreaHooks.AreaCellPut = AreaCellPut;
    AreaHooks.AreaCellAt = AreaCellAt;
    AreaHooks.TrendApply = TrendApplyToVariable;
    AreaHooks.TrendOpen = TrendOpen;
}
