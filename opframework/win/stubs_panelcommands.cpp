// Stand-in for the panel's built-in command tables until the operations' panel commands land:
// a command changes nothing here, and the edit-focus step that follows still commits typed
// values.
#include "opframework/win/oppanel.h"

void PanelCommand(HWND, WPARAM, LPARAM) {}
