// The thumbnail entries of the folder the manager shows: reading the folder's cache into the
// list, the name filter, the six sort orders, Find, Find Next, Select Matching Files, the
// selection by mouse, and the selected files that the time line's image dialogs take.
#pragma once
#include <cstdint>

#include "imagemanager/imstate.h"

// ---- The list ----

// 0 when a new empty "thumber_list" is in place (an old one is freed first); 1 on failure.
int ThumbListNew(ImageManagerState* state);
// Frees every entry and the list; CurrentEntry is cleared when it was one of them.
void ThumbListFree(ImageManagerState* state);
// A new zeroed entry at the end of the list, or null.
ThumbEntry* ThumbEntryNew(ImageManagerState* state);
// Adds the entry of a cached thumbnail (folder + "vozavevo" + separator + image name + ".jpg").
// 0 added; 1 refused (a path that does not fit, no list, no memory).
int AddThumbEntry(ImageManagerState* state, const char* thumbPath, uint32_t timeHigh, uint32_t timeLow,
                  uint32_t sizeLow, uint32_t sizeHigh);
// Reads the cache of folder (a file-system folder, or null/empty for one that is not) into the
// new empty list: FolderPath, the entries, EntryCount, numbering and the title. The caller sorts.
void ReadThumbFolderPath(ImageManagerState* state, const char* folder);

// ---- Filter and patterns ----

// 1 when a cached file of this name is shown: a ".jpg"/".jpeg" thumbnail whose image name
// passes the filter while it is on.
int ThumbFileAccepted(const ImageManagerState* state, const char* thumbPath);
// 1 when any '|'-separated piece of the list matches the whole name (MatchWildcard).
int MatchPatternList(const char* patterns, const char* name);
// out: IM_TEXT_SIZE. Upper-case copy (a-z only), cut to fit.
void UpperCopy(char* out, const char* text);

// ---- Order ----

void NumberThumbEntries(ImageManagerState* state);
void NumberVisibleEntries(ImageManagerState* state);
// Sorts by SortMode (0 leaves the order) and numbers the entries not removed.
void SortThumbEntries(ImageManagerState* state);
void SortByName(ImageManagerState* state, int ascending);
void SortByDate(ImageManagerState* state, int ascending);
void SortBySize(ImageManagerState* state, int ascending);
// The sort commands: sort by mode, which becomes SortMode and the setting "IMsortmode".
void ImageManagerSortCommand(ImageManagerState* state, uint32_t mode);

// ---- Find and select ----

// After an accepted TV_FIND: search from the first cell shown. 1 found.
int FindFromTop(ImageManagerState* state);
// F3: on from FindIndex, backwards when exactly one of SearchBackwards and reverse is set. 1 found.
int FindNextImage(ImageManagerState* state, int reverse);
// After an accepted TV_MATCH: select every entry whose name matches MatchPattern.
void SelectMatchingFiles(ImageManagerState* state);

enum { THUMB_KEY_SHIFT = 0x0004, THUMB_KEY_CONTROL = 0x0008 };  // the mouse message's key flags
void ThumbClickSelect(ImageManagerState* state, ThumbEntry* clicked, uint32_t keyFlags);
void ThumbSelectRange(ImageManagerState* state, uint32_t first, uint32_t last);
void ThumbSelectAll(ImageManagerState* state);
void ThumbInvertSelection(ImageManagerState* state);
void ThumbDeselectAll(ImageManagerState* state);
// Counts the entries not removed whose Selected is 1.
int32_t ThumbSelectedCount(const ImageManagerState* state);
// Marks the selected entries (not removed) as Taken and every other one not: what a command
// that asks first then acts on. Their count.
int32_t ThumbTakeSelection(ImageManagerState* state);

// ImageManagerSelection = folder NUL name NUL ... NUL NUL of the selected entries. 1 when it
// holds at least one file, else 0 (the state not open, no list, nothing selected, no memory).
int ImageManagerSelectedFiles(ImageManagerState* state);
