// The image record's life: creation with the default palette and opaque pixels, nested
// locking of its two moveable blocks, destruction, cloning, annotation and the registry.
#include "core/image.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "core/hooks.h"
#include "core/memory.h"
#include "core/messages.h"

ImageRecord* ImageRegistry[IMAGE_REGISTRY_SLOTS];
int32_t ImageRegistryCount;

// ---- The record's fields ----

// Where a value is kept, or a flag for the next redraw: never a difference.
static void NoValueText(const void*, uint32_t, char* out, int32_t size)
{
    snprintf(out, (size_t)size, "-");
}

static int AlwaysSame(const void*, const void*, uint32_t)
{
    return 1;
}

static void LinkText(const void* at, uint32_t, char* out, int32_t size)
{
    const ImageRecord* linked;
    memcpy(&linked, at, sizeof linked);
    snprintf(out, (size_t)size, "%s", linked ? linked->Name : "none");
}

static const char* BlockText(const void* at)
{
    const char* text;
    memcpy(&text, at, sizeof text);
    return text ? text : "";
}

static void TextBlockText(const void* at, uint32_t, char* out, int32_t size)
{
    snprintf(out, (size_t)size, "\"%s\"", BlockText(at));
}

static int TextBlockSame(const void* a, const void* b, uint32_t)
{
    return strcmp(BlockText(a), BlockText(b)) == 0;
}

const RecordFieldKind RecordAddress = {"address", 0, NoValueText, AlwaysSame};
const RecordFieldKind RecordRedraw = {"redraw", 0, NoValueText, AlwaysSame};
const RecordFieldKind RecordImageLink = {"picture", 0, LinkText, nullptr};
const RecordFieldKind RecordTextBlock = {"text block", 0, TextBlockText, TextBlockSame};
static const RecordField ImageRecordRows[] = {IMAGE_RECORD_FIELDS(RECORD_ROW, ImageRecord)};
const RecordFieldTable ImageRecordFields = RECORD_TABLE(ImageRecord, ImageRecordRows);

// 7 x 8 x 4 colour cube, 21 greys, then white.
struct DefaultImagePalette {
    uint8_t Red[256], Green[256], Blue[256];
    DefaultImagePalette()
    {
        for (int r = 0; r < 7; r++)
            for (int g = 0; g < 8; g++)
                for (int b = 0; b < 4; b++) {
                    int i = r * 32 + g * 4 + b;
                    Red[i] = (uint8_t)(r * 255 / 6);
                    Green[i] = (uint8_t)(g * 255 / 7);
                    Blue[i] = (uint8_t)(b * 255 / 3);
                }
        for (int i = 224; i < 256; i++) {
            uint8_t v = i <= 244 ? (uint8_t)((i - 224) * 255 / 21) : 255;
            Red[i] = Green[i] = Blue[i] = v;
        }
    }
};

// Made once: images are created by the thousand (film frames, fuzzing).
void CopyDefaultPalette(uint8_t* red, uint8_t* green, uint8_t* blue)
{
    static const DefaultImagePalette palette;
    memcpy(red, palette.Red, 256);
    memcpy(green, palette.Green, 256);
    memcpy(blue, palette.Blue, 256);
}

static const size_t FILL_BLOCK = 1024;   // pixels written one by one; the rest is copied from them

// The first block pixel by pixel, then whole blocks copied from it: under the sanitizers'
// and the fuzzers' instrumentation every pixel of a loop costs calls, a copy costs a few.
static void FillPixels(uint32_t* pixel, size_t count, uint32_t word)
{
    size_t first = count < FILL_BLOCK ? count : FILL_BLOCK;
    for (size_t i = 0; i < first; i++) pixel[i] = word;
    for (size_t done = first; done < count; done += FILL_BLOCK) {
        size_t n = count - done < FILL_BLOCK ? count - done : FILL_BLOCK;
        memcpy(pixel + done, pixel, n * 4);
    }
}

