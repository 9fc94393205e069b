// Finding and selecting entries: Find from the first cell shown, Find Next either way, Select
// Matching Files, clicks with Ctrl and Shift, select all, invert, deselect, and the selected
// files handed to the time line's image dialogs. Removed entries are skipped by all of them.
#include <cstring>
#include <vector>

#include "core/memory.h"
#include "core/numeric.h"
#include "imagemanager/entries.h"

// The entries not removed, in list order: positions here are FindStart and FindIndex.
static std::vector<ThumbEntry*> ShownEntries(const ImageManagerState* state)
{
    // A snapshot of pointers into the list, which it does not own: it goes stale once entries are
    // freed, or their Removed flags change.
    std::vector<ThumbEntry*> shown;
    if (!state->Entries) return shown;
    for (ListNode* node = state->Entries->First; node; node = node->ln_succ)
        if (!EntryOf(node)->Removed) shown.push_back(EntryOf(node));
    return shown;
}

static void ClearSelections(ImageManagerState* state)
{
    if (!state->Entries) return;
    // Removed entries are cleared too, and CurrentEntry is left alone, so callers deal with it
    // themselves.
    for (ListNode* node = state->Entries->First; node; node = node->ln_succ) EntryOf(node)->Selected = 0;
}

static int NameMatches(const ThumbEntry* entry, const char* pattern)
{
    char upperPattern[IM_TEXT_SIZE], upperName[IM_TEXT_SIZE];
    // Both sides are put in upper case, so letter case does not affect the match.
    UpperCopy(upperPattern, pattern);
    UpperCopy(upperName, entry->Name);
    return MatchPatternList(upperPattern, upperName);
}

static void MakeCurrent(ImageManagerState* state, ThumbEntry* entry, int32_t position)
{
    // The position counts shown entries only: position 17 with 5 columns gives row 3.
    // Scroll.Position is not touched here.
    state->TopRow = position / NonZeroDivisor(state->Columns);
    entry->Selected = 1;
    state->CurrentEntry = entry;
}

// Walks from position on (itself included) the given way; FindIndex follows every step. 1 found.
static int WalkForMatch(ImageManagerState* state, const std::vector<ThumbEntry*>& shown, int32_t position, int backwards)
{
    // FindIndex is shared with later searches. A failed walk leaves it at -1 or at the number of
    // shown entries, outside the valid range.
    FindIndex = position;
    while (FindIndex >= 0 && FindIndex < (int32_t)shown.size()) {
        if (NameMatches(shown[(size_t)FindIndex], state->FindPattern)) {
            MakeCurrent(state, shown[(size_t)FindIndex], FindIndex);
            return 1;
        }
        FindIndex += backwards ? -1 : 1;
    }
    return 0;
}

int FindFromTop(ImageManagerState* state)
{
    ClearSelections(state);
    std::vector<ThumbEntry*> shown = ShownEntries(state);
    // The top left cell's position among the shown entries: TopRow 3 with 5 columns starts at 15.
    FindStart = state->TopRow * state->Columns;
    FindIndex = 0;
    if (FindStart < 0) return 0;
    // A first cell past the last entry walks them all: Find Next then starts past the end too.
    if (FindStart >= (int32_t)shown.size()) {
        FindIndex = (int32_t)shown.size();
        return 0;
    }
    // After a failure FindIndex stays out of range, and FindNextImage then finds nothing until a
    // new Find sets it.
    return WalkForMatch(state, shown, FindStart, SearchBackwards != 0);
}

int FindNextImage(ImageManagerState* state, int reverse)
{
    // Reverse flips the set direction, so a backward search with reverse set runs forwards.
    int backwards = (SearchBackwards != 0) != (reverse != 0);
    ThumbEntry* lastSelected = nullptr;
    // Noted before the selections are cleared, so that a failed search can bring one back. Of
    // several selected entries the last in list order is kept.
    if (state->Entries)
        for (ListNode* node = state->Entries->First; node; node = node->ln_succ)
            if (EntryOf(node)->Selected) lastSelected = EntryOf(node);
    ClearSelections(state);
    std::vector<ThumbEntry*> shown = ShownEntries(state);
    int32_t before = FindIndex;
    // Starts one step past the present match so it is not found again. The range test comes first,
    // so an exhausted search does not move on.
    if (FindIndex >= 0 && FindIndex < (int32_t)shown.size() &&
        WalkForMatch(state, shown, FindIndex + (backwards ? -1 : 1), backwards))
        return 1;
    // The failed walk ran FindIndex off the end; restoring it lets a search the other way go on
    // from the same match.
    FindIndex = before;
    if (lastSelected) {
        lastSelected->Selected = 1;
        state->CurrentEntry = lastSelected;
    }
    return 0;
}

void SelectMatchingFiles(ImageManagerState* state)
{
    std::vector<ThumbEntry*> shown = ShownEntries(state);
    int found = 0;
    for (size_t i = 0; i < shown.size(); i++) {
        ThumbEntry* entry = shown[i];
        entry->Selected = 0;
        if (!NameMatches(entry, state->MatchPattern)) continue;
        entry->Selected = 1;
        state->CurrentEntry = entry;
        // The view goes to the first match while CurrentEntry ends on the last: with 4 columns and
        // matches at 9 and 14, TopRow is 2 and the entry at 14 is current. Without a match both
        // stay as they were.
        if (!found++) state->TopRow = (int32_t)i / NonZeroDivisor(state->Columns);
    }
}

