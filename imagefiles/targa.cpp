// Targa reader and writer. The reader turns every supported pixel layout into RGBA rows in
// the order the descriptor gives; the writer goes through a temporary file so that a failed
// save never costs the old file, and reports every failed write, the extension area's too.
#include "imagefiles/targa.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "core/text.h"
#include "imagefiles/fileio.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/streams.h"
#include "imagefiles/writerstart.h"
#include "services/chrono.h"
#include "services/filmstate.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/shellmsg.h"

TgaRleState TgaRle;

static const char TgaSignature[18] = "TRUEVISION-XFILE.";   // with its terminating zero
static const char TgaSoftware[] = "Lumivexor:Q/v by Kestrovane";

static int TgaSeek(FILE* stream, int64_t offset, int whence)
{
#if defined(_WIN32)
    return _fseeki64(stream, offset, whence);
#else
    return fseeko(stream, (off_t)offset, whence);
#endif
}

static int64_t TgaTell(FILE* stream)
{
#if defined(_WIN32)
    return _ftelli64(stream);
#else
    return (int64_t)ftello(stream);
#endif
}

// ---- Run-length data ----

int ReadTgaRlePixels(uint8_t* buffer, int32_t count, FILE* stream, int32_t bytesPerPixel)
{
    TgaRleState* s = &TgaRle;
    int32_t done = 0;
    while (done < count) {
        if (s->Kind == TGA_PACKET_NONE) {
            int h = getc(stream);
            if (h == EOF) return 1;
            s->Length = ((h & 127) + 1) * bytesPerPixel;
            s->Produced = 0;
            s->Kind = (h & 0x80) ? TGA_PACKET_REPEAT : TGA_PACKET_RAW;
            if (s->Kind == TGA_PACKET_REPEAT && FileReadExact(s->Pixel, (uint32_t)bytesPerPixel, stream)) return 1;
        }
        if (s->Kind == TGA_PACKET_REPEAT) {
            // Whole pixels only: a row always holds whole pixels.
            for (; s->Produced < s->Length && done + bytesPerPixel <= count; s->Produced += bytesPerPixel) {
                memcpy(buffer + done, s->Pixel, (size_t)bytesPerPixel);
                done += bytesPerPixel;
            }
            if (s->Produced < s->Length && done < count) return 1;  // count is not whole pixels
        } else {
            int32_t n = s->Length - s->Produced;
            if (n > count - done) n = count - done;
            if (FileReadExact(buffer + done, (uint32_t)n, stream)) return 1;
            s->Produced += n;
            done += n;
        }
        if (s->Produced >= s->Length) s->Kind = TGA_PACKET_NONE;
    }
    return 0;
}

static int SamePixel(const uint8_t* row, int32_t a, int32_t b, int32_t width, int32_t bpp)
{
    static const uint8_t zero[4] = {0, 0, 0, 0};
    const uint8_t* pa = a < width ? row + (size_t)a * bpp : zero;
    const uint8_t* pb = b < width ? row + (size_t)b * bpp : zero;
    return memcmp(pa, pb, (size_t)bpp) == 0;
}

// A run starts at two equal pixels at the start of a packet and at three after raw pixels;
// the pixel after the row counts as all zero when looked at, as other writers of this file
// have it (a row that ends in two zero pixels ends in a run).
static int32_t PackTgaRle(uint8_t* output, const uint8_t* row, int32_t width, int32_t bpp)
{
    int32_t out = 0, i = 0;
    while (i < width) {
        int32_t count = 1;
        if (SamePixel(row, i, i + 1, width, bpp)) {
            while (i + count < width && count < 128 && SamePixel(row, i, i + count, width, bpp)) count++;
            output[out++] = (uint8_t)(0x80 | (count - 1));
            memcpy(output + out, row + (size_t)i * bpp, (size_t)bpp);
            out += bpp;
        } else {
            while (i + count < width && count < 127 &&
                   !(SamePixel(row, i + count, i + count + 1, width, bpp) &&
                     SamePixel(row, i + count + 1, i + count + 2, width, bpp)))
                count++;
            output[out++] = (uint8_t)(count - 1);
            memcpy(output + out, row + (size_t)i * bpp, (size_t)count * bpp);
            out += count * bpp;
        }
        i += count;
    }
    return out;
}

