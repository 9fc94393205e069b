// Program-wide windows and handles of the shell.
#pragma once
#include <windows.h>

extern HWND FrameWindow;       // the main frame: owner of message boxes and modal dialogs
extern HINSTANCE AppInstance;  // classes, dialogs, cursors and strings load from it
extern HWND MdiClientWindow;   // the frame's MDI client
extern HWND StatusWindow;      // the status bar, null while it does not exist
