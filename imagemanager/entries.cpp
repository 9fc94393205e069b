// The entry list: a folder's cache read into entries (one per accepted thumbnail), the name
// filter with its '|'-separated wildcard patterns, numbering, and the six stable sort orders.
// Paths that do not fit the 270-character fields are refused, never cut to another file's name.
#include "imagemanager/entries.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/labelalloc.h"
#include "core/text.h"
#include "imagefiles/thumbcache.h"
#include "imagemanager/filesystem.h"
#include "imagemanager/managersettings.h"
#include "services/progress.h"

// Turns a folder's cached thumbnails into a list of entries and keeps that list filtered, numbered
// and sorted. ReadThumbFolderPath lists the cache twice, first to count for the progress and then
// to add, and VisitCacheFile hands the accepted paths to AddThumbEntry. The list must exist
// beforehand, from ThumbListNew, or nothing is read. A node's Data holds the pointer to its entry;
// sorting moves these pointers and leaves the nodes where they are. Removed entries stay in the
// list, so SortThumbEntries numbers the visible ones anew.
static const char EntryListName[] = "thumber_list";

// ---- The list ----

void ThumbListFree(ImageManagerState* state)
{
    if (!state->Entries) return;
    for (ListNode* node = state->Entries->First; node; node = node->ln_succ) {
        ThumbEntry* entry = EntryOf(node);
        // CurrentEntry would point at freed memory once its entry is gone, so it is cleared before
        // LabelFree.
        if (entry == state->CurrentEntry) state->CurrentEntry = nullptr;
        if (entry) LabelFree(entry);
        node->Data = 0;
    }
    ListFree(state->Entries);
    state->Entries = nullptr;
}

int ThumbListNew(ImageManagerState* state)
{
    ThumbListFree(state);
    return ListCreate(&state->Entries, EntryListName, nullptr, nullptr, 0) ? 1 : 0;
}

ThumbEntry* ThumbEntryNew(ImageManagerState* state)
{
    if (!state->Entries) return nullptr;
    ListNode* node = ListAppend(state->Entries);
    if (!node) return nullptr;
    ThumbEntry* entry = (ThumbEntry*)LabelAlloc(1, sizeof(ThumbEntry), "thumb_entry");
    if (!entry) {
        // The node goes again too, because the numbering and the sorts would read through its null
        // entry.
        ListRemoveNode(node);
        return nullptr;
    }
    node->Data = (uintptr_t)entry;
    return entry;
}

// Length of the name without its last extension (the whole name when it has none).
static size_t WithoutExtension(const char* name)
{
    // Only the last dot counts: "cat.png.jpg" gives 7, which leaves the image name "cat.png".
    const char* dot = strrchr(name, '.');
    return dot ? (size_t)(dot - name) : strlen(name);
}

// Works back from the thumbnail's path to the image's. For "C:\pics\vozavevo\cat.png.jpg" start is
// 17 and cacheLength 9, so the folder is the first 8 characters and the image path becomes
// "C:\pics\cat.png". The entry is made only after the checks have passed, so a refused path leaves
// the list as it was.
int AddThumbEntry(ImageManagerState* state, const char* thumbPath, uint32_t timeHigh, uint32_t timeLow,
                  uint32_t sizeLow, uint32_t sizeHigh)
{
    size_t pathLength = strlen(thumbPath), start = ImagePathNameStart(thumbPath);
    size_t cacheLength = strlen(ThumbFolderName) + 1;
    if (pathLength >= IM_TEXT_SIZE || start <= cacheLength) return 1;
    // The cache folder's name and its separator are what lies between folder and name.
    const char* cacheName = thumbPath + start - cacheLength;
    if (CompareNoCaseN(cacheName, ThumbFolderName, (int32_t)cacheLength - 1) != 0) return 1;
    char name[IM_TEXT_SIZE];
    snprintf(name, sizeof name, "%.*s", (int)WithoutExtension(thumbPath + start), thumbPath + start);
    if (!ThumbPlainFileName(name)) return 1;
    char imagePath[IM_TEXT_SIZE];
    int n = snprintf(imagePath, sizeof imagePath, "%.*s%s", (int)(start - cacheLength), thumbPath, name);
    if (n < 0 || n >= (int)sizeof imagePath) return 1;
    ThumbEntry* entry = ThumbEntryNew(state);
    if (!entry) return 1;
    memcpy(entry->ThumbPath, thumbPath, pathLength + 1);
    memcpy(entry->ImagePath, imagePath, (size_t)n + 1);
    memcpy(entry->Name, name, strlen(name) + 1);
    entry->NameLength = (uint32_t)strlen(name);
    entry->ModTimeHigh = timeHigh, entry->ModTimeLow = timeLow;
    entry->SizeLow = sizeLow, entry->SizeHigh = sizeHigh;
    return 0;
}

// ---- Filter and patterns ----

void UpperCopy(char* out, const char* text)
{
    size_t i = 0;
    // Stops one short of IM_TEXT_SIZE, so the closing zero has room even when the text is cut.
    for (; text[i] && i < IM_TEXT_SIZE - 1; i++) out[i] = (text[i] >= 'a' && text[i] <= 'z') ? (char)(text[i] - 32) : text[i];
    out[i] = 0;
}

