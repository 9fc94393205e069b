// What the Wine suites share about their scratch folders and the soft buttons they click: a
// folder removed with everything below it, and the point a user clicks a soft button at.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "opframework/softbuttons.h"

// The folder (its name may end in a backslash) with its files, read-only ones too, and every
// folder below it. A current folder cannot be removed, and a file dialog may have made it so:
// the current folder then moves to the one above first.
inline void RemoveFolder(std::string folder)
{
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    if (folder.empty()) return;
    char current[MAX_PATH] = "";
    DWORD length = GetCurrentDirectoryA(sizeof current, current);
    if (length >= folder.size() && length < sizeof current && _strnicmp(current, folder.c_str(), folder.size()) == 0 &&
        (current[folder.size()] == 0 || current[folder.size()] == '\\')) {
        size_t cut = folder.find_last_of("\\/");
        SetCurrentDirectoryA(cut == std::string::npos ? "\\" : folder.substr(0, cut + 1).c_str());
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string path = folder + "\\" + found.cFileName;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            } else if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0) {
                RemoveFolder(path);
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

// The middle of a soft button, in its window's client coordinates: where a user clicks it.
inline POINT SoftButtonMiddle(int32_t row)
{
    return {(SoftButtons.bx1[row] + SoftButtons.bx2[row]) / 2, (SoftButtons.by1[row] + SoftButtons.by2[row]) / 2};
}

// The same point as a mouse message carries it.
inline LPARAM SoftButtonMiddleParam(int32_t row)
{
    POINT middle = SoftButtonMiddle(row);
    return MAKELPARAM(middle.x, middle.y);
}
