// Window positions of the frame and the tool windows, kept in the position settings of the
// main settings file ("PosMain", "PosView", ...). The corrections and the recording are plain
// arithmetic here; the Windows shell gathers the rectangles (SaveWindowPositions, which the
// windows below the shell reach through FrameHooks).
#pragma once
#include <cstdint>

struct WindowRect32 {
    int32_t X, Y, Width, Height;
};

// What SaveWindowPositions found, in pixels; tool rectangles relative to the MDI client's
// outer top-left corner, the frame's in screen coordinates. Have* 0: that window is absent
// (or minimised or maximised where its position must not be taken).
struct WindowLayoutFacts {
    int32_t LayoutReady;          // start-up finished and no rearrangement is running
    int32_t HavePlacement;
    WindowRect32 PlacementNormal; // the frame's normal (restored) rectangle
    int32_t ShowState;
    int32_t MinX, MinY, MaxX, MaxY;
    int32_t HaveFrame;
    WindowRect32 Frame;           // the frame's current window rectangle
    int32_t HaveView;
    WindowRect32 View;            // first view, sized to its image
    int32_t ViewExtraWidth, ViewExtraHeight;
    int32_t HaveAreaTools, HaveChron, HaveOpPanel;
    WindowRect32 AreaTools, Chron, OpPanel;   // only X and Y are kept
    int32_t HaveFilm, HaveTime, HaveSheet;
    WindowRect32 Film, Time, Sheet;
};

// The frame placement that start-up primes the frame with (SaveWindowPositions refreshes it).
extern int32_t FramePlacementShow;
extern int32_t FramePlacementMinX, FramePlacementMinY, FramePlacementMaxX, FramePlacementMaxY;

// Steps 3 to 12 of recording the positions from plain values. Returns 0.
int RecordWindowPositions(const WindowLayoutFacts* facts);

// Corrections right after a position key was read (the key table calls them).
int CorrectPosMain(int found);
int CorrectPosLarge(int32_t* pos);    // "PosView", "PosFilm", "PosProg", "PosTime", "PosExp"
int CorrectPosSmall(int32_t* pos);    // "PosTool", "PosChron", "PosOp"
int CorrectPosFixedArea(int32_t* pos);  // "PosProfile", "PosTrend"
// A window's corner along one axis of the screen (or of the frame), held so that at least keep
// pixels of the window lie on it; while the screen is smaller than that, held at 0 or beyond.
int32_t OnScreenCorner(int32_t v, int32_t screen, int32_t keep);
enum { WINDOW_VISIBLE_WIDTH = 60, WINDOW_VISIBLE_HEIGHT = 40 };   // a corner that can still be taken

// The window's rectangle moved along one axis, the least distance that takes it clear of
// every obstacle while it stays inside the area (all in one coordinate space): a window the
// user opens under tool windows that stay over it goes beside them. When no place clears them
// all, the nearest that clears the first (the one that matters most); the rectangle as it is
// when it overlaps none, or when no place clears even the first.
WindowRect32 PlaceClearOf(const WindowRect32* window, const WindowRect32* obstacles, int32_t count,
                          const WindowRect32* area);

// The place nearest the window's own that lies wholly inside one of the areas and overlaps
// none of the obstacles (an operation panel beside the caddy and the views' captions, on the
// screen). Areas come in the order they are wanted, the screen last; where no place clears every
// obstacle, the nearest that clears the most of them counted from the first (the one that
// matters most). A window larger than the last area lies as far inside it as it can, its
// top-left corner inside.
WindowRect32 PlaceOnScreenClearOf(const WindowRect32* window, const WindowRect32* obstacles, int32_t count,
                                  const WindowRect32* areas, int32_t areaCount);

void WinPosReset(void);
