// I-RAW and raw channel readers. The raw reader reads whole rows and stops at the first row
// the file cannot give whole; a damaged I-RAW file gives nothing.
#include "imagefiles/rawfiles.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "imagefiles/fileio.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/streams.h"
#include "services/progress.h"

// Loads two kinds of uncompressed pixel files into four-byte-per-pixel images, filling the first
// three bytes of each pixel. ReadIRaw takes its size from the file's header and is all or nothing:
// a failure destroys the image. Raw channel data carries no size, so ReadRawWithDialog records the
// path and length in the shared RawLoad, runs the dialog, then passes the settings found there to
// ReadRawChannels, which keeps whatever whole rows it got. Both readers lock the image before
// writing pixels and unlock it before returning it.
RawLoadSettings RawLoad;
// When set, replaces RunRawDialog; returning 1 means go ahead with the values in RawLoad.
int (*RawDialogHook)(void);

void RawLoadReset(void)
{
    memset(&RawLoad, 0, sizeof RawLoad);
    RawDialogHook = nullptr;
}

// Returns 0 on success. Plain fseek takes a long, which is 32 bits on Windows, so large start
// offsets need the 64-bit call.
static int RawSeek(FILE* stream, int64_t offset)
{
#if defined(_WIN32)
    return _fseeki64(stream, offset, SEEK_SET);
#else
    return fseeko(stream, (off_t)offset, SEEK_SET);
#endif
}

// ---- I-RAW ----

static ImageRecord* IRawFail(FILE* stream, ImageRecord* image, const char* text)
{
    // Common exit once progress has begun: closes the stream, destroys the image if there is one,
    // and returns null so callers can return its result directly.
    EndProgress();
    fclose(stream);
    if (image) ImageDestroy(image);
    Host.MessageBox(text, "Error", HOSTICON_ERROR);
    return nullptr;
}

// Returns 1 at the first short row, 0 when all are read. The row buffer must hold Width * 3 bytes.
static int IRawReadRows(FILE* stream, ImageRecord* image, uint8_t* row)
{
    for (int32_t y = 0; y < image->Height; y++) {
        if (FileReadExact(row, (uint32_t)image->Width * 3, stream)) return 1;
        uint8_t* out = ImagePixel(image, 0, y);
        // File pixels are 3 bytes and image pixels 4, so the fourth byte keeps the value the image
        // was made with.
        for (int32_t x = 0; x < image->Width; x++, out += 4) memcpy(out, row + x * 3, 3);
        // Progress counts tenths of pixels, matching the total given to BeginProgress: 640 x 480
        // ends at 30720.
        StepProgress((int32_t)((int64_t)(y + 1) * image->Width / 10));
    }
    return 0;
}

// Takes over the stream: every path after the null check closes it.
ImageRecord* ReadIRaw(FILE* stream)
{
    if (!stream) return nullptr;
    ByteOrderReset();
    FileIsBigEndian = 0;
    uint8_t magic[4];
    int shortHeader = FileReadExact(magic, 4, stream);
    uint32_t width = FileReadU32(stream), height = FileReadU32(stream);
    // The size reads return only values, so a header that ends early shows up in the stream's
    // flags.
    if (shortHeader || feof(stream) || ferror(stream)) {
        fclose(stream);
        Host.MessageBox("I-Raw file damaged", "Error", HOSTICON_ERROR);
        return nullptr;
    }
    uint64_t pixels = (uint64_t)width * height;
    BeginProgress("I-RAW", (int32_t)(pixels / 10 > 0x7FFFFFFF ? 0x7FFFFFFF : pixels / 10), 2);
    // A file shorter than its pixels is damaged: no need to make the image first.
    int64_t length = FileLength(stream);
    // Dividing the length avoids overflow in pixels * 3. A 2 x 2 image with 11 data bytes gives 11
    // / 3 = 3, less than 4, and is refused. An unknown (negative) length skips this test, leaving
    // IRawReadRows to find the short row.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
        (length >= 0 && (uint64_t)(length - IRAW_HEADER_SIZE) / 3 < pixels))
        return IRawFail(stream, nullptr, "I-Raw image damaged");
    ImageRecord* image = LoaderCreateImage((int32_t)width, (int32_t)height, "iirw", 0);
    if (!image) {
        EndProgress();
        fclose(stream);
        return nullptr;
    }
    if (ImageLock(image)) return IRawFail(stream, image, "Not enough real memory for image");
    uint8_t* row = (uint8_t*)MemAlloc(width * 3, "irwr");
    if (!row) return IRawFail(stream, image, "Not enough real memory for image");
    int failed = IRawReadRows(stream, image, row);
    MemFree(row);
    if (failed) return IRawFail(stream, image, "I-Raw image damaged");
    fclose(stream);
    ImageUnlock(image);
    EndProgress();
    return image;
}

