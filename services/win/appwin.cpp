// Storage of the program-wide window handles and icons.
#include "services/win/appwin.h"

// Storage shared by the windows as plain globals, zero until assigned, with two helpers: one
// returns lost keyboard focus to the frame, one retries a busy clipboard.
HWND FrameWindow;
HINSTANCE AppInstance;
HWND MdiClientWindow;
HWND ViewClientWindow;
HWND StatusWindow;
int32_t ToolShowCommand;
int16_t ActiveModelessDialog;
HWND NewHeightfieldDialog;
HICON FrameIcon;
HICON SheetIcon;
HICON FilmIcon;
HICON OpPanelIcon;
int16_t LayoutReady;
int32_t DraggedOp;
int16_t MagnifierLatched;
int16_t ZoomInPending;
int16_t ZoomToOneToOne;
HWND ChronographWindow;

int KeyboardBackToFrame(void)
{
    if (!FrameWindow || !IsWindow(FrameWindow) || GetFocus() || GetActiveWindow() != FrameWindow) return 0;
    if (IsIconic(FrameWindow) || !IsWindowEnabled(FrameWindow)) return 0;
    SetFocus(FrameWindow);
    // Handling WM_SETFOCUS may already have passed the focus on, so any window holding it counts
    // as success.
    return GetFocus() != nullptr;
}

BOOL OpenClipboardWaiting(HWND owner)
{
    for (int tries = 0; tries < 40; tries++) {
        if (OpenClipboard(owner)) return TRUE;
        Sleep(25);
    }
    return FALSE;
}
