// Start-up's tables: InitGlobalTables makes the named palettes (held in services), the Remap
// palettes, the blend tables, the output palette, the operations' profiles, the operation
// registry and the current area object once before any image exists; FreeGlobalTables frees
// them at shut-down. They stand with the operations, the floor of everything they make; the
// registry takes its rows from whatever catalogue is installed (opframework/opcatalogue.h).
#pragma once

struct AreaObject;
struct PaletteRecord;

// The area object of the current area tool, made at start-up; null when none could be made.
extern AreaObject* CurrentAreaObject;

// Makes everything above. A failed block leaves its pointer null and the rest is still made;
// the result is 0, or 1 when anything failed (the blend tables' users cannot run without them).
int InitGlobalTables(void);
// Shut-down: frees whatever InitGlobalTables made (the operation registry too) and nulls the
// pointers; safe to call twice.
int FreeGlobalTables(void);
// Forgets every pointer without freeing (tests, after the memory managers were reset).
void GlobalTablesReset(void);

// Entry i of the first Count entries (at most 1024) becomes grey trunc(i * 255 / (Count - 1));
// with fewer than 2 entries, entry 0 becomes black.
void FillGrayRamp(PaletteRecord* palette);