// ---- Raw channels ----

void RawGuessSize(void)
{
    // Interleaved and block layouts hold all three components in one file; grey and three-file
    // sets hold one byte per pixel in each file.
    int32_t bits = RawLoad.Layout == RAW_LAYOUT_INTERLEAVED || RawLoad.Layout == RAW_LAYOUT_BLOCKS ? 24 : 8;
    int64_t bytes = RawLoad.FileLength - RawLoad.StartByte;
    int64_t pixels = bytes > 0 ? bytes * 8 / bits : 0;
    // Common screen sizes are matched exactly first: 921600 interleaved bytes are 307200 pixels,
    // hence 640 x 480.
    if (pixels == 307200) {
        RawLoad.Width = 640;
        RawLoad.Height = 480;
    } else if (pixels == 64000) {
        RawLoad.Width = 320;
        RawLoad.Height = 200;
    } else if (pixels == 786432) {
        RawLoad.Width = 1024;
        RawLoad.Height = 768;
    } else {
        // Otherwise assumes a 4:3 shape: 1920000 pixels give the root of 2560000, so 1600 x 1200.
        // The small addition keeps a root just under a whole number from truncating one too low.
        double root = std::sqrt((double)pixels * 640.0 / 480.0) + 0.00001;
        int64_t width = (int64_t)root;
        if (width > 0x7FFFFFFF) width = 0x7FFFFFFF;
        RawLoad.Width = (int32_t)width;
        // Rounds down, so the guess never needs more pixels than the file has: 1000 pixels give 36
        // x 27. No data gives 0 x 0, which ReadRawChannels refuses.
        int64_t height = pixels / (width ? width : 1);
        RawLoad.Height = (int32_t)(height > 0x7FFFFFFF ? 0x7FFFFFFF : height);
    }
}

// Reads up to height rows of width * step bytes into one component (or all three for grey and
// interleaved rows). Returns the rows read whole.
static int32_t RawReadPlane(FILE* stream, ImageRecord* image, uint8_t* row, int32_t layout, int component)
{
    int32_t step = layout == RAW_LAYOUT_INTERLEAVED ? 3 : 1;
    size_t rowBytes = (size_t)image->Width * step;
    for (int32_t y = 0; y < image->Height; y++) {
        // A partial row is dropped, not copied; rows from y down stay as made.
        if (fread(row, 1, rowBytes, stream) != rowBytes) return y;
        uint8_t* out = ImagePixel(image, 0, y);
        for (int32_t x = 0; x < image->Width; x++, out += 4) {
            if (layout == RAW_LAYOUT_INTERLEAVED)
                memcpy(out, row + x * 3, 3);
            else if (layout == RAW_LAYOUT_GREY)
                out[0] = out[1] = out[2] = row[x];
            else
                out[component] = row[x];
        }
    }
    return image->Height;
}

