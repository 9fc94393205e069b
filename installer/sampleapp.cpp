// The sample image application's state and operations: the window table, the filters from
// the file-type table, the loaders' questions answered in two rounds, RAW channel orders,
// and the region operations with their progress.
#include "installer/sampleapp.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/labelalloc.h"
#include "core/resample.h"
#include "core/text.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/rawfiles.h"
#include "imagefiles/selectframe.h"
#include "installer/filetypetable.h"
#include "installer/imagelib.h"

// Holds the sample application's shared state and does its image work without touching windows
// itself. The loaders reach AnswerRaw and AnswerFrame through the hooks that
// InstallSampleQuestionHooks sets, and these exchange questions and answers with the outside
// through SampleQuestion. Open images sit in SampleApp's slots, where CheckKey marks a slot as
// taken. The region operations lock the source, build a new image for the caller and report
// progress through the host slots; gamma and merge change their target in place.
SampleAppRecord SampleApp;
SampleQuestionRecord SampleQuestion;

void SampleAppReset(void)
{
    memset(&SampleApp, 0, sizeof SampleApp);
    memset(&SampleQuestion, 0, sizeof SampleQuestion);
    SampleApp.ToolMode = CMD_GAMMA;
    // These start at 1, where a factor changes nothing; SampleApplyGamma refuses that value as no
    // work.
    SampleApp.Gamma = SampleApp.ScaleFactor = SampleApp.ResampleScale = 1.0f;
    SampleApp.AlphaDisplay = 1;
}

// ---- Filters ----

struct FilterText {
    char* Out;
    // Used leaves out the zero that ends the list, so the next piece overwrites that zero.
    size_t Size, Used;
    int Full;
};

// Appends a piece whole or not at all, and sets Full when it does not fit. With endEntry the piece
// gets its own zero; without it the next piece continues the same string.
static void AddPiece(FilterText* f, const char* text, int endEntry)
{
    size_t n = strlen(text);
    // The 2 spare bytes are the entry's zero and the list's closing zero, so a 3-character piece
    // needs 5 free bytes.
    if (f->Used + n + 2 > f->Size) {
        f->Full = 1;
        return;
    }
    memcpy(f->Out + f->Used, text, n);
    f->Used += n;
    if (endEntry) f->Out[f->Used++] = 0;
    f->Out[f->Used] = 0;
}

// Builds both lists as pairs of name and pattern, each ended by a zero, with an extra zero at the
// end of the list. The open list gains a last entry whose pattern joins every loadable extension.
// Returns 1 when either list ran out of room.
int BuildSampleFilters(void)
{
    FilterText open = {SampleApp.OpenFilter, sizeof SampleApp.OpenFilter, 0, 0};
    FilterText save = {SampleApp.SaveFilter, sizeof SampleApp.SaveFilter, 0, 0};
    char pattern[16];
    for (int32_t r = 0; !IsPastEndRow(r); r++) {
        snprintf(pattern, sizeof pattern, "*.%s", FileTypeExtension(r));
        FilterText* lists[2] = {FileTypeCanLoad(r) ? &open : nullptr, FileTypeCanSave(r) ? &save : nullptr};
        for (FilterText* f : lists) {
            if (!f) continue;
            AddPiece(f, FileTypeFilterName(r), 1);
            AddPiece(f, pattern, 1);
        }
    }
    AddPiece(&open, "All Images", 1);
    int first = 1;
    for (int32_t r = 0; !IsPastEndRow(r); r++) {
        if (!FileTypeCanLoad(r)) continue;
        snprintf(pattern, sizeof pattern, "%s*.%s", first ? "" : ";", FileTypeExtension(r));
        // No zero after each pattern, so they join up as "*.a;*.b" in one string.
        AddPiece(&open, pattern, 0);
        first = 0;
    }
    // The empty piece adds only the zero that ends the joined pattern.
    AddPiece(&open, "", 1);
    return open.Full || save.Full;
}

// ---- The loaders' questions ----

// ORDER: RawChannelCaption index -> the raw reader's layout
static const int32_t RawTypeLayouts[RAW_CHANNEL_CAPTIONS] = {
    RAW_LAYOUT_GREY,        RAW_LAYOUT_GREY,        RAW_LAYOUT_GREY,        RAW_LAYOUT_GREY,
    RAW_LAYOUT_INTERLEAVED, RAW_LAYOUT_INTERLEAVED, RAW_LAYOUT_INTERLEAVED, RAW_LAYOUT_INTERLEAVED,
    RAW_LAYOUT_INTERLEAVED, RAW_LAYOUT_INTERLEAVED, RAW_LAYOUT_FILES,
};

