// The frame's entries for the windows below the shell, and the quiet ones they start with.
#include "services/win/framehooks.h"

#include <cstring>

// Fills the hook table with entries that ignore most or all of their arguments and return fixed
// values, so callers need no null check. A static object does this as the program loads, and
// FrameHooksReset can do it again, replacing whatever was installed.
static int NoKey(int, int32_t, HWND) { return 0; }
static int NoSysKey(UINT, int32_t, HWND) { return 0; }
static int Nothing(void) { return 0; }
static void NoText(const char*) {}
static int NotCopied(ImageRecord*) { return 1; }
static void NoPrint(ImageRecord*, HWND) {}
static void NoOp(void) {}
static void NoPixel(int32_t, int32_t, ImageRecord*) {}
static void NoControlHelp(HWND, int32_t, int32_t) {}
static int32_t NoSize(const char*) { return 0; }
static int NoMove(int32_t, int32_t) { return 0; }
static void NoSelect(int32_t, int32_t) {}
static int NoButton(HWND, int32_t) { return 0; }
static void NoFolder(HWND, const char* current, char* out, const char*)
{
    // Strings that share a buffer must not go through strcpy, hence the pointer test. The copy has
    // no bound, so out must have room for all of current.
    if (out && current && out != current) strcpy(out, current);
}

FrameHookTable FrameHooks;

void FrameHooksReset(void)
{
    // The table itself starts zeroed, so a member added to FrameHookTable stays null unless it
    // gets a line here.
    FrameHooks.KeystrokeDispatch = NoKey;
    FrameHooks.SysKeyDispatch = NoSysKey;
    FrameHooks.ClosePanelBeforeDialog = Nothing;
    FrameHooks.ForgetPressAfterDialog = NoOp;
    FrameHooks.SaveWindowPositions = Nothing;
    FrameHooks.StatusShowText = NoText;
    FrameHooks.StatusShowCurrentOp = NoOp;
    FrameHooks.StatusShowPixel = NoPixel;
    FrameHooks.StatusShowControlHelp = NoControlHelp;
    FrameHooks.StatusTextWidth = NoSize;
    FrameHooks.StatusTextHeight = NoSize;
    FrameHooks.MenuMoveCheck = NoMove;
    FrameHooks.MenuCheckPixelTransferMode = Nothing;
    FrameHooks.MenuCheckMaskWithAlpha = Nothing;
    FrameHooks.OpBarSelectOp = NoSelect;
    FrameHooks.ToolbarButtonCommand = NoButton;
    FrameHooks.BrowseForFolder = NoFolder;
    FrameHooks.CopyText = NoText;
    FrameHooks.CopyImage = NotCopied;
    FrameHooks.PrintImage = NoPrint;
}

// The table is usable before start-up fills it.
static struct FrameHooksInit {
    // Constructor order across source files is not fixed, so another file's static constructor
    // cannot count on the table.
    FrameHooksInit() { FrameHooksReset(); }
} frameHooksInit;
