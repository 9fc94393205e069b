// Stand-ins for the area dialogs the shell opens until the colour selection lands: the font
// of the text tool is not chosen yet.
#include <windows.h>

#include "shell/win/neighbours.h"

void ChooseAreaFont(void) {}
INT_PTR CALLBACK RoundnessDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK TransparencyDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