// Tries the pieces from left to right and stops at the first match. With "CAT*|*.PNG" and
// "DOG.PNG" the piece "CAT*" fails and "*.PNG" matches, giving 1. A piece too long for the buffer
// is passed over, and the pieces after it are still tried.
int MatchPatternList(const char* patterns, const char* name)
{
    const char* piece = patterns;
    for (;;) {
        const char* bar = strchr(piece, '|');
        size_t length = bar ? (size_t)(bar - piece) : strlen(piece);
        char one[IM_TEXT_SIZE];
        if (length < sizeof one) {
            memcpy(one, piece, length);
            one[length] = 0;
            if (MatchWildcard(one, name)) return 1;
        }
        if (!bar) return 0;
        piece = bar + 1;
    }
}

static int IsThumbnailExtension(const char* name)
{
    const char* dot = strrchr(name, '.');
    return dot && (EqualNoCase(dot, ".jpg") == 0 || EqualNoCase(dot, ".jpeg") == 0);
}

int ThumbFileAccepted(const ImageManagerState* state, const char* thumbPath)
{
    const char* file = thumbPath + ImagePathNameStart(thumbPath);
    if (!file[0] || !IsThumbnailExtension(file)) return 0;
    if (!state->FilterOn) return 1;
    char pattern[IM_TEXT_SIZE], name[IM_TEXT_SIZE], imageName[IM_TEXT_SIZE];
    snprintf(imageName, sizeof imageName, "%.*s", (int)WithoutExtension(file), file);
    // Pattern and name are both raised to capitals, which makes the match ignore case for a to z.
    UpperCopy(pattern, state->FilterPattern);
    UpperCopy(name, imageName);
    return MatchPatternList(pattern, name);
}

// ---- Reading a folder ----

struct FolderScan {
    ImageManagerState* State;
    char Cache[IM_TEXT_SIZE + 16];   // FolderPath + "vozavevo" + separator
    int32_t Count;              // thumbnails seen
    int32_t Counting;           // the first pass only counts, so the progress has a total
};

// The listing's "*.jpg": files only, the extension in any case.
static int IsListedThumbnail(const char* name, int32_t isFolder)
{
    const char* dot = strrchr(name, '.');
    return !isFolder && dot && EqualNoCase(dot, ".jpg") == 0;
}

// Both passes use the same IsListedThumbnail test, so the total from the first fits the steps of
// the second; files that are refused later still take a step.
static int VisitCacheFile(const char* name, int32_t isFolder, void* user)
{
    FolderScan* scan = (FolderScan*)user;
    if (!IsListedThumbnail(name, isFolder)) return 0;
    if (scan->Counting) {
        scan->Count++;
        return 0;
    }
    StepOverallProgress(++scan->Count);
    ImageManagerState* state = scan->State;
    char thumbPath[IM_TEXT_SIZE], imagePath[IM_TEXT_SIZE];
    int n = snprintf(thumbPath, sizeof thumbPath, "%s%s", scan->Cache, name);
    if (n < 0 || n >= (int)sizeof thumbPath || !ThumbFileAccepted(state, thumbPath)) return 0;
    n = snprintf(imagePath, sizeof imagePath, "%s%.*s", state->FolderPath, (int)WithoutExtension(name), name);
    if (n < 0 || n >= (int)sizeof imagePath) return 0;
    ImageFileFacts facts;
    // An image whose facts cannot be had, or whose name belongs to a folder, is still listed, with
    // time and size 0, so it comes first in an ascending sort by date or size.
    if (ImageFiles.Facts(imagePath, &facts) != 0 || facts.IsFolder) memset(&facts, 0, sizeof facts);
    if (AddThumbEntry(state, thumbPath, facts.TimeHigh, facts.TimeLow, facts.SizeLow, facts.SizeHigh) == 0)
        state->EntryCount++;
    return 0;
}

// FolderPath from the folder: a separator added; empty when there is none or it does not fit.
static void SetFolderPath(ImageManagerState* state, const char* folder)
{
    // Cleared first, so both early returns leave an empty path, which ReadThumbFolderPath takes as
    // nothing to read.
    state->FolderPath[0] = 0;
    if (!folder || !folder[0]) return;
    size_t length = strlen(folder);
    int needs = !ImageIsSeparator(folder[length - 1]);
    // The cache's name must fit behind it too, or no thumbnail path could be held.
    if (length + (size_t)needs + strlen(ThumbFolderName) + 1 >= IM_TEXT_SIZE) return;
    snprintf(state->FolderPath, sizeof state->FolderPath, "%s%s", folder, needs ? (IM_SEPARATOR == '/' ? "/" : "\\") : "");
}