// Answers in two rounds. With no answer waiting it notes that the question was asked and returns
// 0; once RawPending is set, a further load takes the stored size and type and gets 1. Clearing
// RawPending makes each answer serve one load only.
static int AnswerRaw(void)
{
    if (!SampleQuestion.RawPending) {
        SampleQuestion.RawAsked = 1;
        return 0;
    }
    SampleQuestion.RawPending = 0;
    int32_t type = SampleQuestion.RawType;
    RawLoad.Width = SampleQuestion.RawWidth;
    RawLoad.Height = SampleQuestion.RawHeight;
    RawLoad.StartByte = 0;
    // A type outside the table is read as grey rather than indexing past its end.
    RawLoad.Layout = type >= 0 && type < RAW_CHANNEL_CAPTIONS ? RawTypeLayouts[type] : RAW_LAYOUT_GREY;
    return 1;
}

// Works in the same two rounds as AnswerRaw, with -1 for no answer yet, and leaves the frame count
// for whoever asks the user.
static int32_t AnswerFrame(int32_t frameCount, double, const char*)
{
    if (!SampleQuestion.FramePending) {
        SampleQuestion.FrameAsked = 1;
        SampleQuestion.FrameCount = frameCount;
        return -1;
    }
    SampleQuestion.FramePending = 0;
    int32_t answer = SampleQuestion.FrameAnswer;
    // The answer is held within the file's frames: with 5 frames, 9 becomes 4 and -3 becomes 0.
    return answer < 0 ? 0 : answer >= frameCount ? frameCount - 1 : answer;
}

void InstallSampleQuestionHooks(void)
{
    RawDialogHook = AnswerRaw;
    SelectFrameHook = AnswerFrame;
}

// Where each stored byte of a pixel goes, per type: R, G, B from stored bytes 0..2, or -1
// for a channel that stays 0.
static const int8_t RawTypeChannels[RAW_CHANNEL_CAPTIONS][3] = {
    {0, 1, 2},   {0, -1, -1}, {-1, 1, -1}, {-1, -1, 2},   // grey, red, green, blue
    {0, 1, 2},   {0, 2, 1},   {2, 0, 1},   {1, 0, 2},     // RGB, RBG, GBR, GRB
    {2, 1, 0},   {1, 2, 0},   {0, 1, 2},                  // BGR, BRG, three files
};

// Reorders the pixels in place after a raw load, because the reader stores the file's samples in
// file order. A null image is ignored, which lets SampleReadRaw pass on a failed read unchecked.
void SampleArrangeRawChannels(ImageRecord* image, int32_t type)
{
    if (!image || type < 0 || type >= RAW_CHANNEL_CAPTIONS || ImageLock(image)) return;
    const int8_t* from = RawTypeChannels[type];
    for (int32_t y = 0; y < image->Height; y++) {
        uint8_t* p = ImagePixel(image, 0, y);
        for (int32_t x = 0; x < image->Width; x++, p += 4) {
            // The pixel is copied first, since writing p[0] would destroy a byte that a later
            // channel may need.
            uint8_t stored[3] = {p[0], p[1], p[2]};
            // For GBR the row is 2, 0, 1: red comes from stored byte 2, green from 0 and blue from
            // 1.
            for (int c = 0; c < 3; c++) p[c] = from[c] < 0 ? 0 : stored[from[c]];
        }
    }
    ImageUnlock(image);
}

ImageRecord* SampleReadRaw(const char* path, int32_t width, int32_t height, int32_t type)
{
    if (type < 0 || type >= RAW_CHANNEL_CAPTIONS) return nullptr;
    ImageRecord* image = ReadRawChannels(path, 0, width, height, RawTypeLayouts[type]);
    SampleArrangeRawChannels(image, type);
    return image;
}

// A negative frame means the file has no frame to show. Otherwise the file name is cut to 200
// characters before the frame number is added, while FileName gets the path without a frame
// number.
void SampleImageName(ImageRecord* image, const char* path, int32_t frame)
{
    const char* name = path + FileNameOffset(path);
    if (frame >= 0)
        snprintf(image->Name, sizeof image->Name, "%.200s {fr #%d}", name, (int)frame);
    else
        snprintf(image->Name, sizeof image->Name, "%s", name);
    snprintf(image->FileName, sizeof image->FileName, "%s", path);
}

// ---- Window table ----

int32_t SampleFreeSlot(void)
{
    if (SampleApp.WindowCount >= SAMPLE_WINDOW_SLOTS) return -1;
    for (int32_t i = 0; i < SAMPLE_WINDOW_SLOTS; i++)
        if (SampleApp.Slots[i].CheckKey != SAMPLE_CHECK_KEY) return i;
    return -1;
}

