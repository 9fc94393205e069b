// The shell's entries in the Area Tools window's hook table: the time line and the exposure
// sheet, where its buttons are dropped.
#include <windows.h>

#include "animation/animwindows.h"
#include "animation/win/animwin.h"
#include "areas/win/areawinhooks.h"
#include "shell/win/shellwin.h"

static HWND TimeLine(void) { return (HWND)TimeLineWindow; }
static HWND Sheet(void) { return (HWND)SheetWindow; }

void AreaWinHooksInstall(void)
{
    AreaWinHooks.TimeLineWindow = TimeLine;
    AreaWinHooks.SheetWindow = Sheet;
    AreaWinHooks.TimeLineDrop = TimeLineDropItem;
    AreaWinHooks.SheetDrop = SheetDropItem;
}
