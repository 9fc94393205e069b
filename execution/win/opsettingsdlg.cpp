// The four file dialogs of op-settings and project files (menu 628, 629, 3030, 3040 and the
// profile panels' Load and Save buttons): they choose a name and hand it to the portable
// writers and the reader. A project saved while the time line is open saves the time line
// first and names it only when that save happened.
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "execution/win/opsettingsdlg.h"

#include "animation/timelinefile.h"
#include "animation/win/animwin.h"
#include "core/text.h"
#include "execution/settingsfile.h"
#include "opframework/win/opwinhooks.h"
#include "services/recent.h"
#include "opframework/runsettings.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"
#include "services/win/dlgkit.h"
#include "services/win/widefiledlg.h"

static const char SettingsSaveFilter[] = "Settings Files (*.QVS)\0*.QVS\0All Images (*.*)\0*.*\0";
static const char SettingsLoadFilter[] = "Op. Settings (*.QVS)\0*.QVS\0All Images (*.*)\0*.*\0";
static const char ProjectFilter[] = "Projects (*.QVP)\0*.QVP\0All Images (*.*)\0*.*\0";

// 0 when a file was chosen into name (QV_MAX_PATH bytes), 1 when the dialog was cancelled.
// A name typed without an extension is given extension (no '.'), so that the load dialog's
// filter shows the file; a save writes it in the case given.
static int RunSettingsDialog(char* name, const char* title, const char* filter, const char* extension, int save)
{
    if (strlen(name) <= 4) name[0] = 0;
    char folder[QV_MAX_PATH], last[QV_MAX_PATH];
    DirectoryOfPath(last, name);
    FileDialogCall call;
    FileDialogCallPrepare(&call, FrameWindow, name, FileDialogStartFolder(folder, sizeof folder, last), title, filter,
                          extension, save, 0);
    call.Ofn.nFilterIndex = 1;
    call.Ofn.Flags |= OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    call.ExtensionCase = 1;
    int rc = FileDialogCallChoose(&call, name, QV_MAX_PATH);
    if (FrameWindow) UpdateWindow(FrameWindow);
    return rc;
}

int SaveOpSettingsDialog(void)
{
    if (RunSettingsDialog(OpSettingsFileName, "Save Op. Settings", SettingsSaveFilter, "QVS", 1)) return 1;
    WriteOpSettingsFile(OpSettingsFileName);
    return 0;
}

int LoadOpSettingsDialog(void)
{
    if (RunSettingsDialog(OpSettingsFileName, "Load Op. Settings", SettingsLoadFilter, "QVS", 0)) return 1;
    LoadSettingsFile(OpSettingsFileName);
    return 0;
}

int SaveProjectDialog(void)
{
    if (RunSettingsDialog(ProjectPath, "Save Project", ProjectFilter, "QVP", 1)) return 1;
    // The project names its time line only when the time line was saved just now.
    const char* timeLine = nullptr;
    if (TimeLineSaveForProject(&timeLine) > 0)
        ShowMessage("The time line was not saved: the project does not name it.", nullptr);
    if (WriteProjectFile(ProjectPath, timeLine) == 0) ProjectChanged = 0;
    return 0;
}

int LoadProjectDialog(void)
{
    if (RunSettingsDialog(ProjectPath, "Load Project", ProjectFilter, "QVP", 0)) return 1;
    if (LoadSettingsFile(ProjectPath) == 0) RecentFilesAdd(ProjectPath);
    return 0;
}

static int SettingsFileDialog(int32_t save)
{
    return save ? SaveOpSettingsDialog() : LoadOpSettingsDialog();
}

void ExecutionWinHooksInstall(void)
{
    OpWinHooks.SettingsFileDialog = SettingsFileDialog;
    OpSettingsHost.TimeLineOpen = TimeLineOpen;
}
