// The time line model: up to 100 levels, each with up to five tracks (action, source, brush,
// area, op) of one cell per frame, the result images that levels pass to later levels, the
// cursor and the changed flag. The frame count it shares with the sheet, the trends and the
// film is TimeLineModel.FrameCount (services/filmstate.h); levels and frames count from 0 here.
#pragma once
#include <cstdint>

#include "services/filmstate.h"
#include "services/generationstate.h"

struct ImageRecord;
struct AreaObject;
struct ImageCellRecord;
struct OpSettingsRecord;

// A cell: 0 empty, 1 "=" (the nearest earlier record is held), 2 "==" (the hold ends here),
// or the address of a record the track owns. Pointer-sized, so a record's address is never
// squeezed through 32 bits; no record lives below address 11.
typedef uintptr_t TrackCell;
enum { CELL_EMPTY = 0, CELL_HOLD = 1, CELL_HOLD_END = 2, CELL_MARKER_LIMIT = 10 };

inline int TrackCellIsRecord(TrackCell cell)
{
    return cell > CELL_MARKER_LIMIT;
}
inline TrackCell TrackCellOf(const void* record)
{
    return (TrackCell)record;
}
template <typename T>
inline T* TrackCellRecord(TrackCell cell)
{
    return TrackCellIsRecord(cell) ? (T*)cell : nullptr;
}

// TrackKind: the cursor's, the window's and the resolver's numbering of the tracks.
enum TrackKind { TRACK_ACTION = 1, TRACK_SOURCE = 2, TRACK_AREA = 3, TRACK_OP = 4, TRACK_BRUSH = 5 };
// TrackLoadCode: the files' and TimeLineSetCell's numbering.
enum TrackLoadCode { LOAD_SRC = 1, LOAD_AREA = 2, LOAD_OP = 3, LOAD_ACT = 4, LOAD_BRU = 5 };

enum { TIMELINE_LEVEL_SLOTS = 100 };

struct TimeLineCursorRecord {
    int32_t Level;   // from 0
    int32_t Frame;   // from 0
    int32_t Track;   // TrackKind
};

extern int32_t OldFrameCount;          // the frame count before a change (FrameCountChanged)
extern int32_t AnimationMaxFrames;     // ANIMATION_MAX_FRAMES; fuzzing lowers it
extern TrackCell** SrcTracks;          // "srcs": 100 entries, null or a track of FrameCount cells
extern TrackCell** BruTracks;          // "brus"
extern TrackCell** AreaTracks;         // "areas"
extern TrackCell** OpTracks;           // "opts"
extern TrackCell** ActTracks;          // "targs"
extern ImageRecord** LevelResults;     // 100 result images kept for "Level(n)" source cells
extern TimeLineCursorRecord TimeLineCursor;
extern int16_t TimeLineChanged;        // set by every edit, cleared when the time line is written
extern AreaObject* AreaResolveCopy[2]; // work copies of the area resolver: in effect, next

// The frame count, at least 1: the length every animation store is made for.
int32_t TimeLineFrames(void);
// The table of a TrackKind, or null for another number.
TrackCell** TimeLineTableOfKind(int32_t trackKind);
// The track array of a level and TrackKind, or null.
TrackCell* TimeLineTrack(int32_t level, int32_t trackKind);
// The cell at (frame, level) of a TrackKind 1..4; 0 for another kind or a missing track.
TrackCell TimeLineCellAt(int32_t frame, int32_t level, int32_t trackKind);
// Frees the record a cell holds (area records with their points and text); markers are left.
void TimeLineFreeCellRecord(TrackCell cell);
// A new track of FrameCount empty cells named after its table, or null.
TrackCell* TimeLineNewTrack(const char* name);

int TimeLineInit(int32_t frameCount);
// The time line without any track (a file is about to fill it). 0, or 1 when memory ran out.
int TimeLineInitEmpty(void);
int32_t TimeLineLevelCount(void);
int TimeLineSetCell(int32_t level, int32_t frame, int32_t loadCode, TrackCell cell);
void* TimeLineResolveCell(int32_t level, int32_t frame, int32_t trackKind);
// Frame of the record in effect at (level, frame) of the track, scanning back from the frame;
// -1 when none. The record goes to *record.
int32_t TimeLineRecordInEffect(const TrackCell* track, int32_t frame, TrackCell* record);
// Every track array holds at least count cells afterwards (the content is unchanged). 0, or 1
// when memory ran out.
int TimeLineReserveFrames(int32_t count);
int TimeLineResizeFrames(int32_t oldCount, int32_t newCount);
int TimeLineClearTracks(void);
int TimeLineFreeAll(void);
ImageRecord* TimeLineLevelResult(int32_t level);
int TimeLineKeepLevelResult(ImageRecord* image);
int TimeLineIsNeededLevelResult(ImageRecord* image);
int TimeLineFreeLevelResults(void);
// The level number n (from 1) a "Level(n)" image name names, or 0.
int32_t TimeLineLevelOfName(const char* name);
// Forgets the model without freeing (tests start clean); the cursor goes back to its start.
void TimeLineReset(void);

// ---- Copying cells (right drag in the window) ----
ImageCellRecord* TimeLineCopyImageCell(const ImageCellRecord* record);
AreaObject* TimeLineCopyAreaCell(const AreaObject* record);
OpSettingsRecord* TimeLineCopyOpCell(const OpSettingsRecord* record);
int TimeLinePasteCell(TrackCell record, int32_t frame, int32_t level, int32_t trackKind);
int TimeLineCopyCells(int32_t pressFrame, int32_t pressLevel, int32_t pressKind, int32_t releaseFrame,
                      int32_t releaseLevel, int32_t releaseKind);

// ---- Frame-count changes and pruning ----
// Tells the film, the trends, the time line and the sheet that FrameCount changed from
// OldFrameCount. All or nothing: when one store cannot take the new count, every store keeps
// the old one and FrameCount goes back to it (result 1, after a message); else 0.
int FrameCountChanged(void);
void TimeLinePruneLevel(int32_t level);
int TimelineRemoveCellEntry(void);
int TimelineClearLevelTrack(void);

// The video frame (1-based) the time line's image cell selects for the frame being rendered.
int32_t TimeLineCellVideoFrame(void);
