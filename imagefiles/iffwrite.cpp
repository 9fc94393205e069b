// The IFF writer: a 24-plane deep ILBM, or the program's own TRIM form (thumbnail, header and
// one TRIM chunk), each followed by the author, rights and annotation texts. It writes to a
// temporary file that replaces the target only when everything was written.
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "imagefiles/fileio.h"
#include "imagefiles/iff.h"
#include "imagefiles/readers.h"
#include "imagefiles/trim.h"
#include "imagefiles/writerstart.h"
#include "services/filmstate.h"
#include "services/progress.h"
#include "services/shellmsg.h"

static int64_t TellIff(FILE* stream)
{
#if defined(_WIN32)
    return _ftelli64(stream);
#else
    return (int64_t)ftello(stream);
#endif
}

static int SeekIffTo(FILE* stream, int64_t offset)
{
#if defined(_WIN32)
    return _fseeki64(stream, offset, SEEK_SET);
#else
    return fseeko(stream, (off_t)offset, SEEK_SET);
#endif
}

// The first failure of a write, said once its unfinished file is gone: the words of a note,
// or a numbered message.
static const char* IffFailureText;
static int32_t IffFailureNumber;

// Keeps the text for the note and gives the writer's failure.
static int WriteFailed(const char* text)
{
    if (!IffFailureText && !IffFailureNumber) IffFailureText = text;
    return 1;
}

// file: the file that was being written, whose name and failed write's cause the note gives;
// null when none was made.
static void SayWriteFailure(const SafeFile* file)
{
    char detail[SAFEFILE_PATH_SIZE + 100];
    const char* named = file && SafeFileCause(file) ? WriteFailureDetail(detail, sizeof detail, file->Target, SafeFileCause(file)) : nullptr;
    if (IffFailureNumber)
        ShowNumberedMessage(IffFailureNumber, 0);
    else if (IffFailureText)
        ShowMessage(IffFailureText, named);
    IffFailureText = nullptr;
    IffFailureNumber = 0;
}

// ---- ByteRun1 ----

int32_t PackByteRun1Row(uint8_t* output, const uint8_t* row, int32_t length)
{
    uint8_t packet[128];
    int32_t out = 0, count = 0, run = 0;
    uint8_t p = row[0];
    for (int32_t i = 1; i < length; i++) {
        uint8_t c = row[i], after = i + 1 < length ? row[i + 1] : 0;
        if (count == 0) {
            packet[count++] = p;
            run = p == c;
        } else if (run) {
            packet[count++] = p;
            if (c != p || count > 127) {
                output[out++] = (uint8_t)(1 - count);
                output[out++] = p;
                count = 0;
            }
        } else if ((c != p || after != c) && count < 127) {
            packet[count++] = p;
        } else {
            output[out++] = (uint8_t)(count - 1);
            memcpy(output + out, packet, (size_t)count);
            out += count;
            count = 0;
            packet[count++] = p;
            run = p == c;
        }
        p = c;
    }
    packet[count++] = p;
    if (count == 1) {
        output[out++] = 0;
        output[out++] = p;
    } else if (run) {
        output[out++] = (uint8_t)(1 - count);
        output[out++] = p;
    } else {
        output[out++] = (uint8_t)(count - 1);
        memcpy(output + out, packet, (size_t)count);
        out += count;
    }
    return out;
}

// ---- Header chunks ----

static int WriteChunkHeader(FILE* stream, const char* id, uint32_t size)
{
    return FileWriteBytes(id, 4, stream) && FileWriteU32(size, stream);
}

// The pixel aspect from the resolution: x aspect from the vertical, y from the horizontal.
static void IffAspectFromResolution(const ImageRecord* image, uint8_t* xAspect, uint8_t* yAspect)
{
    int64_t a = image->YResNum / (image->YResDen ? image->YResDen : 1);
    int64_t b = image->XResNum / (image->XResDen ? image->XResDen : 1);
    for (int i = 0; i < 20 && (a > 255 || b > 255); i++) {
        a /= 2;
        b /= 2;
    }
    *xAspect = (uint8_t)(a < 1 ? 1 : a > 255 ? 255 : a);
    *yAspect = (uint8_t)(b < 1 ? 1 : b > 255 ? 255 : b);
}

static int WriteBmhdChunk(FILE* stream, const ImageRecord* image, int32_t compress)
{
    IffBitmapHeader h;
    memset(&h, 0, sizeof h);
    h.Width = (uint16_t)image->Width;
    h.Height = (uint16_t)image->Height;
    h.Planes = 24;
    h.Compression = (uint8_t)compress;
    IffAspectFromResolution(image, &h.XAspect, &h.YAspect);
    h.PageWidth = (int16_t)image->Width;
    h.PageHeight = (int16_t)image->Height;
    return WriteChunkHeader(stream, "BMHD", IFF_BMHD_SIZE) && WriteIffBitmapHeader(stream, &h) == 0;
}

