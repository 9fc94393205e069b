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
// the current folder then moves to the one above first. The walk is by wide names, as a test
// may leave a file whose name the code page cannot spell.
inline void RemoveFolderW(std::wstring folder)
{
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    if (folder.empty()) return;
    wchar_t current[MAX_PATH] = L"";
    DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    if (length >= folder.size() && length < MAX_PATH && _wcsnicmp(current, folder.c_str(), folder.size()) == 0 &&
        (current[folder.size()] == 0 || current[folder.size()] == L'\\')) {
        size_t cut = folder.find_last_of(L"\\/");
        SetCurrentDirectoryW(cut == std::wstring::npos ? L"\\" : folder.substr(0, cut + 1).c_str());
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring path = folder + L"\\" + found.cFileName;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            } else if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0) {
                RemoveFolderW(path);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

inline void RemoveFolder(const std::string& folder)
{
    int n = MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, nullptr, 0);
    if (n <= 0) return;
    std::wstring wide((size_t)n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, &wide[0], n);
    wide.resize((size_t)n - 1);
    RemoveFolderW(wide);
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
