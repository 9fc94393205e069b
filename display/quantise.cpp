// The colour quantiser: colour selection in passes of shrinking separation, the inverse map
// that every added colour paints over its neighbourhood, and the exact-colour tree. Writers of
// palette files reach it through RenderImageColors; Build Palette through the usage cube.
#include "display/quantise.h"

#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "display/palette.h"
#include "services/progress.h"

uint8_t PaletteUseTable[PALETTE_USE_ENTRIES];
int32_t SkipMarkedEntries;
QuantLevelTable QuantLevels;
uint8_t* QuantRadiusTable;
uint8_t* QuantDistanceCube;
uint8_t* QuantIndexCube;
int32_t QuantRadius;
QuantColorPlanes QuantColors;
int32_t QuantCount;
uint16_t* QuantTree;
uint8_t QuantTreeCells[QUANT_CELLS / 8];
int32_t TreeValid;
int32_t TreeState = 1;

enum { TREE_LEVEL1 = 256, TREE_LEVEL2 = 256 + 65536 };

static PaletteRecord* QuantTarget;        // palette being built; null while matching one
static int32_t TreeNodesUsed;
static PaletteRecord LastPalette;         // the palette the inverse map was last made for
static uint8_t LastUseTable[PALETTE_USE_ENTRIES];
static int32_t LastCount;
static int32_t LastPaletteValid;

// Entry count of a record: 0 means 256, and at most 256 are matched.
static int32_t UsableCount(const PaletteRecord* palette)
{
    if (palette->Count == 0 || palette->Count > QUANT_MAX_COLORS) return QUANT_MAX_COLORS;
    return (int32_t)palette->Count;
}

// The separation scale v of a selection of count colours; the radius is v + 4, the first
// threshold 4 v.
static int32_t SeparationFor(int32_t count)
{
    return count < 60 ? 12 + (60 - count) * 12 / 44 : 12;
}

static void ComputeLevels(void)
{
    for (int32_t i = 0; i < QUANT_GRID; i++) {
        QuantLevels.Level[i] = i * 255 / 63;
        QuantLevels.Square[i] = QuantLevels.Level[i] * QuantLevels.Level[i];
    }
}

int QuantInitRadiusTable(void)
{
    QuantRadiusTable = (uint8_t*)MemAlloc(QUANT_RADIUS_ENTRIES, "lrad");
    if (!QuantRadiusTable) return -1;
    ComputeLevels();
    BeginProgress("Color Space", 32, 1);
    for (int32_t i = 0; i < 32; i++) {
        StepProgress(i);
        for (int32_t j = 0; j < 32; j++)
            for (int32_t k = 0; k < 32; k++) {
                int32_t d = IntSqrt(QuantLevels.Square[i] + QuantLevels.Square[j] + QuantLevels.Square[k]);
                QuantRadiusTable[(i << 10) + (j << 5) + k] = (uint8_t)(d < 255 ? d : 255);
            }
    }
    EndProgress();
    return 0;
}

static void FreeCubes(void)
{
    if (QuantDistanceCube) MemFree(QuantDistanceCube);
    if (QuantIndexCube) MemFree(QuantIndexCube);
    QuantDistanceCube = nullptr;
    QuantIndexCube = nullptr;
}

// First steps of every selection and initialisation: an empty inverse map for count colours.
static int PrepareInverseMap(int32_t count)
{
    TreeValid = 0;
    TreeState = 1;
    LastPaletteValid = 0;
    ComputeLevels();
    if (!QuantRadiusTable && QuantInitRadiusTable() != 0) {
        ShowNumberedMessage2(22, 0, "for color quantization.");
        return -1;
    }
    if (!QuantDistanceCube) QuantDistanceCube = (uint8_t*)MemAlloc(QUANT_CELLS, "rads");
    if (!QuantIndexCube) QuantIndexCube = (uint8_t*)MemAlloc(QUANT_CELLS, "regs");
    if (!QuantDistanceCube || !QuantIndexCube) {
        FreeCubes();
        ShowNumberedMessage(22, 0);
        return -1;
    }
    memset(QuantDistanceCube, 255, QUANT_CELLS);
    memset(QuantIndexCube, 0, QUANT_CELLS);
    int32_t radius = SeparationFor(count) + 4;
    QuantRadius = radius < 30 ? radius : 30;
    return 0;
}

