// RAW plane writer: no header, rows from the top, one sample a pixel (a channel or the grey
// (R + G + B) / 3) or the R, G, B triples.
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/safefile.h"
#include "installer/imagelib.h"
#include "installer/savers.h"

// Writes an image's pixels as bare samples. WriteRaw holds the image lock around the whole job,
// RawWriteFile owns the row buffer and the progress window, and RawWriteRows packs and writes one
// row at a time. Each outcome ends in SaverCommit or SaverFail, unless the file could not be
// opened.
static const char OpenText[] = "RAW saver: could not open file";
static const char WriteText[] = "RAW saver: could not write file";

static uint32_t RawRow(const uint8_t* row, int32_t width, int32_t plane, uint8_t* out)
{
    uint8_t* o = out;
    for (int32_t x = 0; x < width; x++, row += 4) {
        switch (plane) {
        // The sum is made in int, so 255 * 3 does not wrap; the division truncates, and 10, 20, 25
        // give 18.
        case RAWPLANE_GREY: *o++ = (uint8_t)((row[0] + row[1] + row[2]) / 3); break;
        case RAWPLANE_RED: *o++ = row[0]; break;
        case RAWPLANE_GREEN: *o++ = row[1]; break;
        case RAWPLANE_BLUE: *o++ = row[2]; break;
        default:
            *o++ = row[0];
            *o++ = row[1];
            *o++ = row[2];
        }
    }
    return (uint32_t)(o - out);
}

// 0 written, 1 failed, 2 stopped.
static int RawWriteRows(SafeFile* file, ImageRecord* image, int32_t plane, uint8_t* buffer)
{
    for (int32_t y = 0; y < image->Height; y++) {
        if (HostProgressValueAbortable(y)) return 2;
        if (SafeFileWrite(file, buffer, RawRow(ImagePixel(image, 0, y), image->Width, plane, buffer))) return 1;
    }
    return 0;
}

static int RawWriteFile(SafeFile* file, ImageRecord* image, int32_t plane)
{
    // Three bytes a pixel fit the widest form, the RGB triples; single planes use a third of it.
    uint8_t* buffer = (uint8_t*)LabelAlloc(image->Width, 3, "RAW save row buffer");
    if (!buffer) return SaverFail(file, WriteText);
    HostProgressOpenStoppable("Save RAW Image", image->Height, 0);
    int rc = RawWriteRows(file, image, plane, buffer);
    HostProgressClose();
    LabelFree(buffer);
    // A stop by the user passes no text, as it is not an error to report.
    if (rc) return SaverFail(file, rc == 1 ? WriteText : nullptr);
    return SaverCommit(file, WriteText);
}

int WriteRaw(ImageRecord* image, const char* fileName, int32_t plane)
{
    // The lock comes last, so a refused argument leaves nothing to unlock.
    if (plane < RAWPLANE_GREY || plane > RAWPLANE_RGB || !image || ImageLock(image)) return 1;
    SafeFile file;
    int rc = SaverOpen(&file, fileName, OpenText) ? 1 : RawWriteFile(&file, image, plane);
    ImageUnlock(image);
    return rc;
}
