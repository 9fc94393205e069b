// Storage of the shell's program-wide window handles and icons.
#include "shell/win/shellwin.h"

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
int32_t HeightfieldCounter;
