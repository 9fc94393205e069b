// PNG files through libpng: every colour type and depth is read as 8-bit RGBA rows (with
// the "Author" and "Description" texts); images are written as RGB, RGBA or a 256-entry
// palette with the "Software", "Author" and "Description" texts and the resolution in pHYs.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <immintrin.h>

#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "core/text.h"
#include "core/vectorpath.h"
#include "display/displaysettings.h"
#include "display/outputpalette.h"
#include "display/rendercolors.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/readers.h"
#include "imagefiles/streams.h"
#include "services/log.h"
#include "services/progress.h"


enum {
    PNG_SIGNATURE_BYTES = 8,
    PNG_AUTHOR_CHARS = 99,
    PNG_CHUNK_MAX_BYTES = 8000000,  // largest ancillary chunk libpng is let allocate
    PNG_CAUSE_CHARS = 160,          // what libpng said of a fatal error
    PNG_STEP_ROWS = 8               // rows written between two progress steps
};

int32_t PngWriteInterlaced;

// A picture libpng read but the program cannot take: damaged, as message 24 says, with the
// reason in the log.
static void SayUnusable(const char* name, const char* why)
{
    LogPrintf("PNG \"%s\": %s\n", name, why);
    ShowNumberedMessage2(24, 0, name);
}

// libpng's fatal errors: the text is kept for the message, then libpng's recovery point runs.
static void PNGCBAPI KeepPngError(png_structp png, png_const_charp text)
{
    char* cause = (char*)png_get_error_ptr(png);
    if (cause) snprintf(cause, PNG_CAUSE_CHARS, "%s", text ? text : "");
    png_longjmp(png, 1);
}

int IsPngFile(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f) return 0;
    png_byte signature[PNG_SIGNATURE_BYTES];
    size_t got = fread(signature, 1, sizeof signature, f);
    fclose(f);
    return got == sizeof signature && png_sig_cmp(signature, 0, sizeof signature) == 0;
}

// ---- Reading ----

// Everything a read holds, so the recovery point can release it whatever step failed. The
// bytes come from the file or, when it is null, from a block in memory.
struct PngReadState {
    FILE* File;
    const uint8_t* Bytes;
    uint64_t Size;
    uint64_t At;   // the next byte of the block libpng reads
    png_structp Png;
    png_infop Info;
    png_infop EndInfo;
    png_bytep* Rows;
    ImageRecord* Image;
    int64_t IdatBytes;             // the image data chunks' bytes, as the chunks walked say
    char Cause[PNG_CAUSE_CHARS];   // libpng's text of a fatal error
    int32_t Decoding;              // the chunks before the picture were taken: its rows are read
    int32_t Ended;                 // libpng asked for more than the block holds
};

static void ReadCleanup(PngReadState* s, bool keepImage)
{
    if (s->Png) png_destroy_read_struct(&s->Png, &s->Info, &s->EndInfo);
    if (s->Rows) MemFree(s->Rows);
    if (s->File) fclose(s->File);
    if (s->Image) {
        ImageUnlock(s->Image);
        if (!keepImage) ImageDestroy(s->Image);
    }
}

// libpng's reads from the block: a read past its end is the reader's failure.
static void PNGCBAPI ReadFromBlock(png_structp png, png_bytep out, png_size_t count)
{
    PngReadState* s = (PngReadState*)png_get_io_ptr(png);
    if (count > s->Size - s->At) {
        s->Ended = 1;
        png_error(png, "the data ends early");
    }
    memcpy(out, s->Bytes + s->At, count);
    s->At += count;
}

