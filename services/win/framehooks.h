// What the windows below the shell ask of the frame: the keys they pass on, the status bar's
// texts, the op bar and the menu checks, the panel closed before a modal dialog and the view's
// press forgotten after one, the window positions to record, the frame's folder browser,
// text and images put on the clipboard and images printed. The shell fills the table at
// start-up (FrameHooksInstall); until then the entries do nothing and answer 0, but CopyImage
// answers 1 (nothing copied, so a cut keeps the file).
#pragma once
#include <windows.h>

#include <cstdint>

struct ImageRecord;

struct FrameHookTable {
    int (*KeystrokeDispatch)(int up, int32_t key, HWND window);
    // WM_SYSKEYDOWN and WM_SYSCHAR: 1 when a key row that asks for Alt took the key (the window
    // answers 0); 0 leaves the message to the default processing and so to the menus.
    int (*SysKeyDispatch)(UINT message, int32_t key, HWND window);
    int (*ClosePanelBeforeDialog)(void);
    // A modal dialog closed: a press the views were tracking ended in the dialog, so it is
    // forgotten.
    void (*ForgetPressAfterDialog)(void);
    // Records the frame's and the tool windows' rectangles in the position settings; 0.
    int (*SaveWindowPositions)(void);
    void (*StatusShowText)(const char* text);
    void (*StatusShowCurrentOp)(void);
    void (*StatusShowPixel)(int32_t x, int32_t y, ImageRecord* image);
    void (*StatusShowControlHelp)(HWND window, int32_t x, int32_t y);
    int32_t (*StatusTextWidth)(const char* text);
    int32_t (*StatusTextHeight)(const char* text);
    int (*MenuMoveCheck)(int32_t oldId, int32_t newId);
    int (*MenuCheckPixelTransferMode)(void);
    int (*MenuCheckMaskWithAlpha)(void);
    void (*OpBarSelectOp)(int32_t oldOpId, int32_t newOpId);
    int (*ToolbarButtonCommand)(HWND window, int32_t id);
    // A chosen folder's full path, else the current folder, in out (QV_MAX_PATH bytes).
    void (*BrowseForFolder)(HWND owner, const char* current, char* out, const char* title);
    // Plain text onto the clipboard, owned by the frame (a panel's "Copy", a view's size and
    // name items, the image manager's name and path).
    void (*CopyText)(const char* text);
    // The image onto the clipboard as a bitmap: 0 when the clipboard took it, non-zero when not.
    int (*CopyImage)(ImageRecord* image);
    // Prints the image with the print dialogs owned by the window.
    void (*PrintImage)(ImageRecord* image, HWND owner);
};

extern FrameHookTable FrameHooks;

// Back to the entries that do nothing (tests, and before start-up).
void FrameHooksReset(void);