// A new image is opaque black and its spare rows are zero: what a reader keeps of a damaged
// file, or a frame it never reached, shows the same on every run.
// The pixels opaque black unless the caller writes them all itself; the four spare rows
// below the image are always cleared.
static int FillOpaqueBlack(ImageRecord* image, int fill)
{
    if (ImageLock(image)) return 1;
    size_t count = (size_t)image->Width * (size_t)image->Height;
    uint32_t* pixel = (uint32_t*)image->Pixels;
    const uint8_t black[4] = {0, 0, 0, 255};
    uint32_t word;
    memcpy(&word, black, 4);
    if (fill) FillPixels(pixel, count, word);
    memset(pixel + count, 0, (size_t)image->Width * 4 * 4);
    ImageUnlock(image);
    return 0;
}

static ImageRecord* CreateImage(int32_t width, int32_t height, const char* label, int fill)
{
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    ImageRecord* image = (ImageRecord*)MemAlloc(sizeof(ImageRecord), label);
    if (!image) return nullptr;
    memset(image, 0, sizeof *image);
    image->Width = width;
    image->Height = height;

    if (!ImageSizeFits(width, height)) {
        ImageDestroy(image);
        ShowNumberedMessage(7, 0);
        return nullptr;
    }
    uint64_t pixelBytes = (uint64_t)width * ((uint64_t)height + 4) * 4;
    uint64_t rows = (uint64_t)height + 4 > (uint64_t)width ? (uint64_t)height + 4 : (uint64_t)width;
    image->PixelHandle = MemAllocVirtual((uint32_t)pixelBytes, "iHrgba");
    if (!image->PixelHandle) {
        ImageDestroy(image);
        return nullptr;
    }
    image->RowTableHandle = MemAllocVirtual((uint32_t)(rows * 4), "iyof");
    if (!image->RowTableHandle) {
        ImageDestroy(image);
        ShowNumberedMessage(7, 0);
        return nullptr;
    }
    CopyDefaultPalette(image->PaletteRed, image->PaletteGreen, image->PaletteBlue);
    image->RowOffsets = (uint32_t*)MemLock(image->RowTableHandle);
    if (!image->RowOffsets) {
        ImageDestroy(image);
        return nullptr;
    }
    for (int32_t y = 0; y < height; y++) image->RowOffsets[y] = (uint32_t)y * (uint32_t)width;

    image->XResNum = image->YResNum = 200;
    image->XResDen = image->YResDen = 1;
    image->AnimFrame = -1;
    image->Compression = (uint16_t)CoreHooks.Setting(CORESET_SAVE_COMPRESS);
    image->Quality = (uint16_t)CoreHooks.Setting(CORESET_JPEG_QUALITY);
    // Locks the pixels once and unlocks both blocks, the row table included.
    if (FillOpaqueBlack(image, fill)) {
        ImageDestroy(image);
        return nullptr;
    }
    image->LockCount = 0;
    image->Pixels = nullptr;
    image->RowOffsets = nullptr;
    image->Reserved = 0;
    ImageRegistryAdd(image);
    return image;
}

ImageRecord* ImageCreate(int32_t width, int32_t height, const char* label)
{
    return CreateImage(width, height, label, 1);
}

ImageRecord* ImageCreateForCopy(int32_t width, int32_t height, const char* label)
{
    return CreateImage(width, height, label, 0);
}

ImageRecord* QVAPI ImageCreateLocked(int32_t width, int32_t height, const char* label)
{
    ImageRecord* image = ImageCreate(width, height, label);
    if (!image) return nullptr;
    if (ImageLock(image)) {
        ImageDestroy(image);
        return nullptr;
    }
    return image;
}

