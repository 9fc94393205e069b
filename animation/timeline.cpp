// The time line model: the five level tables, the tracks, resolving what is in effect at a
// level and frame, growing and shrinking the tracks with the frame count, and the level
// results that "Level(n)" source cells pass from one level to a later one.
#include "animation/timeline.h"

#include <cstring>

#include "animation/animhost.h"
#include "animation/areacells.h"
#include "animation/cellcopy.h"
#include "animation/imagecell.h"
#include "areas/areaobject.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/text.h"
#include "display/views.h"
#include "opframework/opstate.h"
#include "services/filmstate.h"

// Keeps the tracks of every level and answers which record governs a given level and frame. The
// track tables and the results table are made together, and a non-null AreaTracks serves as the
// sign that they exist. Edits come in through TimeLineSetCell, which takes over the record it is
// given; readers go through TimeLineResolveCell, which scans back over hold markers and may
// interpolate towards the next record. Loops and frees run to the current frame count, so the
// tracks and TimeLineModel.FrameCount must change together. LevelResults stores image pointers by
// level, for as long as source cells name that level.
int32_t OldFrameCount;
int32_t AnimationMaxFrames = ANIMATION_MAX_FRAMES;
TrackCell** SrcTracks;
TrackCell** BruTracks;
TrackCell** AreaTracks;
TrackCell** OpTracks;
TrackCell** ActTracks;
ImageRecord** LevelResults;
TimeLineCursorRecord TimeLineCursor;
int16_t TimeLineChanged;
AreaObject* AreaResolveCopy[2];

// The five tables in the order a resize visits them, with their block names.
struct TrackTableRow {
    TrackCell*** Table;
    const char* Name;
    int32_t Kind;
};
// Each row holds the address of the global table pointer, not its value, so loops over the rows
// see tables made, replaced or freed later.
static const TrackTableRow TrackTables[] = {
    {&SrcTracks, "srcs", TRACK_SOURCE},
    {&BruTracks, "brus", TRACK_BRUSH},
    {&AreaTracks, "areas", TRACK_AREA},
    {&OpTracks, "opts", TRACK_OP},
    {&ActTracks, "targs", TRACK_ACTION},
};
enum { TRACK_TABLES = 5 };
static_assert(sizeof TrackTables / sizeof TrackTables[0] == TRACK_TABLES, "one row per track table");

int32_t TimeLineFrames(void)
{
    return TimeLineModel.FrameCount > 0 ? TimeLineModel.FrameCount : 1;
}

// Room is taken from the block's size rather than the frame count, because shrinking keeps the
// block: a track may have more room than frames.
static int32_t TrackCapacity(const TrackCell* track)
{
    return (int32_t)(MemSizeOf(track) / sizeof(TrackCell));
}

TrackCell** TimeLineTableOfKind(int32_t trackKind)
{
    switch (trackKind) {
    case TRACK_ACTION: return ActTracks;
    case TRACK_SOURCE: return SrcTracks;
    case TRACK_AREA: return AreaTracks;
    case TRACK_OP: return OpTracks;
    case TRACK_BRUSH: return BruTracks;
    }
    return nullptr;
}

// The two numberings overlap with different meanings: code 2 is the area track, while kind 2 is
// the source track. An unknown code gives 0, which is no TrackKind.
static int32_t KindOfCode(int32_t loadCode)
{
    switch (loadCode) {
    case LOAD_SRC: return TRACK_SOURCE;
    case LOAD_AREA: return TRACK_AREA;
    case LOAD_OP: return TRACK_OP;
    case LOAD_ACT: return TRACK_ACTION;
    case LOAD_BRU: return TRACK_BRUSH;
    }
    return 0;
}

static const char* TableName(int32_t trackKind)
{
    for (const TrackTableRow& row : TrackTables)
        if (row.Kind == trackKind) return row.Name;
    return "time";
}

TrackCell* TimeLineTrack(int32_t level, int32_t trackKind)
{
    TrackCell** table = TimeLineTableOfKind(trackKind);
    if (!table || level < 0 || level >= TIMELINE_LEVEL_SLOTS) return nullptr;
    return table[level];
}

TrackCell TimeLineCellAt(int32_t frame, int32_t level, int32_t trackKind)
{
    if (trackKind < TRACK_ACTION || trackKind > TRACK_OP || frame < 0 || frame >= TimeLineFrames()) return 0;
    TrackCell* track = TimeLineTrack(level, trackKind);
    return track ? track[frame] : 0;
}