// Sets up libpng's transforms so every colour type arrives as 8-bit RGBA, or, with *spread
// set, as 8-bit RGB rows that SpreadRgbRow makes RGBA: the colour types without alpha that
// are not interlaced, whose rows libpng would otherwise fill in a pass of its own. The
// recorded depth, or -1 for a colour type that is not known.
static int32_t ChooseTransforms(png_structp png, png_infop info, int32_t* hasAlpha, int32_t* spread)
{
    int32_t depth = png_get_bit_depth(png, info);
    int32_t type = png_get_color_type(png, info);
    if (depth == 16) png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);
    *hasAlpha = 0;
    *spread = !png_get_valid(png, info, PNG_INFO_tRNS) && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
    const bool fill = !*spread;
    int32_t recorded;
    switch (type) {
    case PNG_COLOR_TYPE_GRAY:
        png_set_gray_to_rgb(png);
        if (fill) png_set_filler(png, 255, PNG_FILLER_AFTER);
        recorded = depth;
        break;
    case PNG_COLOR_TYPE_RGB:
        if (fill) png_set_filler(png, 255, PNG_FILLER_AFTER);
        recorded = 3 * depth;
        break;
    case PNG_COLOR_TYPE_PALETTE:
        if (fill) png_set_filler(png, 255, PNG_FILLER_AFTER);
        recorded = depth;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_gray_to_rgb(png);
        *hasAlpha = 1;
        *spread = 0;
        recorded = depth + 8;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        *hasAlpha = 1;
        *spread = 0;
        recorded = 3 * depth + 8;
        break;
    default:
        return -1;
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) *hasAlpha = 1;
    png_set_interlace_handling(png);
    return recorded;
}

// Row of w pixels whose RGB bytes lie at row + w, 3 a pixel, spread over the whole row as
// RGBA with an opaque alpha. Going forward, each write lands on bytes already read.
__attribute__((target("ssse3"))) static int32_t SpreadRgbFours(uint8_t* row, int32_t w)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32((int32_t)0xFF000000u);
    const uint8_t* from = row + w;
    int32_t x = 0;
    // Sixteen bytes read from pixel x need six pixels left.
    for (; x + 6 <= w; x += 4) {
        __m128i rgb = _mm_loadu_si128((const __m128i*)(from + 3 * (size_t)x));
        _mm_storeu_si128((__m128i*)(row + 4 * (size_t)x), _mm_or_si128(_mm_shuffle_epi8(rgb, spread), opaque));
    }
    return x;
}

static void SpreadRgbRow(uint8_t* row, int32_t w)
{
    const uint8_t* from = row + w;
    int32_t x = VectorPath() >= VECTOR_AVX2 ? SpreadRgbFours(row, w) : 0;
    for (; x < w; x++) {
        const uint8_t r = from[3 * (size_t)x], g = from[3 * (size_t)x + 1], b = from[3 * (size_t)x + 2];
        uint8_t* to = row + 4 * (size_t)x;
        to[0] = r, to[1] = g, to[2] = b, to[3] = 255;
    }
}

static void TakeTexts(png_structp png, png_infop info, ImageRecord* image)
{
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png, info, &texts, &count);
    for (int i = 0; i < count; i++) {
        const char* text = texts[i].text ? texts[i].text : "";
        if (strcmp(texts[i].key, "Author") == 0) {
            snprintf(image->Author, PNG_AUTHOR_CHARS + 1, "%s", text);
        } else if (strcmp(texts[i].key, "Description") == 0) {
            size_t length = strlen(text);
            if (length < 0x7FFFFFF0u && ImageAllocAnnotation(image, (uint32_t)length + 1) == 0)
                memcpy(image->Annotation, text, length + 1);
        }
    }
}

// The 8 bytes of a chunk header at the offset; false past the end.
static bool ChunkHeaderAt(PngReadState* s, int64_t at, uint8_t header[8])
{
    if (!s->File) {
        if ((uint64_t)at > s->Size || s->Size - (uint64_t)at < 8) return false;
        memcpy(header, s->Bytes + at, 8);
        return true;
    }
    return FileSeek64(s->File, at, SEEK_SET) == 0 && fread(header, 1, 8, s->File) == 8;
}

// libpng allocates a chunk's length before it reads the chunk, so a few bytes claiming a
// gigabyte would cost a gigabyte: every chunk up to IEND must lie inside the file.
static bool ChunksFit(PngReadState* s)
{
    int64_t length = s->File ? FileLength(s->File) : (int64_t)s->Size;
    if (length < 0) return false;
    int64_t at = PNG_SIGNATURE_BYTES;
    uint8_t header[8];
    while (ChunkHeaderAt(s, at, header)) {
        uint32_t size = (uint32_t)header[0] << 24 | header[1] << 16 | header[2] << 8 | header[3];
        at += 8 + (int64_t)size + 4;
        if (size > PNG_UINT_31_MAX || at > length) return false;
        if (memcmp(header + 4, "IDAT", 4) == 0) s->IdatBytes += size;
        if (memcmp(header + 4, "IEND", 4) == 0) break;
    }
    if (s->File) rewind(s->File);
    return true;
}

