// The open and save dialogs of area-selection files. Both start from and return into the
// AreaPath setting, through the program's common file dialog: the folder last used (else the
// documents folder), and ".ASF" given to a name typed without an extension, so the load
// dialog's filter shows the file. A loaded selection is built at once under Draw First, where
// no masking step runs before the operation.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "areas/areasettings.h"
#include "areas/asffile.h"
#include "areas/selection.h"
#include "core/text.h"
#include "display/displaysettings.h"
#include "display/viewtable.h"
#include "imagefiles/filetypes.h"
#include "services/win/appwin.h"

static const char AreaFilter[] = "Area Files (*.ASF)\0*.ASF\0All Images (*.*)\0*.*\0";

// 0 when a file was chosen into AreaPath.
static int RunAreaDialog(const char* title, int save)
{
    if (strlen(AreaPath) < 5) AreaPath[0] = 0;
    char folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH], chosen[QV_MAX_PATH];
    SplitPath(folder, name, extension, AreaPath);
    if (save) SaveDefaultExtension = "ASF";
    int rc = FileDialog(chosen, folder, name, extension, title, AreaFilter, 0, 0);
    if (FrameWindow) UpdateWindow(FrameWindow);
    if (rc) return 1;
    snprintf(AreaPath, sizeof AreaPath, "%s", chosen);
    return 0;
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
