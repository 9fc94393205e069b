// Edits of the time line model: copying a cell to another place (right drag), deleting
// records and tracks at the cursor with the removal of emptied levels, and telling every
// animation store about a new frame count, all of them or none.
#include <cstring>

#include "animation/animhost.h"
#include "animation/animsettings.h"
#include "animation/cellcopy.h"
#include "animation/filmstore.h"
#include "animation/imagecell.h"
#include "animation/sheet.h"
#include "animation/timeline.h"
#include "animation/trends.h"
#include "areas/areaobject.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "services/filmstate.h"

// ---- Copying ----

ImageCellRecord* TimeLineCopyImageCell(const ImageCellRecord* record)
{
    return ImageCellCopyNew(record, "ctfil", "ctstm");
}

AreaObject* TimeLineCopyAreaCell(const AreaObject* record)
{
    return AreaCopyNew(record, "ctare", "tapo", "tate");
}

// Returns null when the allocation fails; TimeLineCopyCells then gives up with 1 before any cell
// has been touched.
OpSettingsRecord* TimeLineCopyOpCell(const OpSettingsRecord* record)
{
    OpSettingsRecord* copy = (OpSettingsRecord*)MemAlloc(sizeof(OpSettingsRecord), "ctop");
    if (copy) *copy = *record;
    return copy;
}

// The new record holds over the empty cells after it; an older hold it meets goes on behind it.
static void HoldAfter(TrackCell* track, int32_t frame)
{
    // Frame already holds the new record. With empty cells at 3 to 5 and a record at 6, a record
    // put at 2 gives holds at 3 and 4 and a hold end at 5. If the next cell is already a marker or
    // a record, nothing is written.
    int32_t last = TimeLineFrames() - 1;
    for (int32_t f = frame + 1; f <= last && track[f] == CELL_EMPTY; f++) {
        // The test for the last frame comes first, so track[f + 1] is not read past the end of the
        // track.
        if (f == last || TrackCellIsRecord(track[f + 1])) {
            track[f] = CELL_HOLD_END;
            return;
        }
        track[f] = CELL_HOLD;
    }
}

// Takes over the record: it ends up in the track or is freed here, so the caller must not touch it
// after a failure. Memory trouble or a place out of range returns 1. A kind outside action to op,
// such as brush, frees the record too but returns 0.
int TimeLinePasteCell(TrackCell record, int32_t frame, int32_t level, int32_t trackKind)
{
    if (trackKind < TRACK_ACTION || trackKind > TRACK_OP) {
        TimeLineFreeCellRecord(record);
        return 0;
    }
    // The level is checked against the slots and not against the levels in use, so a paste may
    // start a new level. TimeLineInit comes last in the chain and is not run for a place that is
    // out of range; the tables used below depend on it.
    if (frame < 0 || frame >= TimeLineFrames() || level < 0 || level >= TIMELINE_LEVEL_SLOTS ||
        TimeLineInit(TimeLineModel.FrameCount)) {
        TimeLineFreeCellRecord(record);
        return 1;
    }
    TrackCell** table = TimeLineTableOfKind(trackKind);
    if (!table[level] && !(table[level] = TimeLineNewTrack("ltime"))) {
        TimeLineFreeCellRecord(record);
        return 1;
    }
    TrackCell* track = table[level];
    // The old content goes before the slot is overwritten, otherwise its record would be lost.
    // Pasting a copy onto its own source cell works because the copy was made beforehand.
    TimeLineFreeCellRecord(track[frame]);
    track[frame] = record;
    // A hold running up to this frame is now cut short. With holds at 3 and 4 and a hold end at 5,
    // a paste at 4 turns 3 into a hold end, while 5 becomes the end of the new record's hold.
    if (frame > 0 && track[frame - 1] == CELL_HOLD) track[frame - 1] = CELL_HOLD_END;
    HoldAfter(track, frame);
    return 0;
}

// Returns 0 also when the pressed cell holds no record and there is nothing to copy; 1 means the
// copy or the paste failed. The copy keeps the pressed kind, whatever row it is released on, and
// the last parameter is ignored.
int TimeLineCopyCells(int32_t pressFrame, int32_t pressLevel, int32_t pressKind, int32_t releaseFrame,
                      int32_t releaseLevel, int32_t)
{
    TrackCell cell = TimeLineCellAt(pressFrame, pressLevel, pressKind);
    if (!TrackCellIsRecord(cell)) return 0;
    void* copy = nullptr;
    switch (pressKind) {
    case TRACK_ACTION:
    case TRACK_SOURCE: copy = TimeLineCopyImageCell((const ImageCellRecord*)cell); break;
    case TRACK_AREA: copy = TimeLineCopyAreaCell((const AreaObject*)cell); break;
    case TRACK_OP: copy = TimeLineCopyOpCell((const OpSettingsRecord*)cell); break;
    default: return 0;
    }
    // No free is needed on failure, since TimeLinePasteCell has already disposed of the copy.
    if (!copy || TimeLinePasteCell(TrackCellOf(copy), releaseFrame, releaseLevel, pressKind)) return 1;
    TimeLineChanged = 1;
    AnimHost.TimeLineRedraw();
    TimeLineCursor = {releaseLevel, releaseFrame, pressKind};
    return 0;
}

