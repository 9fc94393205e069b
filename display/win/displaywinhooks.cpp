// Default entries of the view windows' hook table: without the subsystems above the display
// the menu items do nothing, no one hears of the operation's images, no panel moves and the
// area tools take no mouse message.
#include "display/win/displaywinhooks.h"

DisplayWinHookTable DisplayWinHooks;

static void NoMenuItem(HostWindow, int32_t) {}
static void NoInputChange(int32_t) {}
static void NoPanelMove(void) {}
static void NoOverlay(HWND, int32_t) {}
static void NoPress(void) {}

static int NoMouse(HWND, UINT, LPARAM)
{
    return 0;
}

void DisplayWinHooksReset(void)
{
    DisplayWinHooks.RunViewMenuItem = NoMenuItem;
    DisplayWinHooks.OpInputsChanged = NoInputChange;
    DisplayWinHooks.OpPanelStepAside = NoPanelMove;
    DisplayWinHooks.RedrawOverlay = NoOverlay;
    DisplayWinHooks.AreaPressBegins = NoPress;
    DisplayWinHooks.AreaMouse = NoMouse;
}

// The table is usable before start-up fills it.
static struct DisplayWinHooksInit {
    DisplayWinHooksInit() { DisplayWinHooksReset(); }
} displayWinHooksInit;
