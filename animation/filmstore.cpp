// The film store: storing a frame fitted to the film size, rotating, growing and shrinking
// the slots with the frame count, rescaling to a new film size, emptying, extracting a frame,
// and taking over a whole film read from a file.
#include "animation/filmstore.h"

#include <cstring>

#include "animation/animhost.h"
#include "animation/animwindows.h"
#include "animation/timeline.h"
#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "display/displaysettings.h"
#include "display/viewhost.h"
#include "display/views.h"
#include "imagefiles/filmarray.h"
#include "imagefiles/filmstrip.h"
#include "services/filmstate.h"
#include "services/progress.h"
#include "services/settings.h"
#include "animation/animsettings.h"

// Two parallel tables, the frame images and the screen bitmaps drawn from them, are allocated,
// grown, rotated and freed side by side, so that one index means the same frame in both. Single
// images enter through StoreFilmFrame, which scales them into a slot, while FilmInstallFrames
// takes over a finished array. Nothing is drawn here: FilmDirtyFrame and FilmNeedsRender tell the
// painting side what is stale, and StoreFilmFrame leaves setting them to its caller. The tables
// must exist and have room before a slot is used, so FilmReserveFrames comes before any rise in
// the frame count.
ImageRecord** FilmFrames;
HostBitmap* FilmFrameBitmaps;
int32_t FilmDirtyFrame;
int32_t FilmNeedsRender;
uint8_t FilmBlendColor[4];
int32_t AnimFileDelay = 1;
int32_t AnimFileLooping = 1;
int32_t AnimFilePonging;
int32_t AnimFileCommonPalette = 1;
int32_t AnimFileParmsCancelled;

// Slots in a table, spare ones included, worked out from the size of its memory block; 0 for no
// table. The bitmap table is measured the same way, so a HostBitmap must be as large as a pointer.
static int32_t Capacity(const void* array)
{
    return array ? (int32_t)(MemSizeOf(array) / sizeof(void*)) : 0;
}

// Bytes of a slot table for count frames and the spare slots, worked out in 64 bits; 0 for a
// count no store is made for.
static uint32_t TableBytes(int64_t count)
{
    if (count < 1 || count > ANIMATION_MAX_FRAMES) return 0;
    // A count of 24 gives 124 slots, which is 992 bytes with 8-byte pointers.
    return (uint32_t)(((uint64_t)count + FILM_SPARE_FRAMES) * sizeof(void*));
}

// The smallest of the frame count and the two table capacities. A missing bitmap table sets no
// limit, but a missing frame table gives 0, so loops bounded by this need no null test of their
// own.
int32_t FilmStoreFrames(void)
{
    int32_t held = Capacity(FilmFrames);
    if (FilmFrameBitmaps && Capacity(FilmFrameBitmaps) < held) held = Capacity(FilmFrameBitmaps);
    return TimeLineFrames() < held ? TimeLineFrames() : held;
}

static void DropBitmap(HostBitmap* slot)
{
    if (*slot) ViewHost.DeleteBitmap(*slot);
    *slot = nullptr;
}

// Walks the whole capacity rather than the frame count, so the result does not depend on whether
// the count was changed beforehand. What ImageDestroy returns goes back into the slot, and the
// null tests elsewhere need that to be 0.
static void DestroyFrames(void)
{
    for (int32_t i = 0; FilmFrames && i < Capacity(FilmFrames); i++)
        if (FilmFrames[i]) FilmFrames[i] = (ImageRecord*)(uintptr_t)ImageDestroy(FilmFrames[i]);
}

static void DropBitmaps(void)
{
    for (int32_t i = 0; FilmFrameBitmaps && i < Capacity(FilmFrameBitmaps); i++) DropBitmap(&FilmFrameBitmaps[i]);
}

// The contents go before the tables, since the tables hold the only handles to them here. With
// both pointers null afterwards Capacity gives 0, so a second call finds nothing to do.
int FilmFreeFrames(void)
{
    DestroyFrames();
    DropBitmaps();
    if (FilmFrames) MemFree(FilmFrames);
    if (FilmFrameBitmaps) MemFree(FilmFrameBitmaps);
    FilmFrames = nullptr;
    FilmFrameBitmaps = nullptr;
    return 0;
}