// The green or blue file of a three-file set; a missing one leaves that component as made.
static void RawReadSideFile(const char* path, const char* extension, int64_t start, ImageRecord* image,
                            uint8_t* row, int component)
{
    char side[QV_MAX_PATH];
    // The path is copied because ReplaceExtension changes it in place.
    CopyText(side, path, sizeof side);
    if (ReplaceExtension(side, extension)) return;
    FILE* stream = fopen(side, "rb");
    if (!stream) return;
    // The same start offset applies to each file of the set.
    if (RawSeek(stream, start) == 0) RawReadPlane(stream, image, row, RAW_LAYOUT_FILES, component);
    fclose(stream);
}

static void RawReadLayout(FILE* stream, const char* path, int64_t start, ImageRecord* image, uint8_t* row,
                          int32_t layout)
{
    if (layout == RAW_LAYOUT_GREY || layout == RAW_LAYOUT_INTERLEAVED) {
        RawReadPlane(stream, image, row, layout, 0);
        return;
    }
    if (layout == RAW_LAYOUT_BLOCKS) {
        // The planes follow one another in one stream, so a short plane means the file has ended
        // and later components stay as made.
        for (int c = 0; c < 3; c++)
            if (RawReadPlane(stream, image, row, layout, c) < image->Height) return;
        return;
    }
    // The file the user named supplies component 0; its siblings are found by extension.
    RawReadPlane(stream, image, row, layout, 0);
    RawReadSideFile(path, ".grn", start, image, row, 1);
    RawReadSideFile(path, ".blu", start, image, row, 2);
}

ImageRecord* ReadRawChannels(const char* path, int64_t startByte, int32_t width, int32_t height, int32_t layout)
{
    // The range test relies on grey being the first layout value and files the last.
    if (!path || layout < RAW_LAYOUT_GREY || layout > RAW_LAYOUT_FILES) return nullptr;
    ImageRecord* image = width > 0 && height > 0 ? LoaderCreateImage(width, height, "raw", 0) : nullptr;
    if (!image || ImageLock(image)) {
        if (image) ImageDestroy(image);
        ShowNumberedMessage2(7, 0, path);
        return nullptr;
    }
    // Records the depth of the source data; the pixels in memory still take four bytes.
    image->BitsPerPixel = layout == RAW_LAYOUT_GREY ? 8 : 24;
    // Three bytes per pixel covers the widest layout, so one buffer serves every plane and side
    // file.
    uint8_t* row = (uint8_t*)MemAlloc((uint32_t)width * 3, "rbuff");
    FILE* stream = row ? fopen(path, "rb") : nullptr;
    if (!stream || RawSeek(stream, startByte < 0 ? 0 : startByte)) {
        if (stream) fclose(stream);
        if (row) MemFree(row);
        ImageDestroy(image);
        return nullptr;
    }
    // Missing rows are not a failure here: the image is returned with what was read.
    RawReadLayout(stream, path, startByte < 0 ? 0 : startByte, image, row, layout);
    fclose(stream);
    MemFree(row);
    ImageUnlock(image);
    return image;
}

ImageRecord* ReadRawWithDialog(const char* path)
{
    // Raw data has no size without the dialog, and thumbnails are made without asking.
    if (Thumbing) return nullptr;
    FILE* stream = path ? fopen(path, "rb") : nullptr;
    if (!stream) return nullptr;
    int64_t length = FileLength(stream);
    fclose(stream);
    CopyText(RawLoad.FileName, path, sizeof RawLoad.FileName);
    // Set before the dialog runs, since RawGuessSize works from FileLength and StartByte.
    RawLoad.FileLength = length < 0 ? 0 : length;
    RawLoad.DialogResult = RawDialogHook ? RawDialogHook() : RunRawDialog();
    // Any result but 1 is noted as cancelled, and the file is not opened again.
    if (RawLoad.DialogResult != 1) {
        LoaderNoteFailure(LOADFAIL_CANCELLED);
        return nullptr;
    }
    return ReadRawChannels(path, RawLoad.StartByte, RawLoad.Width, RawLoad.Height, RawLoad.Layout);
}
