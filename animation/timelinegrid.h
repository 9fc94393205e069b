// The time line window's grid as plain arithmetic: its layout state, the hit test, the levels
// that fit, the texts and pictures of the cells, and the edits the mouse and keys make (cell
// and level moves, drops, hold removal, cursor steps). The Win32 window (animation/win/
// timelinewnd.cpp) measures the client area and the fonts and draws what these functions say.
#pragma once
#include <cstddef>
#include <cstdint>

#include "animation/timeline.h"

enum {
    TIMELINE_WIDE_CLIENT = 946,     // from this width the footer is one line
    TIMELINE_FOOTER_WIDE = 32,
    TIMELINE_FOOTER_NARROW = 64,
    TIMELINE_SMALL_CELL = 25,       // narrower or lower cells take the small hold pictures
    TIMELINE_LEVEL_GRIP = 5         // pixels at a level's top and bottom that mean above/below it
};

// Where the window stands; the window procedure refreshes it before painting and hit tests.
struct TimeLineLayoutRecord {
    int32_t ClientWidth, ClientHeight;
    int32_t LabelWidth;   // width of the widest label + 10; 100 before the first paint
    int32_t TextHeight;   // the frame strip's height; 10 before the first paint
};

extern int32_t TimeLineFirstFrame;   // first frame shown (the horizontal scroll position)
extern int32_t TimeLineFirstLevel;   // first level shown (the vertical scroll position)
extern TimeLineLayoutRecord TimeLineLayout;

void TimeLineGridReset(void);
int32_t TimeLineCellWidth(void);    // "CellSize", at least 1
int32_t TimeLineCellHeight(void);
int32_t TimeLineFooterHeight(int32_t clientWidth);
// Height left to the level rows: client height less footer and frame strip.
int32_t TimeLineRowsBottom(void);
// The existing tracks of a level in display order (Action, Source, Brush, Area, Op): count.
int32_t TimeLineLevelRows(int32_t level, int32_t kinds[5]);
// The text the label column is measured by: "Source (%ld)" for the level count + 1.
void TimeLineLabelMeasureText(char* out, size_t size);
void TimeLineRowLabel(int32_t kind, int32_t level, char* out, size_t size);

// 1 when the point lies on a record or "==" cell inside the frame range; see the window.
int TimeLineHitTest(int32_t x, int32_t y, int32_t* frame, int32_t* level, int32_t* kind);
int32_t TimeLineLastVisibleLevel(void);
int32_t TimeLinePageLevels(void);
// The level whose rows contain y (its top in *top and its height in *height), or -1 below them.
int32_t TimeLineLevelAtY(int32_t y, int32_t* top, int32_t* height);
// Top of the cursor's row (an empty level's blank row), or -1 when the cursor's level is above
// the first shown or shows rows but none of the cursor's kind.
int32_t TimeLineCursorRowTop(void);

// What the info box shows for a cell of a track kind.
void TimeLineCellInfoText(TrackCell cell, int32_t kind, char* out, size_t size);
// "%02ld:%06.3f": minutes and seconds of a frame at millis per frame.
void TimeLineTimeText(int32_t frame, int32_t millis, char* out, size_t size);
// The picture of a cell (a bitmap id: an op id, an area tool id or 3901..3921), 0 for none;
// *clipFrame gets the clip frame a video cell shows, else -1.
int32_t TimeLineCellPicture(int32_t level, int32_t frame, int32_t kind, int32_t* clipFrame);
// 1 when an image cell ends its hold (the next cell is a record or empty, or it is the last).
int TimeLineCellEndsHold(const TrackCell* track, int32_t frame);

// ---- Edits ----
// Moves the held cell of (level, kind) from frame a to frame b along its row. 0.
int TimeLineMoveCellFrames(int32_t level, int32_t kind, int32_t a, int32_t b);
// Moves the held level to where y (a client row position) says: onto a level swaps them,
// above or below one puts it there. 1 when the levels changed, else 0.
int TimeLineMoveLevelTo(int32_t heldLevel, int32_t releaseLevel, int32_t y);
// Drop target of a client point: 0 and frame, level; 1 when it lies beyond the frames.
int TimeLineDropTarget(int32_t x, int32_t y, int32_t* frame, int32_t* level);
// A dropped operation (kind 0) or area tool (kind 1) at a cell. 0, or 1 when memory ran out;
// *changed says whether the time line changed.
int TimeLineDropAt(int32_t id, int32_t frame, int32_t level, int32_t dropKind, int* changed);
// Stores the current selection as an area cell without asking (the area tool's snapshot), held
// like a dropped one. 0, or 1 when memory ran out.
int TimeLineAddAreaCell(int32_t level, int32_t frame, int32_t kind);
// The current operation's values stored as an op cell there, held like a drop (no trend points).
int TimeLineAddOpCell(int32_t level, int32_t frame);
// The new record at frame holds over the cells after it as a dropped one does.
void TimeLineHoldDropped(TrackCell* track, int32_t frame);
// Frees the record at or before frame of (level, kind) and empties its hold, then prunes the
// level. 0, or 1 when there is no record there.
int TimeLineRemoveRecordHold(int32_t level, int32_t kind, int32_t frame);
// One step of the cursor (1 left, 2 right, 3 up, 4 down): 1 when the window must be repainted
// because the view scrolled, 0 when only the cursor moves.
int TimeLineCursorStep(int32_t direction);
