// Image and operation cell records: making them, blending two operation cells between their
// frames, and writing an operation cell's values back into the parameter variables.
#include "animation/imagecell.h"

#include <cstring>

#include "animation/animhost.h"
#include "animation/timeline.h"
#include "animation/trends.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/text.h"
#include "opframework/opstate.h"
#include "services/filmstate.h"

// Captures an operation's parameter variables into a record, one slot per descriptor row, and
// later blends two such records or copies one back. Palettes, profiles and texts go to their own
// storage inside the record; other kinds go into the slot as four raw bytes. Blending pairs the
// slots of two records by variable address and fills one shared scratch record, so a blended
// result lasts only until the next blend or until the scratch is freed. Writing back goes through
// the stored addresses, so those variables must still exist.
static OpSettingsRecord* OpInterpolationScratch;   // "opm": the in-between record of the last call

// At most fromSize bytes of a text into to (toSize bytes), always terminated.
static void CopyBounded(char* to, size_t toSize, const char* from, size_t fromSize)
{
    // The source is scanned no further than fromSize, so it may lack a terminator. toSize must be
    // at least 1, since 0 - 1 would wrap to a huge limit.
    size_t n = strnlen(from, fromSize);
    if (n > toSize - 1) n = toSize - 1;
    memcpy(to, from, n);
    to[n] = 0;
}

// A null name is stored as an empty one, and a name too long for the record is cut to fit. Null
// comes back when memory runs out.
ImageCellRecord* TimeLineNewImageCell(const char* fileName)
{
    ImageCellRecord* cell = (ImageCellRecord*)MemAlloc(sizeof(ImageCellRecord), "tfile");
    if (!cell) return nullptr;
    cell->Kind = CELL_IMAGE;
    cell->StartFrame = 1;
    CopyBounded(cell->FileName, IMAGE_CELL_NAME_SIZE, fileName ? fileName : "", IMAGE_CELL_NAME_SIZE);
    return cell;
}

// A count of 0 stands for a full 256 entries, and a larger count than the colour planes hold is
// cut to PALETTE_MAX_ENTRIES. Copying and blending both take their loop length from here.
static uint32_t PaletteEntries(uint32_t count)
{
    return count == 0 ? 256 : count > (uint32_t)PALETTE_MAX_ENTRIES ? (uint32_t)PALETTE_MAX_ENTRIES : count;
}

static void CopyPaletteColours(PaletteRecord* to, const PaletteRecord* from)
{
    uint32_t n = PaletteEntries(from->Count);
    memcpy(to->Red, from->Red, n);
    memcpy(to->Green, from->Green, n);
    memcpy(to->Blue, from->Blue, n);
    // The raw count is kept, so 0 stays 0 and still compares equal in the count checks of
    // BetweenPalettes and WriteBackSlot.
    to->Count = from->Count;
}

// Null for a kind that is not text, so callers also use it as the test for a text kind.
static char* RecordText(OpSettingsRecord* r, int32_t kind)
{
    return kind == PARAM_TEXT1 ? r->TextA : kind == PARAM_TEXT2 ? r->TextB : kind == PARAM_TEXT3 ? r->TextC : nullptr;
}

static int IsProfile(int32_t kind)
{
    return kind >= PARAM_PROFILE0 && kind <= PARAM_PROFILE11;
}

// Row r of the descriptor into slot r of the record.
static void CaptureRow(OpSettingsRecord* r, const OperationDescriptor* d, int32_t row)
{
    void* var = d->ParamValue[row];
    int32_t kind = d->ParamKind[row];
    r->SlotVar[row] = var;
    r->SlotId[row] = (uint32_t)d->ParamId[row];
    r->SlotKind[row] = (uint32_t)kind;
    if (kind == PARAM_PALETTE1 || kind == PARAM_PALETTE2)
        CopyPaletteColours(kind == PARAM_PALETTE1 ? &r->PaletteA : &r->PaletteB, (const PaletteRecord*)var);
    else if (IsProfile(kind))
        memcpy(r->Profiles[kind - PARAM_PROFILE0], var, OP_PROFILE_POINTS * sizeof(int16_t));
    else if (RecordText(r, kind))
        CopyBounded(RecordText(r, kind), OP_RECORD_TEXT_MAX + 1, (const char*)var, OP_TEXT_PARAM_SIZE);
    else
        memcpy(&r->SlotValue[row], var, sizeof(uint32_t));
}

