// Alias pix writer: the 10-byte header of imagefiles/aliaspix.h at 24 bits, then each row
// from the top as runs of one colour. A run is count, blue, green, red, as the format and
// every reader of it (ours included) take it.
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/safefile.h"
#include "imagefiles/aliaspix.h"
#include "imagefiles/writerstart.h"
#include "installer/savers.h"

static const char OpenText[] = "Alias saver: could not open file";
static const char HeaderText[] = "Alias saver: could not write header";
static const char ScanText[] = "Alias saver: could not write a scan line";

static int SamePixel(const uint8_t* a, const uint8_t* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// One row's runs into out (room for 4 bytes a pixel); the bytes used.
static uint32_t AliasEncodeRow(const uint8_t* row, int32_t width, uint8_t* out)
{
    uint32_t used = 0;
    for (int32_t x = 0; x < width;) {
        const uint8_t* p = row + (size_t)x * 4;
        int32_t n = 1;
        while (x + n < width && n < ALIAS_MAX_RUN && SamePixel(p, p + (size_t)n * 4)) n++;
        out[used++] = (uint8_t)n;
        out[used++] = p[2];
        out[used++] = p[1];
        out[used++] = p[0];
        x += n;
    }
    return used;
}

static int AliasWriteFile(SafeFile* file, ImageRecord* image)
{
    AliasHeader header = {(uint16_t)image->Width, (uint16_t)image->Height, 0, 0, 24};
    SwapAliasHeader(&header);
    if (SafeFileWrite(file, &header, ALIAS_HEADER_SIZE)) return SaverFail(file, HeaderText);
    uint8_t* runs = (uint8_t*)LabelAlloc(image->Width, 4, "Alias save run buffer");
    if (!runs) return SaverFail(file, ScanText);
    int rc = 0;
    for (int32_t y = 0; y < image->Height && rc == 0; y++) {
        uint32_t used = AliasEncodeRow(ImagePixel(image, 0, y), image->Width, runs);
        rc = SafeFileWrite(file, runs, used);
    }
    LabelFree(runs);
    if (rc) return SaverFail(file, ScanText);
    return SaverCommit(file, ScanText);
}

int WriteAliasPix(const char* fileName, ImageRecord* image)
{
    if (WriterStart16(image, fileName, 1)) return 1;
    SafeFile file;
    int rc = SaverOpen(&file, fileName, OpenText) ? 1 : AliasWriteFile(&file, image);
    ImageUnlock(image);
    return rc;
}