void FilmStoreReset(void)
{
    FilmFrames = nullptr;
    FilmFrameBitmaps = nullptr;
    FilmDirtyFrame = 0;
    FilmNeedsRender = 0;
    memset(FilmBlendColor, 0, sizeof FilmBlendColor);
    AnimFileDelay = AnimFileLooping = AnimFileCommonPalette = 1;
    AnimFilePonging = AnimFileParmsCancelled = 0;
}

// Drops any existing store first, then ends with both tables or with neither: if one allocation
// fails, the second FilmFreeFrames releases the other. The new tables are not filled here, so the
// null tests on their slots count on MemAlloc handing out zeroed memory.
int FilmStoreAllocate(void)
{
    FilmFreeFrames();
    uint32_t bytes = TableBytes(TimeLineFrames());
    FilmFrames = bytes ? (ImageRecord**)MemAlloc(bytes, "film_a") : nullptr;
    FilmFrameBitmaps = bytes ? (HostBitmap*)MemAlloc(bytes, "hBmp4") : nullptr;
    if (FilmFrames && FilmFrameBitmaps) return 0;
    FilmFreeFrames();
    Host.MessageBox("No real memory for film image", "Error", HOSTICON_STOP);
    return 1;
}

int FilmHasFrames(void)
{
    for (int32_t i = 0; i < FilmStoreFrames(); i++)
        if (FilmFrames[i]) return 1;
    return 0;
}

int FilmStoreWhole(void)
{
    if (FilmFrames && FilmStoreFrames() >= TimeLineFrames()) return 0;
    ShowNumberedMessage(1, 0);
    return 1;
}

// ---- Storing a frame ----

// The content box of a W x H image of that pixel shape inside an fw x fh frame.
struct FilmBox {
    int32_t X0, Y0, Width, Height;
};

// Keeps the divisions in FitBox finite when a size or resolution term is 0.
static double NonZero(double v)
{
    return v != 0.0 ? v : 0.0001;
}

// Cuts a computed length to a whole number in 1..high. The bounds are tested before the cast
// because converting a double too large for int32_t is undefined; the negated test also catches a
// NaN, for which every comparison is false.
static int32_t Truncated(double v, int32_t high)
{
    if (!(v >= 1.0)) return 1;   // 0, negative or not a number
    return v >= high ? high : (int32_t)v;
}

// Tries the full frame width first and works out the height this needs; if that is too tall, the
// full height is used and the width is derived instead. With square pixels in a 160 x 120 frame, a
// 200 x 100 image needs height 80, so the box is 160 x 80 at Y0 = 20. A 100 x 200 image would need
// 320, so it becomes 60 x 120 at X0 = 50.
static FilmBox FitBox(const ImageRecord* image, int32_t fw, int32_t fh)
{
    double w = NonZero(image->Width), h = NonZero(image->Height);
    // A resolution of 0 from a file is taken like a zero denominator, never as infinity.
    double xn = NonZero(image->XResNum), xd = NonZero(image->XResDen);
    double yn = NonZero(image->YResNum), yd = NonZero(image->YResDen);
    // The height is scaled by x resolution over y resolution: twice as many pixels per unit across
    // as down means narrow pixels, so the picture comes out twice as tall for the same width.
    double tall = fw * h / w * xn / xd / yn * yd;
    FilmBox box;
    if (fh >= tall) {
        box.Width = fw;
        box.Height = Truncated(tall, fh);
    } else {
        box.Height = fh;
        box.Width = Truncated(fh * w / h * yn / yd / xn * xd, fw);
    }
    // Centring uses the film size rather than fw and fh, so the two must agree; StoreFilmFrame
    // ensures this by remaking a frame of another size before it calls here.
    box.X0 = (FilmStore.FrameWidth - box.Width) / 2;
    box.Y0 = (FilmStore.FrameHeight - box.Height) / 2;
    return box;
}