// Stamp size from the cell size in the image's shape; both fit the chunk's size bytes.
static void ThumbSize(const ImageRecord* image, int32_t* tw, int32_t* th)
{
    int64_t w = image->Width, h = image->Height;
    int64_t cellW = CellSize[0] < 1 ? 1 : CellSize[0] > 255 ? 255 : CellSize[0];
    int64_t cellH = CellSize[1] < 1 ? 1 : CellSize[1] > 255 ? 255 : CellSize[1];
    int64_t sw = cellW, sh = sw * h / w;
    if (sh < 1) sh = 1;
    if (sh > cellH) {
        sh = cellH;
        sw = sh * w / h;
        if (sw < 1) sw = 1;
    }
    *tw = (int32_t)sw;
    *th = (int32_t)sh;
}

// THUM: width, height, bytes per pixel, 0, then the stamp's pixels. Left out without memory.
static int WriteThumbChunk(FILE* stream, const ImageRecord* image)
{
    int32_t tw, th, k = image->HasAlpha ? 4 : 3;
    ThumbSize(image, &tw, &th);
    uint32_t size = (uint32_t)(k * tw * th + 4);
    uint8_t* block = (uint8_t*)MemAlloc(size, "TRMt");
    if (!block) return 1;
    block[0] = (uint8_t)tw;
    block[1] = (uint8_t)th;
    block[2] = (uint8_t)k;
    uint8_t* p = block + 4;
    int64_t dx = tw > 1 ? tw - 1 : 1, dy = th > 1 ? th - 1 : 1;
    for (int32_t ty = 0; ty < th; ty++)
        for (int32_t tx = 0; tx < tw; tx++, p += k)
            memcpy(p, ImagePixel(image, (int32_t)(tx * (int64_t)(image->Width - 1) / dx),
                                 (int32_t)(ty * (int64_t)(image->Height - 1) / dy)),
                   (size_t)k);
    int ok = WriteChunkHeader(stream, "THUM", size) && FileWriteBytes(block, size, stream) &&
             ((size & 1) == 0 || FileWriteU8(0, stream));
    MemFree(block);
    return ok;
}

static int WriteTextChunk(FILE* stream, const char* id, const char* text, size_t length)
{
    uint32_t size = (uint32_t)(length + (length & 1));
    return WriteChunkHeader(stream, id, size) && FileWriteBytes(text, (uint32_t)length, stream) &&
           ((length & 1) == 0 || FileWriteU8(0, stream));
}

// AUTH, "(c) " and ANNO as the image has them. 0, or 1 after its message.
static int WriteIffTexts(FILE* stream, const ImageRecord* image)
{
    size_t author = strnlen(image->Author, sizeof image->Author - 1);
    size_t rights = strnlen(image->Copyright, sizeof image->Copyright - 1);
    if (author && !WriteTextChunk(stream, "AUTH", image->Author, author)) return WriteFailed("Problem writing file");
    if (rights && !WriteTextChunk(stream, "(c) ", image->Copyright, rights))
        return WriteFailed("Problem writing copyright to file");
    uint32_t block = image->Annotation ? MemSizeOf(image->Annotation) : 0;
    size_t note = image->Annotation ? strnlen(image->Annotation, block ? block : 0xFFFFFFFFu) : 0;
    if (note && !WriteTextChunk(stream, "ANNO", image->Annotation, note)) return WriteFailed("Problem writing file");
    return 0;
}

// ---- Pixel chunks ----

// Chunk id and channels of the TRIM form: alpha, grey or colour.
static const char* TrimKindOf(const ImageRecord* image, int32_t* channels)
{
    if (image->HasAlpha) {
        *channels = 4;
        return "RGBA";
    }
    for (int32_t y = 0; y < image->Height; y++) {
        const uint8_t* p = ImagePixel(image, 0, y);
        for (int32_t x = 0; x < image->Width; x++, p += 4)
            if (p[0] != p[1] || p[1] != p[2]) {
                *channels = 3;
                return "RGBT";
            }
    }
    *channels = 1;
    return "MONO";
}

// The chunk header with a provisional size; *at receives the size's position.
static int BeginSizedChunk(FILE* stream, const char* id, int64_t* at)
{
    if (!FileWriteBytes(id, 4, stream)) return 0;
    *at = TellIff(stream);
    return *at >= 0 && FileWriteU32(0, stream);
}

static int PatchSize(FILE* stream, int64_t at, uint32_t size)
{
    return SeekIffTo(stream, at) == 0 && FileWriteU32(size, stream) && fseek(stream, 0, SEEK_END) == 0;
}

static int WriteTrimPixels(FILE* stream, ImageRecord* image)
{
    int32_t channels;
    const char* id = TrimKindOf(image, &channels);
    int64_t at;
    if (!BeginSizedChunk(stream, id, &at)) return WriteFailed("Problem writing file");
    int32_t writeFailed = 0;
    uint32_t size = WriteTrimChannels(stream, image, channels, &writeFailed);
    if (size == 0) return writeFailed ? WriteFailed(TrimWriteFailureText) : 1;
    return PatchSize(stream, at, size) ? 0 : WriteFailed("Problem writing file");
}

