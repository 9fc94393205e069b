// The cell editors' changes to the time line (see celledit.h).
#include "animation/celledit.h"

#include <cstdio>
#include <cstring>

#include "animation/animhost.h"
#include "animation/imagecell.h"
#include "animation/timelinegrid.h"
#include "animation/trends.h"
#include "core/image.h"
#include "core/messages.h"
#include "imagefiles/smallfiles.h"
#include "opframework/opregistry.h"
#include "services/filmstate.h"

// Carries out what the cell editors do to the time line: finding or making an image record,
// placing chosen files along a track, removing a cell with its hold, and writing an operation's
// settings back. The Edited cells are borrowed copies of track entries, not owners, so code that
// frees or replaces a record here also has to update the copies that name it. An operation edit
// runs between TimeLineBeginOpCellEdit and TimeLineEndOpCellEdit, and OpCellEditTarget remembers
// which record it began on.
int32_t CellEditLevel, CellEditFrame;
int32_t CellEditResult;
TrackCell EditedOpCell, EditedSourceCell, EditedActionCell, EditedBrushCell;
int16_t OpCellEditActive;
// The operation cell the edit began on. It is compared with EditedOpCell at the end, so an edit is
// not written into a different cell.
TrackCell OpCellEditTarget;
// Nonzero makes LoadedImageChoose name a level's result instead of a loaded image.
int16_t LoadedImageUseResult = 1;
int32_t LoadedImageLevel = 1;

// Nothing is freed: the records belong to the time line, and these are only references to them.
void CellEditReset(void)
{
    CellEditLevel = CellEditFrame = CellEditResult = 0;
    EditedOpCell = EditedSourceCell = EditedActionCell = EditedBrushCell = CELL_EMPTY;
    OpCellEditActive = 0;
    OpCellEditTarget = CELL_EMPTY;
    LoadedImageUseResult = 1;
    LoadedImageLevel = 1;
}

// A missing track or a frame outside the time line reads as an empty cell, so callers need no
// range check of their own.
static TrackCell CellOf(int32_t level, int32_t frame, int32_t kind)
{
    const TrackCell* track = TimeLineTrack(level, kind);
    return track && frame >= 0 && frame < TimeLineFrames() ? track[frame] : (TrackCell)CELL_EMPTY;
}

void CellEditReadCells(int32_t level, int32_t frame)
{
    EditedOpCell = CellOf(level, frame, TRACK_OP);
    EditedSourceCell = CellOf(level, frame, TRACK_SOURCE);
    EditedBrushCell = CellOf(level, frame, TRACK_BRUSH);
    EditedActionCell = CellOf(level, frame, TRACK_ACTION);
}

static void Redraw(void)
{
    if (AnimHost.TimeLineRedraw) AnimHost.TimeLineRedraw();
}

// The level's track of a kind, made empty when missing; null when memory ran out.
static TrackCell* EnsureTrack(int32_t level, int32_t kind)
{
    if (level < 0 || level >= TIMELINE_LEVEL_SLOTS) return nullptr;
    // The time line's tables must exist before one is looked up; a nonzero result means they could
    // not be set up.
    if (TimeLineInit(TimeLineModel.FrameCount)) return nullptr;
    TrackCell** table = TimeLineTableOfKind(kind);
    if (!table) return nullptr;
    if (!table[level]) table[level] = TimeLineNewTrack("ltime");
    return table[level];
}

static TrackCell& EditedCellOf(int32_t kind)
{
    // Gives an unknown kind somewhere to write. It is emptied on every such call, so a value
    // stored there does not come back later.
    static TrackCell none;
    switch (kind) {
    case TRACK_SOURCE: return EditedSourceCell;
    case TRACK_ACTION: return EditedActionCell;
    case TRACK_BRUSH: return EditedBrushCell;
    case TRACK_OP: return EditedOpCell;
    }
    none = CELL_EMPTY;
    return none;
}

