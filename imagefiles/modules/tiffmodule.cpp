// The TIFF module "QVldTIFF.dll": loads the first image of a TIFF file with libtiff (plain
// 8-bit RGB, RGBA and grey strips directly, everything else through libtiff's RGBA reader)
// and saves 24- or 32-bit RGB(A) strips, LZW-compressed when the host's option asks for it.
// libtiff works on our own stream so that a MacBinary-wrapped file can be read and a save
// goes through a temporary file that replaces the target only when complete.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <tiffio.h>

#include "core/safefile.h"
#include "imagefiles/modules/formatmodule.h"

enum { TIFF_STEP_ROWS = 32 };
static const tmsize_t TiffMaxSingleAlloc = (tmsize_t)512 * 1024 * 1024;

// The stream libtiff reads or writes; Base skips a wrapper header.
struct TiffStream {
    FILE* Stream;
    int64_t Base;
    int32_t Failed;     // a read, write or seek failed, or libtiff reported an error
};

static int TiffSeekTo(FILE* stream, int64_t offset, int whence)
{
#if defined(_WIN32)
    return _fseeki64(stream, offset, whence);
#else
    return fseeko(stream, (off_t)offset, whence);
#endif
}

static int64_t TiffTell(FILE* stream)
{
#if defined(_WIN32)
    return _ftelli64(stream);
#else
    return (int64_t)ftello(stream);
#endif
}

static tmsize_t TiffRead(thandle_t h, void* buffer, tmsize_t size)
{
    TiffStream* s = (TiffStream*)h;
    return (tmsize_t)fread(buffer, 1, (size_t)size, s->Stream);
}

static tmsize_t TiffWrite(thandle_t h, void* buffer, tmsize_t size)
{
    TiffStream* s = (TiffStream*)h;
    size_t done = fwrite(buffer, 1, (size_t)size, s->Stream);
    if (done != (size_t)size) s->Failed = 1;
    return (tmsize_t)done;
}

static toff_t TiffSeek(thandle_t h, toff_t offset, int whence)
{
    TiffStream* s = (TiffStream*)h;
    int64_t target = (int64_t)offset;
    if (whence == SEEK_SET) target += s->Base;
    if (TiffSeekTo(s->Stream, target, whence) != 0) return (toff_t)-1;
    return (toff_t)(TiffTell(s->Stream) - s->Base);
}

static int TiffCloseNothing(thandle_t)
{
    return 0;
}

static toff_t TiffSize(thandle_t h)
{
    TiffStream* s = (TiffStream*)h;
    int64_t here = TiffTell(s->Stream);
    TiffSeekTo(s->Stream, 0, SEEK_END);
    int64_t end = TiffTell(s->Stream);
    TiffSeekTo(s->Stream, here, SEEK_SET);
    return (toff_t)(end > s->Base ? end - s->Base : 0);
}

static int TiffNoMap(thandle_t, void**, toff_t*)
{
    return 0;
}

static void TiffNoUnmap(thandle_t, void*, toff_t) {}

static int TiffNoteError(TIFF*, void* user, const char*, const char*, va_list)
{
    ((TiffStream*)user)->Failed = 1;
    return 1;
}

static int TiffQuietWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

static TIFF* TiffOpenStream(TiffStream* s, const char* name, const char* mode)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, TiffMaxSingleAlloc);
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffNoteError, s);
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffQuietWarning, s);
    TIFF* tif = TIFFClientOpenExt(name, mode, (thandle_t)s, TiffRead, TiffWrite, TiffSeek, TiffCloseNothing,
                                  TiffSize, TiffNoMap, TiffNoUnmap, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

// ---- Loading ----

// Where the TIFF header starts: 0, 128 behind a MacBinary header, or -1.
static int64_t TiffDataStart(FILE* stream)
{
    static const int64_t starts[] = {0, 128};
    for (int64_t start : starts) {
        uint8_t head[4] = {0, 0, 0, 0};
        if (TiffSeekTo(stream, start, SEEK_SET) != 0 || fread(head, 1, 4, stream) != 4) break;
        if ((head[0] == 'I' && head[1] == 'I' && head[3] == 0 && (head[2] == 42 || head[2] == 43)) ||
            (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43)))
            return start;
    }
    return -1;
}

