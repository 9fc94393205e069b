// The installer's system table on Win32: paths, free space from the drive's cluster
// figures, folders, copies, listings, and shortcuts made through the shell-link object.
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shlobj.h>

#include <cstdio>

#include "installer/instsys.h"
#include "installer/wizard.h"
#include "installer/win/instwin.h"

// Fills InstallSys with functions built on Win32 calls. InstallWin32System stores them and must
// run before the first call through the table. The functions that act on files and folders turn
// Win32's non-zero success into 0 for success and 1 for failure, while the two size queries return
// -1 when they fail. Shortcuts need a bracket: LinksBegin must have returned 0 before MakeShortcut
// is called, and LinksEnd then closes it.
static int FullPath(const char* path, char* out, int32_t size)
{
    DWORD n = GetFullPathNameA(path, (DWORD)size, out, nullptr);
    // On a short buffer the call returns the size it needs, so a result of size or more means out
    // holds no path.
    return n == 0 || n >= (DWORD)size ? 1 : 0;
}

static int64_t FreeBytes(const char* root)
{
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) return -1;
    // The first factor is widened before multiplying: 2,000,000 clusters of 8 sectors of 512 bytes
    // make 8,192,000,000, which 32 bits cannot hold.
    return (int64_t)freeClusters * sectorsPerCluster * bytesPerSector;
}

static int PathKindOf(const char* path)
{
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES) return PATHKIND_NONE;
    return (a & FILE_ATTRIBUTE_DIRECTORY) ? PATHKIND_FOLDER : PATHKIND_FILE;
}

static int64_t FileSize(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return (int64_t)data.nFileSizeHigh << 32 | data.nFileSizeLow;
}

static int MakeFolder(const char* path) { return CreateDirectoryA(path, nullptr) ? 0 : 1; }
static int RemoveFolder(const char* path) { return RemoveDirectoryA(path) ? 0 : 1; }
// FALSE lets the copy replace an existing file, but a read-only or hidden target still makes it
// fail until SetNormal has cleared its attributes.
static int CopyPlain(const char* from, const char* to) { return CopyFileA(from, to, FALSE) ? 0 : 1; }
static int SetNormal(const char* path) { return SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL) ? 0 : 1; }

static int ListFiles(const char* folder, ListFileFn each, void* context)
{
    char pattern[WIZ_PATH + 4];
    snprintf(pattern, sizeof pattern, "%s*", folder);
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return 1;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        int64_t size = (int64_t)found.nFileSizeHigh << 32 | found.nFileSizeLow;
        // A non-zero answer from each ends the listing early, which still counts as success. The
        // name carries no folder and is overwritten by the next find.
        if (each(found.cFileName, size, context)) break;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return 0;
}

static int LinksBegin(void)
{
    HRESULT hr = CoInitialize(nullptr);
    if (hr == S_OK) return 0;
    // S_FALSE means COM was already initialised on this thread. That call still has to be
    // balanced, and it is reported as failure, so LinksEnd must not follow.
    if (SUCCEEDED(hr)) CoUninitialize();
    return 1;
}

static void LinksEnd(void)
{
    CoUninitialize();
}

// The shell's result code of the last step; S_OK when the link was saved.
int32_t CreateShortcutLink(const char* target, const char* link, const char* description)
{
    IShellLinkA* shellLink = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void**)&shellLink);
    if (FAILED(hr)) return (int32_t)hr;
    hr = shellLink->SetPath(target);
    if (SUCCEEDED(hr)) hr = shellLink->SetDescription(description);
    IPersistFile* file = nullptr;
    if (SUCCEEDED(hr)) hr = shellLink->QueryInterface(IID_IPersistFile, (void**)&file);
    if (SUCCEEDED(hr)) {
        WCHAR wide[MAX_PATH];
        if (MultiByteToWideChar(CP_ACP, 0, link, -1, wide, MAX_PATH) == 0)
            hr = E_FAIL;
        else
            hr = file->Save(wide, TRUE);
        file->Release();
    }
    shellLink->Release();
    return (int32_t)hr;
}

void InstallWin32System(void)
{
    InstallSys.FullPath = FullPath;
    InstallSys.FreeBytes = FreeBytes;
    InstallSys.PathKindOf = PathKindOf;
    InstallSys.FileSize = FileSize;
    InstallSys.MakeFolder = MakeFolder;
    InstallSys.RemoveFolder = RemoveFolder;
    InstallSys.CopyPlain = CopyPlain;
    InstallSys.SetNormalAttributes = SetNormal;
    InstallSys.ListFiles = ListFiles;
    InstallSys.LinksBegin = LinksBegin;
    InstallSys.MakeShortcut = CreateShortcutLink;
    InstallSys.LinksEnd = LinksEnd;
    InstallSys.ProgressOpenStoppable = ProgressOpenStoppable;
    InstallSys.ProgressValueAbortable = ProgressValueAbortable;
    InstallSys.ProgressClose = ProgressClose;
    InstallSys.AskAbortInstall = AskAbortInstall;
    InstallSys.ShowHalt = ShowHaltDialog;
}