// Fills one output row by taking the nearest source pixel at or before each position, without
// averaging. Rows and columns outside the box get BackColor.
static void FillFrameRow(ImageRecord* frame, const ImageRecord* image, const FilmBox& box, int32_t y, int blend)
{
    uint8_t* out = ImagePixel(frame, 0, y);
    int32_t fw = frame->Width;
    if (y < box.Y0 || y >= box.Y0 + box.Height) {
        for (int32_t x = 0; x < fw; x++, out += 4) memcpy(out, BackColor, 3), out[3] = 255;
        return;
    }
    // The product is formed in 64 bits and divided last. With Y0 = 20, a box height of 80 and an
    // image height of 100, row 60 reads source row 40 * 100 / 80 = 50. As y - Y0 stays below the
    // box height, the result stays below the image height.
    int32_t sy = (int32_t)((int64_t)(y - box.Y0) * image->Height / box.Height);
    const uint8_t* row = ImagePixel(image, 0, sy);
    for (int32_t x = 0; x < fw; x++, out += 4) {
        if (x < box.X0 || x >= box.X0 + box.Width) {
            memcpy(out, BackColor, 3);
            out[3] = 255;
            continue;
        }
        // The division comes before the multiplication by 4, so the offset always falls on the
        // start of a 4-byte pixel.
        const uint8_t* in = row + (int64_t)(x - box.X0) * image->Width / box.Width * 4;
        if (!blend) {
            memcpy(out, in, 3);
            continue;
        }
        int32_t a = in[3];
        // Mixes by the source alpha: 255 keeps the image colour and 0 gives the blend colour. A
        // channel of 200 over 100 at alpha 128 gives (25600 + 12700) / 255 = 150.
        for (int c = 0; c < 3; c++) out[c] = (uint8_t)((in[c] * a + FilmBlendColor[c] * (255 - a)) / 255);
    }
}

// Both images stay locked while the rows are filled, and each failure path after the first lock
// releases what it holds. An existing frame of the right size is overwritten in place, so its
// pointer in the table does not change.
int StoreFilmFrame(ImageRecord* image, ImageRecord** frames, int32_t slot)
{
    // Tested before the null arguments, so a slot outside the film counts as success whatever else
    // is passed.
    if (slot < 0 || slot >= TimeLineModel.FrameCount) return 0;
    if (!image || !frames) return 1;
    if (slot >= Capacity(frames)) return 1;   // a count the store could not grow to
    if (ImageLock(image)) {
        ShowNumberedMessage(2, 0);
        return 1;
    }
    ImageRecord*& frame = frames[slot];
    // A frame of another size (the film size changed) is made again rather than overrun.
    if (frame && (frame->Width != FilmStore.FrameWidth || frame->Height != FilmStore.FrameHeight))
        frame = (ImageRecord*)(uintptr_t)ImageDestroy(frame);
    if (!frame && !(frame = ImageCreate(FilmStore.FrameWidth, FilmStore.FrameHeight, "iflm"))) {
        ShowNumberedMessage(50, 0);
        ImageUnlock(image);
        return 1;
    }
    if (ImageLock(frame)) {
        ShowNumberedMessage(3, 0);
        ImageUnlock(image);
        return 1;
    }
    FilmBox box = FitBox(image, frame->Width, frame->Height);
    int blend = PreferenceTable[PREF_FILM_BLEND_ALPHA].Value && image->HasAlpha;
    BeginProgress("Film", frame->Height, 20);
    for (int32_t y = 0; y < frame->Height; y++) {
        StepProgress(y);
        FillFrameRow(frame, image, box, y, blend);
    }
    EndProgress();
    ImageUnlock(frame);
    ImageUnlock(image);
    return 0;
}