int32_t PackTgaRle24(uint8_t* output, const uint8_t* row, int32_t width)
{
    return PackTgaRle(output, row, width, 3);
}

int32_t PackTgaRle32(uint8_t* output, const uint8_t* row, int32_t width)
{
    return PackTgaRle(output, row, width, 4);
}

// ---- Reading ----

struct TgaColorMap {
    uint8_t Red[256], Green[256], Blue[256];
    int32_t First;       // index of entry 0
    int32_t Count;       // entries stored
};

static const char* TgaTypeName(int type)
{
    switch (type) {
    case 1: return "TARGA: Color mapped, uncompressed";
    case 2: return "TARGA: RGB, uncompressed";
    case 9: return "TARGA: Color mapped, RLE compressed";
    case 10: return "TARGA: RGB, RLE compressed";
    default: return "unknown !!";
    }
}

static int TgaReadHeader(FILE* stream, TgaHeader* h)
{
    h->IdLength = FileReadU8(stream);
    h->MapType = FileReadU8(stream);
    h->ImageType = FileReadU8(stream);
    h->MapFirst = FileReadU16(stream);
    h->MapLength = FileReadU16(stream);
    h->MapBits = FileReadU8(stream);
    h->XOrigin = FileReadU16(stream);
    h->YOrigin = FileReadU16(stream);
    h->Width = FileReadU16(stream);
    h->Height = FileReadU16(stream);
    h->PixelBits = FileReadU8(stream);
    h->Descriptor = FileReadU8(stream);
    return feof(stream) || ferror(stream) ? 1 : 0;
}

static void TgaLogHeader(const TgaHeader* h)
{
    LogPrintf("IDlength: %d MapType: %d ImgType: %d MapOrg: %d MapLen: %d\n", h->IdLength, h->MapType, h->ImageType,
              h->MapFirst, h->MapLength);
    LogPrintf("MapBits: %d Xorg: %d Yorg: %d Width: %d Height: %d\n", h->MapBits, h->XOrigin, h->YOrigin, h->Width,
              h->Height);
    LogPrintf("PixSize: %d  ImgDesc: %d\n", h->PixelBits, h->Descriptor);
}

// Bytes per pixel the file stores, 0 when the layout is not one we read.
static int32_t TgaPixelBytes(const TgaHeader* h)
{
    int mapped = h->ImageType == 1 || h->ImageType == 9;
    int rgb = h->ImageType == 2 || h->ImageType == 10;
    if (!mapped && !rgb) return 0;
    if (h->PixelBits == 15 || h->PixelBits == 16) return 2;
    if (h->PixelBits == 24) return 3;
    if (h->PixelBits == 32) return 4;
    if (mapped && h->PixelBits == 8) return 1;
    return 0;
}

static int32_t TgaMapBytes(const TgaHeader* h)
{
    return (h->ImageType == 1 || h->ImageType == 9) || h->MapType ? h->MapLength * (h->MapBits / 8) : 0;
}

// 16-bit word b0, b1: blue bits 0-4, green 5-9, red 10-14, each widened to 8 bits.
static void Tga16ToRgb(uint8_t b0, uint8_t b1, uint8_t* rgb)
{
    int r = (b1 & 0x7C) << 1, g = ((b0 & 0xE0) >> 2) | ((b1 & 3) << 6), b = (b0 & 31) << 3;
    rgb[0] = (uint8_t)(r | (r >> 5));
    rgb[1] = (uint8_t)(g | (g >> 5));
    rgb[2] = (uint8_t)(b | (b >> 5));
}

static int TgaReadColorMap(FILE* stream, const TgaHeader* h, TgaColorMap* map)
{
    int32_t entryBytes = h->MapBits / 8;
    map->First = h->MapFirst;
    map->Count = 0;
    if (TgaSeek(stream, TGA_HEADER_SIZE + h->IdLength, SEEK_SET)) return 1;
    for (int32_t i = 0; i < h->MapLength; i++) {
        uint8_t e[4] = {0, 0, 0, 0};
        if (entryBytes > 4 || FileReadExact(e, (uint32_t)entryBytes, stream)) return 1;
        if (i >= 256) continue;
        if (entryBytes >= 3) {
            map->Blue[i] = e[0];
            map->Green[i] = e[1];
            map->Red[i] = e[2];
        } else if (entryBytes == 2) {
            map->Blue[i] = (uint8_t)((e[0] & 31) * 8);
            map->Green[i] = (uint8_t)(((e[0] & 0xE0) >> 2) | ((e[1] & 3) << 6));
            map->Red[i] = (uint8_t)((e[1] & 0x7C) * 2);
        }
        map->Count = i + 1;
    }
    return 0;
}