// Deflate gives at most 1032 bytes for one it reads: image data of fewer bytes than the
// picture's samples over that cannot be the picture, and would fail only after the picture
// was made.
enum { PNG_MOST_INFLATION = 1032 };
static bool DataHoldsPicture(const PngReadState* s)
{
    uint64_t bits = (uint64_t)png_get_image_width(s->Png, s->Info) * png_get_channels(s->Png, s->Info) *
                    png_get_bit_depth(s->Png, s->Info);
    uint64_t samples = bits / 8 * png_get_image_height(s->Png, s->Info);
    return samples <= ((uint64_t)s->IdatBytes + 16) * PNG_MOST_INFLATION;
}

// The steps after the recovery point; 0 with the image filled. The name goes into messages.
static int ReadSteps(PngReadState* s, const char* name)
{
    if (!ChunksFit(s)) {
        ShowNumberedMessage2(25, 0, name);
        return 1;
    }
    if (s->File)
        png_init_io(s->Png, s->File);
    else
        png_set_read_fn(s->Png, s, ReadFromBlock);
    png_read_info(s->Png, s->Info);
    int32_t width = (int32_t)png_get_image_width(s->Png, s->Info);
    int32_t height = (int32_t)png_get_image_height(s->Png, s->Info);
    png_uint_32 xppm = 0, yppm = 0;
    int unit = 0;
    png_get_pHYs(s->Png, s->Info, &xppm, &yppm, &unit);
    if (width < 1 || height < 1) {
        SayUnusable(name, "x or y insane");
        return 1;
    }
    int32_t hasAlpha = 0, spread = 0;
    int32_t depth = ChooseTransforms(s->Png, s->Info, &hasAlpha, &spread);
    if (depth < 0) {
        SayUnusable(name, "PNG image type insame");
        return 1;
    }
    if (ImageSizeFits(width, height) && !DataHoldsPicture(s)) {
        ShowNumberedMessage2(25, 0, name);
        return 1;
    }
    if ((uint64_t)height * sizeof(png_bytep) <= ImageMaxPixelBytes)
        s->Rows = (png_bytep*)MemAlloc((uint32_t)height * (uint32_t)sizeof(png_bytep), "rpng_rowptrs");
    if (!s->Rows) {
        ShowNumberedMessage2(7, 0, name);
        return 1;
    }
    // libpng either writes every row, interlaced or not, or fails and the image goes.
    s->Image = LoaderCreateImageToFill(width, height, "PNG");
    if (!s->Image) return 1;
    if (ImageLock(s->Image)) {
        ImageDestroy(s->Image);
        s->Image = nullptr;
        return 1;
    }
    ImageRecord* image = s->Image;
    image->BitsPerPixel = (uint16_t)depth;
    image->FileType = FILETYPE_PNG;
    image->XResNum = image->YResNum = 7200;
    image->XResDen = image->YResDen = 100;
    snprintf(image->FormatName, sizeof image->FormatName, "PNG");
    image->HasAlpha = (int16_t)hasAlpha;
    for (int32_t y = 0; y < height; y++) s->Rows[y] = ImagePixel(image, 0, y);
    png_read_update_info(s->Png, s->Info);
    // The transforms must have made 4 bytes per pixel (3 to spread), or the rows would overflow.
    if (png_get_rowbytes(s->Png, s->Info) != (png_size_t)width * (spread ? 3 : 4)) {
        SayUnusable(name, "PNG image type insame");
        return 1;
    }
    s->Decoding = 1;
    if (spread) {
        for (int32_t y = 0; y < height; y++) {
            png_read_row(s->Png, s->Rows[y] + width, nullptr);
            SpreadRgbRow(s->Rows[y], width);
        }
    } else {
        png_read_image(s->Png, s->Rows);
    }
    png_read_end(s->Png, s->Info);
    TakeTexts(s->Png, s->Info, image);
    return 0;
}

