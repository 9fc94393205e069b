// The Script operation's panel: the script's file name and folder, typed or chosen with
// Browse, and the Quick Edit editor on the script (Edit) or on a new one (New).
#include <windows.h>

#include <cstdio>

#include "core/text.h"
#include "imagefiles/filetypes.h"
#include "opframework/win/oppanel.h"
#include "scripting/scriptbindings.h"
#include "scripting/scriptops.h"
#include "scripting/script.h"
#include "scripting/win/quickedit.h"
#include "scripting/win/scriptwin.h"
#include "display/viewtable.h"
#include "opframework/opregistry.h"
#include "services/win/framehooks.h"

enum { EDIT_NAME = 10102, EDIT_FOLDER = 10104, BROWSE = 1034, EDIT = 1035, NEW = 1036 };

static const char ScriptFilter[] = "*.LVS\0*.lvs\0*.TXT\0*.txt\0All Files (*.*)\0*.*\0";

int BrowseScriptFile(char* folder, char* name, size_t size)
{
    char path[QV_MAX_PATH] = "", start[QV_MAX_PATH], file[QV_MAX_PATH], extension[QV_MAX_PATH] = "LVS";
    snprintf(start, sizeof start, "%s", folder);
    snprintf(file, sizeof file, "%s", name);
    if (FileDialog(path, start, file, extension, "Load Script File", ScriptFilter, 0, 0) != 0) return 1;
    snprintf(folder, size, "%s", start);
    snprintf(name, size, "%s.%s", file, extension);
    return 0;
}

void ScriptPanelInit(void)
{
    if (!OpPanelDialog) return;
    SetDlgItemTextA(OpPanelDialog, EDIT_NAME, ScriptName);
    SetDlgItemTextA(OpPanelDialog, EDIT_FOLDER, ScriptFolder);
}

void ScriptPanelCommand(HostWindow panel, uintptr_t wParam, intptr_t)
{
    HWND dialog = (HWND)panel;
    // A field is read when its text changes, not when the focus passes: a panel going away
    // with the focus in a field it shows stale must not write that back.
    const int changed = HIWORD(wParam) == EN_CHANGE;
    switch (LOWORD(wParam)) {
    case EDIT_NAME:
        if (changed) GetDlgItemTextA(dialog, EDIT_NAME, ScriptName, OP_TEXT_PARAM_SIZE);
        break;
    case EDIT_FOLDER:
        if (changed) GetDlgItemTextA(dialog, EDIT_FOLDER, ScriptFolder, OP_TEXT_PARAM_SIZE);
        break;
    case BROWSE:
        if (BrowseScriptFile(ScriptFolder, ScriptName, OP_TEXT_PARAM_SIZE) == 0) ScriptPanelInit();
        break;
    case EDIT: FrameHooks.ClosePanelBeforeDialog(), QuickEditLoadScript(1); break;
    case NEW: FrameHooks.ClosePanelBeforeDialog(), QuickEditLoadScript(0); break;
    default: break;
    }
}

// The menu checks follow what SETPTM, SETCTM and SETALPHAMASK change; a mathematical fault is
// said in a box with its line, as every other script error, since no window shows standard error.
void ScriptWinInstall(void)
{
    ScriptSeam.MathError = ShowScriptErrorReport;
    ScriptMenus.TransferModeChanged = [] { FrameHooks.MenuCheckPixelTransferMode(); };
    ScriptMenus.MaskWithAlphaChanged = [] { FrameHooks.MenuCheckMaskWithAlpha(); };
}