// Null when memory runs out. An unknown operation id still gives a record, but one with no slots
// captured from a descriptor.
OpSettingsRecord* NewOpSettingsRecord(int32_t opId, int applyTrends)
{
    OpSettingsRecord* r = (OpSettingsRecord*)MemAlloc(sizeof(OpSettingsRecord), "opset");
    if (!r) return nullptr;
    r->Kind = CELL_OP;
    r->OpId = (uint32_t)opId;
    r->Interpolate = 1;
    const OperationDescriptor* d = OpDescriptorById(opId);
    // OpParamRowIsKept wants the position in OpTable, not the operation id, hence the pointer
    // difference.
    int32_t index = d ? (int32_t)(d - OpTable) : -1;
    for (int32_t row = 0; d && row < OP_PARAM_ROWS; row++) {
        // A row that is never kept (a password) is not recorded either: cells go into files.
        if (!d->ParamValue[row] || !OpParamRowIsKept(index, row)) continue;
        // The trend writes into the live variable before the capture, so the record picks up the
        // value for the cursor's frame and the variable itself changes too. Only integer rows are
        // treated this way.
        if (applyTrends && d->ParamKind[row] == PARAM_INT)
            TrendApplyToVariable((int32_t*)d->ParamValue[row], TimeLineCursor.Frame);
        CaptureRow(r, d, row);
    }
    return r;
}

// Drops the pointer without freeing the block; the next blend allocates a new one. Use
// FilmRenderFree's counterpart here, OpInterpolationScratchFree, when the block is still
// allocated.
void OpInterpolationScratchForget(void)
{
    OpInterpolationScratch = nullptr;
}

void OpInterpolationScratchFree(void)
{
    if (OpInterpolationScratch) MemFree(OpInterpolationScratch);
    OpInterpolationScratch = nullptr;
}

// a + (b - a) x t / d in 32-bit signed arithmetic (the product taken wide, so it cannot trap).
static int32_t Between(int32_t a, int32_t b, int32_t t, int32_t d)
{
    return (int32_t)(uint32_t)((int64_t)a + ((int64_t)b - a) * t / d);
}

// Each of the four bytes is blended apart from the others, so one colour component cannot carry
// into the next. Halfway between 0x10FF and 0x3001 is 0x2080.
static uint32_t BetweenBytes(uint32_t a, uint32_t b, int32_t t, int32_t d)
{
    uint32_t out = 0;
    for (int k = 0; k < 4; k++) {
        int32_t x = (int32_t)((a >> (8 * k)) & 255), y = (int32_t)((b >> (8 * k)) & 255);
        out |= ((uint32_t)Between(x, y, t, d) & 255) << (8 * k);
    }
    return out;
}

// Slots hold a float as its raw bits, so the bits are copied into real floats first; a numeric
// cast would turn the bit pattern itself into a number.
static float BetweenFloat(uint32_t a, uint32_t b, int32_t t, int32_t d)
{
    float x, y;
    memcpy(&x, &a, sizeof x);
    memcpy(&y, &b, sizeof y);
    float product = (y - x) * (float)t;
    float result = x + product / (float)d;
    return result;
}

static void BetweenPalettes(PaletteRecord* out, const PaletteRecord* a, const PaletteRecord* b, int32_t t, int32_t d)
{
    if (a->Count != b->Count) return;   // the in-between carries a's palette
    uint32_t n = PaletteEntries(a->Count);
    for (uint32_t i = 0; i < n; i++) {
        // The clamp keeps an entry within a byte even when t lies outside 0..d.
        out->Red[i] = (uint8_t)ClampInt(Between(a->Red[i], b->Red[i], t, d), 0, 255);
        out->Green[i] = (uint8_t)ClampInt(Between(a->Green[i], b->Green[i], t, d), 0, 255);
        out->Blue[i] = (uint8_t)ClampInt(Between(a->Blue[i], b->Blue[i], t, d), 0, 255);
    }
}

// Matching is by address because the same variable may sit in a different row of the other record.
// The first match wins, and -1 means there is none.
static int32_t SlotOf(const OpSettingsRecord* r, const void* var)
{
    for (int32_t j = 0; j < OP_PARAM_ROWS; j++)
        if (r->SlotVar[j] == var) return j;
    return -1;
}

// Starts from out already being a copy of A, so whatever is not written here holds A's value. That
// covers plain and text kinds, which have nothing in between. Remaining kinds blend as signed
// integers: 10 to 20 with t 1 and d 4 gives 10 + 10 / 4 = 12, the division truncating.
static void BetweenSlot(OpSettingsRecord* out, const OpSettingsRecord* a, const OpSettingsRecord* b, int32_t i,
                        int32_t t, int32_t d)
{
    int32_t j = SlotOf(b, a->SlotVar[i]);
    if (j < 0) return;   // B lacks the parameter: A's value holds
    int32_t kind = (int32_t)a->SlotKind[i];
    uint32_t va = a->SlotValue[i], vb = b->SlotValue[j];
    if (kind == PARAM_FLOAT) {
        float v = BetweenFloat(va, vb, t, d);
        memcpy(&out->SlotValue[i], &v, sizeof v);
    } else if (kind == PARAM_COLOR) {
        out->SlotValue[i] = BetweenBytes(va, vb, t, d);
    } else if (kind == PARAM_PALETTE1) {
        BetweenPalettes(&out->PaletteA, &a->PaletteA, &b->PaletteA, t, d);
    } else if (kind == PARAM_PALETTE2) {
        BetweenPalettes(&out->PaletteB, &a->PaletteB, &b->PaletteB, t, d);
    } else if (IsProfile(kind)) {
        const int16_t* pa = a->Profiles[kind - PARAM_PROFILE0];
        const int16_t* pb = b->Profiles[kind - PARAM_PROFILE0];
        for (int32_t k = 0; k < OP_PROFILE_POINTS; k++)
            out->Profiles[kind - PARAM_PROFILE0][k] = (int16_t)Between(pa[k], pb[k], t, d);
    } else if (kind != PARAM_PLAIN && !RecordText(out, kind)) {
        out->SlotValue[i] = (uint32_t)Between((int32_t)va, (int32_t)vb, t, d);
    }
}

