// The installer driver: starting qvsetup.exe, finding its windows and working its controls.
#include "tests/win/installer/setupdriver.h"

#include <cstdlib>
#include <cstring>

// Runs the installer as a child process and works its windows from outside with window messages.
// Start fills Info and Started, which the other methods rely on: the searches use the thread id,
// the waits and Kill use the process handle. Callers start the process, wait for a window, then
// pass its handle to the free functions that press, fill and read controls. The destructor ends a
// process that is still running.
bool SetupProcess::Start(const std::string& medium)
{
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    std::string line = "\"" + medium + "qvsetup.exe\"";
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back(0);
    Started = CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, medium.c_str(), &start,
                             &Info) != 0;
    if (Started) WaitForInputIdle(Info.hProcess, 10000);
    return Started;
}

struct WindowSearch {
    const char* Class;
    const char* Caption;
    HWND Found;
};

// Returning TRUE continues the enumeration and FALSE ends it, so the first visible match wins; a
// null class or caption matches any.
static BOOL CALLBACK TakeWindow(HWND window, LPARAM lParam)
{
    WindowSearch* s = (WindowSearch*)lParam;
    char name[64] = "", caption[256] = "";
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, caption, sizeof caption);
    if (s->Class && strcmp(name, s->Class) != 0) return TRUE;
    if (s->Caption && strcmp(caption, s->Caption) != 0) return TRUE;
    if (!IsWindowVisible(window)) return TRUE;
    s->Found = window;
    return FALSE;
}

HWND SetupProcess::Find(const char* className, const char* caption)
{
    WindowSearch s = {className, caption, nullptr};
    if (Started) EnumThreadWindows(Info.dwThreadId, TakeWindow, (LPARAM)&s);
    return s.Found;
}

HWND SetupProcess::WaitWindow(const char* className, const char* caption, int ms)
{
    // Only the sleeps are counted, so ms = 0 still looks once and ms = 20 looks three times.
    for (int waited = 0; waited <= ms; waited += 10) {
        HWND w = Find(className, caption);
        if (w) return w;
        // An installer that has ended can show no more windows, so the wait stops early.
        if (WaitForSingleObject(Info.hProcess, 0) == WAIT_OBJECT_0) return nullptr;
        Sleep(10);
    }
    return nullptr;
}

HWND SetupProcess::WaitDialog(const char* caption, int ms)
{
    return WaitWindow("#32770", caption, ms);
}

int SetupProcess::WaitExit(int ms)
{
    // -1 also covers a process that was never started.
    if (!Started || WaitForSingleObject(Info.hProcess, (DWORD)ms) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(Info.hProcess, &code);
    return (int)code;
}

void SetupProcess::Kill()
{
    if (Started && WaitForSingleObject(Info.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(Info.hProcess, 99);
        // TerminateProcess returns before the process is fully gone, hence this wait.
        WaitForSingleObject(Info.hProcess, 10000);
    }
}

SetupProcess::~SetupProcess()
{
    // Must come before the handles are closed, since Kill uses the process handle.
    Kill();
    if (Started) {
        CloseHandle(Info.hThread);
        CloseHandle(Info.hProcess);
    }
}

void Press(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

void SetItemText(HWND dialog, int id, const std::string& text)
{
    SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, (LPARAM)text.c_str());
}

std::string WindowText(HWND window)
{
    char text[2048] = "";
    // Sent as a message because GetWindowText can't read a control in another process; text beyond
    // 2047 characters is cut.
    SendMessageA(window, WM_GETTEXT, sizeof text, (LPARAM)text);
    return text;
}

std::string ItemText(HWND dialog, int id)
{
    return WindowText(GetDlgItem(dialog, id));
}

bool ItemEnabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != 0;
}

bool ItemChecked(HWND dialog, int id)
{
    return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool WaitGone(HWND window, int ms)
{
    for (int waited = 0; waited <= ms; waited += 10) {
        // A hidden window counts as gone, even if it still exists.
        if (!IsWindow(window) || !IsWindowVisible(window)) return true;
        Sleep(10);
    }
    return false;
}

std::string Env(const char* name)
{
    const char* v = getenv(name);
    return v ? v : "";
}

bool FileIs(const std::string& path)
{
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderIs(const std::string& path)
{
    DWORD a = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass as a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void Click(HWND dialog, int id)
{
    // BM_CLICK makes the button act out the click itself, so an automatic check box changes state;
    // Press only sends the dialog the notification.
    PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}
