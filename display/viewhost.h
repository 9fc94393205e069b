// What the portable view code asks of the window system: view windows and their frames,
// scroll bars, titles and the modal questions. The Win32 side fills ViewHost with the real
// windows (ViewHostInstall, display/win); tests fill it with fakes. ViewHostReset installs
// quiet defaults: no window can be made, every other request does nothing.
#pragma once
#include <cstdint>

#include "display/viewtable.h"

struct ViewPlace {
    int32_t X, Y, Width, Height;
};

// Bits of ViewHost.WindowState.
enum ViewWindowState { VIEWWIN_ICONIC = 1, VIEWWIN_MAXIMISED = 2, VIEWWIN_MDI_CHILD = 4 };

// The system metrics a new view is placed with.
struct ViewFrameMetrics {
    int32_t BorderWidth;    // sizing-frame width and height
    int32_t BorderHeight;
    int32_t Caption;        // caption height
    int32_t ScreenWidth;
    int32_t ScreenHeight;
    int32_t ScrollWidth;    // a vertical scroll bar's width and a horizontal one's height
    int32_t ScrollHeight;
};

// The modal questions the closing code asks; each answers through AskSaveResult or KeepLoaded.
enum ViewDialog {
    VIEWDLG_ASK_SAVE = 0,         // "AskSave": closing the last view of a changed image
    VIEWDLG_ASK_SAVE_PROJECT,     // "AskSaveit": before a project is saved
    VIEWDLG_CATCH_LAST_LAYER      // "CATCHLASTLAYER": before a layered image is destroyed
};

// Scroll bars, as the platform numbers them.
enum ViewScrollBar { VIEWSB_HORZ = 0, VIEWSB_VERT = 1, VIEWSB_BOTH = 3 };

struct ViewHostCallbacks {
    // The MDI client that hosts views (made when missing) and its client size; 1 when none.
    int (*ClientArea)(int32_t* width, int32_t* height);
    void (*FrameMetrics)(ViewFrameMetrics* out);
    // Records the window positions (and refreshes the frame metrics and "PosView").
    void (*SavePositions)(void);
    // A new view window: an MDI child titled "View", or a full-screen popup. Null on failure.
    HostWindow (*CreateView)(const ViewPlace* place, int fullScreen);
    // Accepts dropped files, shows, raises and updates a new view; an MDI view's system menu
    // gets the view's items, named after the image when there is one.
    void (*ShowNewView)(HostWindow window, int mdiChild, const ImageRecord* image);
    void (*DestroyView)(HostWindow window, int mdiChild);
    uint32_t (*WindowState)(HostWindow window);                 // ViewWindowState bits
    int (*ClientSize)(HostWindow window, int32_t* width, int32_t* height);   // 0 ok
    // Outer rectangle relative to the parent's client area (the screen for a popup). 0 ok.
    int (*WindowRect)(HostWindow window, ViewPlace* place);
    void (*Resize)(HostWindow window, int32_t width, int32_t height);
    void (*Place)(HostWindow window, const ViewPlace* place);
    int (*SetTitle)(HostWindow window, const char* title);     // 1 when there is no window
    void (*SetNameItem)(HostWindow window, const char* name);  // system-menu item 506
    void (*Invalidate)(HostWindow window, int erase);
    void (*Update)(HostWindow window);
    void (*BringToTop)(HostWindow window);
    void (*ShowScrollBar)(HostWindow window, int bar, int show);
    void (*SetScroll)(HostWindow window, int bar, int32_t maximum, int32_t position);
    void (*DeleteBitmap)(HostBitmap bitmap);
    // Runs a ViewDialog modally; -1 when it could not be shown.
    int (*RunDialog)(int dialog);
    // Refills the operation panel when the current operation uses a source or brush image.
    void (*RefreshOpPanel)(void);
    // The window's outer size minus its client size, its scroll bars left out. 0 ok.
    int (*FrameExtra)(HostWindow window, int32_t* width, int32_t* height);
};

extern ViewHostCallbacks ViewHost;

void ViewHostReset(void);