// The result is the shared scratch record, or A itself when memory runs out, so callers must
// neither free it nor keep it across another call. Records of different operations are not
// blended: the result is then a plain copy of A.
OpSettingsRecord* TimeLineInterpolateOpValues(OpSettingsRecord* a, OpSettingsRecord* b, int32_t fa, int32_t fb,
                                              int32_t f)
{
    if (!OpInterpolationScratch) OpInterpolationScratch = (OpSettingsRecord*)MemAlloc(sizeof(OpSettingsRecord), "opm");
    if (!OpInterpolationScratch) return a;
    OpSettingsRecord* out = OpInterpolationScratch;
    *out = *a;
    if (a->OpId != b->OpId) return out;
    // A next cell at or before A is the wrap to frame 0: measured past the last frame, so every
    // kind moves toward it.
    int32_t d = fb > fa ? fb - fa : TimeLineModel.FrameCount - fa + fb;
    // With 10 frames, A at 8 and B at 0, the distance is 10 - 8 + 0 = 2, so frame 9 lies halfway.
    // The floor of 1 keeps the divisions in Between and BetweenFloat from dividing by zero.
    if (d <= 0) d = 1;
    int32_t t = f - fa;
    for (int32_t i = 0; i < OP_PARAM_ROWS; i++)
        if (a->SlotVar[i]) BetweenSlot(out, a, b, i, t, d);
    return out;
}

static void WriteBackSlot(const OpSettingsRecord* r, int32_t i)
{
    void* var = r->SlotVar[i];
    int32_t kind = (int32_t)r->SlotKind[i];
    if (kind == PARAM_PALETTE1 || kind == PARAM_PALETTE2) {
        const PaletteRecord* from = kind == PARAM_PALETTE1 ? &r->PaletteA : &r->PaletteB;
        PaletteRecord* to = (PaletteRecord*)var;
        // A palette whose size differs from the recorded one is left as it is.
        if (to->Count == from->Count) CopyPaletteColours(to, from);
    } else if (IsProfile(kind)) {
        memcpy(var, r->Profiles[kind - PARAM_PROFILE0], OP_PROFILE_POINTS * sizeof(int16_t));
    } else if (kind == PARAM_TEXT1 || kind == PARAM_TEXT2 || kind == PARAM_TEXT3) {
        CopyBounded((char*)var, OP_TEXT_PARAM_SIZE, RecordText((OpSettingsRecord*)r, kind), OP_RECORD_TEXT_SIZE);
    } else {
        memcpy(var, &r->SlotValue[i], sizeof(uint32_t));
    }
}

// A null record changes nothing. The result is 0 in either case.
int ApplyOpSettingsRecord(OpSettingsRecord* record, int32_t frame)
{
    if (!record) return 0;
    int32_t previous = CurrentOpId;
    CurrentOpId = (int32_t)record->OpId;
    for (int32_t i = 0; i < OP_PARAM_ROWS; i++)
        if (record->SlotVar[i]) WriteBackSlot(record, i);
    // Trends come after the write-back, so the recorded values cannot overwrite what they set. The
    // panel is told last, once the variables are final.
    TrendApplyToOperation(CurrentOpId, frame);
    AnimHost.OpPanelFollow(previous, CurrentOpId);
    return 0;
}

// The comparison covers only the length of name, so a shortened name matches too, and the first
// table entry that begins with it decides. Kind 0 answers an empty name, a row out of range or no
// match.
int32_t OpParamKindByName(const char* name, int32_t row)
{
    int32_t length = TextLength(name);
    if (row < 0 || row >= OP_PARAM_ROWS || length == 0) return 0;
    for (int32_t i = 0; OpTable && i < OpCount; i++) {
        const char* opName = StringTableText(OpTable[i].OpId);
        if (opName && CompareNoCaseN(opName, name, length) == 0) return OpTable[i].ParamKind[row];
    }
    return 0;
}
