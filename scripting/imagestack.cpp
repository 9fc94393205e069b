// The script image stack: up to 100 pixel copies of the image a script works on, moved
// between the image, the selection mask and the mask stack, and combined into the image with a
// pixel transfer mode (CALCULATE). Each entry keeps the size it was taken at; an entry whose
// size no longer matches the image (an operation resized it) is left alone.
#include "scripting/scriptbindings.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "areas/feather.h"
#include "areas/selection.h"
#include "core/blend.h"
#include "core/image.h"
#include "core/transfer.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "scripting/opkeywords.h"
#include "scripting/statements.h"

// Keeps the pixel copies in an array that fills from its last slot downwards, with
// ScriptImageStackFree marking the top. The statement and function handlers at the end of the file
// call the stack operations, which lock the working image when they need it, check that the top
// entry fits, move or combine pixels, and unlock. Each used slot owns its malloc'd buffer, four
// bytes per pixel without row padding, until ImageStackDrop frees it. Operations that need the
// selection mask may bring it up for their own duration and then release it again.
ScriptImageEntry ScriptImageStack[SCRIPT_IMAGE_STACK_SLOTS];
// Both the number of free slots and the index of the top entry. It equals SCRIPT_IMAGE_STACK_SLOTS
// when the stack is empty and 0 when it is full; the first push fills the last slot.
int32_t ScriptImageStackFree = SCRIPT_IMAGE_STACK_SLOTS;

// The rows run from the longest name to the shortest. TransferModeByName compares whole names, so
// the order makes no difference to it.
const TransferModeName TransferModeNameTable[TRANSFER_MODE_NAME_COUNT] = {
    {"softdissolve", TRANSFER_SOFT_DISSOLVE}, {"abssubtract", TRANSFER_ABS_SUBTRACT}, {"saturation", TRANSFER_SATURATION},
    {"hardlight", TRANSFER_HARD_LIGHT},       {"softlight", TRANSFER_SOFT_LIGHT},     {"additive", TRANSFER_ADDITIVE},
    {"subtract", TRANSFER_SUBTRACT},          {"multiply", TRANSFER_MULTIPLY},        {"dissolve", TRANSFER_DISSOLVE},
    {"softmist", TRANSFER_SOFT_MIST},         {"overlay", TRANSFER_OVERLAY},          {"lighten", TRANSFER_LIGHTEN},
    {"express", TRANSFER_EXPRESS},            {"exclude", TRANSFER_EXCLUDE},          {"addgray", TRANSFER_ADD_GRAY},
    {"subgray", TRANSFER_SUB_GRAY},           {"darken", TRANSFER_DARKEN},            {"divide", TRANSFER_DIVIDE},
    {"behind", TRANSFER_BEHIND},              {"color", TRANSFER_COLOR},              {"matte", TRANSFER_MATTE},
    {"dodge", TRANSFER_DODGE},                {"clear", TRANSFER_CLEAR},              {"burn", TRANSFER_BURN},
    {"luma", TRANSFER_LUMA},                  {"xnor", TRANSFER_XNOR},                {"mist", TRANSFER_MIST},
    {"nand", TRANSFER_NAND},                  {"hue", TRANSFER_HUE},                  {"nor", TRANSFER_NOR},
    {"dye", TRANSFER_DYE},                    {"and", TRANSFER_AND},                  {"xor", TRANSFER_XOR},
    {"or", TRANSFER_OR},
};
static_assert(sizeof TransferModeNameTable / sizeof TransferModeNameTable[0] == TRANSFER_MODE_NAME_COUNT,
              "one name per transfer mode");

// Ignores case. An unknown name gives matte and no error, so a misspelt mode in a script still
// runs.
int32_t TransferModeByName(const char* name)
{
    for (const TransferModeName& row : TransferModeNameTable)
        if (strcasecmp(row.Name, name) == 0) return row.Mode;
    return TRANSFER_MATTE;
}