// ---- Selection by mouse and by command ----

void ThumbSelectRange(ImageManagerState* state, uint32_t first, uint32_t last)
{
    if (!state->Entries) return;
    for (ListNode* node = state->Entries->First; node; node = node->ln_succ) {
        ThumbEntry* entry = EntryOf(node);
        // Both ends are included and earlier selections are kept. If first is greater than last,
        // nothing is selected.
        if (!entry->Removed && entry->VisibleIndex >= first && entry->VisibleIndex <= last) entry->Selected = 1;
    }
}

void ThumbDeselectAll(ImageManagerState* state)
{
    ClearSelections(state);
    state->CurrentEntry = nullptr;
}

void ThumbClickSelect(ImageManagerState* state, ThumbEntry* clicked, uint32_t keyFlags)
{
    if (!clicked) return;
    // Ctrl is tested before Shift, so with both held the click just toggles one entry.
    if (keyFlags & THUMB_KEY_CONTROL) {
        clicked->Selected = !clicked->Selected;
        if (clicked->Selected)
            state->CurrentEntry = clicked;
        else if (state->CurrentEntry == clicked)
            state->CurrentEntry = nullptr;
        return;
    }
    if ((keyFlags & THUMB_KEY_SHIFT) && state->CurrentEntry) {
        uint32_t a = state->CurrentEntry->VisibleIndex, b = clicked->VisibleIndex;
        // The ends are sorted because a click may fall before the current entry: current 7 and a
        // click on 3 select 3 to 7.
        ThumbSelectRange(state, a < b ? a : b, a < b ? b : a);
    } else if (!(keyFlags & THUMB_KEY_SHIFT)) {
        // A plain click starts afresh. Shift without a current entry skips both branches and just
        // adds the clicked one.
        ThumbDeselectAll(state);
    }
    clicked->Selected = 1;
    // The clicked entry becomes the starting point of the next Shift range.
    state->CurrentEntry = clicked;
}

void ThumbSelectAll(ImageManagerState* state)
{
    for (ThumbEntry* entry : ShownEntries(state)) {
        entry->Selected = 1;
        // Ends on the last shown entry; with none shown, CurrentEntry is unchanged.
        state->CurrentEntry = entry;
    }
}

void ThumbInvertSelection(ImageManagerState* state)
{
    for (ThumbEntry* entry : ShownEntries(state)) {
        entry->Selected = !entry->Selected;
        if (entry->Selected)
            state->CurrentEntry = entry;
        else if (state->CurrentEntry == entry)
            state->CurrentEntry = nullptr;
    }
}

int32_t ThumbSelectedCount(const ImageManagerState* state)
{
    int32_t count = 0;
    for (ThumbEntry* entry : ShownEntries(state)) count += entry->Selected == 1;
    return count;
}

int32_t ThumbTakeSelection(ImageManagerState* state)
{
    int32_t count = 0;
    for (ListNode* node = state->Entries ? state->Entries->First : nullptr; node; node = node->ln_succ) {
        ThumbEntry* entry = EntryOf(node);
        // Written for every entry, so marks from an earlier call are cleared, also on entries
        // removed since.
        entry->Taken = !entry->Removed && entry->Selected == 1;
        count += (int32_t)entry->Taken;
    }
    return count;
}

// ---- The selection handed to other parts ----

int ImageManagerSelectedFiles(ImageManagerState* state)
{
    if (!state || !state->Open || !state->Entries || ThumbSelectedCount(state) == 0) return 0;
    // Room for the folder with its terminator, one closing zero, and each name with its own. A
    // folder of 7 characters and two names of 5 need 7 + 1 + 1 + 6 + 6 = 21 bytes.
    uint64_t size = strlen(state->FolderPath) + 1 + 1;
    for (ThumbEntry* entry : ShownEntries(state))
        if (entry->Selected == 1) size += entry->NameLength + 1;
    // The previous buffer is released here, so a pointer kept from an earlier call is no longer
    // valid. The early return above leaves that buffer in place.
    if (ImageManagerSelection) MemFree(ImageManagerSelection);
    ImageManagerSelection = size <= UINT32_MAX ? (char*)MemAlloc((uint32_t)size, "imsel") : nullptr;
    if (!ImageManagerSelection) return 0;
    char* out = ImageManagerSelection;
    size_t length = strlen(state->FolderPath) + 1;
    memcpy(out, state->FolderPath, length);
    out += length;
    for (ThumbEntry* entry : ShownEntries(state)) {
        if (entry->Selected != 1) continue;
        // NameLength must be the exact length of Name, as the extra byte copied is its terminator.
        // This walk has to pick the same entries as the sizing walk, or the buffer would not fit.
        memcpy(out, entry->Name, entry->NameLength + 1);
        out += entry->NameLength + 1;
    }
    *out = 0;
    return 1;
}
