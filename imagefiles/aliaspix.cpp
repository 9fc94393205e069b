// Alias pix reader. A file too short for its first row, or for more than a sliver of its
// picture, is refused before anything is allocated; one that ends later keeps the rows it
// holds, and the loader says that the file is truncated. Runs that do not add up to the rows
// (a packet past the end of its row, packets left after the last row) keep the picture too,
// and the loader says so.
#include "imagefiles/aliaspix.h"

#include <cstring>

#include "core/image.h"
#include "core/labelalloc.h"
#include "core/text.h"
#include "imagefiles/fileio.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/streams.h"
#include "services/progress.h"

void SwapAliasHeader(AliasHeader* header)
{
    header->Width = FileSwap16(header->Width);
    header->Height = FileSwap16(header->Height);
    header->XOffset = FileSwap16(header->XOffset);
    header->YOffset = FileSwap16(header->YOffset);
    header->BitsPerPixel = FileSwap16(header->BitsPerPixel);
}

static int AliasReadHeader(FILE* stream, AliasHeader* header)
{
    ByteOrderReset();
    FileIsBigEndian = 1;
    if (FileReadExact(header, ALIAS_HEADER_SIZE, stream)) return 1;
    SwapAliasHeader(header);
    return 0;
}

int IsAliasPixFile(const char* path)
{
    size_t length = path ? strlen(path) : 0;
    if (length < 4 || EqualNoCase(path + length - 4, ".pix") != 0) return 0;
    FILE* stream = fopen(path, "rb");
    if (!stream) return 0;
    AliasHeader header;
    int ok = AliasReadHeader(stream, &header) == 0 && (header.BitsPerPixel == 24 || header.BitsPerPixel == 8);
    fclose(stream);
    return ok ? 1 : 0;
}

int ReadAliasRow(FILE* stream, uint8_t* pixels, int64_t first, int32_t matte, int32_t width)
{
    uint8_t packet[4];
    uint32_t size = matte ? 2 : 4;
    uint8_t* p = pixels + first * 4;
    bool past = false;
    for (int32_t x = 0; x < width;) {
        if (FileReadExact(packet, size, stream)) return ALIAS_ROW_SHORT;
        if (packet[0] > width - x) past = true;
        for (int32_t n = packet[0]; n > 0 && x < width; n--, x++, p += 4) {
            if (matte) {
                p[0] = p[1] = p[2] = ALIAS_MATTE_GREY;
                p[3] = packet[1];
            } else {
                p[0] = packet[3];
                p[1] = packet[2];
                p[2] = packet[1];
                p[3] = 255;
            }
        }
    }
    return past ? ALIAS_ROW_PAST_END : ALIAS_ROW_READ;
}

// The fewest bytes a row can take: one packet per 255 pixels.
static int64_t AliasLeastRowBytes(const AliasHeader* h)
{
    int64_t packets = ((int64_t)h->Width + 254) / 255;
    return packets * (h->BitsPerPixel == 8 ? 2 : 4);
}

static ImageRecord* AliasMakeImage(const AliasHeader* h)
{
    ImageRecord* image = LoaderCreateImage(h->Width, h->Height, "Alias", 0);
    if (image && ImageLock(image)) {
        ImageDestroy(image);
        image = nullptr;
    }
    if (!image) {
        TraceDiscard("Alias loader: could not get image memory");
        return nullptr;
    }
    snprintf(image->FormatName, sizeof image->FormatName, "PIX");
    image->BitsPerPixel = 24;
    if (h->BitsPerPixel == 8) image->HasAlpha = 1;
    return image;
}

static int AliasReadRows(FILE* stream, ImageRecord* image, int32_t matte)
{
    int failed = 0;
    LoaderProgressBegin("Loading Alias Image", image->Height, 5);
    for (int32_t y = 0; y < image->Height && !failed; y++) {
        LoaderProgressStep(y);
        int rc = ReadAliasRow(stream, image->Pixels, (int64_t)y * image->Width, matte, image->Width);
        if (rc == ALIAS_ROW_PAST_END) LoaderNoteFailure(LOADFAIL_OVERRUN);
        failed = rc == ALIAS_ROW_SHORT;
    }
    EndProgress();
    if (failed) {
        TraceDiscard("Alias loader: could not read a scan line");
        LoaderNoteFailure(LOADFAIL_TRUNCATED);
    } else if (ftell(stream) >= 0 && ftell(stream) < FileLength(stream)) {
        LoaderNoteFailure(LOADFAIL_OVERRUN);   // runs go on past the last row
    }
    return failed;
}

ImageRecord* ReadAliasPix(const char* path)
{
    FILE* stream = path ? fopen(path, "rb") : nullptr;
    if (!stream) {
        TraceDiscard("Alias loader: could not open file");
        return nullptr;
    }
    AliasHeader header;
    ImageRecord* image = nullptr;
    int headerRead = AliasReadHeader(stream, &header) == 0;
    if (!headerRead || header.Width == 0 || header.Height == 0) {
        TraceDiscard("Alias loader: could not read image header");
        LoaderNoteFailure(headerRead ? LOADFAIL_NOT_THIS_TYPE : LOADFAIL_TRUNCATED);
    } else if (header.BitsPerPixel != 24 && header.BitsPerPixel != 8) {
        TraceDiscard("Alias loader: Unrecognized image depth, not 8 or 24 bits");
        LoaderNoteFailure(LOADFAIL_NOT_THIS_TYPE);
    } else if (LoaderRefusesSize(header.Width, header.Height)) {
        TraceDiscard("Alias loader: could not get image memory");
    } else if (LoaderHoldsTooLittle(FileLength(stream) - ALIAS_HEADER_SIZE, AliasLeastRowBytes(&header),
                                    AliasLeastRowBytes(&header) * header.Height)) {
        TraceDiscard("Alias loader: could not read a scan line");
    } else {
        image = AliasMakeImage(&header);
    }
    // A short row ends the reading; the rows before it are the picture.
    if (image) AliasReadRows(stream, image, header.BitsPerPixel == 8);
    fclose(stream);
    if (image) ImageUnlock(image);
    return image;
}