// ---- The stack ----

static ScriptImageEntry* Top(void)
{
    return ScriptImageStackFree < SCRIPT_IMAGE_STACK_SLOTS ? &ScriptImageStack[ScriptImageStackFree] : nullptr;
}

// Takes ownership of pixels in every case: they are stored, or freed when the stack is full. Null
// is accepted and returns 1, so callers can hand over the result of a failed malloc unchecked.
static int Push(uint8_t* pixels, int32_t width, int32_t height)
{
    if (!pixels) return 1;
    if (ScriptImageStackFree <= 0) {
        free(pixels);
        return 1;
    }
    // The index moves down first, so it names the slot being filled and Top() finds the new entry
    // there.
    ScriptImageStack[--ScriptImageStackFree] = {pixels, width, height};
    return 0;
}

// Frees the pixels, so a pointer into the top entry must not be used after this call. On an empty
// stack it does nothing.
void ImageStackDrop(void)
{
    ScriptImageEntry* top = Top();
    if (!top) return;
    free(top->Pixels);
    *top = ScriptImageEntry{};
    ScriptImageStackFree++;
}

void ImageStackClear(void)
{
    while (Top()) ImageStackDrop();
    ScriptImageStackFree = SCRIPT_IMAGE_STACK_SLOTS;
}

// The image that the statements work on, locked; null when there is none or the lock failed.
static ImageRecord* LockedImage(void)
{
    // ActionImage goes before the script's target. Each non-null return holds a lock that the
    // caller must give back with ImageUnlock on every path. Empty images are refused here, so the
    // sizes computed later are above zero.
    ImageRecord* image = ActionImage ? ActionImage : ScriptTargetImage;
    if (!image || image->Width <= 0 || image->Height <= 0 || ImageLock(image)) return nullptr;
    return image;
}

static size_t PixelCount(const ImageRecord* image)
{
    // Widened before multiplying: 50000 by 50000 is 2,500,000,000, past the int32_t limit of
    // 2,147,483,647.
    return (size_t)image->Width * (size_t)image->Height;
}

// Compares both sides and not just the byte count: a 200 by 100 entry does not fit a 100 by 200
// image. A null entry, from an empty stack, does not fit either.
static int Fits(const ScriptImageEntry* entry, const ImageRecord* image)
{
    return entry && entry->Pixels && entry->Width == image->Width && entry->Height == image->Height;
}

void ImageStackPush(void)
{
    // Tested before locking and copying, so a full stack costs no work.
    if (ScriptImageStackFree <= 0) return;
    ImageRecord* image = LockedImage();
    if (!image) return;
    uint8_t* copy = (uint8_t*)malloc(PixelCount(image) * 4);
    if (copy) memcpy(copy, image->Pixels, PixelCount(image) * 4);
    Push(copy, image->Width, image->Height);
    ImageUnlock(image);
}

void ImageStackPop(void)
{
    ImageRecord* image = LockedImage();
    if (!image) return;
    // The entry is dropped only after its pixels were copied. When the sizes differ it stays on
    // top, and the next pop meets it again.
    if (Fits(Top(), image)) {
        memcpy(image->Pixels, Top()->Pixels, PixelCount(image) * 4);
        ImageStackDrop();
    }
    ImageUnlock(image);
}

void ImageStackExchange(void)
{
    ImageRecord* image = LockedImage();
    if (!image) return;
    if (Fits(Top(), image)) {
        uint8_t *a = image->Pixels, *b = Top()->Pixels;
        // Swaps byte by byte in place, so no third buffer is needed and nothing can fail halfway.
        // The entry stays on the stack with the image's former pixels.
        for (size_t i = 0, n = PixelCount(image) * 4; i < n; i++) {
            uint8_t t = a[i];
            a[i] = b[i], b[i] = t;
        }
    }
    ImageUnlock(image);
}

