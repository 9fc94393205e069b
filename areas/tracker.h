// Tracking an area shape with the mouse in a view: one entry point that every mouse event of
// a view reaches, a state machine over (state, event, position, keys) per tool, the hold
// constraints, the Bezier sampling and handle rules, and the Font tool's frame drags. It
// draws and captures only through TrackerHost, which the Win32 side fills.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

struct ImageRecord;

// The events a view passes (AreaToolEvent).
enum AreaToolEvent {
    AREA_MOUSE_MOVE = 0,
    AREA_LEFT_DOWN = 1,
    AREA_LEFT_UP = 2,
    AREA_OTHER_DOWN = 3,   // right or middle press
    AREA_OTHER_UP = 4,
    AREA_REDRAW = 5
};

enum {
    BEZIER_STEP = 4,               // Bezier samples t = 0, 4, .. 512 in 1/512
    BEZIER_SAMPLES = 129,
    FONT_GRAB_DISTANCE = 10,
    CLICK_SLOP = 2,                // a release this near its press, in both axes, is a click
    FONT_FRAME_POINTS = 6
};

// How the box drawer is chosen.
enum TrackBoxKind { TRACK_BOX_RECT = 0, TRACK_BOX_ISHAPE, TRACK_BOX_ROUNDRECT, TRACK_BOX_ELLIPSE };

