// The frame's entries in the frame hook table of the windows below it: keys, the status bar,
// menu checks, the op bar and tool strip, the area tracker a modal dialog releases, the folder
// browser, the clipboard and printing.
#include <windows.h>

#include "areas/tracker.h"
#include "services/win/framehooks.h"
#include "shell/win/clipboard.h"
#include "shell/win/printing.h"
#include "shell/win/shellwin.h"
#include "shell/win/winsettings.h"

// The dialog took the release of the press that opened it.
static void ForgetTrackPress(void)
{
    TrackButtonDown = 0;
}

void FrameHooksInstall(void)
{
    FrameHooks.KeystrokeDispatch = KeystrokeDispatch;
    FrameHooks.SysKeyDispatch = SysKeyDispatch;
    FrameHooks.ClosePanelBeforeDialog = ClosePanelBeforeDialog;
    FrameHooks.ForgetPressAfterDialog = ForgetTrackPress;
    FrameHooks.SaveWindowPositions = SaveWindowPositions;
    FrameHooks.StatusShowText = StatusShowText;
    FrameHooks.StatusShowCurrentOp = StatusShowCurrentOp;
    FrameHooks.StatusShowPixel = StatusShowPixel;
    FrameHooks.StatusShowControlHelp = StatusShowControlHelp;
    FrameHooks.StatusTextWidth = StatusTextWidth;
    FrameHooks.StatusTextHeight = StatusTextHeight;
    FrameHooks.MenuMoveCheck = MenuMoveCheck;
    FrameHooks.MenuCheckPixelTransferMode = MenuCheckPixelTransferMode;
    FrameHooks.MenuCheckMaskWithAlpha = MenuCheckMaskWithAlpha;
    FrameHooks.OpBarSelectOp = OpBarSelectOp;
    FrameHooks.ToolbarButtonCommand = ToolbarButtonCommand;
    FrameHooks.BrowseForFolder = BrowseForFolder;
    FrameHooks.CopyText = CopyTextToClipboard;
    FrameHooks.CopyImage = CopyImageToClipboard;
    FrameHooks.PrintImage = PrintImage;
}
