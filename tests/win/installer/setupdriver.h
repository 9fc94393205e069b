// Driving qvsetup.exe from a test program: the installer runs as its own process from a
// medium folder, and its dialogs are found among the windows of its thread and worked by
// posted commands, as a user's clicks would arrive.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct SetupProcess {
    PROCESS_INFORMATION Info = {};
    bool Started = false;

    // Starts qvsetup.exe in medium (a Windows folder ending in '\').
    bool Start(const std::string& medium);
    // The top-level dialog of the installer's thread with that caption, waited for up to ms.
    HWND WaitDialog(const char* caption, int ms = 30000);
    // A top-level window of that class (any caption when null).
    HWND WaitWindow(const char* className, const char* caption = nullptr, int ms = 30000);
    HWND Find(const char* className, const char* caption);
    // Waits for the process to end; its exit code, or -1 after ms.
    int WaitExit(int ms = 60000);
    void Kill();
    ~SetupProcess();
};

// A button press in a dialog of the other process (posted: the handler may run a dialog).
void Press(HWND dialog, int id);
void SetItemText(HWND dialog, int id, const std::string& text);
std::string ItemText(HWND dialog, int id);
std::string WindowText(HWND window);
bool ItemEnabled(HWND dialog, int id);
bool ItemChecked(HWND dialog, int id);
// Waits until the window is gone.
bool WaitGone(HWND window, int ms = 30000);
// An environment value, empty when unset.
std::string Env(const char* name);
bool FileIs(const std::string& path);
bool FolderIs(const std::string& path);
// A click on a button of the other process's dialog, checking a check box as the user would.
void Click(HWND dialog, int id);
// Polls the condition for up to ms; true as soon as it holds.
template <class F> bool Eventually(F condition, int ms = 10000)
{
    for (int waited = 0; waited <= ms; waited += 10) {
        if (condition()) return true;
        Sleep(10);
    }
    return false;
}
