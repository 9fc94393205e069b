// Extras > Convert RAW triangles to L3D: the open dialog for the RAW file and the save dialog
// for the scene file, remembered in the settings, then the portable converter.
#include <windows.h>
#include <commdlg.h>

#include "core/text.h"
#include "scene3d/rawconvert.h"
#include "scene3d/scenesettings.h"
#include "services/win/appwin.h"

// One common file dialog on the file name buffer, starting in folder when it is set. 1 when a
// file was chosen; the frame is repainted either way.
static int AskFile(char* fileName, const char* folder, const char* title, const char* filter, int save)
{
    OPENFILENAMEA ofn;
    ZeroMemory(&ofn, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = FrameWindow;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = fileName;
    ofn.nMaxFile = QV_MAX_PATH;
    ofn.lpstrInitialDir = folder[0] ? folder : nullptr;
    ofn.lpstrTitle = title;
    BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    if (FrameWindow) UpdateWindow(FrameWindow);
    return chosen ? 1 : 0;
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
