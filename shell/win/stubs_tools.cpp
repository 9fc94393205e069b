// Stand-ins for screen capture, printing and the two DDE links until they land: nothing is
// captured or printed, and remote commands are not run yet.
#include <windows.h>

#include "shell/win/neighbours.h"

LRESULT CALLBACK DdeServerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

int RunRemoteCommand(const char*) { return 0; }
void DdeServerInitiate(HWND, LPARAM) {}
int DdeClientForget(void) { return 0; }
int CaptureCommand(void) { return 0; }
int CaptureScreen(void) { return 0; }
HDC DefaultPrinterDC(void) { return nullptr; }
void PrintImage(ImageRecord*, HWND) {}
int PrintImageHalfPage(ImageRecord*) { return 1; }
void PrintSetupDialog(void) {}