int32_t SampleSlotOfWindow(const void* window)
{
    // A null window ends the loop at once, so it is never found.
    for (int32_t i = 0; window && i < SAMPLE_WINDOW_SLOTS; i++)
        if (SampleApp.Slots[i].CheckKey == SAMPLE_CHECK_KEY && SampleApp.Slots[i].Window == window) return i;
    return -1;
}

// Registers an image under its window and returns its sequence number, or -1 when the slot is out
// of range or taken. Numbers rise with each slot taken and are not handed back when one is freed,
// so a title's number stays distinct until SampleAppReset.
int32_t SampleTakeSlot(int32_t slot, void* window, ImageRecord* image)
{
    if (slot < 0 || slot >= SAMPLE_WINDOW_SLOTS || SampleApp.Slots[slot].CheckKey == SAMPLE_CHECK_KEY) return -1;
    SampleSlot& s = SampleApp.Slots[slot];
    s = SampleSlot{};
    s.Window = window;
    s.CheckKey = SAMPLE_CHECK_KEY;
    s.Sequence = SampleApp.NextSequence++;
    s.Image = image;
    SampleApp.WindowCount++;
    // The first image registered while there is no merge source becomes the source.
    if (!SampleApp.MergeSource) SampleApp.MergeSource = image;
    SetImageSaveChoice(image, -1, -1);
    return s.Sequence;
}

// Empties the slot but does not destroy the image; that stays with the caller, who must fetch the
// pointer beforehand.
void SampleFreeSlotOf(int32_t slot)
{
    if (slot < 0 || slot >= SAMPLE_WINDOW_SLOTS || SampleApp.Slots[slot].CheckKey != SAMPLE_CHECK_KEY) return;
    ImageRecord* image = SampleApp.Slots[slot].Image;
    ForgetImageSaveChoice(image);
    // Cleared so that a merge cannot use an image that has left the table; the next slot taken
    // supplies a new source.
    if (SampleApp.MergeSource == image) SampleApp.MergeSource = nullptr;
    SampleApp.Slots[slot] = SampleSlot{};
    SampleApp.WindowCount--;
}

void SampleWindowTitle(char* out, size_t size, int32_t slot)
{
    // The slot is not checked here, so callers must pass a valid index.
    const SampleSlot& s = SampleApp.Slots[slot];
    snprintf(out, size, "[%d] - %s", (int)s.Sequence, s.Image ? s.Image->Name : "");
}

void SampleListEntry(char* out, size_t size, int32_t slot)
{
    const SampleSlot& s = SampleApp.Slots[slot];
    snprintf(out, size, "[%d] %s", (int)s.Sequence, s.Image ? s.Image->Name : "");
}

// ---- Operations ----