static int32_t MinI(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

void QuantAddColor(int32_t r, int32_t g, int32_t b, int32_t index)
{
    if (QuantTarget) {
        QuantTarget->Red[index] = (uint8_t)r;
        QuantTarget->Green[index] = (uint8_t)g;
        QuantTarget->Blue[index] = (uint8_t)b;
    }
    QuantColors.Red[index] = (uint8_t)r;
    QuantColors.Green[index] = (uint8_t)g;
    QuantColors.Blue[index] = (uint8_t)b;
    QuantCount = index;
    if (TreeValid) QuantTreeInsert(r, g, b, index);

    // Offsets are counted one red and two green steps further so that no cell comes nearer
    // than 9; each is bounded to the table's 32 steps, which a radius of 30 would pass.
    int32_t cr = r >> 2, cg = g >> 2, cb = b >> 2, R = QuantRadius;
    for (int32_t x = MaxInt(0, cr - R); x <= MinI(63, cr + R); x++) {
        int32_t i = MinI(AbsInt(x - cr) + 1, 31);
        for (int32_t y = MaxInt(0, cg - R); y <= MinI(63, cg + R); y++) {
            const uint8_t* radii = QuantRadiusTable + (i << 10) + (MinI(AbsInt(y - cg) + 2, 31) << 5);
            int32_t cellRow = x * 4096 + y * 64;
            for (int32_t z = MaxInt(0, cb - R); z <= MinI(63, cb + R); z++) {
                uint8_t d = radii[MinI(AbsInt(z - cb), 31)];
                if (d < QuantDistanceCube[cellRow + z]) {
                    QuantDistanceCube[cellRow + z] = d;
                    QuantIndexCube[cellRow + z] = (uint8_t)index;
                }
            }
        }
    }
}

// ---- Selection ----

struct SelectState {
    int32_t Next;        // palette entry to fill next
    int32_t Count;
    int32_t Threshold;
    int32_t Stop;        // the user asked to stop
};

// Admits the colour when it is far enough from every chosen one (or, late, not chosen yet).
// Non-zero when the scan must end.
static int OfferCandidate(SelectState* s, int32_t r, int32_t g, int32_t b)
{
    int admit = s->Threshold > 8 ? QuantDistanceCube[QuantCellOf(r, g, b)] > s->Threshold
                                 : QuantFindColor(r, g, b) == -1;
    if (admit) {
        QuantAddColor(r, g, b, s->Next);
        if (StepProgress(s->Next)) s->Stop = 1;
        s->Next++;
        QuantCount = s->Next;
    }
    return s->Stop || s->Next >= s->Count || PaletteUseTable[s->Next] != PALUSE_PICK;
}

// The pixels of an image as candidates. A pass with a threshold above 8 decides each cell at
// its first pixel: a cell refused there stays refused (distances only shrink) and an admitted
// one drops to 9. So those passes need only the first pixel of every cell, in scan order.
struct ImageCandidates {
    const ImageRecord* Image;
    uint8_t* Block;          // "qfst": first colours (R << 16 | G << 8 | B), then a bit per cell
    int32_t FirstCount;
    int32_t Tried;
};

static void ListFirstPixels(ImageCandidates* c)
{
    c->Tried = 1;
    c->Block = (uint8_t*)MemAlloc(QUANT_CELLS * 4 + QUANT_CELLS / 8, "qfst");
    if (!c->Block) return;  // the passes then scan every pixel
    uint32_t* first = (uint32_t*)c->Block;
    uint8_t* seen = c->Block + QUANT_CELLS * 4;
    for (int32_t y = 0; y < c->Image->Height; y++) {
        const uint8_t* p = ImagePixel(c->Image, 0, y);
        for (int32_t x = 0; x < c->Image->Width; x++, p += 4) {
            int32_t cell = QuantCellOf(p[0], p[1], p[2]);
            if (seen[cell >> 3] & (1 << (cell & 7))) continue;
            seen[cell >> 3] |= (uint8_t)(1 << (cell & 7));
            first[c->FirstCount++] = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        }
    }
}

static void ScanImage(const void* source, SelectState* s)
{
    ImageCandidates* c = (ImageCandidates*)source;
    if (s->Threshold > 8 && !c->Tried) ListFirstPixels(c);
    if (s->Threshold > 8 && c->Block) {
        const uint32_t* first = (const uint32_t*)c->Block;
        for (int32_t i = 0; i < c->FirstCount; i++)
            if (OfferCandidate(s, (int32_t)(first[i] >> 16), (int32_t)(first[i] >> 8) & 255, (int32_t)first[i] & 255))
                return;
        return;
    }
    for (int32_t y = 0; y < c->Image->Height; y++) {
        const uint8_t* p = ImagePixel(c->Image, 0, y);
        for (int32_t x = 0; x < c->Image->Width; x++, p += 4)
            if (OfferCandidate(s, p[0], p[1], p[2])) return;
    }
}

static void ScanUsage(const void* source, SelectState* s)
{
    const uint8_t* usage = (const uint8_t*)source;
    for (int32_t cell = 0; cell < QUANT_CELLS; cell++) {
        if (!usage[cell]) continue;
        int32_t lr = cell >> 12, lg = (cell >> 6) & 63, lb = cell & 63;
        if (OfferCandidate(s, (lr << 2) + (lr >> 4), (lg << 2) + (lg >> 4), (lb << 2) + (lb >> 4))) return;
    }
}

static int SelectColors(void (*scan)(const void*, SelectState*), const void* source, PaletteRecord* palette,
                        int32_t count, int32_t startAtZero)
{
    if (!palette) return -1;
    count = ClampInt(count, 1, QUANT_MAX_COLORS);
    if (PrepareInverseMap(count)) return -1;
    QuantTarget = palette;
    SelectState s = {0, count, 4 * SeparationFor(count), 0};
    QuantCount = 0;
    if (!startAtZero) {
        QuantAddColor(0, 0, 0, 0);
        QuantCount = 1;
        s.Next = 1;
    }
    BeginProgress("Color Selection", count, 4);
    while (s.Next < s.Count && !s.Stop) {
        uint8_t use = PaletteUseTable[s.Next];
        if (use == PALUSE_SKIP) {
            s.Next++;
            continue;
        }
        if (use == PALUSE_KEEP) {
            QuantAddColor(palette->Red[s.Next], palette->Green[s.Next], palette->Blue[s.Next], s.Next);
            if (StepProgress(s.Next)) s.Stop = 1;
            s.Next++;
            QuantCount = s.Next;
            continue;
        }
        scan(source, &s);
        s.Threshold = s.Threshold > 4 ? s.Threshold * 4 / 5 : s.Threshold - 1;
        if (s.Threshold < 3) break;
    }
    EndProgress();
    palette->Count = (uint32_t)s.Next;
    QuantCount = s.Next;
    memcpy(QuantColors.Red, palette->Red, (size_t)s.Next);
    memcpy(QuantColors.Green, palette->Green, (size_t)s.Next);
    memcpy(QuantColors.Blue, palette->Blue, (size_t)s.Next);
    QuantTarget = nullptr;
    return 0;
}

static void SaveLastPalette(const PaletteRecord* palette, int32_t count)
{
    LastPalette = *palette;
    memcpy(LastUseTable, PaletteUseTable, sizeof LastUseTable);
    LastCount = count;
    LastPaletteValid = 1;
}

int QuantSelectColors(ImageRecord* image, PaletteRecord* palette, int32_t count, int32_t startAtZero)
{
    if (!image || !image->Pixels || !image->RowOffsets) return -1;
    ImageCandidates candidates = {image, nullptr, 0, 0};
    int rc = SelectColors(ScanImage, &candidates, palette, count, startAtZero);
    if (candidates.Block) MemFree(candidates.Block);
    if (rc) return -1;
    SaveLastPalette(palette, QuantCount);
    return 0;
}

int QuantSelectColorsFromUsage(const uint8_t* usage, PaletteRecord* palette, int32_t count, int32_t startAtZero)
{
    if (!usage) return -1;
    return SelectColors(ScanUsage, usage, palette, count, startAtZero);
}

// The inverse map is still that of this palette and use table.
static int SameAsLastPalette(const PaletteRecord* palette, int32_t count)
{
    if (!LastPaletteValid || !QuantRadiusTable || !QuantDistanceCube || !QuantIndexCube) return 0;
    if (count != LastCount) return 0;
    for (int32_t i = 0; i < count; i++)
        if (palette->Red[i] != LastPalette.Red[i] || palette->Green[i] != LastPalette.Green[i] ||
            palette->Blue[i] != LastPalette.Blue[i] || PaletteUseTable[i] != LastUseTable[i])
            return 0;
    return 1;
}

int QuantInitFromPalette(const PaletteRecord* palette)
{
    if (!palette) return -1;
    int32_t count = UsableCount(palette);
    if (SameAsLastPalette(palette, count)) return 0;
    if (PrepareInverseMap(count)) return -1;
    QuantTarget = nullptr;
    QuantCount = 0;
    BeginProgress("Color Initialization", count, 4);
    for (int32_t i = 0; i < count; i++) {
        StepProgress(i);
        if (PaletteUseTable[i] != PALUSE_SKIP) {
            QuantFindColor(palette->Red[i], palette->Green[i], palette->Blue[i]);
            QuantAddColor(palette->Red[i], palette->Green[i], palette->Blue[i], i);
        }
        QuantCount = i;
    }
    QuantCount = count;
    EndProgress();
    SaveLastPalette(palette, count);
    return 0;
}

int32_t QuantNearestSearch(int32_t r, int32_t g, int32_t b, int32_t cell)
{
    // Rounded distances decide, lowest index first on a tie; the rounded root only grows with
    // the square, so a square no smaller than the best one's cannot win.
    int32_t best = 0, bestDistance = INT32_MAX, bestSquare = INT32_MAX;
    for (int32_t i = 0; i < QuantCount; i++) {
        if (SkipMarkedEntries && PaletteUseTable[i] == PALUSE_SKIP) continue;
        int32_t dr = r - QuantColors.Red[i], dg = g - QuantColors.Green[i], db = b - QuantColors.Blue[i];
        int32_t square = dr * dr + dg * dg + db * db;
        if (square >= bestSquare) continue;
        int32_t distance = IntSqrt(square);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
            bestSquare = square;
            if (distance == 0) break;
        }
    }
    QuantIndexCube[cell] = (uint8_t)best;
    QuantDistanceCube[cell] = 254;
    return best;
}

