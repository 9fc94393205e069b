// The recent-file and recent-folder lists of the File menu: adding moves an entry to the
// top (the same text in any case counts once) and drops the oldest when all nine are used.
#include "services/recent.h"

#include <cstdio>
#include <cstring>

char RecentFiles[RECENT_COUNT][QV_MAX_PATH];
char RecentFolders[RECENT_COUNT][QV_MAX_PATH];
int (*RecentFilesMenuHook)(void);
int (*RecentFoldersMenuHook)(void);

static void CopyBounded(char* dest, int32_t size, const char* source)
{
    int32_t i = 0;
    for (; i < size - 1 && source[i]; i++) dest[i] = source[i];
    dest[i] = 0;
}

int RecentListAdd(char list[RECENT_COUNT][QV_MAX_PATH], const char* text)
{
    if (!text || !text[0]) return 0;
    char entry[QV_MAX_PATH];
    CopyBounded(entry, QV_MAX_PATH, text);
    int32_t stop = 0;
    while (stop < RECENT_COUNT - 1 && list[stop][0] && EqualNoCase(list[stop], entry) != 0) stop++;
    for (int32_t i = stop; i > 0; i--) memcpy(list[i], list[i - 1], QV_MAX_PATH);
    memcpy(list[0], entry, QV_MAX_PATH);
    return 0;
}

int RecentFolderCutName(char* folder, const char* name)
{
    int32_t length = (int32_t)strlen(folder), cut = (int32_t)strlen(name);
    if (length < cut) return 0;
    length -= cut;
    if (length > 0 && folder[length - 1] == '\\') length--;
    folder[length] = 0;
    return 0;
}

int RecentFoldersAdd(const char* path)
{
    if (!path || !path[0]) return 0;
    char work[QV_MAX_PATH], folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH];
    CopyBounded(work, QV_MAX_PATH, path);
    SplitDirectoryAndName(folder, name, extension, work);
    RecentFolderCutName(work, name);
    RecentListAdd(RecentFolders, work);
    if (RecentFoldersMenuHook) RecentFoldersMenuHook();
    return 0;
}

int RecentFilesAdd(const char* path)
{
    if (!path || !path[0]) return 0;
    RecentListAdd(RecentFiles, path);
    if (RecentFilesMenuHook) RecentFilesMenuHook();
    RecentFoldersAdd(path);
    return 0;
}

// The byte where UTF-8 character n of text begins (its end when it has fewer).
static size_t CharacterAt(const char* text, size_t n)
{
    size_t at = 0;
    for (; text[at] && n > 0; n--) {
        at++;
        while ((text[at] & 0xC0) == 0x80) at++;
    }
    return at;
}

// out: RECENT_ITEM_SIZE. The text with its middle given up for "..." where it is longer than
// RECENT_SHOWN_MAX characters, cut only between characters.
static void ShortenMiddle(char* out, const char* text)
{
    size_t characters = 0;
    for (const char* c = text; *c; c++) characters += (*c & 0xC0) != 0x80;
    if (characters <= RECENT_SHOWN_MAX) {
        CopyBounded(out, RECENT_ITEM_SIZE, text);
        return;
    }
    size_t head = (RECENT_SHOWN_MAX - 3) / 2, tail = RECENT_SHOWN_MAX - 3 - head;
    size_t headEnd = CharacterAt(text, head), tailStart = CharacterAt(text, characters - tail);
    snprintf(out, RECENT_ITEM_SIZE, "%.*s...%s", (int)headEnd, text, text + tailStart);
}

int RecentMenuItemText(char* out, const char* entry, int32_t i, int isFile)
{
    if (!entry[0]) {
        CopyBounded(out, RECENT_ITEM_SIZE, "  ");
        return 0;
    }
    char folder[QV_MAX_PATH], name[QV_MAX_PATH], extension[QV_MAX_PATH];
    const char* shown = entry;
    if (isFile) {
        SplitDirectoryAndName(folder, name, extension, entry);
        shown = name;
    }
    char shortened[RECENT_ITEM_SIZE];
    ShortenMiddle(shortened, shown);
    return snprintf(out, RECENT_ITEM_SIZE, "&%d  %s", i + 1, shortened) > 0;
}

void RecentReset(void)
{
    memset(RecentFiles, 0, sizeof RecentFiles);
    memset(RecentFolders, 0, sizeof RecentFolders);
    RecentFilesMenuHook = nullptr;
    RecentFoldersMenuHook = nullptr;
}
