// Modules as DLLs: LoadLibrary for one call, GetProcAddress for the entry, FreeLibrary after,
// and FindFirstFile for the importer folder.
#include "imagefiles/win/modulebind.h"

#include <windows.h>

#include <cstdio>

#include "imagefiles/moduleloader.h"
#include "services/win/appwin.h"

static void* DllOpen(const char* fileName)
{
    return fileName ? (void*)LoadLibraryA(fileName) : nullptr;
}

static ModuleProc DllEntry(void* module, const char* name)
{
    return (ModuleProc)GetProcAddress((HMODULE)module, name);
}

static void DllClose(void* module)
{
    if (module) FreeLibrary((HMODULE)module);
}

static void DllFindFiles(const char* folder, const char* pattern, ModuleFileFound found, void* context)
{
    char search[MAX_PATH];
    if (snprintf(search, sizeof search, "%s%s", folder, pattern) >= (int)sizeof search) return;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(search, &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) found(data.cFileName, context);
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

void ModuleBindInstall(void)
{
    ModuleLoader.Open = DllOpen;
    ModuleLoader.Entry = DllEntry;
    ModuleLoader.Close = DllClose;
    ModuleLoader.FindFiles = DllFindFiles;
    ModuleFrameWindow = FrameWindow;
    ModuleInstance = AppInstance;
}