// Rotates instead of discarding: the old first image lands in the last slot, where
// FilmStripTakeResult then overwrites it.
int FilmShiftFramesLeft(void)
{
    int32_t n = FilmStoreFrames();
    if (!FilmFrames || n < TimeLineFrames()) return 1;
    ImageRecord* first = FilmFrames[0];
    memmove(FilmFrames, FilmFrames + 1, (size_t)(n - 1) * sizeof *FilmFrames);
    FilmFrames[n - 1] = first;
    // The bitmaps turn with the frames, so those already drawn still match their images and only
    // the slot stored into next has to be drawn again.
    if (FilmFrameBitmaps) {
        HostBitmap bitmap = FilmFrameBitmaps[0];
        memmove(FilmFrameBitmaps, FilmFrameBitmaps + 1, (size_t)(n - 1) * sizeof *FilmFrameBitmaps);
        FilmFrameBitmaps[n - 1] = bitmap;
    }
    return 0;
}

// ---- The frame count and the film size ----

int FilmReserveFrames(int32_t count)
{
    // The spare slots absorb small increases: a table made for 24 frames has 124 slots, so no new
    // one is needed until the count passes 124.
    if (!FilmFrames || (Capacity(FilmFrames) >= count && Capacity(FilmFrameBitmaps) >= count)) return 0;
    uint32_t bytes = TableBytes(count);
    ImageRecord** frames = bytes ? (ImageRecord**)MemAlloc(bytes, "new film_a") : nullptr;
    HostBitmap* bitmaps = bytes ? (HostBitmap*)MemAlloc(bytes, "new hBmp4") : nullptr;
    // Both new tables must exist before either old one is touched, so a failure leaves the store
    // as it was.
    if (!frames || !bitmaps) {
        if (frames) MemFree(frames);
        if (bitmaps) MemFree(bitmaps);
        ShowNumberedMessage(4, 0);
        return 1;
    }
    memcpy(frames, FilmFrames, MemSizeOf(FilmFrames));
    if (FilmFrameBitmaps) memcpy(bitmaps, FilmFrameBitmaps, MemSizeOf(FilmFrameBitmaps));
    MemFree(FilmFrames);
    if (FilmFrameBitmaps) MemFree(FilmFrameBitmaps);
    FilmFrames = frames;
    FilmFrameBitmaps = bitmaps;
    return 0;
}

// Expects the new count to be set in TimeLineModel already, which is why a failed reserve puts
// oldCount back. When the film shrinks, images and bitmaps past the new end are released but the
// tables keep their size.
int FilmResizeFrameCount(int32_t oldCount, int32_t newCount)
{
    if (!FilmFrames) return 0;
    if (FilmReserveFrames(newCount)) {
        TimeLineModel.FrameCount = oldCount;
        return 1;
    }
    for (int32_t i = newCount; i < oldCount; i++) {
        if (FilmFrames[i]) FilmFrames[i] = (ImageRecord*)(uintptr_t)ImageDestroy(FilmFrames[i]);
        if (FilmFrameBitmaps) DropBitmap(&FilmFrameBitmaps[i]);
    }
    for (int32_t i = oldCount; i < newCount; i++) FilmFrames[i] = nullptr;
    return 0;
}

// map[i] = i x from / to for i < to.
static void FillMap(int32_t* map, int32_t from, int32_t to)
{
    // Since i stays below to, each entry stays below from. Going from 2 to 4 gives 0, 0, 1, 1;
    // going from 4 to 2 gives 0, 2.
    for (int32_t i = 0; i < to; i++) map[i] = (int32_t)((int64_t)i * from / to);
}

// Copies nearest pixels through the two maps, colour bytes only. The maps are the caller's scratch
// memory and need room for the new width and height.
static int RescaleOne(const ImageRecord* old, ImageRecord* made, int32_t* xmap, int32_t* ymap)
{
    if (ImageLock((ImageRecord*)old)) return 1;
    if (ImageLock(made)) {
        ImageUnlock((ImageRecord*)old);
        return 1;
    }
    // Maps are made from the frame's own size, which is the old film size unless a failed
    // change left it otherwise.
    FillMap(xmap, old->Width, made->Width);
    FillMap(ymap, old->Height, made->Height);
    for (int32_t y = 0; y < made->Height; y++) {
        const uint8_t* row = ImagePixel(old, 0, ymap[y]);
        uint8_t* out = ImagePixel(made, 0, y);
        for (int32_t x = 0; x < made->Width; x++, out += 4) memcpy(out, row + (size_t)xmap[x] * 4, 3);
    }
    ImageUnlock(made);
    ImageUnlock((ImageRecord*)old);
    return 0;
}