void ImageStackDuplicate(void)
{
    // Works from the entry's own size and never touches the image, so it also copies an entry that
    // no longer fits.
    const ScriptImageEntry* top = Top();
    if (!top || ScriptImageStackFree <= 0) return;
    size_t bytes = (size_t)top->Width * (size_t)top->Height * 4;
    // malloc(0) may return null, which Push would take for a failed allocation.
    uint8_t* copy = (uint8_t*)malloc(bytes ? bytes : 1);
    if (copy) memcpy(copy, top->Pixels, bytes);
    Push(copy, top->Width, top->Height);
}

// Exchanges the top with the entry n places below it. With 100 slots and three entries the top is
// at 97: n = 2 reaches slot 99, while n = 3 gives 100 and is refused. Only the records move, and
// the buffers' ownership goes with them.
void ImageStackSwap(int32_t n)
{
    if (n < 1 || ScriptImageStackFree + n >= SCRIPT_IMAGE_STACK_SLOTS) return;
    ScriptImageEntry t = ScriptImageStack[ScriptImageStackFree];
    ScriptImageStack[ScriptImageStackFree] = ScriptImageStack[ScriptImageStackFree + n];
    ScriptImageStack[ScriptImageStackFree + n] = t;
}

// ---- Between the image stack, the mask and the mask stack ----

// A mask of the image's size, made when there is none; *made says whether this call made it.
// 0, or 1 when no mask can be had.
static int MaskForImage(const ImageRecord* image, int* made)
{
    *made = !SelectionMask;
    return EnsureSelectionMask(image->Width, image->Height);
}

// Releases the mask only if SelectionMask was null before MaskForImage, so a mask the script is
// already working under stays up.
static void EndMask(int made)
{
    if (made) ReleaseSelectionMask();
}

void ImageStackPushMask(void)
{
    if (ScriptImageStackFree <= 0) return;
    ImageRecord* image = LockedImage();
    if (!image) return;
    int made;
    if (MaskForImage(image, &made) == 0) {
        size_t n = PixelCount(image);
        uint8_t* grey = (uint8_t*)malloc(n * 4);
        // The loop also tests grey, so a failed allocation skips the filling and still reaches
        // Push, EndMask and the unlock.
        for (size_t i = 0; grey && i < n; i++) {
            uint8_t m = SelectionMask[i];
            grey[4 * i] = grey[4 * i + 1] = grey[4 * i + 2] = m;
            grey[4 * i + 3] = 255;
        }
        Push(grey, image->Width, image->Height);
        EndMask(made);
    }
    ImageUnlock(image);
}

// The weights add up to 100, so the result stays within 0..255 and grey pixels keep their value: a
// mask pushed as grey comes back unchanged. 200, 100, 50 gives 12450 / 100 = 124, rounded down.
// Alpha is ignored.
static uint8_t Luma(const uint8_t* p)
{
    return (uint8_t)((30 * p[0] + 59 * p[1] + 11 * p[2]) / 100);
}

void MaskStackPushImageLuma(void)
{
    if (MaskStackFree <= 0) return;
    ImageRecord* image = LockedImage();
    if (!image) return;
    size_t n = PixelCount(image);
    uint8_t* bytes = (uint8_t*)malloc(n);
    for (size_t i = 0; bytes && i < n; i++) bytes[i] = Luma(image->Pixels + 4 * i);
    // The mask stack also fills downwards. The entry takes over the buffer and records its byte
    // count, one byte per pixel, which MaskStackPopToImage checks later.
    if (bytes) MaskStack[--MaskStackFree] = {bytes, (int64_t)n};
    ImageUnlock(image);
}

