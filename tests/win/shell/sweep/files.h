// The folders outside the test's own that a command might write to, walked and watched so
// that the sweep names a file a command wrote there.
#pragma once
#include "tests/win/shell/sweep/items.h"

namespace sweep {

// ---- Files outside the test's folder ----

struct FileEntry {
    uint64_t Size, Written;
};

// The folders a command might write to besides the test's own, each walked all the way down:
// the prefix's drive, the user's folders (which Wine may link to one home folder, walked once
// on their own), the program's folder and the current one.
struct WatchedSet {
    std::vector<std::string> Roots;
    std::set<std::string> Skipped;   // lower case: the test's folder, and the user's folders inside the drive
};

inline std::string Lower(std::string s)
{
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

inline WatchedSet WatchedFolders()
{
    WatchedSet w;
    char path[MAX_PATH];
    std::vector<std::string> folders;
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string bin(path);
    folders.push_back(bin.substr(0, bin.find_last_of('\\')));
    if (GetCurrentDirectoryA(sizeof path, path)) folders.push_back(path);
    if (GetWindowsDirectoryA(path, sizeof path)) folders.push_back(std::string(path).substr(0, 2));
    for (int id : {CSIDL_PERSONAL, CSIDL_DESKTOPDIRECTORY, CSIDL_MYPICTURES, CSIDL_MYMUSIC, CSIDL_MYVIDEO})
        if (SHGetFolderPathA(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK) {
            folders.push_back(path);
            w.Skipped.insert(Lower(path));
        }
    w.Skipped.insert(Lower(programrun::SettingsFolder()));
    std::set<std::string> seen;
    for (const std::string& f : folders)
        if (seen.insert(Lower(f)).second) w.Roots.push_back(f);
    return w;
}

// Every file under the folder (dot files are the desktop's own: the user's folders may be the
// home folder), leaving out the skipped folders below it.
inline void ListFolder(const std::string& folder, const std::set<std::string>& skipped, std::map<std::string, FileEntry>* files)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> below;
    do {
        if (found.cFileName[0] == '.') continue;
        std::string path = folder + "\\" + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!skipped.count(Lower(path))) below.push_back(path);
            continue;
        }
        (*files)[path] = {(uint64_t)found.nFileSizeHigh << 32 | found.nFileSizeLow,
                          (uint64_t)found.ftLastWriteTime.dwHighDateTime << 32 | found.ftLastWriteTime.dwLowDateTime};
    } while (FindNextFileA(search, &found));
    FindClose(search);
    for (const std::string& f : below) ListFolder(f, skipped, files);
}

inline std::map<std::string, FileEntry> ListFolders(const WatchedSet& watched)
{
    std::map<std::string, FileEntry> files;
    for (const std::string& root : watched.Roots) ListFolder(root, watched.Skipped, &files);
    return files;
}

// Change notifications over the same folders, one for each folder (Wine's notices reach only
// the folder watched, not those below it). The walk runs only after one fired; the gate is
// trusted only once it was seen to fire for a file made and then written in a watched folder
// (else every item walks).
struct WatchGate {
    std::vector<HANDLE> Handles;
    bool Trusted = false;
};

inline void WatchFolder(const std::string& folder, const std::set<std::string>& skipped, WatchGate* gate)
{
    const DWORD what = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
    HANDLE h = FindFirstChangeNotificationA(folder.c_str(), FALSE, what);
    if (h != INVALID_HANDLE_VALUE) gate->Handles.push_back(h);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> below;
    do {
        std::string path = folder + "\\" + found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.cFileName[0] != '.' && !skipped.count(Lower(path)))
            below.push_back(path);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    for (const std::string& f : below) WatchFolder(f, skipped, gate);
}

// Whether a watch fired since the last look; each one that did is armed again.
inline bool GateFired(WatchGate* gate)
{
    bool fired = false;
    for (HANDLE h : gate->Handles)
        if (WaitForSingleObject(h, 0) == WAIT_OBJECT_0) {
            fired = true;
            FindNextChangeNotification(h);
        }
    return fired;
}

// Whether a watch fires within half a second.
inline bool GateFiresSoon(WatchGate* gate)
{
    for (int i = 0; i < 100; i++) {
        if (GateFired(gate)) return true;
        Sleep(5);
    }
    return false;
}

inline void OpenGate(const WatchedSet& watched, WatchGate* gate)
{
    for (const std::string& root : watched.Roots) WatchFolder(root, watched.Skipped, gate);
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    std::string probe = std::string(windows) + "\\temp\\qvsweep-probe-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    GateFired(gate);
    FILE* f = fopen(probe.c_str(), "wb");
    if (f) fclose(f);
    bool made = GateFiresSoon(gate);
    f = fopen(probe.c_str(), "ab");
    if (f) fputs("probe", f), fclose(f);
    gate->Trusted = made && GateFiresSoon(gate);
    DeleteFileA(probe.c_str());
    GateFiresSoon(gate);
}

inline void CloseGate(WatchGate* gate)
{
    for (HANDLE h : gate->Handles) FindCloseChangeNotification(h);
    gate->Handles.clear();
    gate->Trusted = false;
}

}  // namespace sweep
