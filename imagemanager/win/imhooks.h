// What the image manager's windows ask of the shell above them: the clipboard and the
// printer for the image and the names under the cursor. The shell fills the table at
// start-up; until then the defaults take nothing and print nothing.
#pragma once
#include <windows.h>

struct ImageRecord;

struct ImageManagerWinHookTable {
    // 0 when the clipboard took the image as a bitmap; non-zero when it did not.
    int (*CopyImageToClipboard)(ImageRecord* image);
    void (*CopyTextToClipboard)(const char* text);
    // Prints the image with the print dialogs owned by the window.
    void (*PrintImage)(ImageRecord* image, HWND owner);
};

extern ImageManagerWinHookTable ImageManagerWinHooks;

// Back to the defaults (tests, and before start-up).
void ImageManagerWinHooksReset(void);
