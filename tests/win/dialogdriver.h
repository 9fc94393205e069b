// Driving a modal dialog from a timer of its own message loop: WhenShown arms the timer, and
// once this thread shows a dialog of that title the drive gets it (and ends it itself).
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "tests/win/threaddialog.h"

inline std::string DriveTitle;
inline std::function<void(HWND)> Drive;
inline int Driven;   // dialogs handed to a drive since the last WhenShown
inline UINT_PTR DriveTimer;   // the one armed; a new WhenShown replaces one whose dialog never came

inline void CALLBACK DriveDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog(DriveTitle.c_str());
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    if (timer == DriveTimer) DriveTimer = 0;
    Driven++;
    // A drive may arm the next dialog, which replaces Drive while this one still runs.
    std::function<void(HWND)> drive = Drive;
    drive(dialog);
}

inline void WhenShown(const char* title, std::function<void(HWND)> drive)
{
    if (DriveTimer) KillTimer(nullptr, DriveTimer);
    DriveTitle = title;
    Drive = std::move(drive);
    Driven = 0;
    DriveTimer = SetTimer(nullptr, 0, 50, DriveDialog);
}

// The caption and text of the message box a drive took last.
struct SeenBoxTexts {
    std::string Caption, Text;
};
inline SeenBoxTexts SeenBox;

// A drive that reads the message box into SeenBox and closes it with OK.
inline void TakeBox(HWND box)
{
    char text[256] = "";
    GetWindowTextA(box, text, sizeof text);
    SeenBox.Caption = text;
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    SeenBox.Text = text;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}
