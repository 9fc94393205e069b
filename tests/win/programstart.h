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