// A file whose header is a TIFF header but whose first directory does not lie whole inside
// it is cut short: that, not "not a TIFF", is what the user is told.
static int TiffDirectoryCut(TiffStream* s)
{
    uint8_t h[8], c[2];
    int64_t size = (int64_t)TiffSize(s);
    if (TiffSeekTo(s->Stream, s->Base, SEEK_SET) != 0 || fread(h, 1, sizeof h, s->Stream) != sizeof h) return 1;
    int motorola = h[0] == 'M';
    if ((motorola ? h[3] : h[2]) != 42) return 0;   // BigTIFF: libtiff's own word stands
    uint32_t at = motorola ? (uint32_t)h[4] << 24 | h[5] << 16 | h[6] << 8 | h[7]
                           : (uint32_t)h[7] << 24 | h[6] << 16 | h[5] << 8 | h[4];
    if ((int64_t)at + 2 > size || TiffSeekTo(s->Stream, s->Base + at, SEEK_SET) != 0 ||
        fread(c, 1, sizeof c, s->Stream) != sizeof c)
        return 1;
    uint32_t count = motorola ? (uint32_t)(c[0] << 8 | c[1]) : (uint32_t)(c[1] << 8 | c[0]);
    return (int64_t)at + 2 + 12 * (int64_t)count + 4 > size;
}

static void TiffSetResolution(TIFF* tif, ImageRecord* image)
{
    float x = 0, y = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y)) x = y = 0;
    double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    double dx = x * scale, dy = y * scale;
    int ok = unit != RESUNIT_NONE && dx >= 1 && dx < 1e6 && dy >= 1 && dy < 1e6;
    image->XResNum = ok ? (int32_t)(dx + 0.5) : 72;
    image->YResNum = ok ? (int32_t)(dy + 0.5) : 72;
    image->XResDen = image->YResDen = 1;
}

static uint8_t Unpremultiplied(int c, int a)
{
    int v = a ? (c * 255 + a / 2) / a : 0;
    return (uint8_t)(v > 255 ? 255 : v);
}

// Alpha that libtiff handed back premultiplied becomes straight alpha again.
static void TiffUnpremultiply(ImageRecord* image)
{
    size_t count = (size_t)image->Width * (size_t)image->Height;
    for (uint8_t* p = image->Pixels; count--; p += 4)
        if (p[3] != 255)
            for (int c = 0; c < 3; c++) p[c] = Unpremultiplied(p[c], p[3]);
}

struct TiffLayout {
    uint16_t Bits, Samples, Photometric, Planar, ExtraCount;
    uint16_t* Extra;
};

// 8-bit contiguous grey, grey+alpha, RGB or RGBA in strips: read row by row ourselves.
static int TiffIsPlain(TIFF* tif, const TiffLayout* l)
{
    if (TIFFIsTiled(tif) || l->Bits != 8 || l->Planar != PLANARCONFIG_CONTIG) return 0;
    int grey = l->Photometric == PHOTOMETRIC_MINISBLACK;
    int rgb = l->Photometric == PHOTOMETRIC_RGB;
    if (grey && (l->Samples == 1 || l->Samples == 2)) return 1;
    if (rgb && (l->Samples == 3 || l->Samples == 4)) return 1;
    return 0;
}

static void TiffRowToRgba(const uint8_t* in, uint8_t* out, int32_t width, const TiffLayout* l, int assoc)
{
    int grey = l->Samples <= 2;
    int alpha = l->Samples == 2 || l->Samples == 4;
    for (int32_t x = 0; x < width; x++, in += l->Samples, out += 4) {
        out[0] = in[0];
        out[1] = grey ? in[0] : in[1];
        out[2] = grey ? in[0] : in[2];
        out[3] = alpha ? in[l->Samples - 1] : 255;
        if (assoc && out[3] != 255)
            for (int c = 0; c < 3; c++) out[c] = Unpremultiplied(out[c], out[3]);
    }
}

