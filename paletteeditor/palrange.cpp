// Range operations of the palette editor. a and b are the smaller and the larger of the two
// marks; every operation reads the entries as they were before it started.
#include "paletteeditor/palrange.h"

#include <cstring>

#include "core/colormodel.h"
#include "paletteeditor/pallib.h"

struct PalEntry {
    uint8_t R, G, B;
};

static PalEntry EntryAt(const PaletteRecord* pal, int32_t i)
{
    return {pal->Red[i], pal->Green[i], pal->Blue[i]};
}

static void SetEntry(PaletteRecord* pal, int32_t i, PalEntry e)
{
    pal->Red[i] = e.R;
    pal->Green[i] = e.G;
    pal->Blue[i] = e.B;
}

// When an operation does nothing.
enum RangeRule {
    RULE_SAME_MARK,        // Pos = second
    RULE_EMPTY_RANGE,      // a = b
    RULE_NO_INTERIOR       // Pos = second, or second = Pos + 1
};

typedef void (*RangeWorker)(PaletteRecord* pal, const PaletteRecord* old, int32_t a, int32_t b, int shift);

static void CopyWorker(PaletteRecord* pal, const PaletteRecord* old, int32_t, int32_t, int)
{
    SetEntry(pal, PalSecond, EntryAt(old, Pos));
}

static void SwapWorker(PaletteRecord* pal, const PaletteRecord* old, int32_t, int32_t, int)
{
    SetEntry(pal, PalSecond, EntryAt(old, Pos));
    SetEntry(pal, Pos, EntryAt(old, PalSecond));
}

static void ReverseWorker(PaletteRecord* pal, const PaletteRecord* old, int32_t a, int32_t b, int)
{
    for (int32_t i = a; i <= b; i++) SetEntry(pal, i, EntryAt(old, a + b - i));
}

// The range's first half picks every second entry up to b, the rest comes back down.
static void MirrorWorker(PaletteRecord* pal, const PaletteRecord* old, int32_t a, int32_t b, int)
{
    for (int32_t i = a; i <= b; i++) {
        int32_t s = 2 * i - a <= b ? 2 * i - a : a + 2 * b - 2 * i;
        SetEntry(pal, i, EntryAt(old, s));
    }
}

// Every second entry, then the odd ones left over, the last repeated where they run out.
static void RepeatWorker(PaletteRecord* pal, const PaletteRecord* old, int32_t a, int32_t b, int)
{
    for (int32_t i = a; i <= b; i++) {
        int32_t s = 2 * i - a;
        if (s > b) s = 2 * i - b + 1;
        if (s > b) s = b;
        SetEntry(pal, i, EntryAt(old, s));
    }
}

static int32_t Step(int32_t start, int32_t end, int32_t k, int32_t n)
{
    return start + (end - start) * k / n;
}

static void LumaSpreadWorker(PaletteRecord* pal, const PaletteRecord* old, int32_t a, int32_t b, int)
{
    PalEntry s = EntryAt(old, a), e = EntryAt(old, b);
    for (int32_t i = a + 1; i < b; i++) {
        int32_t k = i - a, n = b - a;
        SetEntry(pal, i, {(uint8_t)Step(s.R, e.R, k, n), (uint8_t)Step(s.G, e.G, k, n), (uint8_t)Step(s.B, e.B, k, n)});
    }
}

static HueColor HslOf(PalEntry e)
{
    HueColor c = {e.R, e.G, e.B, 0, 0, 0};
    RgbToHsl(&c);
    return c;
}