// Bits 0..7 of one channel of a row as eight plane rows.
static void ChannelToPlanes(const ImageRecord* image, int32_t y, int32_t channel, uint8_t* planes, int32_t rowBytes)
{
    memset(planes, 0, (size_t)rowBytes * 8);
    const uint8_t* p = ImagePixel(image, 0, y) + channel;
    for (int32_t x = 0; x < image->Width; x++, p += 4)
        for (int32_t b = 0; b < 8; b++)
            if ((*p >> b) & 1) planes[b * rowBytes + (x >> 3)] |= (uint8_t)(0x80 >> (x & 7));
}

// The rows of the BODY; the bytes written, or -1 after a failed write.
static int64_t WriteBodyRows(FILE* stream, const ImageRecord* image, int32_t compress, uint8_t* planes,
                             uint8_t* packed)
{
    int32_t rowBytes = (image->Width + 15) / 16 * 2;
    int64_t written = 0;
    for (int32_t y = 0; y < image->Height; y++) {
        if (y % 8 == 0) StepProgress(y);
        for (int32_t c = 0; c < 3; c++) {
            ChannelToPlanes(image, y, c, planes, rowBytes);
            for (int32_t b = 0; b < 8; b++) {
                const uint8_t* data = planes + b * rowBytes;
                int32_t n = compress ? PackByteRun1Row(packed, data, rowBytes) : rowBytes;
                if (!FileWriteBytes(compress ? packed : data, (uint32_t)n, stream)) return -1;
                written += n;
            }
        }
    }
    return written;
}

static int WriteBodyPixels(FILE* stream, ImageRecord* image, int32_t compress)
{
    int64_t at;
    if (!BeginSizedChunk(stream, "BODY", &at)) return WriteFailed("Problem writing file");
    uint32_t rowBytes = (uint32_t)(image->Width + 15) / 16 * 2;
    uint8_t* planes = (uint8_t*)FileMemAlloc(rowBytes * 8, 12001);
    uint8_t* packed = planes ? (uint8_t*)FileMemAlloc(rowBytes * 4 + 2, 12002) : nullptr;
    if (!packed) {
        if (planes) FileMemFree(planes);
        if (!IffFailureText && !IffFailureNumber) IffFailureNumber = 22;
        return 1;
    }
    BeginProgress("Writing IFF", image->Height, 5);
    int64_t size = WriteBodyRows(stream, image, compress, planes, packed);
    EndProgress();
    FileMemFree(packed);
    FileMemFree(planes);
    // The size field cannot describe a larger body.
    if (size < 0 || size > 0xFFFFFFF0) return WriteFailed("Problem writing IFF line.");
    if ((size & 1) && !FileWriteU8(0, stream)) return WriteFailed("Problem writing IFF line.");
    return PatchSize(stream, at, (uint32_t)size) ? 0 : WriteFailed("Problem writing file");
}

// Everything from the FORM header to the patched sizes. 0, or 1 after its message.
static int WriteIffForm(FILE* stream, ImageRecord* image, int32_t trimForm, int32_t compress)
{
    if (!WriteChunkHeader(stream, "FORM", 0) || !FileWriteBytes(trimForm ? "TRIM" : "ILBM", 4, stream))
        return WriteFailed("Problem writing file");
    if (trimForm && !WriteThumbChunk(stream, image)) return WriteFailed("Problem writing file");
    if (!WriteBmhdChunk(stream, image, compress)) return WriteFailed("Problem writing file");
    int rc = trimForm ? WriteTrimPixels(stream, image) : WriteBodyPixels(stream, image, compress);
    if (rc == 0) rc = WriteIffTexts(stream, image);
    if (rc) return rc;
    int64_t end = TellIff(stream);
    if (end < 8 || end - 8 > 0xFFFFFFFFLL || !PatchSize(stream, 4, (uint32_t)(end - 8)))
        return WriteFailed("Problem writing file");
    return 0;
}

int WriteIff(ImageRecord* image, const char* path, int32_t trimForm, int32_t compress)
{
    // The header's 16-bit size fields cannot describe a larger image.
    if (WriterStart16(image, path, 1)) return 1;
    SafeFile file;
    IffFailureText = nullptr;
    IffFailureNumber = 0;
    if (SafeFileOpen(&file, path)) {
        ImageUnlock(image);
        WriteFailed("Unable to Create file.");
        SayWriteFailure(nullptr);
        return 1;
    }
    int rc = WriteIffForm(file.Stream, image, trimForm, compress);
    if (rc == 0 && SafeFileCommit(&file)) rc = WriteFailed("Problem writing file");
    if (rc) SafeFileAbort(&file);
    ImageUnlock(image);
    if (rc) SayWriteFailure(&file);
    return rc;
}
