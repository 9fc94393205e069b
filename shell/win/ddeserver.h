// The DDE server "LumQv" in the window-message protocol: a hidden "ServerDDEWndClass" child
// of the frame answers initiates, requests for image rows, pokes and executes.
#pragma once
#include <windows.h>

#include <cstdint>

extern HWND DdeServerWindow;     // the hidden server window, from the first initiate on
extern int32_t DdeRequestRow;    // the next row a request returns; 0 at each initiate

// Back to no server window and row 0 (tests).
void DdeServerReset(void);

LRESULT CALLBACK DdeServerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs one command text (a client's or a '/' word of the command line): 0 done; REMOTE_BUSY
// refused while work, a load or another command is under way; REMOTE_FAILED the command
// could not do its work (said in the log too). A client's command shows nothing: what it would
// show goes to the log, so its client is answered at once.
enum { REMOTE_BUSY = 1, REMOTE_FAILED = 2 };
int RunRemoteCommand(const char* text);
void DdeServerInitiate(HWND client, LPARAM parameter);
