// Modules as DLLs: LoadLibrary for one call, GetProcAddress for the entry, FreeLibrary after,
// and the folder listing (any name, by the one the 8-bit calls open) for the importer folder.
#include "imagefiles/win/modulebind.h"

#include <windows.h>

#include "imagefiles/moduleloader.h"
#include "services/win/appwin.h"
#include "services/win/widenames.h"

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

struct FoundFiles {
    ModuleFileFound Found;
    void* Context;
};

static int FoundFile(const char* name, const WIN32_FIND_DATAW* data, void* context)
{
    const FoundFiles* files = (const FoundFiles*)context;
    if (!(data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files->Found(name, files->Context);
    return 0;
}

static void DllFindFiles(const char* folder, const char* pattern, ModuleFileFound found, void* context)
{
    FoundFiles files = {found, context};
    ListFolderNames(folder, pattern, FoundFile, &files);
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