// 0 read; 1 failed; 2 stopped by the user.
static int TiffReadPlain(TIFF* tif, ImageRecord* image, const TiffLayout* l, const ModuleCallbacks* cb)
{
    tmsize_t lineBytes = TIFFScanlineSize(tif);
    if (lineBytes < (tmsize_t)image->Width * l->Samples) return 1;
    uint8_t* line = (uint8_t*)cb->Alloc((uint32_t)lineBytes, "tifl");
    if (!line) return 1;
    int assoc = l->ExtraCount > 0 && l->Extra[0] == EXTRASAMPLE_ASSOCALPHA;
    int rc = 0;
    for (int32_t y = 0; y < image->Height && rc == 0; y++) {
        if (TIFFReadScanline(tif, line, (uint32_t)y, 0) < 0) rc = 1;
        TiffRowToRgba(line, ImagePixel(image, 0, y), image->Width, l, assoc);
        if ((y + 1) % TIFF_STEP_ROWS == 0 && cb->Step(y + 1)) rc = 2;
    }
    cb->Free(line);
    image->HasAlpha = (int16_t)(l->Samples == 2 || l->Samples == 4);
    return rc;
}

// Any other layout libtiff knows: its RGBA reader, alpha premultiplied on the way.
static int TiffReadGeneral(TIFF* tif, ImageRecord* image)
{
    char problem[1024] = "";
    if (!TIFFRGBAImageOK(tif, problem)) return 1;
    TIFFRGBAImage reader;
    if (!TIFFRGBAImageBegin(&reader, tif, 0, problem)) return 1;
    reader.req_orientation = ORIENTATION_TOPLEFT;
    int ok = TIFFRGBAImageGet(&reader, (uint32_t*)image->Pixels, (uint32_t)image->Width, (uint32_t)image->Height);
    int alpha = reader.alpha != 0;
    TIFFRGBAImageEnd(&reader);
    if (!ok) return 1;
    if (alpha) TiffUnpremultiply(image);
    image->HasAlpha = (int16_t)alpha;
    return 0;
}

// Rows of strip i: the strips of a plane run down the image, the last one cut at its foot.
static uint32_t TiffStripRows(TIFF* tif, uint32_t strip, uint32_t height)
{
    uint32_t perStrip = height;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &perStrip);
    if (perStrip == 0 || perStrip > height) perStrip = height;
    uint32_t perPlane = (height + perStrip - 1) / perStrip;
    uint32_t first = strip % perPlane * perStrip;
    return height - first < perStrip ? height - first : perStrip;
}

// Whether the file is too short for what the directory claims, measured before the picture is
// made: uncompressed data must lie whole inside the file, every strip or tile of it; of
// compressed data the first row must decode where the rows are read one by one, and else the
// first strip or tile must at least start inside the file.
static int TiffHoldsTooLittle(TIFF* tif, TiffStream* s, const TiffLayout* l, uint32_t height, const ModuleCallbacks* cb)
{
    uint64_t size = (uint64_t)TiffSize(s);
    int tiled = TIFFIsTiled(tif);
    uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (count == 0) return 1;
    if (compression == COMPRESSION_NONE) {
        for (uint32_t i = 0; i < count; i++) {
            uint64_t need = tiled ? TIFFTileSize64(tif) : TIFFVStripSize64(tif, TiffStripRows(tif, i, height));
            if (TIFFGetStrileOffset(tif, i) + need > size) return 1;
        }
        return 0;
    }
    if (!TiffIsPlain(tif, l)) return TIFFGetStrileOffset(tif, 0) >= size || TIFFGetStrileByteCount(tif, 0) == 0;
    tmsize_t lineBytes = TIFFScanlineSize(tif);
    uint8_t* line = lineBytes > 0 && lineBytes < TiffMaxSingleAlloc ? (uint8_t*)cb->Alloc((uint32_t)lineBytes, "tifl") : nullptr;
    if (!line) return 0;   // the reading meets the same line and says why
    int tooLittle = TIFFReadScanline(tif, line, 0, 0) < 0;
    cb->Free(line);
    return tooLittle;
}