ImageCellRecord* TimeLineNewEditRecord(void)
{
    ImageCellRecord* record = TimeLineNewImageCell("");
    if (!record) return nullptr;
    record->Video = 0;
    record->StartFrame = 1;
    record->Increment = 1;
    return record;
}

// Returns the record already at the frame or puts a new one there, and points the kind's Edited
// cell at it either way. The record stays in the track, so the caller must not free it.
ImageCellRecord* TimeLineImageCellForEdit(int32_t kind, int32_t level, int32_t frame)
{
    if (frame < 0 || frame >= TimeLineFrames()) return nullptr;
    if (ImageCellRecord* there = TrackCellRecord<ImageCellRecord>(CellOf(level, frame, kind))) {
        EditedCellOf(kind) = TrackCellOf(there);
        return there;
    }
    TrackCell* track = EnsureTrack(level, kind);
    if (!track) return nullptr;
    ImageCellRecord* record = TimeLineNewEditRecord();
    if (!record) {
        // EnsureTrack may just have made this track, and without a record it gained nothing, so
        // the level is pruned again.
        TimeLinePruneLevel(level);
        return nullptr;
    }
    track[frame] = TrackCellOf(record);
    EditedCellOf(kind) = TrackCellOf(record);
    return record;
}

void TimeLineRemoveCellHold(int32_t level, int32_t kind, int32_t frame)
{
    TrackCell* track = TimeLineTrack(level, kind);
    if (!track || frame < 0 || frame >= TimeLineFrames()) return;
    TimeLineFreeCellRecord(track[frame]);
    track[frame] = CELL_EMPTY;
    // Holds have no meaning without the record they extend. With a record at 3, holds at 4 and 5
    // and the hold end at 6, frames 3 to 6 all become empty; the first cell of another sort stops
    // the loop.
    for (int32_t f = frame + 1; f < TimeLineFrames(); f++) {
        if (track[f] != CELL_HOLD && track[f] != CELL_HOLD_END) break;
        track[f] = CELL_EMPTY;
    }
    // Pruning comes last, as the track pointer is not used after it.
    TimeLinePruneLevel(level);
    TimeLineChanged = 1;
}

// Returns 0 when the cell is kept and 1 when it went. A record that still has no file name counts
// as abandoned and is removed even if the editor did not ask for it.
int TimeLineEndImageCellEdit(int32_t kind, int32_t level, int32_t frame, int removed)
{
    ImageCellRecord* record = TrackCellRecord<ImageCellRecord>(CellOf(level, frame, kind));
    if (!removed && record && record->FileName[0]) return 0;
    TimeLineRemoveCellHold(level, kind, frame);
    EditedCellOf(kind) = CELL_EMPTY;
    return 1;
}

// ---- Placing files ----

// The k-th path of a file list into out (size bytes); 0 when there is none or it does not
// fit (a cut path would name another file).
static int ListPath(const char* list, int32_t k, char* out, size_t size)
{
    const char* first = list;
    // The list is either one full path or a folder followed by names, each ended by a zero, with
    // an empty string closing it. This second step reads past the first zero, so a single path
    // also needs the closing one.
    const char* name = first + strlen(first) + 1;
    if (!*name) {   // one full path
        if (k != 0 || !*first) return 0;
        // snprintf returns the length the whole text needs, so a result of size or more means the
        // path was cut and counts as no path.
        return snprintf(out, size, "%s", first) < (int)size;
    }
    // With the folder C:\film and the names a.bmp and b.bmp, k = 1 skips one name and gives
    // C:\film\b.bmp.
    for (int32_t i = 0; i < k && *name; i++) name += strlen(name) + 1;
    if (!*name) return 0;
    size_t folder = strlen(first);
    int slash = folder && (first[folder - 1] == '\\' || first[folder - 1] == '/');
    return snprintf(out, size, "%s%s%s", first, slash ? "" : "\\", name) < (int)size;
}