void ReadThumbFolderPath(ImageManagerState* state, const char* folder)
{
    SetFolderPath(state, folder);
    if (state->FolderPath[0] && state->Entries) {
        FolderScan scan = {};
        scan.State = state;
        snprintf(scan.Cache, sizeof scan.Cache, "%s%s%c", state->FolderPath, ThumbFolderName, IM_SEPARATOR);
        scan.Counting = 1;
        ImageFiles.List(scan.Cache, VisitCacheFile, &scan);
        if (scan.Count > 0) {
            BeginOverallProgress("Read Folder", scan.Count);
            // Count has served as the total; from here it is the number of the current step.
            scan.Count = 0;
            scan.Counting = 0;
            ImageFiles.List(scan.Cache, VisitCacheFile, &scan);
            EndOverallProgress();
        }
        NumberThumbEntries(state);
    }
    ImageManagerSetTitle(state);
}

// ---- Numbering and sorting ----

void NumberThumbEntries(ImageManagerState* state)
{
    if (!state->Entries) return;
    uint32_t index = 0;
    for (ListNode* node = state->Entries->First; node; node = node->ln_succ) EntryOf(node)->VisibleIndex = index++;
}

// Removed entries keep their old index and use up no number: with A, a removed B, and C, A gets 0
// and C gets 1.
void NumberVisibleEntries(ImageManagerState* state)
{
    if (!state->Entries) return;
    uint32_t index = 0;
    for (ListNode* node = state->Entries->First; node; node = node->ln_succ)
        if (!EntryOf(node)->Removed) EntryOf(node)->VisibleIndex = index++;
}

// Letters folded to lower case, bytes compared unsigned.
static int CompareNames(const ThumbEntry* a, const ThumbEntry* b)
{
    const unsigned char* p = (const unsigned char*)a->Name;
    const unsigned char* q = (const unsigned char*)b->Name;
    for (;; p++, q++) {
        int c = (*p >= 'A' && *p <= 'Z') ? *p + 32 : *p;
        int d = (*q >= 'A' && *q <= 'Z') ? *q + 32 : *q;
        // Ends at the first difference or at the common end. "cat" comes before "cats" because its
        // closing zero is below 's'; "Cat" and "cat" give 0.
        if (c != d || !c) return c - d;
    }
}

static int CompareTimes(const ThumbEntry* a, const ThumbEntry* b)
{
    // The halves are joined before comparing, and the answer is -1, 0 or 1 because a 64-bit
    // difference might not fit an int.
    uint64_t x = ((uint64_t)a->ModTimeHigh << 32) | a->ModTimeLow, y = ((uint64_t)b->ModTimeHigh << 32) | b->ModTimeLow;
    return x < y ? -1 : x > y ? 1 : 0;
}

static int CompareSizes(const ThumbEntry* a, const ThumbEntry* b)
{
    uint64_t x = ((uint64_t)a->SizeHigh << 32) | a->SizeLow, y = ((uint64_t)b->SizeHigh << 32) | b->SizeLow;
    return x < y ? -1 : x > y ? 1 : 0;
}

// Equal keys keep their order: the entries are put back into the nodes as a stable sort leaves them.
static void SortEntries(ImageManagerState* state, int (*compare)(const ThumbEntry*, const ThumbEntry*), int ascending)
{
    if (!state->Entries) return;
    std::vector<ThumbEntry*> entries;
    for (ListNode* node = state->Entries->First; node; node = node->ln_succ) entries.push_back(EntryOf(node));
    std::stable_sort(entries.begin(), entries.end(), [&](const ThumbEntry* a, const ThumbEntry* b) {
        int order = compare(a, b);
        // Descending turns the test round and does not reverse the result, so ties keep their
        // order: sizes 5 (a), 5 (b), 9 become 9, 5 (a), 5 (b).
        return ascending ? order < 0 : order > 0;
    });
    size_t i = 0;
    // Only Data changes hands. An entry pointer such as CurrentEntry stays good, while a node
    // pointer may now lead to another entry.
    for (ListNode* node = state->Entries->First; node; node = node->ln_succ) node->Data = (uintptr_t)entries[i++];
}

void SortByName(ImageManagerState* state, int ascending)
{
    SortEntries(state, CompareNames, ascending);
}

void SortByDate(ImageManagerState* state, int ascending)
{
    SortEntries(state, CompareTimes, ascending);
}

void SortBySize(ImageManagerState* state, int ascending)
{
    SortEntries(state, CompareSizes, ascending);
}

void SortThumbEntries(ImageManagerState* state)
{
    switch (state->SortMode) {
    case IMSORT_NAME_UP: SortByName(state, 1); break;
    case IMSORT_NAME_DOWN: SortByName(state, 0); break;
    case IMSORT_DATE_UP: SortByDate(state, 1); break;
    case IMSORT_DATE_DOWN: SortByDate(state, 0); break;
    case IMSORT_SIZE_UP: SortBySize(state, 1); break;
    case IMSORT_SIZE_DOWN: SortBySize(state, 0); break;
    default: break;
    }
    // Has to follow the sort, since the index is the place in the new order; an unknown mode keeps
    // the order but is numbered as well.
    NumberVisibleEntries(state);
}

void ImageManagerSortCommand(ImageManagerState* state, uint32_t mode)
{
    state->SortMode = mode;
    IMsortmode = (int32_t)mode;
    SortThumbEntries(state);
}