// The read of a state whose source is set; the image, or null after the reader's message.
static ImageRecord* ReadFromState(PngReadState* s, const char* name)
{
    s->Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s->Cause, KeepPngError, nullptr);
    if (!s->Png) {
        ReadCleanup(s, false);
        return nullptr;
    }
    png_set_chunk_malloc_max(s->Png, PNG_CHUNK_MAX_BYTES);
    s->Info = png_create_info_struct(s->Png);
    s->EndInfo = png_create_info_struct(s->Png);
    if (!s->Info || !s->EndInfo) {
        ReadCleanup(s, false);
        return nullptr;
    }
    if (setjmp(png_jmpbuf(s->Png))) {
        // The file ran out before libpng had the picture, or it is damaged: in the chunks
        // that describe the picture, or in its compressed rows. libpng's words go to the log.
        bool ended = s->File ? feof(s->File) != 0 : s->Ended != 0;
        ReadCleanup(s, false);
        LogPrintf("PNG \"%s\": %s\n", name, s->Cause);
        ShowNumberedMessage2(ended ? 25 : s->Decoding ? 45 : 24, 0, name);
        return nullptr;
    }
    if (ReadSteps(s, name)) {
        ReadCleanup(s, false);
        return nullptr;
    }
    ImageRecord* image = s->Image;
    ReadCleanup(s, true);
    return image;
}

ImageRecord* ReadPng(const char* path)
{
    PngReadState state = {};
    state.File = fopen(path, "rb");
    return state.File ? ReadFromState(&state, path) : nullptr;
}

ImageRecord* ReadPngMemory(const uint8_t* bytes, uint64_t size, const char* name)
{
    PngReadState state = {};
    state.Bytes = bytes;
    state.Size = bytes ? size : 0;
    return ReadFromState(&state, name);
}

// ---- Writing ----

struct PngWriteState {
    SafeFile File;
    png_structp Png;
    png_infop Info;
    png_bytep* Rows;
    uint8_t* Index;   // one palette index per pixel, palette images only
    char Cause[PNG_CAUSE_CHARS];   // libpng's text of a fatal error, or why a write failed
    int32_t RowsWritten;           // rows libpng has written, over every pass
    int32_t ProgressOpen;          // the save's progress level is open
    int32_t Stopped;               // the user stopped the save
};

// Rows over every pass, as libpng hands them to the row callback.
static int32_t RowsToWrite(const ImageRecord* image)
{
    if (!PngWriteInterlaced) return image->Height;
    int32_t rows = 0;
    for (int pass = 0; pass < 7; pass++)
        if (PNG_PASS_COLS(image->Width, pass) > 0) rows += (int32_t)PNG_PASS_ROWS(image->Height, pass);
    return rows;
}

// libpng's call after each row: the progress steps, the windows repaint, and a stop asked
// for ends the save at the recovery point.
static void PNGCBAPI RowWritten(png_structp png, png_uint_32, int)
{
    PngWriteState* s = (PngWriteState*)png_get_io_ptr(png);
    if (++s->RowsWritten % PNG_STEP_ROWS != 0) return;
    if (StepProgress(s->RowsWritten)) {
        s->Stopped = 1;
        png_error(png, "stopped");
    }
}

static void EndSaveProgress(PngWriteState* s)
{
    if (s->ProgressOpen) EndProgress();
    s->ProgressOpen = 0;
}

// libpng's writes, failing with the system's reason (a full disk says so).
static void PNGCBAPI WriteToFile(png_structp png, png_bytep data, png_size_t count)
{
    PngWriteState* s = (PngWriteState*)png_get_io_ptr(png);
    if (fwrite(data, 1, count, s->File.Stream) == count) return;
    png_error(png, errno ? strerror(errno) : "Write Error");
}

static void PNGCBAPI FlushFile(png_structp png)
{
    PngWriteState* s = (PngWriteState*)png_get_io_ptr(png);
    if (fflush(s->File.Stream)) png_error(png, errno ? strerror(errno) : "Write Error");
}

static void WriteCleanup(PngWriteState* s)
{
    if (s->Png) png_destroy_write_struct(&s->Png, &s->Info);
    if (s->Rows) MemFree(s->Rows);
    if (s->Index) MemFree(s->Index);
}

enum { PNG_TEXT_MAX = 3 };