// ---- Deleting and pruning ----

static int TrackIsEmpty(const TrackCell* track)
{
    // Hold markers count as content, so a track with a marker left in it is not pruned.
    for (int32_t f = 0; f < TimeLineFrames(); f++)
        if (track[f] != CELL_EMPTY) return 0;
    return 1;
}

static int HasTrack(int32_t level, int32_t kind)
{
    return TimeLineTrack(level, kind) != nullptr;
}

// Brush tracks are left out: on a level that has nothing else, both delete commands below return
// at once.
static int HasEditableTrack(int32_t level)
{
    return HasTrack(level, TRACK_ACTION) || HasTrack(level, TRACK_SOURCE) || HasTrack(level, TRACK_AREA) ||
           HasTrack(level, TRACK_OP);
}

// Levels above `level` move down one place; their trends follow.
static void RemoveLevel(int32_t level, int32_t count)
{
    // Moves track pointers without freeing, so the tracks of the removed level must be gone
    // already. The trend map is filled between Begin and End, and End is reached on each path.
    TrendsLevelMapBegin();
    for (int32_t kind = TRACK_ACTION; kind <= TRACK_BRUSH; kind++) {
        TrackCell** table = TimeLineTableOfKind(kind);
        for (int32_t k = level + 1; k < count; k++) table[k - 1] = table[k];
        // After the shift the last slot repeats the pointer below it and must be cleared, or two
        // levels would share a track. With 4 levels and level 1 removed, slots 2 and 3 go to 1 and
        // 2, and slot 3 becomes null.
        if (count > level) table[count - 1] = nullptr;
    }
    for (int32_t k = level + 1; k < count && TrendLevelMap; k++) TrendLevelMap[k] = k - 1;
    TrendsLevelMapEnd();
}

static void CursorOffMissingTrack(void)
{
    TimeLineCursorRecord& c = TimeLineCursor;
    // The tests run in falling order so that one call can drop through several missing rows, from
    // op by way of area and source to action.
    if (c.Track == TRACK_OP && !HasTrack(c.Level, TRACK_OP)) c.Track = TRACK_AREA;
    if (c.Track == TRACK_AREA && !HasTrack(c.Level, TRACK_AREA)) c.Track = TRACK_SOURCE;
    if (c.Track == TRACK_SOURCE && !HasTrack(c.Level, TRACK_SOURCE)) c.Track = TRACK_ACTION;
    if (c.Track == TRACK_BRUSH && !HasTrack(c.Level, TRACK_BRUSH)) c.Track = TRACK_ACTION;
    // Still here means that the level has no action track either, so the cursor goes to the level
    // before it and looks there from the op row.
    if (c.Track != TRACK_ACTION || HasTrack(c.Level, TRACK_ACTION)) return;
    if (c.Level > 0) c.Level--;
    c.Track = TRACK_OP;
    if (HasTrack(c.Level, TRACK_OP)) return;
    if (HasTrack(c.Level, TRACK_AREA))
        c.Track = TRACK_AREA;
    else if (HasTrack(c.Level, TRACK_ACTION))
        c.Track = TRACK_ACTION;
}

void TimeLinePruneLevel(int32_t level)
{
    // Read before any track is freed: RemoveLevel needs the extent the levels had while this one
    // was still filled.
    int32_t count = TimeLineLevelCount();
    if (level < 0 || level >= TIMELINE_LEVEL_SLOTS || !AreaTracks) return;
    static const int32_t order[] = {TRACK_OP, TRACK_AREA, TRACK_SOURCE, TRACK_BRUSH, TRACK_ACTION};
    for (int32_t kind : order) {
        TrackCell** table = TimeLineTableOfKind(kind);
        // The slot takes what MemFree returns, and the HasTrack tests below rely on that being
        // zero.
        if (table[level] && TrackIsEmpty(table[level])) table[level] = (TrackCell*)(uintptr_t)MemFree(table[level]);
    }
    int any = 0;
    // Here the brush does count, so a level with just a brush track stays.
    for (int32_t kind = TRACK_ACTION; kind <= TRACK_BRUSH; kind++) any |= HasTrack(level, kind);
    if (!any) RemoveLevel(level, count);
    count = TimeLineLevelCount();
    // With no level left the count is 0 and this gives -1, which the next line lifts to 0.
    if (TimeLineCursor.Level >= count) TimeLineCursor.Level = count - 1;
    if (TimeLineCursor.Level < 0) TimeLineCursor.Level = 0;
    CursorOffMissingTrack();
}

