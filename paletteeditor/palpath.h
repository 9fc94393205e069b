// Paths of the palette dialogs: the first file name they offer, and a chosen path split into
// folder, name and extension. '\' and ':' separate folders.
#pragma once
#include <cstdint>

// folder + '\' (when the folder is not empty and does not end in one) + the name cut at its
// first ' ', '.', '[' or ']', then '.' and the extension when there is one.
void JoinPalettePath(const char* folder, const char* name, const char* extension, char* out, uint32_t size);
// The folder (a drive's root keeps its '\') and the name with its extension.
void SplitPathName(const char* path, char* folder, uint32_t folderSize, char* name, uint32_t nameSize);
// The folder, the name without its extension and the extension without its '.'.
void SplitPathExt(const char* path, char* folder, uint32_t folderSize, char* name, uint32_t nameSize,
                  char* extension, uint32_t extensionSize);