void ImageStackPopToMask(void)
{
    ImageRecord* image = LockedImage();
    if (!image) return;
    int made;
    // The fit is tested first, so no mask is made when there is no entry to move into it.
    if (Fits(Top(), image) && MaskForImage(image, &made) == 0) {
        const uint8_t* p = Top()->Pixels;
        for (size_t i = 0, n = PixelCount(image); i < n; i++) SelectionMask[i] = Luma(p + 4 * i);
        // p points into this entry, so the drop has to wait until the loop is done.
        ImageStackDrop();
        // Must come before EndMask, which may release the mask whose bounds are being updated.
        MaskChangedUpdateBounds();
        EndMask(made);
    }
    ImageUnlock(image);
}

void MaskStackPopToImage(void)
{
    if (MaskStackFree >= MASK_STACK_SLOTS) return;
    ImageRecord* image = LockedImage();
    if (!image) return;
    const MaskStackEntry& top = MaskStack[MaskStackFree];
    size_t n = PixelCount(image);
    // A mask of another size stays on its stack and the image is left as it is.
    if (top.Bytes && top.Size == (int64_t)n) {
        for (size_t i = 0; i < n; i++) {
            uint8_t* p = image->Pixels + 4 * i;
            p[0] = p[1] = p[2] = top.Bytes[i];
            p[3] = 255;
        }
        MaskDrop();
    }
    ImageUnlock(image);
}

// ---- CALCULATE ----

static inline uint32_t InvertRgb(uint32_t v)
{
    // Flips the three low bytes and keeps the top one, the alpha: 0xFF102030 becomes 0xFFEFDFCF.
    return v ^ 0x00FFFFFFu;
}

// Combines the top entry into the image row by row and leaves the entry on the stack. The transfer
// mode and channel switches reach CombineResultSpan through globals, which are set here and put
// back at the end, so no path may return between those two points.
void ImageStackCombine(int32_t mode, int32_t amount, int32_t keepAlpha, int32_t invertImage, int32_t invertEntry,
                       int32_t useMask, int32_t red, int32_t green, int32_t blue)
{
    ImageRecord* image = LockedImage();
    if (!image) return;
    int made = 0;
    const ScriptImageEntry* top = Top();
    // The mask is requested only for a fitting entry, and a failed request makes none, so this
    // early return has no mask to release.
    if (!Fits(top, image) || (useMask && MaskForImage(image, &made))) {
        ImageUnlock(image);
        return;
    }
    const int32_t savedMode = PixelTransferMode;
    const int32_t savedEnables[4] = {ChannelWriteRed, ChannelWriteGreen, ChannelWriteBlue, ChannelWriteAlpha};
    ChannelWriteRed = red, ChannelWriteGreen = green, ChannelWriteBlue = blue;
    // A mode outside the table's range falls back to 0, and amount is held to 0..100 so that the
    // blend index below stays in range.
    PixelTransferMode = mode < 0 || mode >= TRANSFER_MODE_COUNT ? 0 : mode;
    amount = amount < 0 ? 0 : amount > 100 ? 100 : amount;
    const int32_t w = image->Width;
    uint32_t* dest = (uint32_t*)malloc((size_t)w * 4);
    uint32_t* fresh = (uint32_t*)malloc((size_t)w * 4);
    uint32_t* combined = (uint32_t*)malloc((size_t)w * 4);
    // A failed allocation runs no rows but still passes through the clean-up and the restoring of
    // the globals.
    for (int32_t y = 0; dest && fresh && combined && y < image->Height; y++) {
        uint8_t* row = image->Pixels + (size_t)y * w * 4;
        const uint8_t* entryRow = top->Pixels + (size_t)y * w * 4;
        memcpy(dest, row, (size_t)w * 4);
        memcpy(fresh, entryRow, (size_t)w * 4);
        if (invertImage)
            for (int32_t x = 0; x < w; x++) dest[x] = InvertRgb(dest[x]);
        if (invertEntry)
            for (int32_t x = 0; x < w; x++) fresh[x] = InvertRgb(fresh[x]);
        // CombineResultSpan works in place, so it gets a copy; dest must survive as the other side
        // of the blend.
        memcpy(combined, dest, (size_t)w * 4);
        CombineResultSpan(combined, fresh, useMask ? SelectionMask + (size_t)y * w : nullptr, w);
        if (amount == 100) {
            memcpy(row, combined, (size_t)w * 4);
            continue;
        }
        for (int32_t x = 0; x < w; x++) {
            uint8_t* p = row + 4 * x;
            const uint32_t d = dest[x], r = combined[x];
            // A fully transparent pixel keeps its original bytes in the image, even when
            // invertImage is set.
            if (keepAlpha && !(d >> 24)) continue;
            for (int k = 0; k < (keepAlpha ? 3 : 4); k++) {
                int32_t dv = (d >> (8 * k)) & 0xFF, rv = (r >> (8 * k)) & 0xFF;
                // The index reaches at most 255 * 100 = 25500. With dv 200, rv 100 and amount 25
                // it is 200 * 75 + 100 * 25 = 17500.
                p[k] = Div100Table[dv * (100 - amount) + rv * amount];
            }
            if (keepAlpha) p[3] = (uint8_t)(d >> 24);
        }
    }
    free(dest);
    free(fresh);
    free(combined);
    if (useMask) {
        MaskChangedUpdateBounds();
        EndMask(made);
    }
    PixelTransferMode = savedMode;
    ChannelWriteRed = savedEnables[0], ChannelWriteGreen = savedEnables[1];
    ChannelWriteBlue = savedEnables[2], ChannelWriteAlpha = savedEnables[3];
    ImageUnlock(image);
}

