// The program's window handles, icons and the ids the frame gives its children: set at
// start-up by the shell, read by every window that needs an owner, an instance or an icon.
#pragma once
#include <windows.h>

#include <cstdint>

enum {
    FRAME_FIRST_CHILD_ID = 3060,   // first MDI child id; the window list starts here
    FRAME_WINDOW_MENU_POSITION = 9,
    TIMER_OP_BAR_REPEAT = 1111,
    TIMER_CAPTURE_DELAY = 1112,
    ICON_FRAME = 8011,
    ICON_SHEET = 8018,
    ICON_FILM = 8019,
    ICON_OP_PANEL = 8059,
    CURSOR_DRAG_OP = 8010
};

extern HWND FrameWindow;        // the main frame: owner of message boxes and modal dialogs
extern HINSTANCE AppInstance;   // classes, dialogs, cursors and strings load from it
extern HWND MdiClientWindow;    // the frame's MDI client
extern HWND ViewClientWindow;   // the MDI client that hosts the views; null until one needs it
extern HWND StatusWindow;       // the status bar, null while it does not exist
extern int32_t ToolShowCommand; // show command of the tool windows
extern int16_t ActiveModelessDialog;  // "Gradient Text" or "New Heightfield" is the active modeless dialog
extern HWND NewHeightfieldDialog;     // the modeless "New Heightfield" dialog while it exists
extern HICON FrameIcon;               // icon 8011 and the three that tool windows draw
extern HICON SheetIcon;
extern HICON FilmIcon;
extern HICON OpPanelIcon;

// The frame's state that the windows below it read and set.
extern int16_t LayoutReady;
extern int32_t DraggedOp;             // op id dragged out of the op bar; -1 opens the caddy only
extern int16_t MagnifierLatched;
extern int16_t ZoomInPending;
extern int16_t ZoomToOneToOne;        // the pending zoom-in goes to 1:1; the view reads and clears it
extern HWND ChronographWindow;


// When the frame is the active window and no window holds the keyboard (the one that held it
// closed), the frame takes it and hands it on to the active view or the MDI client. 1 when it
// did so.
int KeyboardBackToFrame(void);

// OpenClipboard, tried again for up to a second while another program (a clipboard manager
// taking in what was just set, say) holds it open for a moment.
BOOL OpenClipboardWaiting(HWND owner);
