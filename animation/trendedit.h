// What the trend window does to its trend: the plot's geometry and the mouse mapped back onto
// frames and values, adding and dragging points, painting the states of a check-box parameter,
// the button row's layout and the buttons' edits of the points. The window itself is
// animation/win/trendwnd.cpp's.
#pragma once
#include <cstdint>

#include "animation/trends.h"
#include "display/viewtable.h"

enum {
    TREND_MOVE_LEFT = 8014, TREND_MOVE_UP = 8015, TREND_MOVE_DOWN = 8016, TREND_MOVE_RIGHT = 8017,
    TREND_SHARPEN = 8021, TREND_SMOOTH = 8022, TREND_COPY = 8024, TREND_PASTE = 8025, TREND_FLIP = 8026,
    TREND_SYMMETRY = 8027, TREND_DROPPING = 8028, TREND_RISING = 8029, TREND_KILL = 8031, TREND_CLOSE = 8032,
    TREND_EXTENTS = 8034, TREND_SPLINES = 8035,
    TREND_BUTTONS = 16,
    TREND_MIN_WIDTH = 427, TREND_MIN_HEIGHT = 128,
    TREND_PLOT_RIGHT_MARGIN = 6   // the plot ends this far from the client's right edge
};

extern int32_t TrendDragIndex;        // the trend whose point is dragged (table index)
extern int16_t TrendDragging;
extern int32_t TrendPressedButton;    // -1 none
extern int32_t TrendPaintValue;       // a check-box trend: the state being painted
extern int32_t TrendPaintLastFrame;
extern int32_t* TrendCopyFrames;      // "paste": the copied points, null before the first copy
extern int32_t* TrendCopyValues;
extern int32_t TrendCopyLower, TrendCopyUpper, TrendCopyCount;

// One button of the row: its rectangle (edges inclusive) in the client area.
struct TrendButtonPlace {
    int32_t Id;
    int32_t Left, Top, Right, Bottom;
};
// The buttons a trend shows (without the numeric-only ones for a check-box trend) for a client
// height; the count.
int32_t TrendButtonLayout(int16_t twoState, int32_t clientHeight, TrendButtonPlace* out);

// The plot rectangle of a client area W x H into the trend.
void TrendSetPlot(TrendRecord* trend, int32_t clientWidth, int32_t clientHeight);
int32_t TrendPlotX(const TrendRecord* trend, int32_t frame);
int32_t TrendPlotY(const TrendRecord* trend, int32_t value);
// The frame and value under a point, rounded and held to the animation and the extents.
int32_t TrendFrameAt(const TrendRecord* trend, int32_t x);
int32_t TrendValueAt(const TrendRecord* trend, int32_t y);
// 1 inside the plot; 2 within 6 pixels around it; else 0.
int TrendPlotZone(const TrendRecord* trend, int32_t x, int32_t y);
// Every k-th frame gets a grid line.
int32_t TrendGridStep(int32_t frameCount);
// The right edge of frame f's state bar.
int32_t TrendBarRight(const TrendRecord* trend, int32_t frame);

// A press in the plot: a numeric trend selects the point at or before the frame (a new point
// there when none stands at it); a check-box trend starts painting the opposite state.
void TrendMousePress(TrendRecord* trend, int32_t x, int32_t y);
// A move or the release: the selected point follows, held between its neighbours; or the
// painted state runs on to the frame under the mouse.
void TrendMouseDrag(TrendRecord* trend, int32_t x, int32_t y);
// The state of frames a..b (either order) of a check-box trend, the others kept.
void TrendPaintFrames(TrendRecord* trend, int32_t a, int32_t b, int32_t value);
// The Delete key: 1 when the selected inner point went.
int TrendDeleteSelected(TrendRecord* trend);

// A button's edit of the trend at table index `index` shown in the window. Kill Trend deletes
// it (and its window), Close Trend closes the window; Set Extents is the window's own. 0, or 1
// when a buffer could not be made (numbered message 66 or 22).
int TrendEditPoints(HostWindow window, int32_t id, int32_t index);

// The extents dialog's limits: the upper extent never below lower + 1, the lower never above
// upper - 1, both within the entry limits otherwise.
int32_t TrendExtentUpper(int32_t value, int32_t lower, int32_t clampHigh);
int32_t TrendExtentLower(int32_t value, int32_t upper, int32_t clampLow);

// The caption ids of an operation's rows that have a variable, in row order; the count.
int32_t TrendChooseList(int32_t opId, uint32_t* ids, int32_t room);

// Frees the copy buffers (TrendsFreeAll).
void TrendEditFree(void);
// Back to nothing dragged, pressed or copied, without freeing (tests).
void TrendEditReset(void);