static void TgaRowToRgba(const uint8_t* in, uint8_t* out, int32_t width, int32_t bpp, const TgaColorMap* map)
{
    switch (bpp) {
    case 4:
        for (int32_t x = 0; x < width; x++, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
        break;
    case 3:
        for (int32_t x = 0; x < width; x++, in += 3, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        break;
    case 2:
        for (int32_t x = 0; x < width; x++, in += 2, out += 4) Tga16ToRgb(in[0], in[1], out);
        break;
    default:  // colour-mapped: the index counts from the map's first entry
        for (int32_t x = 0; x < width; x++, out += 4) {
            int32_t i = in[x] - map->First;
            int inside = i >= 0 && i < map->Count;
            out[0] = inside ? map->Red[i] : 0;
            out[1] = inside ? map->Green[i] : 0;
            out[2] = inside ? map->Blue[i] : 0;
        }
        break;
    }
}

// Reads the footer's offsets; files shorter than the footer have none. 1 when the file ends
// in the footer, 0 when its last 26 bytes are pixel data like the rest.
static int TgaReadFooter(FILE* stream, int64_t length, uint32_t* extension, uint32_t* developer)
{
    *extension = *developer = 0;
    if (length < TGA_FOOTER_SIZE || TgaSeek(stream, length - TGA_FOOTER_SIZE, SEEK_SET)) return 0;
    uint32_t e = FileReadU32(stream), d = FileReadU32(stream);
    char signature[18];
    if (FileReadExact(signature, sizeof signature, stream)) return 0;
    if (CompareNoCaseN(signature, TgaSignature, 16) != 0) return 0;
    *extension = e;
    *developer = d;
    LogPrintf("TGA is a Targa 2.\n");
    LogPrintf("EAOffs: %ld  DAOffs: %ld\n", (long)e, (long)d);
    return 1;
}

// Where the pixel data must end: at the first Targa 2 area that lies after its start (the
// developer and extension areas, the stamp, the scan line and colour tables, the footer),
// else at the end of the file. Header, ID, colour map and pixel data account for every byte
// up to there: data that stops short of it or runs into it was placed by a lying ID or map
// length, a changed width or a cut file.
static int64_t TgaDataLimit(FILE* stream, int64_t length, int64_t dataStart, uint32_t extension, uint32_t developer,
                            int footer)
{
    if (footer) length -= TGA_FOOTER_SIZE;
    uint32_t areas[5] = {extension, developer, 0, 0, 0};
    if (extension && (int64_t)extension + TGA_EXTENSION_SIZE <= length &&
        TgaSeek(stream, (int64_t)extension + 482, SEEK_SET) == 0) {
        areas[2] = FileReadU32(stream);   // colour correction table
        areas[3] = FileReadU32(stream);   // stamp
        areas[4] = FileReadU32(stream);   // scan line table
    }
    int64_t limit = length;
    for (uint32_t at : areas)
        if ((int64_t)at > dataStart && (int64_t)at < limit) limit = at;
    return limit;
}

struct TgaReadJob {
    FILE* Stream;
    int64_t DataLimit;   // the pixel data ends exactly here (INT64_MAX: the file's length is unknown)
    uint32_t Developer;  // where the footer puts the developer directory, 0 for none
    TgaHeader Header;
    TgaColorMap Map;
    ImageRecord* Image;
    uint8_t* Row;
    int32_t Bpp;
};

// Descriptor bit 4: the file's rows run from right to left.
static void TgaMirrorRow(uint8_t* row, int32_t width)
{
    for (int32_t a = 0, b = width - 1; a < b; a++, b--) {
        uint8_t pixel[4];
        memcpy(pixel, row + (size_t)a * 4, 4);
        memcpy(row + (size_t)a * 4, row + (size_t)b * 4, 4);
        memcpy(row + (size_t)b * 4, pixel, 4);
    }
}

// What the bytes after the last pixel say: 0 nothing, else the failure to note. Packets that
// end with the last pixel, each row ending with a packet, decoded every pixel as coded, and
// what follows them is not the picture's; packets that also ran across rows and leave bytes
// were not read from where they start (a lying ID or map length). Plain rows must end at
// their limit, but the developer fields lie before their directory, so bytes before the
// developer area are its own.
static int32_t TgaEndFailure(const TgaReadJob* job, int rle, int crossed, int64_t end)
{
    if (rle && TgaRle.Kind != TGA_PACKET_NONE) {
        LogPrintf("TGA packet goes on past the last pixel.\n");
        return LOADFAIL_OVERRUN;
    }
    if (job->DataLimit == INT64_MAX || end == job->DataLimit) return 0;
    if (rle && crossed) {
        LogPrintf("TGA packets run across rows and leave bytes before the next part of the file.\n");
        return LOADFAIL_OVERRUN;
    }
    if (rle || (job->Developer && job->DataLimit == job->Developer)) return 0;
    LogPrintf("TGA pixel data does not end where the next part of the file begins.\n");
    // Bytes left after every row of plain data decoded nothing wrongly: the header that
    // placed the rows is what is wrong.
    return LOADFAIL_DAMAGED;
}

// Pixel rows into the image. Data that runs short or into the areas after it keeps the rows
// read before it and is noted for the loader, and so are the ends TgaEndFailure names.
static void TgaReadPixels(TgaReadJob* job)
{
    const TgaHeader* h = &job->Header;
    ImageRecord* image = job->Image;
    int rle = h->ImageType == 9 || h->ImageType == 10;
    int topDown = (h->Descriptor & 0x20) != 0;
    int rightToLeft = (h->Descriptor & 0x10) != 0;
    int32_t rowBytes = job->Bpp * image->Width;
    int crossed = 0;
    for (int32_t r = 0; r < image->Height; r++) {
        StepProgress(r);
        int failed = rle ? ReadTgaRlePixels(job->Row, rowBytes, job->Stream, job->Bpp)
                         : FileReadExact(job->Row, (uint32_t)rowBytes, job->Stream);
        if (failed || TgaTell(job->Stream) > job->DataLimit) {
            LogPrintf("TGA pixel data ended early.\n");
            LoaderNoteFailure(LOADFAIL_OVERRUN);
            return;
        }
        int32_t y = topDown ? r : image->Height - 1 - r;
        TgaRowToRgba(job->Row, ImagePixel(image, 0, y), image->Width, job->Bpp, &job->Map);
        if (rightToLeft) TgaMirrorRow(ImagePixel(image, 0, y), image->Width);
        if (rle && TgaRle.Kind != TGA_PACKET_NONE && r + 1 < image->Height) crossed = 1;
    }
    int32_t failure = TgaEndFailure(job, rle, crossed, TgaTell(job->Stream));
    if (failure) LoaderNoteFailure(failure);
}

// Checks the header against the file and makes the locked image. 0, or 1 to give up (the
// cause noted for the loader).
static int TgaPrepare(TgaReadJob* job, int64_t length, uint32_t extension, uint32_t developer, int footer)
{
    const TgaHeader* h = &job->Header;
    job->Bpp = TgaPixelBytes(h);
    if (!job->Bpp || h->Width == 0 || h->Height == 0) {
        LogPrintf("TGA layout not supported.\n");
        LoaderNoteFailure(LOADFAIL_NOT_THIS_TYPE);
        return 1;
    }
    if (LoaderRefusesSize(h->Width, h->Height)) return 1;
    int64_t dataStart = TGA_HEADER_SIZE + (int64_t)h->IdLength + TgaMapBytes(h);
    job->DataLimit = length >= 0 ? TgaDataLimit(job->Stream, length, dataStart, extension, developer, footer) : INT64_MAX;
    int rle = h->ImageType == 9 || h->ImageType == 10;
    // The least the pixel data can take: every byte, or 1 + pixel per 128 pixels when packed.
    int64_t firstRow = rle ? ((int64_t)h->Width + 127) / 128 * (1 + job->Bpp) : (int64_t)job->Bpp * h->Width;
    int64_t least = rle ? ((int64_t)h->Width * h->Height + 127) / 128 * (1 + job->Bpp) : firstRow * h->Height;
    int64_t held = job->DataLimit > dataStart ? job->DataLimit - dataStart : 0;
    if (LoaderHoldsTooLittle(held, firstRow, least)) {
        LogPrintf("TGA file is truncated.\n");
        return 1;
    }
    if ((h->ImageType == 1 || h->ImageType == 9) && TgaReadColorMap(job->Stream, h, &job->Map)) return 1;
    if (TgaSeek(job->Stream, dataStart, SEEK_SET)) return 1;
    job->Image = LoaderCreateImage(h->Width, h->Height, "itga", 0);
    if (!job->Image) return 1;
    if (ImageLock(job->Image)) return 1;
    snprintf(job->Image->FormatName, sizeof job->Image->FormatName, "TARGA");
    job->Image->BitsPerPixel = h->PixelBits;
    job->Row = (uint8_t*)FileMemAlloc((uint32_t)(job->Bpp * h->Width + 1024), 12001);
    return job->Row ? 0 : 1;
}

ImageRecord* ReadTga(FILE* stream)
{
    if (!stream) return nullptr;
    TgaReadJob job;
    memset(&job, 0, sizeof job);
    job.Stream = stream;
    memset(&TgaRle, 0, sizeof TgaRle);
    ByteOrderReset();
    FileIsBigEndian = 0;
    LogPrintf("Reading TGA file.\n");
    if (TgaReadHeader(stream, &job.Header)) {
        fclose(stream);
        LogPrintf("TGA file header read failed.\n");
        LoaderNoteFailure(LOADFAIL_TRUNCATED);
        return nullptr;
    }
    TgaLogHeader(&job.Header);
    int64_t length = FileLength(stream);
    uint32_t extension, developer;
    int footer = TgaReadFooter(stream, length, &extension, &developer);
    job.Developer = developer;
    LogPrintf("ImgType: %d  is \"%s\"\n", job.Header.ImageType, TgaTypeName(job.Header.ImageType));
    LogPrintf("Image orientation: %d\n", (job.Header.Descriptor & 0x20) ? 0 : 1);

    int failed = TgaPrepare(&job, length, extension, developer, footer);
    if (!failed) {
        BeginProgress("Reading TGA", job.Image->Height, 5);
        TgaReadPixels(&job);
        EndProgress();
    }
    if (job.Row) FileMemFree(job.Row);
    if (!failed) {
        if (job.Bpp == 4) job.Image->HasAlpha = 1;
        if (extension) ReadTgaExtensionArea(stream, job.Image);
        ImageUnlock(job.Image);
    } else if (job.Image) {
        ImageDestroy(job.Image);
        job.Image = nullptr;
    }
    fclose(stream);
    return job.Image;
}

// ---- Extension area ----

static int TgaReadExtension(FILE* stream, TgaExtension* e)
{
    e->Size = FileReadU16(stream);
    FileReadBytes(e->Author, sizeof e->Author, stream);
    FileReadBytes(e->Comments, sizeof e->Comments, stream);
    for (uint16_t& v : e->Date) v = FileReadU16(stream);
    FileReadBytes(e->JobName, sizeof e->JobName, stream);
    for (uint16_t& v : e->JobTime) v = FileReadU16(stream);
    FileReadBytes(e->Software, sizeof e->Software, stream);
    e->Version = FileReadU16(stream);
    e->VersionLetter = FileReadU8(stream);
    e->KeyColor = FileReadU32(stream);
    e->AspectNum = FileReadU16(stream);
    e->AspectDen = FileReadU16(stream);
    e->GammaNum = FileReadU16(stream);
    e->GammaDen = FileReadU16(stream);
    e->ColorCorrectionOffset = FileReadU32(stream);
    e->StampOffset = FileReadU32(stream);
    e->ScanLineOffset = FileReadU32(stream);
    e->Attributes = FileReadU8(stream);
    e->Author[sizeof e->Author - 1] = 0;
    e->Comments[sizeof e->Comments - 1] = 0;
    e->JobName[sizeof e->JobName - 1] = 0;
    e->Software[sizeof e->Software - 1] = 0;
    return feof(stream) || ferror(stream) ? 1 : 0;
}

static void TgaApplyExtension(const TgaExtension* e, ImageRecord* image)
{
    CopyText(image->Author, e->Author, 41);
    LogPrintf("Author: %s\n", image->Author);
    if (ImageAllocAnnotation(image, 324) == 0) CopyText(image->Annotation, e->Comments, 324);
    LogPrintf("Comment: %s\n", e->Comments);
    int year = e->Date[2] < 61 ? e->Date[2] + 2000 : e->Date[2] < 100 ? e->Date[2] + 1900 : e->Date[2];
    LogPrintf("Stamp date: %4d:%02d:%02d %02d:%02d:%02d\n", year, e->Date[0], e->Date[1], e->Date[3], e->Date[4],
              e->Date[5]);
    LogPrintf("Job: %s\n", e->JobName);
    LogPrintf("Software: %s\n", e->Software);
    LogPrintf("KeyColor: %06lX\n", (unsigned long)e->KeyColor);
    LogPrintf("PixelAspect: %d / %d\n", e->AspectNum, e->AspectDen);
    if (e->AspectNum && e->AspectDen) {
        int32_t x = e->AspectNum, y = e->AspectDen;
        if (x < 20 && y < 20) {
            x *= 10;
            y *= 10;
        }
        if (x > 4000 || y > 4000) x = y = 1;
        image->XResNum = x;
        image->YResNum = y;
        image->XResDen = image->YResDen = 1;
    }
}

int ReadTgaExtensionArea(FILE* stream, ImageRecord* image)
{
    ByteOrderReset();
    FileIsBigEndian = 0;
    int64_t length = FileLength(stream);
    if (length < TGA_FOOTER_SIZE || TgaSeek(stream, length - TGA_FOOTER_SIZE, SEEK_SET)) return 0;
    uint32_t offset = FileReadU32(stream);
    FileReadU32(stream);
    char signature[18];
    if (FileReadExact(signature, sizeof signature, stream) || memcmp(signature, TgaSignature, sizeof signature) != 0)
        return 0;
    LogPrintf("File has Targa2 extensions\n");
    if (offset == 0) return 0;
    LogPrintf("File has Extension area\n");
    if ((int64_t)offset + TGA_EXTENSION_SIZE > length || TgaSeek(stream, offset, SEEK_SET)) return 0;
    TgaExtension* e = (TgaExtension*)MemAlloc(sizeof(TgaExtension), "TgaH");
    if (!e) return -1;
    if (TgaReadExtension(stream, e) == 0) {
        LogPrintf("ExtSize: %d\n", e->Size);
        TgaApplyExtension(e, image);
        if (e->ScanLineOffset) LogPrintf("File has Scan offsets\n");
        if (e->StampOffset && (int64_t)e->StampOffset + 2 <= length && TgaSeek(stream, e->StampOffset, SEEK_SET) == 0) {
            LogPrintf("File has Stamp image\n");
            int sw = FileReadU8(stream), sh = FileReadU8(stream);
            LogPrintf("Stamp size = %d x %d\n", sw, sh);
        }
        if (e->ColorCorrectionOffset) LogPrintf("File has Color correction table\n");
    }
    MemFree(e);
    return 0;
}

// Stamp size from the cell size, kept in the image's shape (pixel aspect included).
static void TgaStampSize(const ImageRecord* image, int32_t* sw, int32_t* sh)
{
    int32_t cw = ClampByte(CellSize[0]), ch = ClampByte(CellSize[1]);
    if (cw < 4) cw = 4;
    if (ch < 4) ch = 4;
    double w = image->Width, h = image->Height;
    double xn = image->XResNum, yn = image->YResNum;
    double xd = image->XResDen ? image->XResDen : 1, yd = image->YResDen ? image->YResDen : 1;
    if (xn == 0) xn = 1;
    if (yn == 0) yn = 1;
    // Each side is truncated before it is held against the cell.
    double th = floor(cw * h / w * xn * yd / yn / xd);
    double tw = cw;
    if (th > ch) {
        th = ch;
        tw = floor(ch * w / h * yn * xd / xn / yd);
    }
    *sw = tw < 4 ? 4 : tw > cw ? cw : (int32_t)tw;
    *sh = th < 4 ? 4 : th > ch ? ch : (int32_t)th;
}

static int TgaWriteStamp(FILE* stream, const ImageRecord* image, int32_t bpp)
{
    int32_t sw, sh;
    TgaStampSize(image, &sw, &sh);
    uint8_t* block = (uint8_t*)MemAlloc((uint32_t)(sw * sh * bpp), "Tps");
    if (!block) return 1;
    uint8_t* p = block;
    for (int32_t j = 0; j < sh; j++)
        for (int32_t i = 0; i < sw; i++, p += bpp) {
            const uint8_t* s = ImagePixel(image, (int32_t)((int64_t)i * image->Width / sw),
                                          (int32_t)((int64_t)j * image->Height / sh));
            p[0] = s[2];
            p[1] = s[1];
            p[2] = s[0];
            if (bpp == 4) p[3] = s[3];
        }
    int ok = FileWriteU8((uint32_t)sw, stream) && FileWriteU8((uint32_t)sh, stream) &&
             FileWriteBytes(block, (uint32_t)(sw * sh * bpp), stream);
    MemFree(block);
    return ok ? 0 : 1;
}

static void TgaFillExtension(TgaExtension* e, const ImageRecord* image, uint32_t stampOffset)
{
    memset(e, 0, sizeof *e);
    e->Size = TGA_EXTENSION_SIZE;
    // 40 and 323 characters at most: the fields end in a zero.
    CopyText(e->Author, image->Author, (int32_t)sizeof e->Author - 1);
    if (image->Annotation) CopyText(e->Comments, image->Annotation, (int32_t)sizeof e->Comments - 1);
    struct tm local;
    LocalTimeOf(time(nullptr), &local);
    uint16_t date[6] = {(uint16_t)(local.tm_mon + 1), (uint16_t)local.tm_mday, (uint16_t)(local.tm_year + 1900),
                        (uint16_t)local.tm_hour,      (uint16_t)local.tm_min,  (uint16_t)local.tm_sec};
    memcpy(e->Date, date, sizeof date);
    CopyText(e->Software, TgaSoftware, sizeof e->Software);
    e->Version = 750;
    e->VersionLetter = 0x5B;
    e->AspectNum = (uint16_t)(image->XResNum / (image->XResDen ? image->XResDen : 1));
    e->AspectDen = (uint16_t)(image->YResNum / (image->YResDen ? image->YResDen : 1));
    e->GammaNum = e->GammaDen = 1;
    e->StampOffset = stampOffset;
}

static int TgaWriteExtension(FILE* stream, const TgaExtension* e)
{
    int ok = FileWriteU16(e->Size, stream) && FileWriteBytes(e->Author, sizeof e->Author, stream) &&
             FileWriteBytes(e->Comments, sizeof e->Comments, stream);
    for (uint16_t v : e->Date) ok = ok && FileWriteU16(v, stream);
    ok = ok && FileWriteBytes(e->JobName, sizeof e->JobName, stream);
    for (uint16_t v : e->JobTime) ok = ok && FileWriteU16(v, stream);
    ok = ok && FileWriteBytes(e->Software, sizeof e->Software, stream) && FileWriteU16(e->Version, stream) &&
         FileWriteU8(e->VersionLetter, stream) && FileWriteU32(e->KeyColor, stream) &&
         FileWriteU16(e->AspectNum, stream) && FileWriteU16(e->AspectDen, stream) &&
         FileWriteU16(e->GammaNum, stream) && FileWriteU16(e->GammaDen, stream) &&
         FileWriteU32(e->ColorCorrectionOffset, stream) && FileWriteU32(e->StampOffset, stream) &&
         FileWriteU32(e->ScanLineOffset, stream) && FileWriteU8(e->Attributes, stream);
    return ok ? 0 : 1;
}

int WriteTgaExtensionArea(FILE* stream, ImageRecord* image)
{
    int bpp = (image->BitsPerPixel == 32 && image->HasAlpha) ? 4 : 3;
    long stampOffset = ftell(stream);
    if (stampOffset < 0 || TgaWriteStamp(stream, image, bpp)) return -1;
    long extensionOffset = ftell(stream);
    TgaExtension* e = (TgaExtension*)MemAlloc(sizeof(TgaExtension), "TgaH");
    if (extensionOffset < 0 || !e) {
        if (e) MemFree(e);
        return -1;
    }
    TgaFillExtension(e, image, (uint32_t)stampOffset);
    int failed = TgaWriteExtension(stream, e);
    MemFree(e);
    failed = failed || !FileWriteU32((uint32_t)extensionOffset, stream) || !FileWriteU32(0, stream) ||
             !FileWriteBytes(TgaSignature, sizeof TgaSignature, stream);
    return failed ? -1 : 0;
}

// ---- Writing ----

static int TgaWriteHeader(FILE* stream, const TgaHeader* h)
{
    return FileWriteU8(h->IdLength, stream) && FileWriteU8(h->MapType, stream) && FileWriteU8(h->ImageType, stream) &&
                   FileWriteU16(h->MapFirst, stream) && FileWriteU16(h->MapLength, stream) &&
                   FileWriteU8(h->MapBits, stream) && FileWriteU16(h->XOrigin, stream) &&
                   FileWriteU16(h->YOrigin, stream) && FileWriteU16(h->Width, stream) &&
                   FileWriteU16(h->Height, stream) && FileWriteU8(h->PixelBits, stream) &&
                   FileWriteU8(h->Descriptor, stream)
               ? 0
               : 1;
}

// Rows from the bottom up, packed when compressing. 0, or 1 after a failed write.
static int TgaWriteRows(FILE* stream, ImageRecord* image, int32_t bpp, int32_t compress, uint8_t* row, uint8_t* packed)
{
    for (int32_t r = 0; r < image->Height; r++) {
        if (r % 4 == 0) StepProgress(r);
        const uint8_t* in = ImagePixel(image, 0, image->Height - 1 - r);
        uint8_t* out = row;
        for (int32_t x = 0; x < image->Width; x++, in += 4, out += bpp) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (bpp == 4) out[3] = in[3];
        }
        int32_t length = bpp * image->Width;
        const uint8_t* data = row;
        if (compress) {
            length = bpp == 4 ? PackTgaRle32(packed, row, image->Width) : PackTgaRle24(packed, row, image->Width);
            data = packed;
        }
        if (!FileWriteBytes(data, (uint32_t)length, stream)) return 1;
    }
    return 0;
}

static int TgaWriteBody(SafeFile* file, ImageRecord* image, int32_t bits, int32_t compress)
{
    int32_t bpp = (bits == 32 && image->HasAlpha) ? 4 : 3;
    TgaHeader h = {0, 0, (uint8_t)(compress ? 10 : 2), 59, 0, 0, 0, 0,
                   (uint16_t)image->Width, (uint16_t)image->Height, (uint8_t)(bpp * 8), 0};
    if (TgaWriteHeader(file->Stream, &h)) return 26;
    uint8_t* row = (uint8_t*)FileMemAlloc((uint32_t)(image->Width * 4 + 1024), 12001);
    uint8_t* packed = (uint8_t*)FileMemAlloc((uint32_t)(image->Width * 4 + 1024), 12002);
    int rc = 22;
    if (row && packed) {
        BeginProgress(bpp == 4 ? "Saving 32-bit Targa" : "Saving 24-bit Targa", image->Height, 4);
        rc = TgaWriteRows(file->Stream, image, bpp, compress, row, packed) ? 26 : 0;
        // The stamp reads the record's depth: keep it to what this file holds.
        uint16_t keep = image->BitsPerPixel;
        image->BitsPerPixel = (uint16_t)(bpp * 8);
        if (rc == 0 && WriteTgaExtensionArea(file->Stream, image)) rc = 26;
        image->BitsPerPixel = keep;
        EndProgress();
    }
    if (row) FileMemFree(row);
    if (packed) FileMemFree(packed);
    return rc;
}

int WriteTga(ImageRecord* image, const char* path, int32_t bits, int32_t compress)
{
    // The header's 16-bit size fields cannot describe a larger image.
    if (WriterStart16(image, path, 0)) return 1;
    SafeFile file;
    if (SafeFileOpen(&file, path)) {
        ShowNumberedMessage2(37, 0, path);
        ImageUnlock(image);
        return 1;
    }
    int rc = TgaWriteBody(&file, image, bits, compress);
    if (rc == 0 && SafeFileCommit(&file)) rc = 26;
    if (rc) {
        SafeFileAbort(&file);
        char detail[SAFEFILE_PATH_SIZE + 100];
        if (rc == 26) ShowNumberedMessage2(26, 0, WriteFailureDetail(detail, sizeof detail, path, SafeFileCause(&file)));
        else ShowNumberedMessage(rc, 0);
    }
    ImageUnlock(image);
    return rc ? 1 : 0;
}