// What the tracker asks of the window system. Null entries do nothing (native tests record
// through them).
struct TrackerHostCallbacks {
    void (*Capture)(HostWindow window);
    void (*Release)(void);
    void (*DrawBox)(HostWindow window, int32_t kind, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void (*DrawPolygon)(HostWindow window, int32_t style);
    void (*DrawCurve)(HostWindow window, int32_t style);
    void (*DrawBezier)(HostWindow window);
    // Drawn twice with the same points the line is gone again.
    void (*DrawXorLine)(HostWindow window, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // One more segment of a freehand outline, kept until the outline is erased.
    void (*DrawSegment)(HostWindow window, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void (*ViewPaint)(HostWindow window);
    void (*StatusPixel)(int32_t x, int32_t y, ImageRecord* image);
    // Runs the numeric rectangle dialog modally; the tracker reads NumRectAccepted after it.
    void (*NumRectDialog)(void);
    void (*DrawFontFrame)(HostWindow window);
};
extern TrackerHostCallbacks TrackerHost;
#if defined(_WIN32)
// Fills the host with the window system's drawing and capture (areas/win/trackhost.cpp); the
// tracker does so before start-up.
void TrackerHostInstallWin(TrackerHostCallbacks* host);
#endif

// ---- Tracking state (window coordinates) ----
extern int32_t &RubberX0, &RubberY0;       // anchor of the rubber band (SelectionState's)
extern int32_t &RubberX1, &RubberY1;       // its moving point
extern int32_t ShapeCentreX, ShapeCentreY; // box centre; the first point of point shapes
extern int32_t ShapeBoxX0, ShapeBoxY0;     // the finished box
extern int32_t ShapeBoxX1, ShapeBoxY1;
extern int32_t DragLastX, DragLastY;       // previous step of a whole-shape move
extern int32_t ShapeMoving;                // the right button moves the whole shape
extern int16_t TrackButtonDown;            // a left press began tracking and has not ended
extern int32_t ClickArmed;                 // a single-click tool saw the press of this click
extern int16_t ShapeIdle;                  // 1: no shape under construction, no edit open
extern HostWindow ShapeView;               // the view an edit is open in
extern int32_t AreaEditOn;                 // Edit Area
extern int16_t PolyArcBending;             // Poly-arc: 1 line step, 0 bending; Bezier: closing clicks
extern int16_t PolyArcClosing;             // Poly-arc bends its closing segment
extern int32_t NumRectAccepted;            // the numeric rectangle dialog ended with OK
extern HostWindow NumRectView;             // the view it edits
extern int32_t NumRectViewIndex;
extern int32_t NumRectDialogOpen;
extern int32_t NumRectWindowBox[4];        // its rectangle in that view's window
extern int16_t AreaAutoClose;              // close open shapes
extern int32_t LastDrawToolMode;           // the last tool other than Redo
extern int32_t PressHeld;                  // a dragging tool's press waits for the drag
extern int32_t PressHeldX, PressHeldY;     // where it was

// Hold constraints (the Area Tools' buttons and the aspect dialog).
extern int32_t AreaHoldMode;               // 0 none, 1 square, 2 to aspect, 3 to source
extern int32_t AspectKind;                 // 0 1:1, 1 custom, 2 from an image
extern int32_t AspectWidth, AspectHeight;  // custom terms, each at least 1

// The Font tool's frame: P0 origin, P1 baseline end, P2 top, P3 opposite corner, P4 shear,
// P5 rotation handle; x then y.
extern int32_t FontFrame[FONT_FRAME_POINTS][2];
extern int32_t FontFrameGrab;              // 0 none, 1..6 the point dragged
extern int32_t AreaTextRefWidth;           // the image size the text origin was set for
extern int32_t AreaTextRefHeight;
// The text being typed into a view: the keystroke dispatcher feeds TypedText while it lasts.
extern int16_t TextEntryActive;            // keys type into TypedText
extern HostWindow FontView;                // the view typed into
extern int32_t FontViewIndex;              // its index when the entry started

// Start-up state; host entries to nothing (tests).
void TrackerReset(void);
void TrackerHostReset(void);

// A left press of a dragging tool (the box tools, Freehand) is held until the mouse moves
// more than CLICK_SLOP pixels from it: a release before that is a click, which draws no area.
void TrackAreaShape(HostWindow window, int32_t viewIndex, int32_t event, intptr_t position);
// What a press that starts a shape does first: the Shift/Ctrl combine code and, unless it
// combines or edits, the previous shape's points and outline forgotten.
void ShapePressBegins(HostWindow window);
void DrawSelectionOutline(HostWindow window, int32_t viewIndex, int32_t toolMode);
// A run of an operation ends any half-drawn shape or open Edit Area edit.
void TrackerAbandonShape(void);
// The tracked rectangle's outline is no longer shown (a run repaints the view).
void AreaRectOutlineForget(void);

// ---- The arithmetic, for the tools and the tests ----
// Two half-extents forced to the Hold square ratio.
void ApplyAspectConstraint(int32_t* dx, int32_t* dy);
// One of two extents raised to the proportion of the view's (or the source) image.
void FitToImageProportion(int32_t* w, int32_t* h, int32_t viewIndex);
// The curve of control points into the point list (Bezier sampling).
void BezierToWindowPoints(void);
void BezierToImagePoints(void);
// Control point i of the window curve list moved to (x, y) with its partners; rule 0 mirrors
// the opposite handle, rule 1 keeps its length.
void MoveBezierPoint(int32_t i, int32_t rule, int32_t x, int32_t y);
// Whether the shape is closed when it ends: AutoFill (not for Stroke) or AutoClose.
int ClosingApplies(void);
// The frame of a Font drag of grab 1..6 to (x, y) from the saved frame.
void FontFrameDrag(int32_t grab, int32_t x, int32_t y, const int32_t saved[FONT_FRAME_POINTS][2]);
// The frame from the text parameters at window origin (x, y) for a text of the given size.
void FontFrameFromText(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenWidth);

extern int32_t AreaShapePresent;
extern int32_t PrevShapeShown;
extern int32_t AreaRedrawSuppressed;
extern int32_t AreaRectOutlineShown;  // the rectangle outline that tracking keeps on screen
extern HostWindow AreaRectOutlineWindow;
extern int32_t AreaRectOutlineBox[4]; // left, top, right, bottom
extern int32_t AreaTextOutlineShown;  // the text outline and where it stands
extern HostWindow AreaTextOutlineWindow;
extern int32_t AreaTextOutlineX;
extern int32_t AreaTextOutlineY;
