// Paths of the palette dialogs. Only the name is cut at blanks, dots and brackets: cutting the
// joined path would send the dialog into another folder when the folder's name has a blank.
#include "paletteeditor/palpath.h"

#include <cstdio>
#include <cstring>

static void CopyCut(char* out, uint32_t size, const char* text, uint32_t length)
{
    if (!out || size == 0) return;
    if (length > size - 1) length = size - 1;
    memcpy(out, text, length);
    out[length] = 0;
}

void JoinPalettePath(const char* folder, const char* name, const char* extension, char* out, uint32_t size)
{
    if (!out || size == 0) return;
    folder = folder ? folder : "";
    name = name ? name : "";
    extension = extension ? extension : "";
    size_t folderLength = strlen(folder);
    const char* separator = folderLength && folder[folderLength - 1] != '\\' ? "\\" : "";
    size_t nameLength = strcspn(name, " .[]");
    const char* dot = extension[0] && extension[0] != '.' ? "." : "";
    const char* ext = extension[0] ? extension : "";
    snprintf(out, size, "%s%s%.*s%s%s", folder, separator, (int)nameLength, name, dot, ext);
}

// Where the name begins: after the last '\' or ':'.
static size_t NameStart(const char* path)
{
    size_t start = 0;
    for (size_t i = 0; path[i]; i++)
        if (path[i] == '\\' || path[i] == ':') start = i + 1;
    return start;
}

void SplitPathName(const char* path, char* folder, uint32_t folderSize, char* name, uint32_t nameSize)
{
    path = path ? path : "";
    size_t start = NameStart(path);
    size_t folderLength = start;
    // "C:\x" keeps "C:\" as its folder, "dir\x" gives "dir", "C:x" gives "C:".
    if (folderLength > 0 && path[folderLength - 1] == '\\' && !(folderLength >= 2 && path[folderLength - 2] == ':') &&
        folderLength > 1)
        folderLength--;
    CopyCut(folder, folderSize, path, (uint32_t)folderLength);
    CopyCut(name, nameSize, path + start, (uint32_t)strlen(path + start));
}

void SplitPathExt(const char* path, char* folder, uint32_t folderSize, char* name, uint32_t nameSize,
                  char* extension, uint32_t extensionSize)
{
    path = path ? path : "";
    SplitPathName(path, folder, folderSize, nullptr, 0);
    const char* base = path + NameStart(path);
    const char* dot = strrchr(base, '.');
    size_t baseLength = dot ? (size_t)(dot - base) : strlen(base);
    CopyCut(name, nameSize, base, (uint32_t)baseLength);
    CopyCut(extension, extensionSize, dot ? dot + 1 : "", dot ? (uint32_t)strlen(dot + 1) : 0);
}