void TimeLineFreeCellRecord(TrackCell cell)
{
    if (TrackCellIsRecord(cell)) FreeCellRecord((void*)cell);
}

TrackCell* TimeLineNewTrack(const char* name)
{
    // No cell is written here, so the track being empty rests on MemAlloc handing out zeroed
    // memory.
    return (TrackCell*)MemAlloc((uint32_t)TimeLineFrames() * (uint32_t)sizeof(TrackCell), name);
}

// Records are freed up to the current frame count, so this must run while that count still matches
// the track's length.
static void FreeTrack(TrackCell** slot)
{
    if (!*slot) return;
    for (int32_t f = 0; f < TimeLineFrames(); f++) TimeLineFreeCellRecord((*slot)[f]);
    MemFree(*slot);
    *slot = nullptr;
}

// Frees the pointer tables only. The tracks they point to must be gone already, since the tables
// hold the addresses needed to free them.
static void FreeTables(void)
{
    for (const TrackTableRow& row : TrackTables)
        if (*row.Table) *row.Table = (TrackCell**)(uintptr_t)MemFree(*row.Table);
    if (LevelResults) LevelResults = (ImageRecord**)(uintptr_t)MemFree(LevelResults);
}

// Level 0 runs the current operation on every frame.
static int FirstOpTrack(int32_t count)
{
    TrackCell* track = (TrackCell*)MemAlloc((uint32_t)count * (uint32_t)sizeof(TrackCell), "opts[0]");
    OpSettingsRecord* record = track ? NewOpSettingsRecord(CurrentOpId, 0) : nullptr;
    if (!record) {
        if (track) MemFree(track);
        return 1;
    }
    track[0] = TrackCellOf(record);
    // With count 4 the track reads record, "=", "=", "=="; with count 1 it is the record alone.
    for (int32_t f = 1; f < count; f++) track[f] = f == count - 1 ? CELL_HOLD_END : CELL_HOLD;
    OpTracks[0] = track;
    return 0;
}

// The five tables and the results table, all empty. 0, or 1 (none of them).
static int MakeTables(void)
{
    int rc = 0;
    // The loop goes on after a failure so that each table pointer is assigned; FreeTables then
    // finds either a block or null in every one.
    for (const TrackTableRow& row : TrackTables)
        if (!(*row.Table = (TrackCell**)MemAlloc(TIMELINE_LEVEL_SLOTS * sizeof(TrackCell*), row.Name))) rc = 1;
    LevelResults = (ImageRecord**)MemAlloc(TIMELINE_LEVEL_SLOTS * sizeof(ImageRecord*), "lres");
    if (rc || !LevelResults) {
        FreeTables();
        return 1;
    }
    return 0;
}

// Can be called before any access, as it returns at once when the tables exist. On failure the
// tables are released again, so a later call starts afresh instead of taking a half-made model for
// a complete one.
int TimeLineInit(int32_t frameCount)
{
    if (AreaTracks) return 0;
    if (MakeTables()) return 1;
    if (FirstOpTrack(frameCount > 0 ? frameCount : 1)) {
        FreeTables();
        return 1;
    }
    TimeLineCursor.Track = TRACK_OP;
    return 0;
}

int TimeLineInitEmpty(void)
{
    // Existing tables are kept and only their tracks go; the cursor and the level results stay as
    // they were.
    if (AreaTracks) return TimeLineClearTracks();
    if (MakeTables()) return 1;
    TimeLineCursor.Track = TRACK_OP;
    return 0;
}

static int LevelHasTrack(int32_t level)
{
    for (const TrackTableRow& row : TrackTables)
        if ((*row.Table)[level]) return 1;
    return 0;
}

// Asking for the count may itself create the tables and the first op track. The result is the
// highest level with a track plus one, so gaps count: tracks on levels 0 and 4 alone give 5. A
// track whose cells are all empty counts too.
int32_t TimeLineLevelCount(void)
{
    if (TimeLineInit(TimeLineModel.FrameCount)) return 0;
    for (int32_t level = TIMELINE_LEVEL_SLOTS - 1; level >= 0; level--)
        if (LevelHasTrack(level)) return level + 1;
    return 0;
}

