// The open and save dialogs of area-selection files. Both start from and return into the
// AreaPath setting; a loaded selection is built at once under Draw First, where no masking
// step runs before the operation.
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "areas/areasettings.h"
#include "areas/asffile.h"
#include "areas/selection.h"
#include "core/text.h"
#include "display/displaysettings.h"
#include "display/viewtable.h"
#include "services/win/appwin.h"

static const char AreaFilter[] = "Area Files (*.ASF)\0*.ASF\0All Images (*.*)\0*.*\0";

// 0 when a file was chosen into AreaPath.
static int RunAreaDialog(const char* title, int save)
{
    if (strlen(AreaPath) < 5) AreaPath[0] = 0;
    char folder[QV_MAX_PATH];
    DirectoryOfPath(folder, AreaPath);
    OPENFILENAMEA ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = FrameWindow;
    ofn.lpstrFilter = AreaFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = AreaPath;
    ofn.nMaxFile = 256;
    ofn.lpstrInitialDir = folder[0] ? folder : nullptr;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    if (FrameWindow) UpdateWindow(FrameWindow);
    return chosen ? 0 : 1;
}

int SaveAreaSelectionDialog(void)
{
    if (RunAreaDialog("Save Area Selection", 1) != 0) return 1;
    WriteAreaSelectionFile();
    return 0;
}

int LoadAreaSelectionDialog(void)
{
    if (RunAreaDialog("Load Area Selection", 0) != 0) return 1;
    ReadAreaSelectionFile();
    int32_t view = ActiveViewIndex;
    if (WorkMethod == 1 && SelectionFromRecord && view >= 0 && view < ViewCount && ViewTable[view].Image)
        ApplySelectionMask(ViewTable[view].Window, view);
    return 0;
}
