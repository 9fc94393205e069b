// Stand-ins for screen capture, printing and the two DDE links until they land: nothing is
// captured or printed, and remote commands are not run yet.
#include <windows.h>

#include "shell/win/neighbours.h"

int DdeClientForget(void) { return 0; }
int CaptureCommand(void) { return 0; }
int CaptureScreen(void) { return 0; }
HDC DefaultPrinterDC(void) { return nullptr; }
void PrintImage(ImageRecord*, HWND) {}
int PrintImageHalfPage(ImageRecord*) { return 1; }
void PrintSetupDialog(void) {}