// ---- Exact-colour tree ----

int QuantTreeAlloc(void)
{
    QuantTree = (uint16_t*)MemAlloc(QUANT_TREE_WORDS * sizeof(uint16_t), "tree");
    if (!QuantTree) {
        ShowNumberedMessage(22, 0);
        return -2;
    }
    TreeState = 1;
    return 0;
}

void QuantTreeFree(void)
{
    if (QuantTree) MemFreeNamed(QuantTree, "treearea");
    QuantTree = nullptr;
    TreeValid = 0;
    TreeState = 1;
}

void QuantTreeBuild(void)
{
    TreeNodesUsed = 0;
    memset(QuantTree, 0xFF, QUANT_TREE_WORDS * sizeof(uint16_t));
    memset(QuantTreeCells, 0, sizeof QuantTreeCells);
    for (int32_t i = 0; i < QuantCount; i++) {
        if (SkipMarkedEntries && PaletteUseTable[i] == PALUSE_SKIP) continue;
        QuantTreeInsert(QuantColors.Red[i], QuantColors.Green[i], QuantColors.Blue[i], i);
    }
    TreeValid = 1;
    TreeState = 0;
}

void QuantTreeInsert(int32_t r, int32_t g, int32_t b, int32_t index)
{
    uint16_t* level1 = QuantTree + TREE_LEVEL1 + r * 256 + g;
    if (*level1 == 0xFFFF) {
        // One node per red-green pair of at most 256 colours; never more nodes than there is room.
        if (TreeNodesUsed >= QUANT_TREE_NODES) return;
        *level1 = (uint16_t)TreeNodesUsed++;
    }
    QuantTree[r] = (uint16_t)r;
    int32_t cell = QuantCellOf(r, g, b);
    QuantTreeCells[cell >> 3] |= (uint8_t)(1 << (cell & 7));
    uint16_t* leaf = QuantTree + TREE_LEVEL2 + *level1 * 256 + b;
    if (*leaf == 0xFFFF) *leaf = (uint16_t)index;
}

