// Storage of the shell's program-wide window handles.
#include "shell/win/shellwin.h"

HWND FrameWindow;
HINSTANCE AppInstance;
HWND MdiClientWindow;
HWND StatusWindow;