// The old size is not used, as each frame is scaled from its own dimensions. The work goes in two
// passes: the first builds the new images in a side table, the second either swaps them in or
// throws them away.
int FilmRescaleFrames(int32_t, int32_t, int32_t newWidth, int32_t newHeight)
{
    if (!FilmFrames) return 0;
    if (newWidth < 1 || newHeight < 1) return 1;
    if (newWidth > FILM_SIZE_MAX || newHeight > FILM_SIZE_MAX) {
        ShowNumberedMessage2(22, 0, "For Filmstrip Drawing");
        return 1;
    }
    int32_t frames = FilmStoreFrames();
    int32_t* xmap = (int32_t*)MemAlloc((uint32_t)newWidth * sizeof(int32_t), "xmap");
    int32_t* ymap = (int32_t*)MemAlloc((uint32_t)newHeight * sizeof(int32_t), "xmap");
    ImageRecord** made = (ImageRecord**)MemAlloc(TableBytes(frames), "tflma");
    // rc doubles as the number of the message shown at the end: 22 when the work tables cannot be
    // made, 4 when a frame cannot.
    int rc = xmap && ymap && made ? 0 : 22;
    BeginProgress("Scaling film", frames, 1);
    for (int32_t i = 0; rc == 0 && i < frames; i++) {
        StepProgress(i);
        if (!FilmFrames[i]) continue;
        // The image is recorded in made before it is scaled, so that the second pass also destroys
        // one whose scaling failed. Empty slots are skipped and stay empty.
        made[i] = ImageCreate(newWidth, newHeight, "tflm");
        if (!made[i] || RescaleOne(FilmFrames[i], made[i], xmap, ymap)) rc = 4;
    }
    EndProgress();
    // Every new frame exists before any old one goes: a failure leaves the film as it was.
    for (int32_t i = 0; made && i < frames; i++) {
        if (!made[i]) continue;
        if (rc) {
            ImageDestroy(made[i]);
            continue;
        }
        ImageDestroy(FilmFrames[i]);
        FilmFrames[i] = made[i];
    }
    if (xmap) MemFree(xmap);
    if (ymap) MemFree(ymap);
    if (made) MemFree(made);
    if (rc == 22) ShowNumberedMessage2(22, 0, "For Filmstrip Drawing");
    if (rc == 4) ShowNumberedMessage(4, 0);
    if (rc == 0) {
        FilmDirtyFrame = -1;
        FilmNeedsRender = 1;
    }
    return rc ? 1 : 0;
}

// Only the images go; the tables remain, so frames can be stored again without a new allocation.
int FilmClearFrames(void)
{
    DestroyFrames();
    FilmNeedsRender = 1;
    AnimHost.FilmInvalidate(0);
    return 0;
}

// ---- Extracting a frame ----