static void NameRecord(ImageCellRecord* record, const char* path)
{
    snprintf(record->FileName, sizeof record->FileName, "%s", path);
    record->Video = IsAnimationFileName(path) ? 1 : 0;
    record->OpenImage = 0;
}

static void StoreAt(TrackCell* track, int32_t frame, ImageCellRecord* record)
{
    // When the record is put back into the cell it already occupies, freeing the old entry would
    // free the record itself.
    if (track[frame] != TrackCellOf(record)) TimeLineFreeCellRecord(track[frame]);
    track[frame] = TrackCellOf(record);
}

static ImageCellRecord* TimeLinePlaceFiles(int32_t kind, const char* list, ImageCellRecord* record, int32_t level,
                                           int32_t frame)
{
    char path[IMAGE_CELL_NAME_SIZE];
    // Without a usable first path nothing is changed and the caller gets its record back.
    if (!record || !list || !ListPath(list, 0, path, sizeof path)) return record;
    int32_t count = TimeLineFrames();
    if (frame < 0 || frame >= count) return record;
    TrackCell* track = EnsureTrack(level, kind);
    if (!track) {
        ShowNumberedMessage2(22, 0, "Adding to Time Line");
        return record;
    }
    char second[IMAGE_CELL_NAME_SIZE];
    // Whether a second path can be read decides the layout: one file is held over the empty frames
    // after it, several take one frame each.
    if (!ListPath(list, 1, second, sizeof second)) {
        NameRecord(record, path);
        StoreAt(track, frame, record);
        int32_t f = frame + 1;
        // Fills the gap up to the next used cell. Placed at frame 4 with a record at 7, frame 5
        // becomes a hold and 6 the hold end; a gap reaching the last frame ends there.
        while (f < count && track[f] == CELL_EMPTY) {
            track[f] = f + 1 < count && track[f + 1] == CELL_EMPTY ? CELL_HOLD : CELL_HOLD_END;
            f++;
        }
        // The hold before this frame used to run on into it, so it now has to end one frame
        // earlier.
        if (frame > 0 && track[frame - 1] == CELL_HOLD) track[frame - 1] = CELL_HOLD_END;
    } else {
        // The caller's record takes the first file and new records take the rest. Files beyond the
        // last frame are not placed.
        for (int32_t k = 0; frame + k < count && ListPath(list, k, path, sizeof path); k++) {
            ImageCellRecord* cell = k == 0 ? record : TimeLineNewEditRecord();
            if (!cell) {
                ShowNumberedMessage2(22, 0, "for Time Line update");
                // The files placed so far stay in the track.
                break;
            }
            NameRecord(cell, path);
            StoreAt(track, frame + k, cell);
        }
    }
    TimeLineChanged = 1;
    Redraw();
    return record;
}

ImageCellRecord* TimeLinePlaceSourceFiles(const char* list, ImageCellRecord* record, int32_t level, int32_t frame)
{
    return TimeLinePlaceFiles(TRACK_SOURCE, list, record, level, frame);
}

ImageCellRecord* TimeLinePlaceActionFiles(const char* list, ImageCellRecord* record, int32_t level, int32_t frame)
{
    return TimeLinePlaceFiles(TRACK_ACTION, list, record, level, frame);
}

ImageCellRecord* TimeLinePlaceBrushFiles(const char* list, ImageCellRecord* record, int32_t level, int32_t frame)
{
    return TimeLinePlaceFiles(TRACK_BRUSH, list, record, level, frame);
}

// ---- Operation cells ----

void TimeLineRemoveOpCell(int32_t level, int32_t frame)
{
    TimeLineRemoveCellHold(level, TRACK_OP, frame);
    // Must come before EditedOpCell is emptied, since the comparison needs its old value. It ends
    // the claim of a running edit on the removed record.
    if (OpCellEditTarget == EditedOpCell) OpCellEditTarget = CELL_EMPTY;
    EditedOpCell = CELL_EMPTY;
}

