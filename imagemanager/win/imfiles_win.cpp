// The image manager's file-system table on Windows (file times, sizes and attributes as the
// platform keeps them, identity by volume and file index), and the hooks by which the
// portable manager reaches its windows.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstring>

#include "core/text.h"
#include "imagemanager/filesystem.h"
#include "imagemanager/win/imwin.h"
#include "qv_res.h"
#include "services/progress.h"
#include "services/win/appwin.h"
#include "services/win/widenames.h"

static int WinFacts(const char* path, ImageFileFacts* out)
{
    memset(out, 0, sizeof *out);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !*path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 1;
    out->IsFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
    out->TimeHigh = data.ftLastWriteTime.dwHighDateTime;
    out->TimeLow = data.ftLastWriteTime.dwLowDateTime;
    if (!out->IsFolder) out->SizeLow = data.nFileSizeLow, out->SizeHigh = data.nFileSizeHigh;
    out->ReadOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 1 : 0;
    out->Archive = (data.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE) ? 1 : 0;
    out->Hidden = (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) ? 1 : 0;
    return 0;
}

struct ListVisit {
    ImageFolderVisit Visit;
    void* User;
};

static int VisitEntry(const char* name, const WIN32_FIND_DATAW* data, void* context)
{
    const ListVisit* list = (const ListVisit*)context;
    return list->Visit(name, (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0, list->User);
}

// Each entry under the name the 8-bit file calls open it by, its short name where the code
// page cannot carry its own.
static int WinList(const char* folder, ImageFolderVisit visit, void* user)
{
    ListVisit list = {visit, user};
    return ListFolderNames(folder, "*", VisitEntry, &list);
}

// MoveFile never replaces a file, and renames one whose name differs only in case.
static int WinRename(const char* from, const char* to)
{
    return MoveFileA(from, to) ? 0 : 1;
}

static int WinRemove(const char* path)
{
    return DeleteFileA(path) ? 0 : 1;
}

static int WinMakeFolder(const char* path)
{
    return CreateDirectoryA(path, nullptr) ? 0 : 1;
}

static int Identity(const char* path, BY_HANDLE_FILE_INFORMATION* info)
{
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    int rc = GetFileInformationByHandle(file, info) ? 0 : 1;
    CloseHandle(file);
    return rc;
}

static int WinSameFile(const char* a, const char* b)
{
    BY_HANDLE_FILE_INFORMATION first, second;
    if (Identity(a, &first) || Identity(b, &second)) return 0;
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

// ---- Hooks of the portable manager ----

static void DeleteCellBitmap(void* bitmap)
{
    DeleteObject((HBITMAP)bitmap);
}

static void SetFrameTitle(ImageManagerState* state, const char* title)
{
    if (FrameOf(state)) SetWindowTextA(FrameOf(state), title);
}

static void RunMoveCheck(ImageManagerState* state)
{
    DialogBoxParamA(AppInstance ? AppInstance : GetModuleHandleA(nullptr), "TV_MOVECHECK", PaneOf(state),
                    ThumbMoveCheckDlgProc, 0);
}

// Owned by the manager's frame, which is disabled until the answer: no click or key of the
// manager's can change what the question is about.
static int AskInManager(ImageManagerState* state, const char* text, const char* caption)
{
    return MessageBoxA(FrameOf(state), text, caption, MB_YESNO | MB_ICONQUESTION | MB_APPLMODAL) == IDYES;
}

static bool IsInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// The messages waiting between two thumbnails: paints and timers run, Escape and the pane's
// Stop button stop the run, every other key and click is dropped, as a modal dialog would
// have it, so that nothing changes the folder under the run. A close or quit stops the run
// and waits for it in the queue.
static void LetUserStop(ImageManagerState* state)
{
    HWND stop = GetDlgItem(PaneOf(state), IDC_TV_THUMB_STOP);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT || msg.message == WM_CLOSE) {
            RequestProgressAbort();
            if (msg.message == WM_QUIT)
                PostQuitMessage((int)msg.wParam);
            else
                PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            return;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            RequestProgressAbort();
            continue;
        }
        if (IsInput(msg.message) && (!stop || msg.hwnd != stop)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void ImageManagerInstallWin(void)
{
    static int comReady;
    // The shell's folders are COM objects; a second initialisation is harmless.
    if (!comReady) comReady = SUCCEEDED(CoInitialize(nullptr));
    ImageFiles.Facts = WinFacts;
    ImageFiles.List = WinList;
    ImageFiles.Rename = WinRename;
    ImageFiles.Remove = WinRemove;
    ImageFiles.MakeFolder = WinMakeFolder;
    ImageFiles.SameFile = WinSameFile;
    ImageManagerHook.DeleteBitmap = DeleteCellBitmap;
    ImageManagerHook.SetTitle = SetFrameTitle;
    ImageManagerHook.MoveCheckDialog = RunMoveCheck;
    ImageManagerHook.LetUserStop = LetUserStop;
    ImageManagerHook.Ask = AskInManager;
}
