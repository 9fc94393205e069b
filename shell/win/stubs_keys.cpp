// Stand-ins for the shell's later parts that the keys and views call: the op bar's first
// operation, Create Brush, the text clipboard and the "Save Changes" question before a
// project is saved. With no template that question cannot open, which counts as Cancel.
#include <windows.h>

#include "display/win/viewwin.h"
#include "shell/win/keyneighbours.h"


int CreateBrushImage(void) { return 1; }
void CopyTextToClipboard(const char*) {}
INT_PTR CALLBACK AskSaveChangesDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