static int TiffDecode(TIFF* tif, TiffStream* s, ImageRecord** made, const ModuleCallbacks* cb)
{
    uint32_t width = 0, height = 0;
    TiffLayout l = {};
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.Bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.Samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.Planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &l.ExtraCount, &l.Extra);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.Photometric)) l.Photometric = 0xFFFF;
    if (s->Failed) return TiffDirectoryCut(s) ? MODMSG_TRUNCATED : MODMSG_BAD_HEADER;
    if (width == 0 || height == 0) return MODMSG_NO_SIZE;
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return MODMSG_NO_MEMORY;
    // A size that cannot be held is refused as such by the host; one the file cannot fill, here.
    if (ImageSizeFits((int32_t)width, (int32_t)height) && TiffHoldsTooLittle(tif, s, &l, height, cb))
        return MODMSG_TRUNCATED;
    ImageRecord* image = cb->Create((int32_t)width, (int32_t)height, "itif");
    if (!image) return MODMSG_NO_MEMORY;
    *made = image;
    TiffSetResolution(tif, image);
    image->BitsPerPixel = (uint16_t)(l.Bits * l.Samples > 32 ? 32 : l.Bits * l.Samples);
    cb->Begin("Reading TIFF", (int32_t)height, 5);
    int rc = TiffIsPlain(tif, &l) ? TiffReadPlain(tif, image, &l, cb) : TiffReadGeneral(tif, image);
    cb->End();
    if (rc == 2) return -1;
    return rc || s->Failed ? MODMSG_TRUNCATED : 0;
}

static ImageRecord* TiffLoad(const char* path, const ModuleCallbacks* cb)
{
    TiffStream s = {path ? fopen(path, "rb") : nullptr, 0, 0};
    if (!s.Stream) {
        cb->Message(MODMSG_CANNOT_OPEN, 0, path ? path : "");
        return nullptr;
    }
    s.Base = TiffDataStart(s.Stream);
    // libtiff reads the header from where the stream stands.
    int found = s.Base >= 0 && TiffSeekTo(s.Stream, s.Base, SEEK_SET) == 0;
    TIFF* tif = found ? TiffOpenStream(&s, path, "rm") : nullptr;
    if (!tif) {
        int message = !found ? MODMSG_NOT_TIFF : TiffDirectoryCut(&s) ? MODMSG_TRUNCATED : MODMSG_BAD_HEADER;
        fclose(s.Stream);
        cb->Message(message, 0, path);
        return nullptr;
    }
    ImageRecord* image = nullptr;
    int message = TiffDecode(tif, &s, &image, cb);
    TIFFClose(tif);
    fclose(s.Stream);
    if (message == 0) {
        snprintf(image->FormatName, sizeof image->FormatName, "TIFF");
        return image;
    }
    // The host destroys an image it made for this call and did not get back.
    if (message > 0) cb->Message(message, 0, path);
    return nullptr;
}

// ---- Saving ----

static void TiffSetTags(TIFF* tif, const ImageRecord* image, int32_t compress)
{
    uint16_t samples = image->HasAlpha ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, (uint32_t)image->Width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, (uint32_t)image->Height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (image->HasAlpha) {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compress ? COMPRESSION_LZW : COMPRESSION_NONE);
    if (compress) TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    float xres = (float)image->XResNum / (float)(image->XResDen > 0 ? image->XResDen : 1);
    float yres = (float)image->YResNum / (float)(image->YResDen > 0 ? image->YResDen : 1);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, xres > 0 ? xres : 72.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, yres > 0 ? yres : 72.0f);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_SOFTWARE, "Lumivexor:Q/v");
}

