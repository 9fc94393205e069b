// What the cell editors do to the time line: the edit state one editor at a time shares, the
// image cell an editor works on, placing chosen files on a track, the operation cell edited in
// the op panel, and the "Specify Loaded Image" choice. The dialogs (animation/win) only ask.
#pragma once
#include <cstdint>

#include "animation/timeline.h"

struct ImageCellRecord;
struct ImageRecord;

// CellEditResult of the editors: 0 nothing, 1 action image, 2 remove (editors) or source
// image (Add dialog), 3 source image (op editor) or area (Add), 4 action image (op editor) or
// operation (Add), 5 set current settings (op editor) or brush image (Add), 6 set trends,
// 7 brush image (op editor).
enum {
    EDIT_NONE = 0, EDIT_ACTION = 1, EDIT_REMOVE = 2, EDIT_SOURCE = 3, EDIT_OP_ACTION = 4, EDIT_SET_CURRENT = 5,
    EDIT_SET_TRENDS = 6, EDIT_BRUSH = 7,
    ADD_ACTION = 1, ADD_SOURCE = 2, ADD_AREA = 3, ADD_OPERATION = 4, ADD_BRUSH = 5
};

extern int32_t CellEditLevel, CellEditFrame;   // the edited cell, from 0
extern int32_t CellEditResult;
extern TrackCell EditedOpCell, EditedSourceCell, EditedActionCell, EditedBrushCell;
extern int16_t OpCellEditActive;
extern TrackCell OpCellEditTarget;
extern int16_t LoadedImageUseResult;           // "Use previous Time Line Result" chosen
extern int32_t LoadedImageLevel;               // from 1

void CellEditReset(void);
// The four cell words of the level at the frame into the Edited cells (0 where no track).
void CellEditReadCells(int32_t level, int32_t frame);

// The image record of a role's cell (TRACK_SOURCE, TRACK_ACTION, TRACK_BRUSH) for an editor:
// the one there, or a new one (start frame 1, increment 1, no name) stored over the marker,
// the track made when the level has none. Null when memory ran out.
ImageCellRecord* TimeLineImageCellForEdit(int32_t kind, int32_t level, int32_t frame);
// A new unstored record as the editors make one. Null when memory ran out.
ImageCellRecord* TimeLineNewEditRecord(void);
// After an image editor: a removed, missing or unnamed record goes with the holds after it and
// the level is pruned. 1 when it went.
int TimeLineEndImageCellEdit(int32_t kind, int32_t level, int32_t frame, int removed);
// Frees the record at the frame and empties the "=" and "==" cells after it up to the next
// record; the level is pruned.
void TimeLineRemoveCellHold(int32_t level, int32_t kind, int32_t frame);

// The placers: a file list (one full path, or a folder, NUL, names each ended by NUL, and an
// empty name) onto the role's track at (level, frame). The record to keep editing.
ImageCellRecord* TimeLinePlaceSourceFiles(const char* list, ImageCellRecord* record, int32_t level, int32_t frame);
ImageCellRecord* TimeLinePlaceActionFiles(const char* list, ImageCellRecord* record, int32_t level, int32_t frame);
ImageCellRecord* TimeLinePlaceBrushFiles(const char* list, ImageCellRecord* record, int32_t level, int32_t frame);

// The op editor's Remove: the record with its holds; the level pruned.
void TimeLineRemoveOpCell(int32_t level, int32_t frame);
// "Get Current Settings" (trends 0) and "Get Settings from Trends" (1): a new record of the
// operation's values in the cell's place, keeping its Interpolate. 0, or 1 when memory ran out.
int TimeLineRefreshOpCell(int32_t level, int32_t frame, int applyTrends);
int TimeLineBeginOpCellEdit(void);
void TimeLineEndOpCellEdit(void);   // the op panel's values into the cell it edits

// "Specify Loaded Image" on the edited level (from 0): the level number held to 1..level,
// and the record named after the choice. The level result is not offered on the first level.
int32_t LoadedImageLevelClamp(int32_t n, int32_t editedLevel);
void LoadedImageChoose(ImageCellRecord* record, int32_t editedLevel, ImageRecord* image);
