// PPM writer: "P6" bytes or "P3" text, rows from the top, maximum 255. The text form breaks
// its lines by a running character count that row ends do not reset.
#include <cstdio>

#include "core/image.h"
#include "core/labelalloc.h"
#include "core/safefile.h"
#include "installer/imagelib.h"
#include "installer/savers.h"

static const char OpenText[] = "PPM saver: could not open file";
static const char WriteText[] = "PPM saver: could not write file";

enum {
    PPM_LINE_LIMIT = 67,     // a line feed follows once a line has passed this many characters
    PPM_TEXT_PER_PIXEL = 13  // "255 255 255 " and a line feed
};

// One row of text into out; *column carries the characters on the current line.
static uint32_t PpmTextRow(const uint8_t* row, int32_t width, char* out, int32_t* column)
{
    uint32_t used = 0;
    for (int32_t x = 0; x < width; x++, row += 4) {
        int n = snprintf(out + used, PPM_TEXT_PER_PIXEL, "%d %d %d ", row[0], row[1], row[2]);
        used += (uint32_t)n;
        *column += n;
        if (*column > PPM_LINE_LIMIT) {
            out[used++] = '\n';
            *column = 0;
        }
    }
    return used;
}

static uint32_t PpmBinaryRow(const uint8_t* row, int32_t width, char* out)
{
    for (int32_t x = 0; x < width; x++, row += 4) {
        out[x * 3] = (char)row[0];
        out[x * 3 + 1] = (char)row[1];
        out[x * 3 + 2] = (char)row[2];
    }
    return (uint32_t)width * 3;
}

// 0 written, 1 failed (reported), 2 stopped by the user.
static int PpmWriteRows(SafeFile* file, ImageRecord* image, int32_t binary, char* buffer)
{
    int32_t column = 0;
    for (int32_t y = 0; y < image->Height; y++) {
        if (HostProgressValueAbortable(y)) return 2;
        const uint8_t* row = ImagePixel(image, 0, y);
        uint32_t used = binary ? PpmBinaryRow(row, image->Width, buffer) : PpmTextRow(row, image->Width, buffer, &column);
        if (SafeFileWrite(file, buffer, used)) return 1;
    }
    return 0;
}

static int PpmWriteFile(SafeFile* file, ImageRecord* image, int32_t binary)
{
    char header[48];
    int n = snprintf(header, sizeof header, "%s\n%d %d\n255\n", binary ? "P6" : "P3", (int)image->Width,
                     (int)image->Height);
    char* buffer = (char*)LabelAlloc(image->Width, PPM_TEXT_PER_PIXEL, "PPM save row buffer");
    if (!buffer || SafeFileWrite(file, header, (uint32_t)n)) {
        if (buffer) LabelFree(buffer);
        return SaverFail(file, WriteText);
    }
    HostProgressOpenStoppable("Saving PPM Image", image->Height, 0);
    int rc = PpmWriteRows(file, image, binary, buffer);
    HostProgressClose();
    LabelFree(buffer);
    if (rc) return SaverFail(file, rc == 1 ? WriteText : nullptr);
    return SaverCommit(file, WriteText);
}

int WritePpm(ImageRecord* image, const char* fileName, int32_t binary)
{
    if (!image || ImageLock(image)) return 1;
    SafeFile file;
    int rc = SaverOpen(&file, fileName, OpenText) ? 1 : PpmWriteFile(&file, image, binary == 1);
    ImageUnlock(image);
    return rc;
}