// A failed lock leaves the record as it was: count unchanged, nothing newly mapped.
int ImageLock(ImageRecord* image)
{
    if (!image) {
        ShowNumberedMessage(11, 0);
        return 1;
    }
    if (!image->PixelHandle) return 0;
    bool mappedPixels = false;
    if (!image->Pixels) {
        image->Pixels = (uint8_t*)MemLock(image->PixelHandle);
        if (!image->Pixels) return 1;
        mappedPixels = true;
    }
    if (!image->RowOffsets) {
        image->RowOffsets = (uint32_t*)MemLock(image->RowTableHandle);
        if (!image->RowOffsets) {
            if (mappedPixels) {
                MemUnlock(image->PixelHandle);
                image->Pixels = nullptr;
            }
            return 4;
        }
    }
    image->LockCount++;
    return 0;
}

int ImageUnlock(ImageRecord* image)
{
    if (!image) return 0;
    if (image->LockCount > 0) image->LockCount--;
    if (image->LockCount > 0) return 0;
    if (image->Pixels) MemUnlock(image->PixelHandle);
    if (image->RowOffsets) MemUnlock(image->RowTableHandle);
    image->Pixels = nullptr;
    image->RowOffsets = nullptr;
    return 0;
}

int ImageDestroy(ImageRecord* image)
{
    if (!image) return 0;
    CoreHooks.ImageDestroyed(image);
    if (image->PixelHandle) {
        if (image->Pixels) MemUnlock(image->PixelHandle);
        MemFreeVirtual(image->PixelHandle);
    }
    if (image->RowTableHandle) {
        if (image->RowOffsets) MemUnlock(image->RowTableHandle);
        MemFreeVirtual(image->RowTableHandle);
    }
    if (image->Annotation) MemFree(image->Annotation);
    ImageRegistryRemove(image);
    ImageForgetOrigin(image);
    MemFree(image);
    return 0;
}

int ImageRebuildRowOffsets(ImageRecord* image)
{
    if (!image) return 1;
    bool locked = false;
    if (!image->RowOffsets) {
        if (ImageLock(image)) return 1;
        locked = true;
    }
    for (int32_t y = 0; y < image->Height; y++) image->RowOffsets[y] = (uint32_t)y * (uint32_t)image->Width;
    if (locked) ImageUnlock(image);
    return 0;
}

int ImageSetOpaque(ImageRecord* image)
{
    if (image->HasAlpha) return 0;
    if (ImageLock(image)) return 1;
    size_t count = (size_t)image->Width * (size_t)image->Height;
    uint8_t* alpha = image->Pixels + 3;
    // Only what is not opaque yet is written: a source made opaque by every run stays unwritten.
    for (size_t i = 0; i < count; i++)
        if (alpha[i * 4] != 255) alpha[i * 4] = 255;
    ImageUnlock(image);
    return 0;
}

int ExchangeImageBuffers(ImageRecord* a, ImageRecord* b)
{
    std::swap(a->Width, b->Width);
    std::swap(a->Height, b->Height);
    std::swap(a->PixelHandle, b->PixelHandle);
    std::swap(a->RowTableHandle, b->RowTableHandle);
    std::swap(a->Pixels, b->Pixels);
    std::swap(a->RowOffsets, b->RowOffsets);
    std::swap(a->HasAlpha, b->HasAlpha);
    std::swap(a->LockCount, b->LockCount);
    std::swap(a->XResNum, b->XResNum);
    std::swap(a->XResDen, b->XResDen);
    std::swap(a->YResNum, b->YResNum);
    std::swap(a->YResDen, b->YResDen);
    return 0;
}

int ImageAllocAnnotation(ImageRecord* image, uint32_t size)
{
    if (!image) return -1;
    if ((int32_t)size < 324) size = 324;
    // A clone's annotation holds only its text: replace a block that is too small.
    if (image->Annotation && MemSizeOf(image->Annotation) < size) {
        MemFree(image->Annotation);
        image->Annotation = nullptr;
    }
    if (!image->Annotation) {
        image->Annotation = (char*)MemAlloc(size, "Iann");
        if (!image->Annotation) return -2;
    }
    memset(image->Annotation, 0, size);
    return 0;
}