static uint8_t ByteOf(int32_t v)
{
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The shorter way round the hue circle, or the longer one with Shift: the smaller end hue
// gains 360 when the direct way is not the one wanted.
static void HueSpreadWorker(PaletteRecord* pal, const PaletteRecord* old, int32_t a, int32_t b, int shift)
{
    HueColor s = HslOf(EntryAt(old, a)), e = HslOf(EntryAt(old, b));
    int32_t hs = s.Hue, he = e.Hue;
    int32_t direct = he - hs < 0 ? hs - he : he - hs;
    int directIsShort = direct <= 180;
    if (directIsShort == (shift != 0)) {
        if (hs < he)
            hs += 360;
        else
            he += 360;
    }
    for (int32_t i = a + 1; i < b; i++) {
        int32_t k = i - a, n = b - a;
        int32_t h = Step(hs, he, k, n);
        if (h > 360) h -= 360;
        HueColor c = {0, 0, 0, (int16_t)h, (int16_t)Step(s.Saturation, e.Saturation, k, n),
                      (int16_t)Step(s.Lightness, e.Lightness, k, n)};
        HslToRgb(&c);
        SetEntry(pal, i, {ByteOf(c.Red), ByteOf(c.Green), ByteOf(c.Blue)});
    }
}

typedef int64_t (*SortKey)(PalEntry e);

static int64_t LumaKey(PalEntry e)
{
    return (int64_t)e.R + e.G + e.B;
}

// Hue first, then the more saturated, then the lighter.
static int64_t HueKey(PalEntry e)
{
    HueColor c = HslOf(e);
    return (int64_t)c.Lightness + (int64_t)c.Hue * 65536 - (int64_t)c.Saturation * 256 + 25600;
}

// Selection sort: each position takes the first smallest remaining entry, or with Shift the
// last largest.
static void SelectionSort(PaletteRecord* pal, int32_t a, int32_t b, int descending, SortKey key)
{
    for (int32_t p = a; p < b; p++) {
        int32_t pick = p;
        int64_t best = key(EntryAt(pal, p));
        for (int32_t j = p + 1; j <= b; j++) {
            int64_t k = key(EntryAt(pal, j));
            if (descending ? k >= best : k < best) {
                best = k;
                pick = j;
            }
        }
        PalEntry t = EntryAt(pal, p);
        SetEntry(pal, p, EntryAt(pal, pick));
        SetEntry(pal, pick, t);
    }
}

static void LumaSortWorker(PaletteRecord* pal, const PaletteRecord*, int32_t a, int32_t b, int shift)
{
    SelectionSort(pal, a, b, shift, LumaKey);
}

static void HueSortWorker(PaletteRecord* pal, const PaletteRecord*, int32_t a, int32_t b, int shift)
{
    SelectionSort(pal, a, b, shift, HueKey);
}

struct RangeRow {
    int32_t Kind;
    int32_t Rule;
    RangeWorker Run;
};

// ORDER: PalRangeKind.
static const RangeRow RangeOps[] = {
    // kind                  nothing to do when   worker
    {PALRANGE_COPY,          RULE_SAME_MARK,      CopyWorker},
    {PALRANGE_SWAP,          RULE_SAME_MARK,      SwapWorker},
    {PALRANGE_REVERSE,       RULE_EMPTY_RANGE,    ReverseWorker},
    {PALRANGE_MIRROR,        RULE_EMPTY_RANGE,    MirrorWorker},
    {PALRANGE_REPEAT,        RULE_EMPTY_RANGE,    RepeatWorker},
    {PALRANGE_LUMA_SPREAD,   RULE_NO_INTERIOR,    LumaSpreadWorker},
    {PALRANGE_HUE_SPREAD,    RULE_NO_INTERIOR,    HueSpreadWorker},
    {PALRANGE_LUMA_SORT,     RULE_SAME_MARK,      LumaSortWorker},
    {PALRANGE_HUE_SORT,      RULE_NO_INTERIOR,    HueSortWorker},
};
static_assert(sizeof RangeOps / sizeof RangeOps[0] == PALRANGE_COUNT, "one row per range operation");

static int NothingToDo(int32_t rule)
{
    switch (rule) {
    case RULE_NO_INTERIOR: return Pos == PalSecond || PalSecond == Pos + 1;
    default: return Pos == PalSecond;
    }
}

int PalRangeRun(int32_t kind, int shift)
{
    if (!PalEdited || kind < 0 || kind >= PALRANGE_COUNT) return 0;
    PalClampMarks();
    const RangeRow& row = RangeOps[kind];
    if (NothingToDo(row.Rule)) return 0;
    PalTakeBackup();
    int32_t a = Pos < PalSecond ? Pos : PalSecond;
    int32_t b = Pos < PalSecond ? PalSecond : Pos;
    row.Run(PalEdited, &PalBackup, a, b, shift);
    return 1;
}

// Entries a file read brought: its count, 0 read as 256, at most 1024.
static int32_t FileEntries(const PaletteRecord* file)
{
    uint32_t n = file->Count ? file->Count : 256;
    return (int32_t)(n > (uint32_t)PALETTE_MAX_ENTRIES ? (uint32_t)PALETTE_MAX_ENTRIES : n);
}

void PalInsertFrom(const PaletteRecord* file)
{
    if (!PalEdited || !file) return;
    PalClampMarks();
    PalTakeBackup();
    int32_t n = FileEntries(file);
    for (int32_t k = 0; k < n && Pos + k < PALETTE_MAX_ENTRIES; k++) SetEntry(PalEdited, Pos + k, EntryAt(file, k));
}

void PalLoadRangeFrom(const PaletteRecord* file)
{
    if (!PalEdited || !file) return;
    PalClampMarks();
    PalTakeBackup();
    int32_t a = Pos < PalSecond ? Pos : PalSecond;
    int32_t b = Pos < PalSecond ? PalSecond : Pos;
    int32_t n = FileEntries(file);
    for (int32_t k = 0; k < n && a + k <= b; k++) SetEntry(PalEdited, a + k, EntryAt(file, k));
}

// A candidate colour and how far it lies from every colour written so far.
struct MergeCandidate {
    PalEntry Color;
    int32_t Distance;
};

struct MergeSet {
    MergeCandidate Items[PALETTE_MAX_ENTRIES];
    int32_t Count;
};

static void FillSet(MergeSet* set, const PaletteRecord* pal, int32_t n)
{
    set->Count = n;
    for (int32_t i = 0; i < n; i++) set->Items[i] = {EntryAt(pal, i), 9999};
}

// The first candidate of the largest distance; -1 when the set is used up.
static int32_t Farthest(const MergeSet* set)
{
    int32_t pick = -1;
    for (int32_t i = 0; i < set->Count; i++)
        if (pick < 0 || set->Items[i].Distance > set->Items[pick].Distance) pick = i;
    return pick;
}

static PalEntry TakeCandidate(MergeSet* set, int32_t i)
{
    PalEntry c = set->Items[i].Color;
    set->Items[i] = set->Items[--set->Count];
    return c;
}

static int32_t Manhattan(PalEntry p, PalEntry q)
{
    int32_t dr = p.R - q.R, dg = p.G - q.G, db = p.B - q.B;
    return (dr < 0 ? -dr : dr) + (dg < 0 ? -dg : dg) + (db < 0 ? -db : db);
}

static void LowerDistances(MergeSet* set, PalEntry written)
{
    for (int32_t i = 0; i < set->Count; i++) {
        int32_t d = Manhattan(set->Items[i].Color, written);
        if (d < set->Items[i].Distance) set->Items[i].Distance = d;
    }
}

// Each output position takes the candidate farthest from everything written so far; the
// file's candidate wins only when strictly farther. A set that is used up offers nothing.
void PalMergeFrom(const PaletteRecord* file)
{
    if (!PalEdited || !file) return;
    PalTakeBackup();
    static MergeSet own, other;
    int32_t n = PalEntryCount(PalEdited);
    FillSet(&own, PalEdited, n);
    FillSet(&other, file, FileEntries(file));
    for (int32_t out = 0; out < n; out++) {
        int32_t ia = Farthest(&own), ib = Farthest(&other);
        if (ia < 0 && ib < 0) break;
        PalEntry written;
        if (ib >= 0 && (ia < 0 || other.Items[ib].Distance > own.Items[ia].Distance))
            written = TakeCandidate(&other, ib);
        else
            written = TakeCandidate(&own, ia);
        SetEntry(PalEdited, out, written);
        LowerDistances(&own, written);
        LowerDistances(&other, written);
    }
}

void PalRangeToRecord(PaletteRecord* out)
{
    if (!out) return;
    memset(out, 0, sizeof *out);
    if (!PalEdited) return;
    PalClampMarks();
    int32_t a = Pos < PalSecond ? Pos : PalSecond;
    int32_t b = Pos < PalSecond ? PalSecond : Pos;
    for (int32_t i = a; i <= b; i++) SetEntry(out, i - a, EntryAt(PalEdited, i));
    out->Count = (uint32_t)(b - a + 1);
    memcpy(out->Name, PalEdited->Name, sizeof out->Name);
    out->Name[sizeof out->Name - 1] = 0;
}