// Owns the passed record from the call on, whatever the result: a refused cell is freed here, so
// the caller must not free or use it after a failure. An unknown load code also drops the record
// but returns 0, while a bad level or frame returns 1.
int TimeLineSetCell(int32_t level, int32_t frame, int32_t loadCode, TrackCell cell)
{
    if (frame < 0) frame = 0;
    int32_t kind = KindOfCode(loadCode);
    if (level < 0 || level >= TIMELINE_LEVEL_SLOTS || frame >= TimeLineModel.FrameCount || !kind ||
        TimeLineInit(TimeLineModel.FrameCount)) {
        TimeLineFreeCellRecord(cell);
        return kind ? 1 : 0;
    }
    TrackCell** table = TimeLineTableOfKind(kind);
    if (!table[level] && !(table[level] = TimeLineNewTrack(TableName(kind)))) {
        ShowNumberedMessage2(22, 0, "loading TimeLine");
        TimeLineFreeCellRecord(cell);
        return 1;
    }
    // The old record is freed before the new one is stored, so the passed cell must not be the
    // record already in this place.
    TimeLineFreeCellRecord(table[level][frame]);
    table[level][frame] = cell;
    return 0;
}

// Both hold markers are stepped over, and an empty cell ends the search. For record, "=", "==",
// empty, frame 2 gives 0 and frame 3 gives -1. A negative frame gives -1, but the upper end is not
// checked: the caller must keep the frame within the track.
int32_t TimeLineRecordInEffect(const TrackCell* track, int32_t frame, TrackCell* record)
{
    *record = 0;
    if (!track) return -1;
    for (int32_t f = frame; f >= 0; f--) {
        if (track[f] == CELL_EMPTY) return -1;
        if (TrackCellIsRecord(track[f])) {
            *record = track[f];
            return f;
        }
    }
    return -1;
}

// The next record after the asked frame, up to the first empty cell; a hold that runs to the
// end wraps to a record at frame 0 (unless that record is the one in effect). -1 when none.
static int32_t NextRecord(const TrackCell* track, int32_t frame, int32_t recordFrame, TrackCell* next)
{
    *next = 0;
    for (int32_t f = frame + 1; f < TimeLineFrames(); f++) {
        if (track[f] == CELL_EMPTY) return -1;
        if (TrackCellIsRecord(track[f])) {
            *next = track[f];
            return f;
        }
    }
    // With records at 0 and 6 of a 10-frame track and holds between, frame 8 gets the record at 0.
    // The next frame is then smaller than the frame of the record in effect, and the interpolating
    // code is handed it that way.
    if (recordFrame != 0 && TrackCellIsRecord(track[0])) {
        *next = track[0];
        return 0;
    }
    return -1;
}