ImageRecord* ImageClone(ImageRecord* image, int16_t show)
{
    if (!image) return nullptr;
    ImageRecord* clone = ImageCreate(image->Width, image->Height, "clone");
    if (!clone) return nullptr;
    if (ImageLock(image)) {
        ImageDestroy(clone);
        return nullptr;
    }
    if (ImageLock(clone)) {
        ImageUnlock(image);
        ImageDestroy(clone);
        return nullptr;
    }
    memcpy(clone->Pixels, image->Pixels, (size_t)image->Width * (size_t)image->Height * 4);
    if (strlen(image->Name) < 13)
        snprintf(clone->Name, sizeof clone->Name, "%s[clone]", image->Name);
    else
        memcpy(clone->Name, image->Name, sizeof clone->Name);
    memcpy(clone->PaletteRed, image->PaletteRed, 256);
    memcpy(clone->PaletteGreen, image->PaletteGreen, 256);
    memcpy(clone->PaletteBlue, image->PaletteBlue, 256);
    clone->XResNum = image->XResNum;
    clone->XResDen = image->XResDen;
    clone->YResNum = image->YResNum;
    clone->YResDen = image->YResDen;
    clone->HasAlpha = image->HasAlpha;
    clone->Origin = image;
    clone->OriginX = clone->OriginY = 0;
    memcpy(clone->FileName, image->FileName, sizeof clone->FileName);
    if (image->Annotation) {
        size_t length = strlen(image->Annotation);
        clone->Annotation = (char*)MemAlloc((uint32_t)length + 4, "anno");
        if (clone->Annotation) memcpy(clone->Annotation, image->Annotation, length + 1);
    }
    memcpy(clone->FormatName, image->FormatName, sizeof clone->FormatName);
    clone->BitsPerPixel = image->BitsPerPixel;
    clone->Undone = 0;
    clone->ChangeCount = 0;
    ImageUnlock(image);
    ImageUnlock(clone);
    if (show) CoreHooks.ShowImage(clone);
    return clone;
}

void ImageMarkUnsaved(ImageRecord* image)
{
    if (image && image->ChangeCount == 0) image->ChangeCount = 1;
}

// Slots below RegistryFree are all taken and none from RegistryEnd on is: a film of a
// thousand frames is made and freed without a scan of the table per frame.
static int32_t RegistryFree, RegistryEnd;

void ImageRegistryClear(void)
{
    memset(ImageRegistry, 0, sizeof ImageRegistry);
    ImageRegistryCount = 0;
    RegistryFree = RegistryEnd = 0;
}

// The lowest free slot; an image that finds none stays out of the table.
QV_UNSTEERED_LOOP void ImageRegistryAdd(ImageRecord* image)
{
    while (RegistryFree < IMAGE_REGISTRY_SLOTS && ImageRegistry[RegistryFree]) RegistryFree++;
    if (RegistryFree == IMAGE_REGISTRY_SLOTS) return;
    ImageRegistry[RegistryFree] = image;
    ImageRegistryCount++;
    if (RegistryFree >= RegistryEnd) RegistryEnd = RegistryFree + 1;
    RegistryFree++;
}

// Searched from the top: the newest image is the likeliest to go first.
QV_UNSTEERED_LOOP void ImageRegistryRemove(ImageRecord* image)
{
    for (int32_t i = RegistryEnd - 1; i >= 0; i--)
        if (ImageRegistry[i] == image) {
            ImageRegistry[i] = nullptr;
            if (ImageRegistryCount > 0) ImageRegistryCount--;
            if (i < RegistryFree) RegistryFree = i;
            while (RegistryEnd > 0 && !ImageRegistry[RegistryEnd - 1]) RegistryEnd--;
            return;
        }
}

QV_UNSTEERED_LOOP void ImageForgetOrigin(ImageRecord* image)
{
    int32_t visited = 0;
    for (int32_t i = 0; i < RegistryEnd && visited < ImageRegistryCount; i++) {
        if (!ImageRegistry[i]) continue;
        visited++;
        if (ImageRegistry[i]->Origin == image) ImageRegistry[i]->Origin = nullptr;
    }
}
