// Extras > Convert RAW triangles to L3D: the open dialog for the RAW file and the save dialog
// for the scene file, remembered in the settings, then the portable converter.
#include <windows.h>

#include "core/text.h"
#include "scene3d/rawconvert.h"
#include "scene3d/scenesettings.h"
#include "services/win/appwin.h"
#include "services/win/widefiledlg.h"

// One common file dialog on the file name buffer (QV_MAX_PATH bytes), starting in folder when
// it is set. 1 when a file was chosen; the frame is repainted either way.
static int AskFile(char* fileName, const char* folder, const char* title, const char* filter, int save)
{
    FileDialogCall call;
    FileDialogCallPrepare(&call, FrameWindow, fileName, folder, title, filter, nullptr, save, 0);
    call.Ofn.nFilterIndex = 1;
    int chosen = FileDialogCallChoose(&call, fileName, QV_MAX_PATH) == 0;
    if (FrameWindow) UpdateWindow(FrameWindow);
    return chosen;
}

int ConvertRawTrianglesCommand(void)
{
    if (!AskFile(RawTriFN, RawTriPath, "Select RAW Triangle File", "RAW (*.RAW)\0*.RAW\0All Files (*.*)\0*.*\0\0", 0))
        return RAW_DIALOG_CANCELLED;
    DirectoryOfPath(RawTriPath, RawTriFN);
    if (!AskFile(L3DFN, L3DPath, "Specify L3D File", "L3D (*.L3D)\0*.L3D\0All Files (*.*)\0*.*\0\0", 1))
        return RAW_SAVE_CANCELLED;
    DirectoryOfPath(L3DPath, L3DFN);
    return ConvertRawTrianglesToScene(RawTriFN, L3DFN);
}