// Worked out in 64 bits and clamped, so a long hold cannot wrap round. Start 5 and increment 2,
// three frames after the record, give 11.
static int32_t ClipFrame(const ImageCellRecord* cell, int32_t frames)
{
    int64_t v = (int64_t)cell->StartFrame + (int64_t)cell->Increment * frames;
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

// Interpolation works on the two shared copies, so the records in the track keep their own values.
// When a copy cannot be had, or there is no next record, the track's record is returned
// uninterpolated. Each call refills the same copies, so nothing in them outlasts the next resolve.
static void* ResolveArea(int32_t level, int32_t frame, const TrackCell* track, TrackCell record, int32_t at)
{
    AreaObject* a = (AreaObject*)record;
    if (!AreaResolveCopy[0] && !(AreaResolveCopy[0] = NewAreaWorkCopy())) return a;
    if (AreaCopyInto(AreaResolveCopy[0], a, "tapo", "tate")) return a;
    if (!AreaResolveCopy[0]->Interpolate || frame == at) return a;
    TrackCell next;
    int32_t nextFrame = NextRecord(track, frame, at, &next);
    if (nextFrame < 0) return a;
    if (!AreaResolveCopy[1] && !(AreaResolveCopy[1] = NewAreaWorkCopy())) return a;
    if (AreaCopyInto(AreaResolveCopy[1], (AreaObject*)next, "tapo", "tate")) return a;
    // The centres are handled first, while both copies still hold the plain values of their
    // records.
    if (AreaResolveCopy[0]->Splined)
        InterpolateAreaCentres(AreaResolveCopy[0], AreaResolveCopy[1], level, frame, at, nextFrame);
    return InterpolateAreaObjects(AreaResolveCopy[0], AreaResolveCopy[1], at, nextFrame, frame);
}

void* TimeLineResolveCell(int32_t level, int32_t frame, int32_t trackKind)
{
    // A frame out of range is turned into a null track, which the search below answers with -1.
    const TrackCell* track = frame >= 0 && frame < TimeLineFrames() ? TimeLineTrack(level, trackKind) : nullptr;
    TrackCell record;
    int32_t at = TimeLineRecordInEffect(track, frame, &record);
    if (at < 0) return nullptr;
    switch (trackKind) {
    case TRACK_ACTION:
    case TRACK_SOURCE:
    case TRACK_BRUSH: {
        ImageCellRecord* cell = (ImageCellRecord*)record;
        // Resolving an image cell has this side effect: the last action, source or brush cell
        // resolved decides what TimeLineCellVideoFrame returns.
        VideoFrame = ClipFrame(cell, frame - at);
        return cell;
    }
    case TRACK_OP: {
        OpSettingsRecord* a = (OpSettingsRecord*)record;
        if (!a->Interpolate || frame == at) return a;
        TrackCell next;
        int32_t nextFrame = NextRecord(track, frame, at, &next);
        return nextFrame < 0 ? a : TimeLineInterpolateOpValues(a, (OpSettingsRecord*)next, at, nextFrame, frame);
    }
    case TRACK_AREA: return ResolveArea(level, frame, track, record, at);
    }
    return nullptr;
}

// ---- Resizing ----

int TimeLineReserveFrames(int32_t count)
{
    // Without tables there is nothing to enlarge, which counts as success.
    if (!AreaTracks) return 0;
    for (const TrackTableRow& row : TrackTables) {
        TrackCell** table = *row.Table;
        for (int32_t level = 0; table && level < TIMELINE_LEVEL_SLOTS; level++) {
            TrackCell* old = table[level];
            if (!old || TrackCapacity(old) >= count) continue;
            TrackCell* grown = (TrackCell*)MemAlloc((uint32_t)count * (uint32_t)sizeof(TrackCell),
                                                    row.Kind == TRACK_ACTION ? "trgs" : row.Name);
            // Tracks enlarged before the failure stay enlarged; their cells are the same, and a
            // later call skips them by their capacity.
            if (!grown) return 1;
            memcpy(grown, old, MemSizeOf(old));
            MemFree(old);
            table[level] = grown;
        }
    }
    return 0;
}

// Cutting record, "=", "=", "=", "==" from 5 frames to 3 leaves record, "=", "==". The cut cells
// are emptied so that no freed address stays in the block, which keeps its size.
static void ShrinkTrack(TrackCell* track, int32_t oldCount, int32_t newCount)
{
    for (int32_t f = newCount; f < oldCount; f++) {
        TimeLineFreeCellRecord(track[f]);
        track[f] = CELL_EMPTY;
    }
    if (newCount > 0 && track[newCount - 1] == CELL_HOLD) track[newCount - 1] = CELL_HOLD_END;
}

// A hold that reached the old end reaches the new end.
static void GrowTrack(TrackCell* track, int32_t oldCount, int32_t newCount)
{
    for (int32_t f = oldCount; f < newCount; f++) track[f] = CELL_EMPTY;
    if (oldCount < 1 || track[oldCount - 1] != CELL_HOLD_END) return;
    // Starts on the old last cell, to turn its "==" into "=". Growing record, "=", "==" from 3
    // frames to 5 gives record, "=", "=", "=", "==".
    for (int32_t f = oldCount - 1; f < newCount - 1; f++) track[f] = CELL_HOLD;
    track[newCount - 1] = CELL_HOLD_END;
}

int TimeLineResizeFrames(int32_t oldCount, int32_t newCount)
{
    if (newCount == oldCount || !SrcTracks || !AreaTracks || !ActTracks || !OpTracks) return 0;
    // All memory is obtained before any cell changes, so a failure leaves every track's content as
    // it was. Shrinking allocates nothing.
    if (newCount > oldCount && TimeLineReserveFrames(newCount)) return 1;
    for (const TrackTableRow& row : TrackTables)
        for (int32_t level = 0; *row.Table && level < TIMELINE_LEVEL_SLOTS; level++) {
            TrackCell* track = (*row.Table)[level];
            if (!track) continue;
            if (newCount < oldCount)
                ShrinkTrack(track, oldCount, newCount);
            else
                GrowTrack(track, oldCount, newCount);
        }
    AnimHost.TimeLineRedraw();
    return 0;
}

// The tables stay, so a later TimeLineInit returns at once and does not bring back the op track of
// level 0.
int TimeLineClearTracks(void)
{
    for (const TrackTableRow& row : TrackTables)
        for (int32_t level = 0; *row.Table && level < TIMELINE_LEVEL_SLOTS; level++) FreeTrack(&(*row.Table)[level]);
    return 0;
}

int TimeLineFreeAll(void)
{
    // Tracks go before the tables that point to them. The images in LevelResults are not discarded
    // here, only the table is freed.
    TimeLineClearTracks();
    FreeTables();
    for (AreaObject*& copy : AreaResolveCopy)
        if (copy) copy = (AreaObject*)(uintptr_t)FreeAreaObject(copy);
    OpInterpolationScratchFree();
    return 0;
}

int32_t TimeLineCellVideoFrame(void)
{
    return VideoFrame;
}

// The pointers are dropped as they are, so a live model has to go through TimeLineFreeAll first.
// The cursor's track becomes 0, no TrackKind, until an init sets it to the op track.
void TimeLineReset(void)
{
    for (const TrackTableRow& row : TrackTables) *row.Table = nullptr;
    LevelResults = nullptr;
    AreaResolveCopy[0] = AreaResolveCopy[1] = nullptr;
    TimeLineCursor = {0, 0, 0};
    TimeLineChanged = 0;
    VideoFrame = 0;
    OldFrameCount = 0;
    AnimationMaxFrames = ANIMATION_MAX_FRAMES;
}

// ---- Level results ----

int32_t TimeLineLevelOfName(const char* name)
{
    if (!name || CompareNoCaseN(name, "Level(", 6) != 0) return 0;
    int32_t n = 0;
    // The bound stops the number from overflowing: "Level(12345)" ends at 1234, which is beyond
    // any level slot. The closing bracket is not checked, and "Level()" gives 0, the same as a
    // name of another form.
    for (const char* p = name + 6; *p >= '0' && *p <= '9' && n < 1000; p++) n = n * 10 + (*p - '0');
    return n;
}

// 1 when the source record in effect at the cursor frame on some level in use (from `from`)
// names level number `number`.
static int SourceNames(int32_t from, int32_t number)
{
    int32_t frame = TimeLineCursor.Frame, levels = TimeLineLevelCount();
    if (frame < 0 || frame >= TimeLineFrames()) return 0;
    for (int32_t level = from; level < levels; level++) {
        // SrcTracks needs no null test: a level count above 0 means that the tables were made.
        TrackCell* track = SrcTracks[level];
        TrackCell record;
        if (!track || track[frame] == CELL_EMPTY || TimeLineRecordInEffect(track, frame, &record) < 0) continue;
        if (TimeLineLevelOfName(((ImageCellRecord*)record)->FileName) == number) return 1;
    }
    return 0;
}

ImageRecord* TimeLineLevelResult(int32_t level)
{
    if (!LevelResults || level < 0 || level >= TIMELINE_LEVEL_SLOTS) return nullptr;
    return LevelResults[level];
}

// Stores the pointer only when a source cell on the cursor's level or a later one names it; at
// level index 2 that name is "Level(3)".
int TimeLineKeepLevelResult(ImageRecord* image)
{
    int32_t level = TimeLineCursor.Level;
    if (!LevelResults || level < 0 || level >= TIMELINE_LEVEL_SLOTS) return 0;
    if (SourceNames(level, level + 1)) LevelResults[level] = image;
    return 0;
}

// Unlike the test made when keeping a result, this one looks at the source cells of all levels in
// use, still at the cursor's frame.
int TimeLineIsNeededLevelResult(ImageRecord* image)
{
    if (!image || !LevelResults) return 0;
    for (int32_t i = 0; i < TIMELINE_LEVEL_SLOTS; i++)
        if (LevelResults[i] == image && SourceNames(0, i + 1)) return 1;
    return 0;
}

int TimeLineFreeLevelResults(void)
{
    if (!LevelResults) return 0;
    int discarded = 0;
    for (int32_t i = 0; i < TIMELINE_LEVEL_SLOTS; i++) {
        if (!LevelResults[i]) continue;
        ImageDiscard(LevelResults[i]);
        LevelResults[i] = nullptr;
        discarded = 1;
    }
    // ActionImage goes as well only when a result was discarded and the cursor stands on the last
    // level in use.
    if (discarded && TimeLineCursor.Level == TimeLineLevelCount() - 1 && ActionImage) ImageDiscard(ActionImage);
    return 0;
}