// Replaces the frame's operation record with a new one for the same OpId and returns 0. With no
// record there, or no memory for the new one, it returns 1 and the cell is unchanged.
int TimeLineRefreshOpCell(int32_t level, int32_t frame, int applyTrends)
{
    TrackCell* track = TimeLineTrack(level, TRACK_OP);
    OpSettingsRecord* old = track && frame >= 0 && frame < TimeLineFrames()
                                ? TrackCellRecord<OpSettingsRecord>(track[frame])
                                : nullptr;
    if (!old) return 1;
    OpSettingsRecord* fresh = NewOpSettingsRecord((int32_t)old->OpId, applyTrends);
    if (!fresh) return 1;
    // Interpolate belongs to the cell, so it is carried over from the old record.
    fresh->Interpolate = old->Interpolate;
    // An edit running on the old record is moved to the new one before the old is freed.
    if (OpCellEditTarget == TrackCellOf(old)) OpCellEditTarget = TrackCellOf(fresh);
    TimeLineFreeCellRecord(track[frame]);
    track[frame] = TrackCellOf(fresh);
    EditedOpCell = TrackCellOf(fresh);
    TimeLineChanged = 1;
    return 0;
}

int TimeLineBeginOpCellEdit(void)
{
    OpCellEditActive = 1;
    OpCellEditTarget = EditedOpCell;
    return 0;
}

void TimeLineEndOpCellEdit(void)
{
    OpCellEditActive = 0;
    OpSettingsRecord* edited = TrackCellRecord<OpSettingsRecord>(OpCellEditTarget);
    // If another cell has become the edited one since the edit began, nothing is written.
    if (!edited || OpCellEditTarget != EditedOpCell) return;
    OpSettingsRecord* now = NewOpSettingsRecord((int32_t)edited->OpId, 0);
    if (!now) return;
    uint16_t interpolate = edited->Interpolate;
    // The contents are overwritten in place, so the track, EditedOpCell and OpCellEditTarget keep
    // pointing at a live record.
    memcpy(edited, now, sizeof *edited);
    // The copy replaced this flag as well, so the value saved beforehand is put back.
    edited->Interpolate = interpolate;
    // Runs after the record is updated, so the trend points are set from the new values, at the
    // cursor's level and frame.
    TrendSetPointsFromOpCell(edited, TimeLineCursor.Level, TimeLineCursor.Frame);
    TimeLineFreeCellRecord(TrackCellOf(now));
    TimeLineChanged = 1;
}

// ---- Specify Loaded Image ----

int32_t LoadedImageLevelClamp(int32_t n, int32_t editedLevel)
{
    // The upper bound is applied last and wins. For edited level 3, 0 gives 1 and 5 gives 3; an
    // edited level of 0 would give 0, which is why LoadedImageChoose first checks that it is at
    // least 1.
    if (n < 1) n = 1;
    if (n > editedLevel) n = editedLevel;
    return n;
}

void LoadedImageChoose(ImageCellRecord* record, int32_t editedLevel, ImageRecord* image)
{
    if (!record) return;
    // A level's result is written as a name such as Level(2) and not as a file. The clamped number
    // is stored back, so the next choice starts from it.
    if (LoadedImageUseResult && editedLevel >= 1) {
        LoadedImageLevel = LoadedImageLevelClamp(LoadedImageLevel, editedLevel);
        snprintf(record->FileName, sizeof record->FileName, "Level(%ld)", (long)LoadedImageLevel);
        record->OpenImage = 0;
        return;
    }
    // With no image to name, the record keeps what it had.
    if (!image) return;
    // The image keeps its unsaved changes: the cell says to take it from memory instead.
    snprintf(record->FileName, sizeof record->FileName, "%s", image->FileName[0] ? image->FileName : image->Name);
    record->OpenImage = 1;
}
