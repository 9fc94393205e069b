// Stand-in for the shell's folder browser until the shell dialogs land: nothing is shown,
// which answers as a cancel does, with the start folder.
#include <windows.h>

#include <cstdio>

#include "imagemanager/win/imwin.h"

void BrowseForFolder(HWND, const char* startFolder, char* outFolder, const char*)
{
    if (outFolder != startFolder) snprintf(outFolder, MAX_PATH, "%s", startFolder);
}