ImageRecord* ImageCloneFilmFrame(ImageRecord* image, int16_t show)
{
    if (!FilmFrames || FilmCurrentFrame < 0 || FilmCurrentFrame >= FilmStoreFrames() || !FilmFrames[FilmCurrentFrame]) {
        ShowNumberedMessage(19, 0);
        return nullptr;
    }
    if (!image) return nullptr;
    ImageRecord* clone = ImageCreate(image->Width, image->Height, "clone");
    if (!clone) return nullptr;
    if (ImageLock(clone) || ImageLock(image)) {
        // Either lock may have failed, so the lock count shows whether the clone still has to be
        // unlocked before it is destroyed.
        if (clone->LockCount) ImageUnlock(clone);
        ImageDestroy(clone);
        return nullptr;
    }
    memcpy(clone->Pixels, image->Pixels, (size_t)image->Width * image->Height * 4);
    char name[32];
    snprintf(name, sizeof name, "Frame %d", (int)FilmCurrentFrame + 1);
    // "Frame 12" is used as it is; a name of 13 characters or more, which takes a seven-digit
    // frame number, gives way to the image's own name.
    snprintf(clone->Name, sizeof clone->Name, "%s", strlen(name) >= 13 ? image->Name : name);
    memcpy(clone->PaletteRed, image->PaletteRed, sizeof clone->PaletteRed);
    memcpy(clone->PaletteGreen, image->PaletteGreen, sizeof clone->PaletteGreen);
    memcpy(clone->PaletteBlue, image->PaletteBlue, sizeof clone->PaletteBlue);
    clone->XResNum = image->XResNum, clone->XResDen = image->XResDen;
    clone->YResNum = image->YResNum, clone->YResDen = image->YResDen;
    clone->HasAlpha = image->HasAlpha;
    memcpy(clone->FileName, image->FileName, sizeof clone->FileName);
    memcpy(clone->FormatName, image->FormatName, sizeof clone->FormatName);
    clone->BitsPerPixel = image->BitsPerPixel;
    // The extra byte holds the terminating zero. If this allocation fails, the clone is still
    // returned, just without the annotation.
    if (image->Annotation && ImageAllocAnnotation(clone, (uint32_t)strlen(image->Annotation) + 1) == 0)
        strcpy(clone->Annotation, image->Annotation);
    clone->Origin = image;
    clone->OriginX = clone->OriginY = 0;
    clone->Undone = 0;
    clone->ChangeCount = 0;
    ImageUnlock(image);
    ImageUnlock(clone);
    if (show) ImageAddAndView(clone, 1);
    return clone;
}

// ---- A whole film from a file ----

int FilmInstallFrames(ImageRecord** film, int32_t count, int32_t width, int32_t height)
{
    if (!film || count < 1 || width < 1 || height < 1) return 1;
    // The film needs the filmstrip's store: opening the window makes it.
    if (!FilmWindow && AnimHost.FilmStripOpen()) {
        ShowNumberedMessage(23, 0);
        return 1;
    }
    if (!FilmFrames && FilmStoreAllocate()) return 1;
    if (FilmReserveFrames(count)) return 1;
    // The count is held to what the store takes at the film's own size.
    FilmStoreRecord before = FilmStore;
    FilmStore = {width, height};
    if (count != TimeLineModel.FrameCount) {
        OldFrameCount = TimeLineModel.FrameCount;
        TimeLineModel.FrameCount = count;
        if (FrameCountChanged()) {
            FilmStore = before;
            return 1;
        }
    }
    // Empties the spare slots too, so that nothing of the old film is left beyond the count
    // entries copied next.
    DestroyFrames();
    // The image pointers move into the store's own table, so only the array that carried them is
    // freed, not the images.
    memcpy(FilmFrames, film, (size_t)count * sizeof *film);
    MemFree(film);
    // If frame 30 was current and the new film has 12 frames, the current index becomes 11.
    if (FilmCurrentFrame >= count) FilmCurrentFrame = count - 1;
    FilmDirtyFrame = -1;
    FilmNeedsRender = 1;
    AnimHost.FilmInvalidate(1);
    return 0;
}

int FilmStripTakeResult(ImageRecord* image)
{
    // The slot stays -1, and nothing is stored, when the rotation is refused or FilmScrolling is
    // neither 0 nor 1.
    int32_t slot = -1;
    if (FilmScrolling == 0 && FilmShiftFramesLeft() == 0) slot = TimeLineModel.FrameCount - 1;
    // CurrentFrame counts from 1 here, while slots count from 0.
    if (FilmScrolling == 1) slot = TimeLineModel.CurrentFrame - 1;
    if (slot < 0 || StoreFilmFrame(image, FilmFrames, slot) != 0) return 1;
    FilmDirtyFrame = FilmCurrentFrame = slot;
    FilmNeedsRender = 1;
    return 0;
}
