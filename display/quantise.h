// The colour quantiser: picks well-separated palette colours from an image (or from a cube of
// the colours that occur), and matches colours to a palette in constant time through an
// inverse map over a 64 x 64 x 64 grid plus an exact-colour tree. One quantiser for the
// program; its tables live until QuantFreeTables.
#pragma once
#include <cstdint>

struct ImageRecord;
struct PaletteRecord;

enum {
    QUANT_GRID = 64,                       // cells per axis of the inverse map
    QUANT_CELLS = 64 * 64 * 64,            // bytes of "rads", "regs" and a usage cube
    QUANT_RADIUS_ENTRIES = 32 * 32 * 32,   // bytes of "lrad"
    QUANT_TREE_WORDS = 256 + 65536 + 256 * 256,
    QUANT_TREE_NODES = 256,
    QUANT_MAX_COLORS = 256,
    PALETTE_USE_ENTRIES = 1024
};

// Per palette entry: what a selection does with it.
enum PaletteUse { PALUSE_PICK = 0, PALUSE_KEEP = 1, PALUSE_SKIP = 2 };

struct QuantLevelTable {
    int32_t Level[QUANT_GRID];    // i * 255 / 63
    int32_t Square[QUANT_GRID];   // Level[i] squared
};

struct QuantColorPlanes {
    uint8_t Red[QUANT_MAX_COLORS];
    uint8_t Green[QUANT_MAX_COLORS];
    uint8_t Blue[QUANT_MAX_COLORS];
};

extern uint8_t PaletteUseTable[PALETTE_USE_ENTRIES];   // PaletteUse per entry
extern int32_t SkipMarkedEntries;     // entries marked skip stay out of the tree and searches
extern QuantLevelTable QuantLevels;
extern uint8_t* QuantRadiusTable;     // "lrad": distance of (i, j, k) cell offsets, 0..31 each
extern uint8_t* QuantDistanceCube;    // "rads": 255 unknown, 254 found by a full search
extern uint8_t* QuantIndexCube;       // "regs": palette index behind the cell's distance
extern int32_t QuantRadius;           // half-width in cells of an added colour's neighbourhood
extern QuantColorPlanes QuantColors;  // the chosen colours by palette index
extern int32_t QuantCount;            // how many of them
extern uint16_t* QuantTree;           // "tree": 0xFFFF = none; levels at words 0, 256, 65792
extern uint8_t QuantTreeCells[QUANT_CELLS / 8];  // bit per cell holding a tree colour
extern int32_t TreeValid;             // added colours go into the tree too
extern int32_t TreeState;             // 1 rebuild before use, 0 built, -1 no memory

// Chooses up to count (1..256) colours of the locked image into palette entries 0..count-1
// and leaves the inverse map ready. startAtZero 0: entry 0 is black and the choice starts at 1.
// 0, or -1 when memory is short (after a numbered message).
int QuantSelectColors(ImageRecord* image, PaletteRecord* palette, int32_t count, int32_t startAtZero);
// The same, choosing from the non-zero cells of a QUANT_CELLS usage cube.
int QuantSelectColorsFromUsage(const uint8_t* usage, PaletteRecord* palette, int32_t count,
                               int32_t startAtZero);
// Prepares the inverse map and exact tree for the palette's entries (Count 0 taken as 256).
int QuantInitFromPalette(const PaletteRecord* palette);
// Frees every table; returns 0.
int QuantFreeTables(void);

int QuantInitRadiusTable(void);
// Records a chosen colour at index (into the palette being built, when there is one) and
// claims the cells of its neighbourhood that it is nearer to.
void QuantAddColor(int32_t r, int32_t g, int32_t b, int32_t index);
// Index of an exact palette colour, -1 absent, -2 no tree to ask.
int32_t QuantFindColor(int32_t r, int32_t g, int32_t b);
int QuantTreeAlloc(void);
void QuantTreeFree(void);
void QuantTreeBuild(void);
void QuantTreeInsert(int32_t r, int32_t g, int32_t b, int32_t index);
int32_t QuantTreeLookup(int32_t r, int32_t g, int32_t b);
// The full search behind a cell nobody has recorded yet; records its winner.
int32_t QuantNearestSearch(int32_t r, int32_t g, int32_t b, int32_t cell);

// Cell of the inverse map for a colour.
inline int32_t QuantCellOf(int32_t r, int32_t g, int32_t b)
{
    return ((r & 252) << 10) | ((g & 252) << 4) | ((b & 252) >> 2);
}

// Palette index nearest to (r, g, b), 0..255 each. Only after a selection or initialisation.
// Inline because every pixel of a reduced render asks it.
inline int32_t QuantNearestColor(int32_t r, int32_t g, int32_t b)
{
    int32_t cell = QuantCellOf(r, g, b);
    // Only a cell that holds a tree colour can match exactly; the bit spares the tree walk.
    if (TreeValid && (QuantTreeCells[cell >> 3] & (1 << (cell & 7)))) {
        const uint16_t* tree = QuantTree;
        if (tree[r] != 0xFFFF) {
            uint16_t node = tree[256 + r * 256 + g];
            if (node != 0xFFFF) {
                uint16_t index = tree[256 + 65536 + node * 256 + b];
                if (index != 0xFFFF) return index;
            }
        }
    }
    if (QuantDistanceCube[cell] == 255) return QuantNearestSearch(r, g, b, cell);
    return QuantIndexCube[cell];
}

// Back to start-up state without freeing (tests, after the memory manager was reset).
void QuantReset(void);
