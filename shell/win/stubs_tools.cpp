// Stand-ins for printing and the link to the warping program until they land: nothing is
// printed and nothing is sent.
#include <windows.h>

#include "shell/win/neighbours.h"

int DdeClientForget(void) { return 0; }
HDC DefaultPrinterDC(void) { return nullptr; }
void PrintImage(ImageRecord*, HWND) {}
int PrintImageHalfPage(ImageRecord*) { return 1; }
void PrintSetupDialog(void) {}