static int32_t Clamp(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Turns two drag corners, in any order, into a rectangle inside the image; Right and Bottom are
// exclusive. Dragging from (50, 40) to (-10, 10) on a 100 x 30 image gives Left 0, Right 50, Top
// 10, Bottom 30. Returns 0 when nothing is left.
int SampleNormaliseRect(SampleRect* r, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const ImageRecord* image)
{
    r->Left = Clamp(x0 < x1 ? x0 : x1, 0, image->Width);
    r->Right = Clamp(x0 < x1 ? x1 : x0, 0, image->Width);
    r->Top = Clamp(y0 < y1 ? y0 : y1, 0, image->Height);
    r->Bottom = Clamp(y0 < y1 ? y1 : y0, 0, image->Height);
    return r->Right > r->Left && r->Bottom > r->Top;
}

void SampleMergeCorner(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const ImageRecord* source, int32_t* cx,
                       int32_t* cy)
{
    double w = source ? source->Width : 1, h = source ? source->Height : 1;
    // The drag's length becomes the diagonal of a box with the source's proportions. For a 400 x
    // 300 source length is 500, and a drag from (0, 0) to (30, 40) is 50 long, so the corner lands
    // on (40, 30). Without a source the box is square.
    double length = std::sqrt(w * w + h * h);
    double dx = x1 - x0, dy = y1 - y0;
    double distance = std::sqrt(dx * dx + dy * dy);
    double sx = dx < 0 ? -1.0 : 1.0, sy = dy < 0 ? -1.0 : 1.0;
    *cx = x0 + (int32_t)(sx * distance * w / length);
    *cy = y0 + (int32_t)(sy * distance * h / length);
}

// Each entry is 255 * (i / 255) ^ gamma, so values above 1 darken: with gamma 2, 128 becomes 64.
void SampleGammaTable(float gamma, uint8_t* table)
{
    for (int i = 0; i < 256; i++) {
        double v = 255.0 * std::pow(i / 255.0, (double)gamma);
        // The clamp runs before the narrowing and also catches the infinity that a negative gamma
        // gives at i = 0.
        table[i] = (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : (int)v);
    }
}

int SampleApplyGamma(ImageRecord* image, float gamma)
{
    // A gamma of 1 returns 1 as well, so a non-zero result means the image was left unchanged, not
    // necessarily an error.
    if (gamma == 1.0f || !image || ImageLock(image)) return 1;
    uint8_t table[256];
    SampleGammaTable(gamma, table);
    HostProgressOpen("Apply Gamma", image->Height, 0);
    for (int32_t y = 0; y < image->Height; y++) {
        HostProgressValue(y);
        uint8_t* p = ImagePixel(image, 0, y);
        for (int32_t x = 0; x < image->Width; x++, p += 4) {
            p[0] = table[p[0]];
            p[1] = table[p[1]];
            p[2] = table[p[2]];
        }
    }
    HostProgressClose();
    ImageUnlock(image);
    return 0;
}

// A new image of the rectangle's pixels, alpha kept; the source locked by the caller.
static ImageRecord* CopyRect(ImageRecord* image, const SampleRect* r)
{
    ImageRecord* out = ImageCreate(r->Right - r->Left, r->Bottom - r->Top, "clip region");
    if (!out || ImageLock(out)) {
        if (out) ImageDestroy(out);
        return nullptr;
    }
    // Rows are read at the rectangle's offset and written from 0, so the rectangle must lie inside
    // the image.
    for (int32_t y = r->Top; y < r->Bottom; y++)
        memcpy(ImagePixel(out, 0, y - r->Top), ImagePixel(image, r->Left, y), (size_t)out->Width * 4);
    out->HasAlpha = image->HasAlpha;
    ImageUnlock(out);
    return out;
}

ImageRecord* SampleClipRegion(ImageRecord* image, const SampleRect* r)
{
    if (!image || ImageLock(image)) return nullptr;
    HostProgressOpen("Clipping Region", 1, 0);
    ImageRecord* out = CopyRect(image, r);
    HostProgressClose();
    ImageUnlock(image);
    return out;
}

ImageRecord* SampleScaleRegion(ImageRecord* image, const SampleRect* r, float factor)
{
    // Sizes are truncated: 5 pixels at factor 0.5 give 2. A side below 1 is refused on the next
    // line.
    int32_t w = (int32_t)((float)(r->Right - r->Left) * factor), h = (int32_t)((float)(r->Bottom - r->Top) * factor);
    if (!image || w < 1 || h < 1 || ImageLock(image)) return nullptr;
    // Each map gives, for an output column or row, the source index counted from the rectangle's
    // edge, which is why Left and Top are added when pixels are copied. Pixels are picked, not
    // blended.
    int32_t* xs = MakeSourceIndexMap(r->Right - r->Left, w);
    int32_t* ys = MakeSourceIndexMap(r->Bottom - r->Top, h);
    ImageRecord* out = xs && ys ? ImageCreate(w, h, "scaled region") : nullptr;
    if (out && ImageLock(out) == 0) {
        HostProgressOpen("Generate Rescaled Image", h, 0);
        for (int32_t y = 0; y < h; y++) {
            HostProgressValue(y);
            uint8_t* o = ImagePixel(out, 0, y);
            for (int32_t x = 0; x < w; x++, o += 4) memcpy(o, ImagePixel(image, r->Left + xs[x], r->Top + ys[y]), 4);
        }
        HostProgressClose();
        out->HasAlpha = image->HasAlpha;
        ImageUnlock(out);
    } else if (out) {
        ImageDestroy(out);
        out = nullptr;
    }
    if (xs) LabelFree(xs);
    if (ys) LabelFree(ys);
    ImageUnlock(image);
    return out;
}

// The rectangle's pixels resampled bilinearly to w x h; null when either step fails.
static ImageRecord* ResampleRect(ImageRecord* image, const SampleRect* r, int32_t w, int32_t h)
{
    if (!image || w < 1 || h < 1 || ImageLock(image)) return nullptr;
    // The resampler takes a whole image, so the rectangle is cut out first; the copy stands alone
    // and the source can be unlocked at once.
    ImageRecord* part = CopyRect(image, r);
    ImageUnlock(image);
    ImageRecord* out = nullptr;
    if (part && ImageLock(part) == 0) {
        out = ResampleImageBilinear(part, w, h, 0);
        ImageUnlock(part);
    }
    if (out) out->HasAlpha = image->HasAlpha;
    if (part) ImageDestroy(part);
    return out;
}

// Progress shows only as an open and a close, without values in between. A scale that truncates a
// side to 0 makes ResampleRect return null.
ImageRecord* SampleResampleRegion(ImageRecord* image, const SampleRect* r, float scale)
{
    int32_t w = (int32_t)((float)(r->Right - r->Left) * scale), h = (int32_t)((float)(r->Bottom - r->Top) * scale);
    HostProgressOpen("Generate Resampled Image", 1, 0);
    ImageRecord* out = ResampleRect(image, r, w, h);
    HostProgressClose();
    return out;
}

// Fits the whole source into the target's rectangle and blends it in. The fitted image is complete
// before the target changes, so source and target may be the same image. The rectangle must
// already lie inside the target, as SampleNormaliseRect leaves it.
int SampleMerge(ImageRecord* target, const SampleRect* r, ImageRecord* source)
{
    if (!target || !source) return 1;
    SampleRect whole = {0, 0, source->Width, source->Height};
    ImageRecord* fitted = ResampleRect(source, &whole, r->Right - r->Left, r->Bottom - r->Top);
    if (!fitted) return 1;
    int rc = 1;
    if (ImageLock(fitted) == 0 && ImageLock(target) == 0) {
        HostProgressOpen("Merge Resampled Region", fitted->Height, 0);
        for (int32_t y = 0; y < fitted->Height; y++) {
            HostProgressValue(y);
            const uint8_t* s = ImagePixel(fitted, 0, y);
            uint8_t* d = ImagePixel(target, r->Left, r->Top + y);
            for (int32_t x = 0; x < fitted->Width; x++, s += 4, d += 4) {
                int32_t a = source->HasAlpha ? s[3] : 255;
                // With alpha 128, 200 over 100 gives (200 * 128 + 100 * 127) / 255 = 150. The
                // target's own alpha is not touched.
                for (int c = 0; c < 3; c++) d[c] = (uint8_t)((s[c] * a + d[c] * (255 - a)) / 255);
            }
        }
        HostProgressClose();
        ImageUnlock(target);
        rc = 0;
    }
    ImageUnlock(fitted);
    ImageDestroy(fitted);
    return rc;
}

// One bit for each 24-bit colour, 2,097,152 bytes.
enum { COLOR_SET_BYTES = (1 << 24) / 8 };

int SampleCountColors(ImageRecord* image, int32_t* count)
{
    *count = 0;
    if (!image) return 1;
    uint8_t* seen = (uint8_t*)LabelAlloc(COLOR_SET_BYTES, 1, "count_cols1");
    if (!seen) return 1;
    if (ImageLock(image)) {
        LabelFree(seen);
        return 1;
    }
    int32_t n = 0;
    for (int32_t y = 0; y < image->Height; y++) {
        const uint8_t* p = ImagePixel(image, 0, y);
        for (int32_t x = 0; x < image->Width; x++, p += 4) {
            // The colour is its own bit number: (0, 1, 2) gives 258, which is bit 2 of byte 32.
            // Alpha plays no part.
            uint32_t v = (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
            uint8_t bit = (uint8_t)(1u << (v & 7));
            if (!(seen[v >> 3] & bit)) n++;
            seen[v >> 3] |= bit;
        }
    }
    ImageUnlock(image);
    LabelFree(seen);
    *count = n;
    return 0;
}

void SampleCountText(char* out, size_t size, int32_t count, const ImageRecord* image)
{
    double pixels = (double)image->Width * image->Height;
    // An image without pixels is counted as one to avoid dividing by zero; 25 colours in 10 x 10
    // pixels give 25.00%.
    double percent = 100.0 / (pixels > 0 ? pixels : 1) * count;
    snprintf(out, size, "This image has %d colors. %.2f%% utilization.", (int)count, percent);
}

// Shows transparency by mixing the pixel with a checkerboard of black and mid-grey squares. In a
// grey square, a channel of 200 with alpha 51 gives 200 * 0.2 + 128 * 0.8, cut to 142.
void SampleCheckerPixel(const uint8_t* rgba, int32_t x, int32_t y, uint8_t* rgb)
{
    int dark = ((x / SAMPLE_CHECKER) + (y / SAMPLE_CHECKER)) % 2 == 0;
    int check = dark ? 0 : 128;
    float a = rgba[3] / 255.0f;
    for (int c = 0; c < 3; c++) rgb[c] = (uint8_t)(rgba[c] * a + check * (1.0f - a));
}