// The text chunks in their order; returns how many.
static int BuildTexts(const ImageRecord* image, png_text* texts, char* software, char* author)
{
    int n = 0;
    memset(texts, 0, sizeof(png_text) * PNG_TEXT_MAX);
    snprintf(software, 32, "Lumivexor QV r%dv%d", 7, 50);
    texts[n].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[n].key = (png_charp) "Software";
    texts[n++].text = software;
    snprintf(author, sizeof image->Author + 1, "%.*s", (int)sizeof image->Author, image->Author);
    if (author[0]) {
        texts[n].compression = PNG_TEXT_COMPRESSION_NONE;
        texts[n].key = (png_charp) "Author";
        texts[n++].text = author;
    }
    if (image->Annotation && image->Annotation[0]) {
        texts[n].compression = PNG_TEXT_COMPRESSION_NONE;
        texts[n].key = (png_charp) "Description";
        texts[n++].text = image->Annotation;
    }
    return n;
}

static png_uint_32 PixelsPerMetre(int32_t num, int32_t den)
{
    if (num <= 0 || den <= 0) return 0;
    return (png_uint_32)((double)num / den / 0.0254);
}

static uint8_t* ReduceToPalette(ImageRecord* image)
{
    if (!OutputPalette.Red) {
        ShowNumberedMessage(0, 0);
        return nullptr;
    }
    return RenderImageOwnColors(image, OutputPalette.Red, OutputPalette.Green, OutputPalette.Blue, 1, ChooseColors,
                                Ordered, 1, 100);
}

static void SetPalette(png_structp png, png_infop info)
{
    png_color palette[256];
    for (int i = 0; i < 256; i++) {
        palette[i].red = OutputPalette.Red[i];
        palette[i].green = OutputPalette.Green[i];
        palette[i].blue = OutputPalette.Blue[i];
    }
    png_set_PLTE(png, info, palette, 256);
}

// Everything after the recovery point, in libpng's order.
static void WriteSteps(PngWriteState* s, ImageRecord* image, int colorType)
{
    png_text texts[PNG_TEXT_MAX];
    char software[32], author[sizeof image->Author + 1];
    int textCount = BuildTexts(image, texts, software, author);
    if (s->File.Stream) {   // a memory write has set its own functions
        errno = 0;
        png_set_write_fn(s->Png, s, WriteToFile, FlushFile);
    }
    png_set_IHDR(s->Png, s->Info, (png_uint_32)image->Width, (png_uint_32)image->Height, 8, colorType,
                 PngWriteInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colorType == PNG_COLOR_TYPE_PALETTE) SetPalette(s->Png, s->Info);
    png_set_pHYs(s->Png, s->Info, PixelsPerMetre(image->XResNum, image->XResDen),
                 PixelsPerMetre(image->YResNum, image->YResDen), PNG_RESOLUTION_METER);
    png_set_text(s->Png, s->Info, texts, textCount);
    png_write_info(s->Png, s->Info);
    if (colorType == PNG_COLOR_TYPE_RGB) png_set_filler(s->Png, 0, PNG_FILLER_AFTER);
    png_write_image(s->Png, s->Rows);
    png_write_end(s->Png, s->Info);
}

// 0 written; the file is replaced only when libpng, the flush and the close all succeeded.
static int WriteFile(PngWriteState* s, ImageRecord* image, const char* path, int colorType)
{
    if (SafeFileOpen(&s->File, path)) {
        ShowNumberedMessage2(37, 0, path);
        return 1;
    }
    s->Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, s->Cause, KeepPngError, nullptr);
    if (s->Png) s->Info = png_create_info_struct(s->Png);
    if (!s->Png || !s->Info) {
        SafeFileAbort(&s->File);
        return 1;
    }
    if (setjmp(png_jmpbuf(s->Png))) {
        // The numbered message the other writers give, with the reason (a full disk, a file
        // too large) after the name; libpng's words go to the log as well.
        SafeFileAbort(&s->File);
        EndSaveProgress(s);
        if (s->Stopped) {
            ShowNumberedMessage2(114, 0, path);
            return 1;
        }
        LogPrintf("PNG \"%s\": %s\n", path, s->Cause);
        char detail[QV_MAX_PATH + PNG_CAUSE_CHARS + 4];
        snprintf(detail, sizeof detail, s->Cause[0] ? "%s (%s)" : "%s", path, s->Cause);
        ShowNumberedMessage2(26, 0, detail);
        return 1;
    }
    png_set_write_status_fn(s->Png, RowWritten);
    BeginSaveProgress("Saving PNG", RowsToWrite(image), 5);
    s->ProgressOpen = 1;
    WriteSteps(s, image, colorType);
    EndSaveProgress(s);
    if (SafeFileCommit(&s->File)) {
        char detail[QV_MAX_PATH + PNG_CAUSE_CHARS + 4];
        WriteFailureDetail(detail, sizeof detail, path, s->File.Cause);
        ShowNumberedMessage2(26, 0, detail);
        return 1;
    }
    return 0;
}

