// Filling the channel lookup tables (opframework/lookuptables.h) for Contrast, Brightness,
// Color Fill and the Histogram's colour map: the amounts and curves are these operations'
// own, so the fills stand with them.
#pragma once
#include <cstdint>

#include "opframework/lookuptables.h"

struct ImageRecord;

// Fills the tables for the kind with the amount. 0 filled (or a kind above 3); 2 when the
// amount changes nothing (message 65 unless a sequence is generating); 1 without tables.
int BuildLookupTables(int32_t kind, int64_t amount);
// The Setup of Color Fill, Contrast and Brightness: the kind and amount of the current op.
int BuildCurrentLookupTables(ImageRecord* image, int32_t viewIndex);