int32_t QuantTreeLookup(int32_t r, int32_t g, int32_t b)
{
    if (QuantTree[r] == 0xFFFF) return -1;
    uint16_t node = QuantTree[TREE_LEVEL1 + r * 256 + g];
    if (node == 0xFFFF) return -1;
    uint16_t index = QuantTree[TREE_LEVEL2 + node * 256 + b];
    return index == 0xFFFF ? -1 : index;
}

int32_t QuantFindColor(int32_t r, int32_t g, int32_t b)
{
    if (TreeState == -1) return -2;
    if (TreeState == 1) {
        if (!QuantTree && QuantTreeAlloc() != 0) {
            TreeState = -1;
            return -2;
        }
        QuantTreeBuild();
    }
    return QuantTreeLookup(r, g, b);
}

int QuantFreeTables(void)
{
    FreeCubes();
    if (QuantRadiusTable) MemFree(QuantRadiusTable);
    QuantRadiusTable = nullptr;
    QuantTreeFree();
    LastPaletteValid = 0;
    return 0;
}

void QuantReset(void)
{
    memset(PaletteUseTable, 0, sizeof PaletteUseTable);
    SkipMarkedEntries = 0;
    QuantRadiusTable = nullptr;
    QuantDistanceCube = nullptr;
    QuantIndexCube = nullptr;
    QuantTree = nullptr;
    memset(QuantTreeCells, 0, sizeof QuantTreeCells);
    QuantRadius = 0;
    QuantCount = 0;
    TreeValid = 0;
    TreeState = 1;
    TreeNodesUsed = 0;
    QuantTarget = nullptr;
    LastPaletteValid = 0;
}
