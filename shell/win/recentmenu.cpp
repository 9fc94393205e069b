// The recent files at the end of the File menu and the recent folders in its three folder
// submenus, rebuilt from the lists whenever they change. Each rebuild works on its own popup,
// so a placeholder id that another menu also uses is never touched there. The lists keep the
// names the program opens files under (short parts where the code page has no letters for a
// name), as the settings file has always held them; the menus show the names in full.
#include <windows.h>

#include <cstring>

#include "services/recent.h"
#include "services/win/widenames.h"
#include "shell/win/shellwin.h"

// The popup of the frame's menu (the File menu or one of its submenus) that holds the id.
static HMENU PopupHolding(HMENU menu, UINT id, int depth)
{
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        HMENU sub = GetSubMenu(menu, i);
        if (!sub && GetMenuItemID(menu, i) == id && depth > 0) return menu;
        if (sub && depth < 2) {
            HMENU found = PopupHolding(sub, id, depth + 1);
            if (found) return found;
        }
    }
    return nullptr;
}

// out: QV_MAX_PATH. The entry as the user knows it, in UTF-8: a name kept with short parts
// (one the code page cannot carry) shows its long name where the file is still there.
static void ShownEntry(char* out, const char* entry)
{
    wchar_t wide[MAX_PATH], known[MAX_PATH];
    WideFromCodePage(wide, MAX_PATH, entry);
    KnownFileName(known, MAX_PATH, entry);
    if (WideCharToMultiByte(CP_UTF8, 0, known, -1, out, QV_MAX_PATH, nullptr, nullptr) > 0) return;
    if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, QV_MAX_PATH, nullptr, nullptr) <= 0) out[0] = 0;
}

// Replaces the items first..first+8 of the popup by the list's entries; an empty list
// keeps one blank item under the first id. The items are wide, so that a name shows in
// whatever script it has.
static void RebuildList(HMENU popup, UINT first, UINT placeholder, char list[RECENT_COUNT][QV_MAX_PATH], int isFile)
{
    if (!popup || !ModifyMenuA(popup, first, MF_BYCOMMAND | MF_STRING, placeholder, "  ")) return;
    for (UINT id = first + 1; id < first + RECENT_COUNT; id++) DeleteMenu(popup, id, MF_BYCOMMAND);
    for (int32_t i = 0; i < RECENT_COUNT; i++) {
        char shown[QV_MAX_PATH], text[RECENT_ITEM_SIZE];
        wchar_t item[RECENT_ITEM_SIZE];
        ShownEntry(shown, list[i]);
        int used = RecentMenuItemText(text, shown, i, isFile);
        if (!MultiByteToWideChar(CP_UTF8, 0, text, -1, item, RECENT_ITEM_SIZE)) item[0] = 0;
        if (used || i == 0) InsertMenuW(popup, placeholder, MF_BYCOMMAND | MF_STRING, first + (UINT)i, item);
    }
    DeleteMenu(popup, placeholder, MF_BYCOMMAND);
}

int RecentFilesMenuBuild(void)
{
    if (!FrameWindow) return 0;
    HMENU bar = GetMenu(FrameWindow);
    RebuildList(PopupHolding(bar, RECENT_FILE_FIRST_ID, 0), RECENT_FILE_FIRST_ID, RECENT_FILE_FIRST_ID - 1,
                RecentFiles, 1);
    return 0;
}

int RecentFoldersMenuBuild(void)
{
    if (!FrameWindow) return 0;
    HMENU bar = GetMenu(FrameWindow);
    const UINT firsts[] = {RECENT_LOAD_FIRST_ID, RECENT_SAVE_FIRST_ID, RECENT_PREVIEW_FIRST_ID};
    for (UINT first : firsts) RebuildList(PopupHolding(bar, first, 0), first, first - 1, RecentFolders, 0);
    return 0;
}