// Empties the record at frame and the holds after it, up to the next record.
static void ClearRun(TrackCell* track, int32_t frame)
{
    // With a record at 2, holds at 3 and 4 and the next record at 7, frames 2 to 6 end up empty.
    TimeLineFreeCellRecord(track[frame]);
    track[frame] = CELL_EMPTY;
    for (int32_t f = frame + 1; f < TimeLineFrames() && !TrackCellIsRecord(track[f]); f++) track[f] = CELL_EMPTY;
}

// Deletes the nearest record at or before the cursor, so the cursor may stand on a hold or an
// empty cell behind it. Returns 1 when the track has no record that far back.
int TimelineRemoveCellEntry(void)
{
    int32_t level = TimeLineCursor.Level, kind = TimeLineCursor.Track;
    if (TimeLineInit(TimeLineModel.FrameCount) || !HasEditableTrack(level) || kind == TRACK_BRUSH) return 0;
    TrackCell* track = TimeLineTrack(level, kind);
    if (!track) return 0;
    int32_t f = TimeLineCursor.Frame < TimeLineFrames() ? TimeLineCursor.Frame : TimeLineFrames() - 1;
    while (f >= 0 && !TrackCellIsRecord(track[f])) f--;
    if (f < 0) return 1;
    ClearRun(track, f);
    TimeLineChanged = 1;
    // The level was saved at the start because pruning may move the cursor. The track may be freed
    // here, so the pointer must not be used afterwards.
    TimeLinePruneLevel(level);
    AnimHost.TimeLineRedraw();
    return 0;
}

int TimelineClearLevelTrack(void)
{
    int32_t level = TimeLineCursor.Level, kind = TimeLineCursor.Track;
    if (TimeLineInit(TimeLineModel.FrameCount) || !HasEditableTrack(level)) return 0;
    // A brush track is not cleared: the null skips the loop and the changed mark, while pruning
    // and redrawing still run.
    TrackCell* track = kind == TRACK_BRUSH ? nullptr : TimeLineTrack(level, kind);
    for (int32_t f = 0; track && f < TimeLineFrames(); f++) {
        TimeLineFreeCellRecord(track[f]);
        track[f] = CELL_EMPTY;
    }
    if (track) TimeLineChanged = 1;
    TimeLinePruneLevel(level);
    AnimHost.TimeLineRedraw();
    return 0;
}

// ---- One frame count for every store ----

int FrameCountChanged(void)
{
    // The caller has already put the wanted count into the model; OldFrameCount is the one the
    // stores still have. A refusal puts the old count back and returns 1.
    int32_t oldCount = OldFrameCount, newCount = TimeLineModel.FrameCount;
    // No more frames than the film store can hold at the film size.
    int32_t limit = MinInt(AnimationMaxFrames, FilmFrameLimit(FilmStore.FrameWidth, FilmStore.FrameHeight));
    // Growing needs memory in every store: take it all first, so a refusal changes nothing.
    if (newCount > limit) ShowNumberedMessage2(22, 0, "for so many frames");
    // The reservations are tried just for a larger count within the limit, and the first that
    // fails ends the chain. The film store takes part when the film is shown.
    if (newCount < 1 || newCount > limit ||
        (newCount > oldCount && ((ShowFilm && FilmReserveFrames(newCount)) ||
                                                 TrendsReserveFrames(newCount) || TimeLineReserveFrames(newCount) ||
                                                 SheetReserveFrames(newCount)))) {
        TimeLineModel.FrameCount = oldCount;
        return 1;
    }
    TimeLineModel.FirstFrame = 1;
    TimeLineModel.LastFrame = newCount;
    if (TimeLineModel.CurrentFrame > TimeLineModel.LastFrame) {
        // A cursor past the new end goes to the middle: with 10 frames to 5, with 1 frame to 1,
        // because 1 / 2 is 0. FilmCurrentFrame counts from zero, hence the minus one.
        TimeLineModel.CurrentFrame = newCount / 2 > 0 ? newCount / 2 : 1;
        FilmCurrentFrame = TimeLineModel.CurrentFrame - 1;
    }
    if (ShowFilm && FilmResizeFrameCount(oldCount, newCount) == 0) {
        FilmDirtyFrame = -1;
        FilmNeedsRender = 1;
        AnimHost.FilmInvalidate(1);
    }
    TrendsResizeFrames(oldCount, newCount);
    TimeLineResizeFrames(oldCount, newCount);
    SheetResizeFrames(oldCount, newCount);
    return 0;
}
