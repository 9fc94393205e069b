// Running the independent Unix tools from a Wine test: Wine starts Unix programs itself but
// cannot wait on their handles, so a command's output goes to a file that is polled for.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return bytes;
}

typedef char*(CDECL* UnixNameFn)(LPCWSTR);

// The Unix name of a Windows path, through Wine's own conversion; empty when there is none.
inline std::string UnixName(const std::string& path)
{
    UnixNameFn convert = (UnixNameFn)(void*)GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name");
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char* unix = convert ? convert(wide) : nullptr;
    std::string result = unix ? unix : "";
    if (unix) HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// The standard output of a shell command run in folder (a Windows name ending in '\');
// empty when it could not be started or gave nothing within two minutes. The file that
// carried it goes once read.
inline std::string UnixOutput(const std::string& folder, const std::string& command)
{
    static int counter;
    std::string name = "out" + std::to_string(++counter);
    DeleteFileA((folder + name).c_str());
    std::string line = "/bin/sh -c \"cd '" + UnixName(folder) + "' && (" + command + ") > " + name +
                       ".part 2>/dev/null; mv " + name + ".part " + name + "\"";
    STARTUPINFOA start;
    memset(&start, 0, sizeof start);
    start.cb = sizeof start;
    PROCESS_INFORMATION process;
    memset(&process, 0, sizeof process);
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back(0);
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
        return "";
    // Wine starts a Unix program without a Windows process: it gives no process handle, and
    // what it leaves as the thread's is no handle of it; closing that would close whichever
    // handle of this process has the number (a pipe, say).
    if (process.hProcess) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (int waited = 0; waited < 120000; waited += 20) {
        if (GetFileAttributesA((folder + name).c_str()) != INVALID_FILE_ATTRIBUTES) {
            std::vector<uint8_t> text = ReadFileBytes(folder + name);
            DeleteFileA((folder + name).c_str());
            return std::string(text.begin(), text.end());
        }
        Sleep(20);
    }
    return "";
}

// Pictures of the screen are taken when QV_SHOT_DIR names a folder for them.
inline bool ShotsWanted(void)
{
    const char* shots = getenv("QV_SHOT_DIR");
    return shots && *shots;
}

// The X screen, or the part crop ("WxH+X+Y") names, into QV_SHOT_DIR/<stem>.png when that is
// set; true when written.
inline bool ShotOfScreen(const char* stem, const std::string& crop = "")
{
    if (!ShotsWanted()) return false;
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    std::string part = crop.empty() ? "" : " -crop " + crop + " +repage";
    return UnixOutput(temp, "import -window root" + part + " '" + getenv("QV_SHOT_DIR") + "/" + stem + ".png' && echo done") ==
           "done\n";
}

// The whole display into QV_SHOT_DIR as stem.png, when that is set; the window (when given)
// and its children are painted first.
inline void ShotOfDisplay(const char* stem, HWND window = nullptr)
{
    if (!ShotsWanted()) return;
    if (window) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    Sleep(300);
    ShotOfScreen(stem);
}

// The window as the X screen shows it, into QV_SHOT_DIR/<stem>.png when that is set; true when
// written. Wine puts what a window painted on the screen from its message loop, so call this
// once the loop has run a while after the paint (a script step that waited for it), not
// straight after painting.
inline bool ShotWindow(HWND window, const char* stem)
{
    RECT r;
    if (!ShotsWanted() || !GetWindowRect(window, &r)) return false;
    char crop[64];
    snprintf(crop, sizeof crop, "%ldx%ld+%ld+%ld", (long)(r.right - r.left), (long)(r.bottom - r.top), (long)r.left,
             (long)r.top);
    return ShotOfScreen(stem, crop);
}
