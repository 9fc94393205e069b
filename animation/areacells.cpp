// The time line's area cells as the area tools fill and read them: Make Area putting a new
// snapshot into the cell the area object dialogs named, and the spline through a level's
// keyed centres that an interpolated area follows.
#include "animation/areacells.h"

#include "animation/animhost.h"
#include "animation/timeline.h"
#include "areas/areadetail.h"
#include "areas/areaobject.h"
#include "areas/selection.h"
#include "areas/spline.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "display/displaysettings.h"
#include "opframework/ophost.h"
#include "opframework/opstate.h"
#include "opframework/runsettings.h"
#include "services/filmstate.h"

// Connects the area tools with the time line's area track. ReplaceCellAreaObject takes a snapshot
// of the selection and puts it into the cell named by AreaDlgContext; the cell owns the object
// from then on, and the one it held is freed. InterpolateAreaCentres gathers the level's keyed
// centres at one common image size, asks the spline for the place at a frame and shifts both given
// objects there in their own sizes.
enum { MESSAGE_ROW_LOST = 81 };

static int AreaCellExists(int32_t level, int32_t frame)
{
    return TimeLineTrack(level, TRACK_AREA) && frame >= 0 && frame < TimeLineFrames();
}

// The cell takes the object and frees the one it held; the time line is repainted.
static void AreaCellPut(int32_t level, int32_t frame, AreaObject* object)
{
    TrackCell* track = TimeLineTrack(level, TRACK_AREA);
    if (!track || frame < 0 || frame >= TimeLineFrames()) return;
    TimeLineFreeCellRecord(track[frame]);
    track[frame] = TrackCellOf(object);
    TimeLineChanged = 1;
    AnimHost.TimeLineRedraw();
}

int ReplaceCellAreaObject(int32_t)
{
    int32_t level = AreaDlgContext.Level, frame = AreaDlgContext.Frame;
    if (!AreaCellExists(level, frame)) {
        ShowNumberedMessage(MESSAGE_ROW_LOST, 0);
        return 1;
    }
    // When no object can be made, the cell keeps its old one; the one-time option is still
    // switched off and the result is still 0.
    AreaObject* fresh = CreateAreaObject(AreaToolMode);
    if (fresh) {
        fresh->Splined = KeepSplined;
        // The dialogs' pointer moves to the new object before AreaCellPut frees the old one, so it
        // is not left on a freed block.
        AreaDlgContext.Object = fresh;
        AreaCellPut(level, frame, fresh);
    }
    // The option works once.
    if (MakeAreaUpdateTimeLine) {
        MakeAreaUpdateTimeLine = 0;
        OpHost.PanelRefresh();
    }
    return 0;
}

static void FreeAll(void* a, void* b, void* c)
{
    if (a) MemFree(a);
    if (b) MemFree(b);
    if (c) MemFree(c);
}

// Shifts everything held in image coordinates by the same amount: a centre going from 100 to 130
// takes a left edge of 80 to 110. The object is changed in place.
static void MoveObject(AreaObject* o, int32_t dx, int32_t dy)
{
    o->CentreX += dx, o->CentreY += dy;
    o->Left += dx, o->Right += dx, o->Top += dy, o->Bottom += dy;
    o->TextX += dx, o->TextY += dy;
    if (o->Mode == AREA_ISHAPE || !o->Points) return;   // I-shape points are relative to the box
    for (int32_t i = 0; i < o->PointCount; i++) o->Points[i].X += dx, o->Points[i].Y += dy;
}

int InterpolateAreaCentres(AreaObject* a, AreaObject* b, int32_t level, int32_t frame, int32_t frameA,
                           int32_t frameB)
{
    // On a key frame the object already sits at its keyed centre, so nothing moves.
    if (!a || !b || frame == frameA || frame == frameB) return 0;
    // Objects may come from images of different sizes. Their centres are compared at the action
    // image's size, or at the first object's when there is no action image.
    int32_t w = ActionImage ? ActionImage->Width : a->Width;
    int32_t h = ActionImage ? ActionImage->Height : a->Height;
    int32_t frames = TimeLineModel.FrameCount;
    if (frames <= 0) return 0;
    // One slot per frame is enough for the keys, as a frame adds at most one.
    int32_t* keys = (int32_t*)MemAlloc((uint32_t)frames * 4, "SPtt");
    int32_t* xs = (int32_t*)MemAlloc((uint32_t)frames * 4, "SPxx");
    int32_t* ys = (int32_t*)MemAlloc((uint32_t)frames * 4, "SPyy");
    if (!keys || !xs || !ys) {
        FreeAll(keys, xs, ys);
        ShowNumberedMessage2(22, 0, "for area interpolation.");
        return 1;
    }
    int32_t n = 0;
    for (int32_t f = 0; f < frames; f++) {
        const AreaObject* o = TrackCellRecord<const AreaObject>(TimeLineCellAt(f, level, TRACK_AREA));
        if (!o) continue;
        keys[n] = f;
        xs[n] = UnscaleCoordinate(o->CentreX, w, NonZeroDivisor(o->Width));
        ys[n] = UnscaleCoordinate(o->CentreY, h, NonZeroDivisor(o->Height));
        n++;
    }
    // With fewer than three keys the objects stay where they are and the call still succeeds.
    if (n >= 3) {
        AreaPoint p = SplinePositionAt(n, keys, xs, ys, frame);
        AreaObject* both[2] = {a, b};
        // The spline's point is turned back into each object's own size before the shift is taken.
        // If both pointers name the same object, the second shift comes out as 0.
        for (AreaObject* o : both)
            MoveObject(o, ScaleCoordinate(p.X, w, NonZeroDivisor(o->Width)) - o->CentreX,
                       ScaleCoordinate(p.Y, h, NonZeroDivisor(o->Height)) - o->CentreY);
    }
    FreeAll(keys, xs, ys);
    return 0;
}
