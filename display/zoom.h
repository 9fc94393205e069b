// Zooming, scrolling and sizing views: the zoom history of all views in one stack, zooming
// into a dragged or clicked rectangle and out again, the scroll bars of a zoomed view, the
// fixed view sizes 1:4 to 3:1 and fitting a frame to its image's aspect. The arithmetic is
// kept in functions on plain values; windows are reached through ViewHost.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

struct ImageRecord;

struct ZoomEntry {
    HostWindow Window;
    int32_t X0, Y0, X1, Y1;   // the visible rectangle after that step
    uint16_t Kind;            // 1 zoom in, 2 zoom out
};

enum {
    ZOOM_STACK_START = 500,   // entries at the first push; grows to 2 x capacity + 500
    ZOOM_OUT_PERCENT = 50,    // a zoom-out step widens by a quarter of the client on each side
    NEW_VIEW_REDUCTIONS = 9,  // a new view tries 1/1 .. 1/9 of its image's size
    ZOOM_IN = 1,
    ZOOM_OUT = 2
};

// Scroll messages and codes, as the platform numbers them.
enum {
    VIEW_HSCROLL = 0x0114,
    VIEW_VSCROLL = 0x0115,
    SCROLL_LINE_UP = 0,
    SCROLL_LINE_DOWN = 1,
    SCROLL_PAGE_UP = 2,
    SCROLL_PAGE_DOWN = 3,
    SCROLL_THUMB_POSITION = 4,
    SCROLL_THUMB_TRACK = 5,
    SCROLL_TOP = 6,
    SCROLL_BOTTOM = 7,
    SCROLL_END = 8
};

extern ZoomEntry* ZoomStack;   // "zlev"
extern int32_t ZoomCount;
extern int32_t ZoomCapacity;

// 0; 1 when the stack cannot be allocated or grown (nothing is stored).
int ZoomStackPush(HostWindow window, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t kind);
// Index of the window's newest entry, or -1.
int32_t ZoomStackFindLast(HostWindow window);
// Removes all entries of the window. 0.
int ZoomStackDropWindow(HostWindow window);

int ViewZoomInToRect(HostWindow window, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int ViewZoomOutToRect(HostWindow window, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void ViewZoomOut(HostWindow window);
int ViewZoomOff(HostWindow window);
int ViewZoomByFactor(HostWindow window, float factor);
int ViewZoomIn10(HostWindow window);
int ViewZoomIn20(HostWindow window);
// message VIEW_HSCROLL or VIEW_VSCROLL, code SCROLL_*, the thumb position 0..1000.
int ViewScroll(HostWindow window, int32_t message, int32_t code, int32_t position);
int ViewSize1to4(HostWindow window);
int ViewSize1to3(HostWindow window);
int ViewSize1to2(HostWindow window);
int ViewSize1to1(HostWindow window);
int ViewSize2to1(HostWindow window);
int ViewSize3to1(HostWindow window);
// Part of the zoom's interface, kept for its callers; the program itself does not call it.
int ViewSizeByFactor(HostWindow window, double factor);
void ViewFitWindowToImage(HostWindow window);
// A new view's first size: factor (1 for 1:1) of what it shows, unless its frame would then
// not fit the MDI client area; it then takes the first of factor / 2 .. factor / 9 that fits,
// or failing those the factor at which it just fits, and moves inside the area. 0.
int ViewSizeNewToFit(HostWindow window, double factor);

// ---- The arithmetic, on plain values ----
// Maps the window rectangle r (x0, y0, x1, y1) of a client (0, 0, right, bottom) into the
// image: into the visible rectangle v (X0, Y0, X1, Y1) of a zoomed view, else into the whole
// image of width x height. Results in out (X0, Y0, X1, Y1): a zoomed view shows the columns
// X0 to X1 - 1 and the rows Y0 to Y1 - 1.
void ZoomMapWindowRect(int zoomed, const int32_t v[4], int32_t width, int32_t height, int32_t right, int32_t bottom,
                       const int32_t r[4], int32_t out[4]);
// The scroll-bar position 0..1000 of the visible span v0..v1 of a side of the given size.
int32_t ZoomScrollPosition(int32_t v0, int32_t v1, int32_t size);
// Moves the visible span v0..v1 of one side of the image for a scroll code. 1 when moved.
int ScrollSpan(int32_t code, int32_t position, int32_t size, int32_t* v0, int32_t* v1);
// The client size that keeps the shown vw x vh in the image's pixel aspect (xr, yr), keeping
// the width when widthChanged, else the height; both set: the one that fits in ch decides.
void ViewFitClientSize(int32_t cw, int32_t ch, int32_t vw, int32_t vh, int32_t xr, int32_t yr, int32_t* widthChanged,
                       int32_t* heightChanged, int32_t* newWidth, int32_t* newHeight);

// At shut-down: the stack's block goes.
void ZoomStackFree(void);
// Forgets the stack without freeing it (tests).
void ZoomStackReset(void);
