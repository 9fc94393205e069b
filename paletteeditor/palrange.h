// The editor's range operations between the current entry (Pos) and the second mark: copy,
// swap, reverse, mirror, repeat, the spreads and sorts, and the ones that take a palette file
// (insert, load range, merge, save range). Each works on the edited record and takes the
// undo copy first.
#pragma once
#include <cstdint>

#include "display/palette.h"

enum PalRangeKind {
    PALRANGE_COPY = 0,
    PALRANGE_SWAP,
    PALRANGE_REVERSE,
    PALRANGE_MIRROR,
    PALRANGE_REPEAT,
    PALRANGE_LUMA_SPREAD,
    PALRANGE_HUE_SPREAD,
    PALRANGE_LUMA_SORT,
    PALRANGE_HUE_SORT,
    PALRANGE_COUNT
};

// 1 when the operation changed the record; 0 when its rule says there is nothing to do (the
// undo copy is then left alone). shift: the Shift key was held.
int PalRangeRun(int32_t kind, int shift);

// The file's entries from Pos on, within the 1024 slots; the count stays.
void PalInsertFrom(const PaletteRecord* file);
// The file's entries from the smaller mark up to the larger.
void PalLoadRangeFrom(const PaletteRecord* file);
// The edited palette rebuilt from its own entries and the file's, spread as far apart as the
// two sets allow; the count stays.
void PalMergeFrom(const PaletteRecord* file);
// The entries between the marks as a palette of their own, named as the edited one.
void PalRangeToRecord(PaletteRecord* out);
