// The last nine files opened or saved and the nine folders they lay in, newest first, as the
// File menu shows them and the main settings file keeps them ("LastFile%ld", "LastDir%ld").
#pragma once
#include <cstdint>

#include "core/text.h"

enum {
    RECENT_COUNT = 9,
    RECENT_FILE_FIRST_ID = 881,       // recent file i is menu item 881 + i
    RECENT_LOAD_FIRST_ID = 40024,     // recent folder i in "  &Load Image"
    RECENT_SAVE_FIRST_ID = 40035,     // in "  S&ave Image as..."
    RECENT_PREVIEW_FIRST_ID = 40046,  // in "  JPEG Save &Quality Preview"
    RECENT_ITEM_SIZE = QV_MAX_PATH + 8,
    RECENT_SHOWN_MAX = 48             // characters of a name the menu shows: a longer one loses its middle
};

extern char RecentFiles[RECENT_COUNT][QV_MAX_PATH];    // empty text: free entry
extern char RecentFolders[RECENT_COUNT][QV_MAX_PATH];

// The menu rebuilds, filled in by the Windows shell (RecentFilesMenuBuild and
// RecentFoldersMenuBuild); null: no menu to rebuild.
extern int (*RecentFilesMenuHook)(void);
extern int (*RecentFoldersMenuHook)(void);

// Puts the path at the top of the recent files (moving it up when present, ignoring case),
// rebuilds the menu, then adds its folder to the recent folders. Returns 0.
int RecentFilesAdd(const char* path);
// Puts the path's folder at the top of the recent folders and rebuilds their menus. 0.
int RecentFoldersAdd(const char* path);
// The list step shared by both: an empty text does nothing. Returns 0.
int RecentListAdd(char list[RECENT_COUNT][QV_MAX_PATH], const char* text);
// Cuts the name (and the '\' before it) off the end of folder. Returns 0.
int RecentFolderCutName(char* folder, const char* name);
// out: RECENT_ITEM_SIZE. Text of menu item i: "&%ld  %s" with the file's name and extension
// (isFile) or the whole folder, in UTF-8; "  " when the entry is empty. A name longer than
// RECENT_SHOWN_MAX characters shows its start and its end with "..." between, so that the menu
// stays narrow and the extension shows. Returns 1 when the entry is used.
int RecentMenuItemText(char* out, const char* entry, int32_t i, int isFile);

void RecentReset(void);