// Rows go through a copy: the predictor changes the buffer it is handed.
static int TiffWriteRows(TIFF* tif, const ImageRecord* image, const ModuleCallbacks* cb)
{
    int samples = image->HasAlpha ? 4 : 3;
    uint8_t* line = (uint8_t*)cb->Alloc((uint32_t)image->Width * 4u, "tifw");
    if (!line) return 1;
    int rc = 0;
    for (int32_t y = 0; y < image->Height && rc == 0; y++) {
        const uint8_t* in = ImagePixel(image, 0, y);
        if (samples == 4)
            memcpy(line, in, (size_t)image->Width * 4);
        else
            for (int32_t x = 0; x < image->Width; x++) memcpy(line + x * 3, in + x * 4, 3);
        if (TIFFWriteScanline(tif, line, (uint32_t)y, 0) < 0) rc = 1;
        if ((y + 1) % TIFF_STEP_ROWS == 0 && cb->Step(y + 1)) rc = 1;
    }
    cb->Free(line);
    return rc;
}

static int TiffSave(const char* path, ImageRecord* image, int32_t compress, const ModuleCallbacks* cb)
{
    if (!image || !image->Pixels || image->Width < 1 || image->Height < 1) {
        cb->Message(MODMSG_WRITE_FAILED, 0, path ? path : "");
        return 1;
    }
    SafeFile file;
    if (SafeFileOpen(&file, path)) {
        cb->Message(MODMSG_CANNOT_CREATE, 0, path ? path : "");
        return 1;
    }
    TiffStream s = {file.Stream, 0, 0};
    TIFF* tif = TiffOpenStream(&s, path, "w");
    int rc = tif ? 0 : 1;
    if (tif) {
        TiffSetTags(tif, image, compress);
        cb->Begin("Saving TIFF", image->Height, 5);
        rc = TiffWriteRows(tif, image, cb);
        cb->End();
        if (!TIFFFlush(tif)) rc = 1;
        TIFFClose(tif);
    }
    if (rc == 0 && !s.Failed)
        rc = SafeFileCommit(&file);
    else {
        rc = 1;
        SafeFileAbort(&file);
    }
    if (rc) cb->Message(MODMSG_WRITE_FAILED, 0, path);
    return rc;
}

ImageRecord* QVAPI TiffModuleLoad(const char* path, void* frameWindow, void* instance, ModuleBeginProgressFn begin,
                                  ModuleBeginProgressFn beginAbortable, ModuleStepProgressFn step,
                                  ModuleEndProgressFn end, ModuleCreateImageFn create, ModuleMemAllocFn alloc,
                                  ModuleMemFreeFn release, ModuleMessageFn message)
{
    ModuleCallbacks cb = {begin, beginAbortable, step, end, create, alloc, release, message};
    return TiffLoad(path, &cb);
}

int QVAPI TiffModuleSave(const char* path, ImageRecord* image, void* instance, void* frameWindow, int32_t option,
                         ModuleBeginProgressFn begin, ModuleBeginProgressFn beginAbortable, ModuleStepProgressFn step,
                         ModuleEndProgressFn end, ModuleMemAllocFn alloc, ModuleMemFreeFn release,
                         ModuleMessageFn message)
{
    ModuleCallbacks cb = {begin, beginAbortable, step, end, nullptr, alloc, release, message};
    return TiffSave(path, image, option, &cb);
}

#if defined(QV_MODULE_DLL)
QVEXPORT ImageRecord* QVAPI ImageLoad(const char* path, void* frameWindow, void* instance, ModuleBeginProgressFn begin,
                                      ModuleBeginProgressFn beginAbortable, ModuleStepProgressFn step,
                                      ModuleEndProgressFn end, ModuleCreateImageFn create, ModuleMemAllocFn alloc,
                                      ModuleMemFreeFn release, ModuleMessageFn message)
{
    return TiffModuleLoad(path, frameWindow, instance, begin, beginAbortable, step, end, create, alloc, release,
                          message);
}

QVEXPORT int QVAPI ImageSave(const char* path, ImageRecord* image, void* instance, void* frameWindow, int32_t option,
                             ModuleBeginProgressFn begin, ModuleBeginProgressFn beginAbortable,
                             ModuleStepProgressFn step, ModuleEndProgressFn end, ModuleMemAllocFn alloc,
                             ModuleMemFreeFn release, ModuleMessageFn message)
{
    return TiffModuleSave(path, image, instance, frameWindow, option, begin, beginAbortable, step, end, alloc,
                          release, message);
}
#endif