int WritePng(ImageRecord* image, const char* path, int32_t bits, int32_t compress)
{
    (void)compress;
    int colorType = bits == 24 ? PNG_COLOR_TYPE_RGB : bits == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_PALETTE;
    if (ImageLock(image)) return 1;
    PngWriteState state = {};
    PngWriteState* s = &state;
    int rc = 1;
    if (colorType == PNG_COLOR_TYPE_PALETTE && !(s->Index = ReduceToPalette(image))) goto done;
    if ((uint64_t)image->Height * sizeof(png_bytep) > ImageMaxPixelBytes) goto done;
    s->Rows = (png_bytep*)MemAlloc((uint32_t)image->Height * (uint32_t)sizeof(png_bytep), "wpng_rowptrs");
    if (!s->Rows) goto done;
    for (int32_t y = 0; y < image->Height; y++)
        s->Rows[y] = s->Index ? s->Index + (size_t)y * image->Width : ImagePixel(image, 0, y);
    rc = WriteFile(s, image, path, colorType);
done:
    WriteCleanup(s);
    ImageUnlock(image);
    return rc;
}

// ---- Into memory ----

// The growing block a memory write fills; realloc'd, so the caller frees it with free().
struct PngMemoryOut {
    uint8_t* Bytes;
    uint64_t Size, Room;
};

static void PNGCBAPI WriteToBlock(png_structp png, png_bytep data, png_size_t count)
{
    PngMemoryOut* out = (PngMemoryOut*)png_get_io_ptr(png);
    if (count > ImageMaxPixelBytes - out->Size) png_error(png, "too large");
    if (out->Size + count > out->Room) {
        uint64_t room = out->Room ? out->Room : 65536;
        while (room < out->Size + count) room *= 2;
        uint8_t* grown = (uint8_t*)realloc(out->Bytes, (size_t)room);
        if (!grown) png_error(png, "out of memory");
        out->Bytes = grown;
        out->Room = room;
    }
    memcpy(out->Bytes + out->Size, data, count);
    out->Size += count;
}

static void PNGCBAPI FlushNothing(png_structp) {}

// 0 when libpng wrote the whole file into out.
static int WriteMemory(PngWriteState* s, ImageRecord* image, int colorType, PngMemoryOut* out)
{
    s->Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (s->Png) s->Info = png_create_info_struct(s->Png);
    if (!s->Png || !s->Info) return 1;
    if (setjmp(png_jmpbuf(s->Png))) return 1;
    png_set_write_fn(s->Png, out, WriteToBlock, FlushNothing);
    // A picture in memory is passed on at once: speed counts more than size.
    png_set_compression_level(s->Png, 1);
    WriteSteps(s, image, colorType);
    return 0;
}

int WritePngMemory(ImageRecord* image, uint8_t** bytes, uint64_t* size)
{
    *bytes = nullptr;
    *size = 0;
    int colorType = image->HasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    if ((uint64_t)image->Height * sizeof(png_bytep) > ImageMaxPixelBytes || ImageLock(image)) return 1;
    PngWriteState state = {};
    PngWriteState* s = &state;
    PngMemoryOut out = {};
    int rc = 1;
    s->Rows = (png_bytep*)MemAlloc((uint32_t)image->Height * (uint32_t)sizeof(png_bytep), "wpng_rowptrs");
    if (s->Rows) {
        for (int32_t y = 0; y < image->Height; y++) s->Rows[y] = ImagePixel(image, 0, y);
        rc = WriteMemory(s, image, colorType, &out);
    }
    WriteCleanup(s);
    ImageUnlock(image);
    if (rc) {
        free(out.Bytes);
        return 1;
    }
    *bytes = out.Bytes;
    *size = out.Size;
    return 0;
}
