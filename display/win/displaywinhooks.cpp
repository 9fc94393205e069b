// Default entries of the view windows' hook table: without the subsystems above the display
// the menu items do nothing, no panel is open and the area tools take no mouse message.
#include "display/win/displaywinhooks.h"

DisplayWinHookTable DisplayWinHooks;

static void NoWindowCommand(HostWindow) {}

static void NoFilm(ImageRecord*) {}

static int Nothing(void)
{
    return 0;
}

static void NoPanelMove(void) {}
static void NoOverlay(HWND, int32_t) {}
static void NoPress(void) {}

static int NoMouse(HWND, UINT, LPARAM)
{
    return 0;
}

void DisplayWinHooksReset(void)
{
    DisplayWinHooks.OpenLayerDialog = NoWindowCommand;
    DisplayWinHooks.RunLevels = NoWindowCommand;
    DisplayWinHooks.RunWindowing = NoWindowCommand;
    DisplayWinHooks.RunContrastBrightness = NoWindowCommand;
    DisplayWinHooks.InsertToFilmstrip = NoFilm;
    DisplayWinHooks.OpPanelShown = Nothing;
    DisplayWinHooks.FillOpPanel = Nothing;
    DisplayWinHooks.OpPanelStepAside = NoPanelMove;
    DisplayWinHooks.RedrawOverlay = NoOverlay;
    DisplayWinHooks.AreaPressBegins = NoPress;
    DisplayWinHooks.AreaMouse = NoMouse;
}

// The table is usable before start-up fills it.
static struct DisplayWinHooksInit {
    DisplayWinHooksInit() { DisplayWinHooksReset(); }
} displayWinHooksInit;
