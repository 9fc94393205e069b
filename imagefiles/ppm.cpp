// Raw PPM ("P6") reader: three text numbers, one whitespace character, then the samples,
// one byte each up to a maximum of 255 and two (most significant first) above it. A file that
// ends inside the samples still gives the image, with what was read, and the loader says that
// the file is truncated; one too short for its first row, or for more than a sliver of its
// picture, is refused as truncated before the picture is made.
#include "imagefiles/ppm.h"

#include <cstdio>
#include <cstdlib>

#include "core/image.h"
#include "core/memory.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/streams.h"
#include "services/progress.h"

enum { PPM_TOKEN_DIGITS = 255, PPM_MAX_VALUE = 65535 };

int IsPpmSpace(int c)
{
    return c == ' ' || c == 9 || c == 10 || c == 13;
}

int IsPpmDigit(int c)
{
    return c >= '0' && c <= '9';
}

int IsPpmComment(int c)
{
    return c == '#';
}

// The next header number: -1 at the end of the file, or when it does not fit 32 bits.
static int64_t PpmReadToken(FILE* stream)
{
    int c = getc(stream);
    while (c != EOF && !IsPpmDigit(c)) {
        if (IsPpmComment(c))
            while (c != EOF && c != 10) c = getc(stream);
        if (c != EOF) c = getc(stream);
    }
    char digits[PPM_TOKEN_DIGITS + 1];
    int n = 0;
    for (; c != EOF && !IsPpmSpace(c); c = getc(stream))
        if (IsPpmDigit(c) && n < PPM_TOKEN_DIGITS) digits[n++] = (char)c;
    if (c == EOF || n == 0) return -1;   // the ending whitespace is part of a complete token
    digits[n] = 0;
    int64_t value = 0;
    for (int i = 0; i < n; i++) {
        value = value * 10 + (digits[i] - '0');
        if (value > 0x7FFFFFFF) return -1;
    }
    return value;
}

// One row of samples into RGBA; the number of whole pixels the data held.
static int32_t PpmConvertRow(const uint8_t* in, size_t got, uint8_t* out, int32_t width, int32_t maxValue)
{
    int wide = maxValue > 255;
    int32_t pixels = (int32_t)(got / (wide ? 6 : 3));
    float scale = 255.0f / (float)maxValue;
    for (int32_t x = 0; x < pixels && x < width; x++, out += 4) {
        out[3] = 255;
        for (int c = 0; c < 3; c++) {
            if (wide) {
                int v = in[(x * 3 + c) * 2] << 8 | in[(x * 3 + c) * 2 + 1];
                out[c] = (uint8_t)((v * 255 + maxValue / 2) / maxValue);
            } else {
                // The scale is single precision, the product is not: 100 of 100 gives 254.
                double v = (double)in[x * 3 + c] * (double)scale;
                out[c] = (uint8_t)((int32_t)v & 0xFF);
            }
        }
    }
    return pixels;
}

static int PpmReadPixels(FILE* stream, ImageRecord* image, int32_t maxValue)
{
    size_t rowBytes = (size_t)image->Width * 3 * (maxValue > 255 ? 2 : 1);
    uint8_t* row = (uint8_t*)MemAlloc((uint32_t)rowBytes, "ppmr");
    if (!row) return 1;
    for (int32_t y = 0; y < image->Height; y++) {
        size_t got = fread(row, 1, rowBytes, stream);
        PpmConvertRow(row, got, ImagePixel(image, 0, y), image->Width, maxValue);
        LoaderProgressStep(y + 1);
        if (got < rowBytes) {
            LoaderNoteFailure(LOADFAIL_TRUNCATED);
            break;
        }
    }
    MemFree(row);
    return 0;
}

// The samples from here to the end of the file against the rows the header claims.
static bool PpmHoldsTooLittle(FILE* stream, int64_t width, int64_t height, int64_t maxValue)
{
    int64_t row = width * 3 * (maxValue > 255 ? 2 : 1);
    return LoaderHoldsTooLittle(FileLength(stream) - ftell(stream), row, row * height);
}

ImageRecord* ReadPpm(const char* path)
{
    FILE* stream = path ? fopen(path, "rb") : nullptr;
    if (!stream) return nullptr;
    if (getc(stream) != 'P' || getc(stream) != '6') {
        fclose(stream);
        return nullptr;
    }
    int64_t width = PpmReadToken(stream);
    int64_t height = width > 0 ? PpmReadToken(stream) : -1;
    if (width <= 0 || height <= 0) {
        LoaderNoteFailure(feof(stream) ? LOADFAIL_TRUNCATED : LOADFAIL_NOT_THIS_TYPE);
        fclose(stream);
        return nullptr;
    }
    LoaderProgressBegin("Reading PPM Image", (int32_t)height, 1);
    int64_t maxValue = PpmReadToken(stream);
    ImageRecord* image = nullptr;
    if (maxValue >= 1 && maxValue <= PPM_MAX_VALUE) {
        if (!LoaderRefusesSize((int32_t)width, (int32_t)height) && !PpmHoldsTooLittle(stream, width, height, maxValue))
            image = LoaderCreateImage((int32_t)width, (int32_t)height, "ppm", 0);
    } else {
        LoaderNoteFailure(feof(stream) ? LOADFAIL_TRUNCATED : LOADFAIL_NOT_THIS_TYPE);
    }
    if (image && ImageLock(image)) {
        ImageDestroy(image);
        image = nullptr;
    }
    if (image) {
        snprintf(image->FormatName, sizeof image->FormatName, "PPM");
        image->BitsPerPixel = 24;
        if (PpmReadPixels(stream, image, (int32_t)maxValue)) {
            ImageDestroy(image);
            image = nullptr;
        } else
            ImageUnlock(image);
    }
    fclose(stream);
    EndProgress();
    return image;
}