ScriptValue* SwapImageFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 1)) return nullptr;
    ImageStackSwap(ScriptTruncToInt(VariableAsDouble(&arguments[0])));
    return ScriptResultDouble(&result, 0);
}

// The first argument is the mode's name. The next eight, cut to integers, are amount, keepAlpha,
// invertImage, invertEntry, useMask, red, green and blue, in the order ImageStackCombine takes
// them.
ScriptValue* CalculateFunction(int32_t count, ScriptValue* arguments)
{
    static ScriptValue result;
    if (CheckExactArgCount(count, arguments, 10)) return nullptr;
    char name[SCRIPT_TEXT_SIZE];
    ScriptStringToText(name, VariableAsString(&arguments[0]));
    int32_t v[8];
    for (int i = 0; i < 8; i++) v[i] = ScriptTruncToInt(VariableAsDouble(&arguments[1 + i]));
    ImageStackCombine(TransferModeByName(name), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    return ScriptResultDouble(&result, 0);
}

// The statements PUSHIMAGE .. PULLMAI, by keyword.
ScriptLine* ImageStackStatement(ScriptLine* line)
{
    // The PULL forms share the action of their POP forms. A new statement of this kind needs a row
    // here, or it passes without effect.
    static const struct {
        const char* Keyword;
        void (*Action)(void);
    } actions[] = {
        {"PUSHIMAGE", ImageStackPush},  {"POPIMAGE", ImageStackPop},          {"PULLIMAGE", ImageStackPop},
        {"EXGIMAGE", ImageStackExchange}, {"DUPIMAGE", ImageStackDuplicate},  {"DROPIMAGE", ImageStackDrop},
        {"PUSHMAI", ImageStackPushMask}, {"PUSHIAM", MaskStackPushImageLuma}, {"POPIAM", ImageStackPopToMask},
        {"PULLIAM", ImageStackPopToMask}, {"POPMAI", MaskStackPopToImage},    {"PULLMAI", MaskStackPopToImage},
    };
    const ScriptStatementRow* statement = ScriptStatementAt(line->StatementIndex);
    // A line without a statement row gets the empty keyword, which matches no entry.
    const char* keyword = statement ? statement->Keyword : "";
    for (const auto& a : actions)
        if (strcmp(a.Keyword, keyword) == 0) a.Action();
    // The script goes on with the next line even when the action did nothing, as with an empty
    // stack or a size that does not fit.
    return ScriptSuccessor(line);
}
