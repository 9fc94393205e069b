// Puts every piece of program state that a start-up fills back to before start-up, so a Wine
// test can start the program in its own process as often as it likes. The memory manager's
// reset takes the blocks with it, so the buffers that point into them are forgotten too.
#pragma once
#include "core/host.h"
#include "core/win/msgdlg.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "core/transfer.h"
#include "display/depthconv.h"
#include "display/outline.h"
#include "display/quantise.h"
#include "display/render.h"
#include "display/undo.h"
#include "display/viewtable.h"
#include "display/zoom.h"
#include "imagemanager/imstate.h"
#include "shell/globaltables.h"
#include "shell/inifile.h"
#include "shell/progress.h"
#include "shell/recent.h"
#include "shell/settings.h"
#include "shell/settingsfile.h"
#include "shell/shellstate.h"
#include "shell/winpos.h"
#include "shell/win/shellwin.h"
#include "shell/win/winsettings.h"
#include "tests/win/threaddialog.h"

inline void ResetProgramForStart(void)
{
    MemResetForTests();
    LabelResetForTests();
    ShellStateReset();
    ProgressReset();
    SettingsReset();
    SettingsFileReset();
    RecentReset();
    IniFileReset();
    WinPosReset();
    GlobalTablesReset();
    FrameStateReset();
    TransferReset();
    ViewTablesReset();
    ZoomStackReset();
    UndoReset();
    OutlineReset();
    DitherRowsReset();
    QuantReset();
    RenderReset();
    ImageManagerReset();
    WinHostInstall();
    SettingsUsePlatform();
}

// A fresh settings file shows the tip of the day while start-up runs, in a modal dialog; the
// start closes it as a user would, and counts how often it came up.
inline int& StartupTipsSeen(void)
{
    static int seen;
    return seen;
}

inline void CALLBACK CloseStartupTip(HWND, UINT, UINT_PTR, DWORD)
{
    HWND tip = FindThreadDialog("Tip of The Day");
    if (!tip || !IsWindowEnabled(tip)) return;
    StartupTipsSeen()++;
    PostMessageA(tip, WM_COMMAND, IDCANCEL, 0);
}

// The splash a start shows is clicked away as soon as start-up is done, so that it hides
// nothing a test looks at; the start counts it.
inline int& StartupSplashesSeen(void)
{
    static int seen;
    return seen;
}

inline int StartProgramInstance(HINSTANCE instance, int showCommand)
{
    UINT_PTR closer = SetTimer(nullptr, 0, 30, CloseStartupTip);
    int rc = InitInstance(instance, showCommand);
    KillTimer(nullptr, closer);
    if (SplashWindow && IsWindow(SplashWindow)) {
        StartupSplashesSeen()++;
        SendMessageA(SplashWindow, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    }
    return rc;
}
