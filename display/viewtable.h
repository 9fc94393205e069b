// The view table and the global state of the views: one entry per view window, dense, in
// creation order, which view is active, and the flags of the view window procedure. Window
// and bitmap handles are the platform's own handle types, declared opaquely here so that
// the table's logic stays portable and one declaration serves both builds.
#pragma once
#include <cstdint>

#include "core/image.h"

struct ImageRecord;
struct HWND__;
struct HBITMAP__;
typedef HWND__* HostWindow;      // the platform's window handle (HWND)
typedef HBITMAP__* HostBitmap;   // the platform's bitmap handle (HBITMAP)

// Where the last render of a fitted view (maximised, full-screen or iconic) put its picture
// in its width x height window: columns X0..X1 spread over the window columns Left..Right
// and rows Y0..Y1 over Top..Bottom, the window around them showing what lies beyond, as the
// render's maps spread them; Widened the visible rectangle it left (X0, Y0, X1, Y1). Shown is
// 0 when the view's last render was not a fitted one.
struct ViewPlacement {
    int32_t Shown;
    int32_t Width, Height;
    int32_t X0, X1, Left, Right;
    int32_t Y0, Y1, Top, Bottom;
    int32_t Widened[4];
};

// The fields in their fixed order, each with the kind its value reads as (what the next
// render makes again is no value of its own).
#define VIEW_ENTRY_FIELDS(X, R) \
    X(R, RecordAddress, HostWindow, Window, )                                                        \
    X(R, RecordImageLink, ImageRecord*, Image, )   /* shown, never owned; null while set up or torn down */ \
    X(R, RecordRedraw, uint16_t, NeedsRender, )    /* next paint renders again */                    \
    X(R, RecordU16, uint16_t, Zoomed, )            /* 0 fitted, 1 zoomed in, 2 zoomed out */         \
    X(R, RecordRedraw, uint16_t, ViewRenderState, ) /* 0 idle, 1 rendering, 9 resized while rendering */ \
    X(R, RecordAddress, HostBitmap, Bitmap, )      /* screen copy of the last render, owned */       \
    X(R, RecordI32, int32_t, X0, )                 /* visible rectangle in image coordinates, */     \
    X(R, RecordI32, int32_t, Y0, )                 /* inclusive */                                   \
    X(R, RecordI32, int32_t, X1, )                                                                   \
    X(R, RecordI32, int32_t, Y1, )                                                                   \
    X(R, RecordU16, uint16_t, ViewKind, )          /* 0 image view, 1 alpha view */                  \
    X(R, RecordRedraw, ViewPlacement, Placed, )    /* where the last fitted render put the picture */
struct ViewEntry {
    VIEW_ENTRY_FIELDS(RECORD_MEMBER, ViewEntry)
};
extern const RecordFieldTable ViewEntryFields;

enum { VIEW_TABLE_START = 20 };   // capacity of the view table and the image list at start-up

struct ZoomRectangle {
    int32_t Left, Right, Top, Bottom;
};

// ---- The view table and the views' shared state ----
extern ViewEntry* ViewTable;          // "views"
extern int32_t ViewCount;
extern int32_t ViewCapacity;
extern HostWindow ActiveViewWindow;   // the view the user last activated, or none
extern int32_t ActiveViewIndex;       // its index; -1 when none
extern HostWindow FocusViewWindow;    // the view activated last; arrows, Home and Y act on it
extern uint16_t FullScreenRequest;    // set around one ViewOpenAnother: a full-screen view
extern int32_t FullScreenViewCount;
extern uint16_t AlphaViewRequest;     // one-shot: the next ViewOpenAnother opens an alpha view
extern int16_t ViewAlphaOnce;         // the shell's name for the same request; read with it
extern ImageRecord* AskSaveImage;     // the image the ask-save dialogs name
extern int16_t AskSaveResult;         // 1 save, 0 do not save, -1 cancel
extern int32_t KeepLoaded;            // "CATCHLASTLAYER": 1 keep the layered image
extern uint16_t RemoteCommandRunning; // a remote command runs: the exit questions ask nothing

// ---- State of the view window procedure ----
extern uint16_t ZoomTool;             // the next left drag in a view draws a zoom rectangle
extern int32_t ZoomLock;              // the zoom tool stays armed; the right button zooms out
extern int32_t ZoomDragging;          // a zoom rectangle is being dragged
extern int32_t ZoomMoveRect;          // right or middle button down: the rectangle moves
extern ZoomRectangle ZoomRect;        // the dragged rectangle, window coordinates
extern uint16_t OneToOneOnRelease;    // the next zoom release sizes the view 1:1
extern uint16_t ButtonModifiers;      // last left press: bit 0 Shift, bit 1 Ctrl
extern int32_t AreaViewIndex;         // the view the area tools work in
extern int32_t PerspectiveViewIndex;  // the view Perspective outlines its placement in, -1 none
extern HostWindow SizingWindow;       // the view being moved or sized by the user
extern int32_t SizeStartWidth;
extern int32_t SizeStartHeight;
extern int32_t FitWidthChanged;       // the dimension the user changed: fitting keeps it
extern int32_t FitHeightChanged;
extern int32_t FrameClientWidth;
extern int32_t FrameClientHeight;
extern int32_t ViewOperationBusy;     // an operation or selection runs on a view: mouse ignored

// Allocates both tables unless they exist. 0, or 1 when either cannot be had.
int ViewTablesAlloc(void);
void ViewTablesFree(void);
// Grows the full view table to 2 x capacity + 20 entries. 0, or 1 (nothing changes).
int ViewTableGrow(void);
// Appends an empty entry for the window, growing the table. Its index, or -1.
int32_t ViewTableAppend(HostWindow window);
// Removes the entry; later entries move down one place and the indices kept in the views'
// state are moved with them.
void ViewTableRemove(int32_t index);

// Index of the last entry whose Window is the window; -1 when none (and for no window).
int32_t ViewIndexFromWindow(HostWindow window);
// Index of the first view showing the image; 0 also when no view shows it.
int32_t ViewIndexOfImage(const ImageRecord* image);
// How many views show the image.
int32_t ViewCountOfImage(const ImageRecord* image);
// Index in ImageList of the active view's image, the entry an image choice starts on; 0 when
// no view is active or its image is not in the list.
int32_t ActiveViewImageIndex(void);
// The kept index after the entry at removed went: -1 when it was that one.
int32_t ViewIndexAfterRemoval(int32_t index, int32_t removed);

// Both tables forgotten (not freed) and every value above back to its start (tests).
void ViewTablesReset(void);
