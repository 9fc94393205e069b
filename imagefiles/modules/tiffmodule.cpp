// The TIFF module "QVldTIFF.dll": loads the first image of a TIFF file with libtiff (grey, RGB,
// CMYK and Lab of any depth through our own sample reader, palettes, YCbCr and the rest through
// libtiff's RGBA reader; turned as its orientation asks) and saves 24- or 32-bit RGB(A) strips,
// LZW-compressed when the host's option asks for it.
// libtiff works on our own stream so that a MacBinary-wrapped file can be read and a save
// goes through a temporary file that replaces the target only when complete.
#include <cmath>
#include <cstdarg>
#include <cerrno>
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
    int32_t Cause;      // the system's error number of the first failed write, or 0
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
    errno = 0;
    size_t done = fwrite(buffer, 1, (size_t)size, s->Stream);
    if (done != (size_t)size) {
        if (!s->Cause) s->Cause = errno;
        s->Failed = 1;
    }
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

// ---- What a directory holds ----

struct TiffLayout {
    uint32_t Width, Height;   // as stored, before the orientation turns the picture
    uint16_t Bits, Samples, Photometric, Planar, Format, Compression, Orientation, InkSet, ExtraCount;
    uint16_t* Extra;
    uint16_t* Map[3];         // palette: red, green and blue of each of the 2^Bits entries
    int MapOf8Bits;           // palette: every entry below 256, as older writers left them
    double SignedLow, SignedTop;   // 32-bit signed samples: the range read from black to white
    double LabWhite[3];       // CIE Lab: the file's white as XYZ, Y = 1
    double LabToRgb[3][3];    // CIE Lab: XYZ over that white to linear sRGB
};

// The white point libtiff reads (D50 where the file names none) and the matrix from XYZ over
// it to linear sRGB, carried to D65 through Bradford's cone space.
static void TiffLabMatrix(TIFF* tif, TiffLayout* l)
{
    static const double bradford[3][3] = {{0.8951, 0.2664, -0.1614},
                                          {-0.7502, 1.7135, 0.0367},
                                          {0.0389, -0.0685, 1.0296}};
    static const double bradfordInverse[3][3] = {{0.9869929, -0.1470543, 0.1599627},
                                                 {0.4323053, 0.5183603, 0.0492912},
                                                 {-0.0085287, 0.0400428, 0.9684867}};
    static const double xyzToRgb[3][3] = {{3.2404542, -1.5371385, -0.4985314},
                                          {-0.9692660, 1.8760108, 0.0415560},
                                          {0.0556434, -0.2040259, 1.0572252}};
    static const double d65[3] = {0.95047, 1.0, 1.08883};
    float* xy = nullptr;
    double x = 0.3457, y = 0.3585;
    if (TIFFGetFieldDefaulted(tif, TIFFTAG_WHITEPOINT, &xy) && xy && xy[0] > 0 && xy[1] > 0 && xy[0] + xy[1] < 1)
        x = xy[0], y = xy[1];
    double white[3] = {x / y, 1.0, (1 - x - y) / y}, from[3], to[3], adapt[3][3];
    for (int i = 0; i < 3; i++) {
        from[i] = to[i] = 0;
        for (int k = 0; k < 3; k++) from[i] += bradford[i][k] * white[k], to[i] += bradford[i][k] * d65[k];
    }
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            adapt[i][j] = 0;
            for (int k = 0; k < 3; k++) adapt[i][j] += bradfordInverse[i][k] * to[k] / from[k] * bradford[k][j];
        }
    for (int i = 0; i < 3; i++) {
        l->LabWhite[i] = white[i];
        for (int j = 0; j < 3; j++) {
            l->LabToRgb[i][j] = 0;
            for (int k = 0; k < 3; k++) l->LabToRgb[i][j] += xyzToRgb[i][k] * adapt[k][j];
        }
    }
}

static void TiffReadLayout(TIFF* tif, TiffLayout* l)
{
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l->Width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l->Height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l->Bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l->Samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l->Planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &l->Format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l->Compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &l->Orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &l->InkSet);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &l->ExtraCount, &l->Extra);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l->Photometric)) l->Photometric = 0xFFFF;
    if (l->Orientation < ORIENTATION_TOPLEFT || l->Orientation > ORIENTATION_LEFTBOT)
        l->Orientation = ORIENTATION_TOPLEFT;
    if (l->Photometric == PHOTOMETRIC_CIELAB) TiffLabMatrix(tif, l);
    if (l->Photometric == PHOTOMETRIC_PALETTE && l->Bits >= 1 && l->Bits <= 16 &&
        TIFFGetField(tif, TIFFTAG_COLORMAP, &l->Map[0], &l->Map[1], &l->Map[2])) {
        l->MapOf8Bits = 1;
        for (uint32_t i = 0; i < 1u << l->Bits; i++)
            for (int c = 0; c < 3; c++)
                if (l->Map[c][i] >= 256) l->MapOf8Bits = 0;
    }
}

// Colour samples of a pixel where our own reader takes the colour kind, else 0.
static int TiffColourSamples(const TiffLayout* l)
{
    switch (l->Photometric) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK: return 1;
        case PHOTOMETRIC_PALETTE: return l->Map[0] ? 1 : 0;
        case PHOTOMETRIC_RGB:
        case PHOTOMETRIC_CIELAB: return 3;
        case PHOTOMETRIC_SEPARATED: return l->InkSet == INKSET_CMYK ? 4 : 0;
    }
    return 0;
}

// Our own reader can take grey, RGB, CMYK and CIE Lab of every whole-number depth up to 32 bits
// and of 16-, 32- and 64-bit floats, and palettes of up to 16 bits, in strips or tiles; JPEG
// data only comes in 8 bits here.
static int TiffOwnReaderTakes(const TiffLayout* l)
{
    int colours = TiffColourSamples(l);
    int jpeg = l->Compression == COMPRESSION_JPEG || l->Compression == COMPRESSION_OJPEG;
    if (colours == 0 || l->Samples < colours || (jpeg && l->Bits != 8)) return 0;
    if (l->Photometric == PHOTOMETRIC_CIELAB) return l->Format == SAMPLEFORMAT_UINT && (l->Bits == 8 || l->Bits == 16);
    if (l->Photometric == PHOTOMETRIC_PALETTE) return l->Format == SAMPLEFORMAT_UINT || l->Format == SAMPLEFORMAT_VOID;
    if (l->Format == SAMPLEFORMAT_IEEEFP) return l->Bits == 16 || l->Bits == 32 || l->Bits == 64;
    int whole = l->Format == SAMPLEFORMAT_UINT || l->Format == SAMPLEFORMAT_INT || l->Format == SAMPLEFORMAT_VOID;
    return whole && l->Bits >= 1 && l->Bits <= 32;
}

// 8-bit grey, grey+alpha, RGB or RGBA with the samples together, the common kind, straight.
static int TiffRowIsPlain(const TiffLayout* l)
{
    int grey = l->Photometric == PHOTOMETRIC_MINISBLACK && (l->Samples == 1 || l->Samples == 2);
    int rgb = l->Photometric == PHOTOMETRIC_RGB && (l->Samples == 3 || l->Samples == 4);
    return l->Bits == 8 && l->Format == SAMPLEFORMAT_UINT && l->Planar == PLANARCONFIG_CONTIG && (grey || rgb);
}

enum { TIFF_READ_NONE, TIFF_READ_OWN, TIFF_READ_LIBTIFF };

// libtiff's RGBA reader takes whole numbers of 1, 2, 4, 8 and 16 bits of every colour kind but
// 16-bit CMYK, with its tables, where the samples lie together in strips or compressed tiles (it
// fails on uncompressed tiles and tiles of planes, and gives planes of CMYK alpha), and LogL and
// LogLuv, whose codec hands it 8-bit samples whatever format the file names for its coded
// ones; ours takes the plain 8-bit kinds (straight), Lab (over its own white), the kinds
// with alpha, and every layout, depth and sample format the RGBA reader leaves.
static int TiffReaderFor(TIFF* tif, const TiffLayout* l)
{
    if (!TIFFIsCODECConfigured(l->Compression)) return TIFF_READ_NONE;
    int own = TiffOwnReaderTakes(l);
    int logCoded = l->Photometric == PHOTOMETRIC_LOGL || l->Photometric == PHOTOMETRIC_LOGLUV;
    int whole = l->Format == SAMPLEFORMAT_UINT || l->Format == SAMPLEFORMAT_VOID || logCoded;
    int depth = l->Bits == 1 || l->Bits == 2 || l->Bits == 4 || l->Bits == 8 || l->Bits == 16;
    int bareTiles = TIFFIsTiled(tif) && l->Compression == COMPRESSION_NONE;
    int libtiffs = whole && depth && l->Planar == PLANARCONFIG_CONTIG && !bareTiles &&
                   !(l->Photometric == PHOTOMETRIC_SEPARATED && l->Bits == 16);
    // The RGBA reader gives alpha premultiplied at 8 bits, and what a low alpha leaves of the
    // colour cannot be got back from that: ours reads every picture with alpha that it takes.
    int alpha = l->Samples > TiffColourSamples(l);
    if (own && (TiffRowIsPlain(l) || l->Photometric == PHOTOMETRIC_CIELAB || alpha || !libtiffs))
        return TIFF_READ_OWN;
    int jpeg = l->Compression == COMPRESSION_JPEG || l->Compression == COMPRESSION_OJPEG;
    char problem[1024] = "";
    if (libtiffs && !(jpeg && l->Bits != 8) && TIFFRGBAImageOK(tif, problem)) return TIFF_READ_LIBTIFF;
    return own ? TIFF_READ_OWN : TIFF_READ_NONE;
}

// The kind of a file no reader takes, as the user is told it: "16-bit float YCbCr TIFF, LZW-compressed".
static void TiffKindName(const TiffLayout* l, char* out, size_t size)
{
    static const char* const formats[] = {"", "", "signed ", "float ", "", "complex ", "complex float "};
    const char* colour = "grey";
    char other[32];
    switch (l->Photometric) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK: break;
        case PHOTOMETRIC_RGB: colour = "RGB"; break;
        case PHOTOMETRIC_PALETTE: colour = "palette"; break;
        case PHOTOMETRIC_MASK: colour = "mask"; break;
        case PHOTOMETRIC_SEPARATED: colour = l->InkSet == INKSET_CMYK ? "CMYK" : "multi-ink"; break;
        case PHOTOMETRIC_YCBCR: colour = "YCbCr"; break;
        case PHOTOMETRIC_CIELAB:
        case PHOTOMETRIC_ICCLAB:
        case PHOTOMETRIC_ITULAB: colour = "Lab"; break;
        case PHOTOMETRIC_LOGL: colour = "LogL"; break;
        case PHOTOMETRIC_LOGLUV: colour = "LogLuv"; break;
        default: snprintf(other, sizeof other, "photometric %u", l->Photometric); colour = other;
    }
    const char* format = l->Format < sizeof formats / sizeof formats[0] ? formats[l->Format] : "";
    int n = snprintf(out, size, "%u-bit %s%s TIFF", l->Bits, format, colour);
    if (n < 0 || (size_t)n >= size || l->Compression == COMPRESSION_NONE) return;
    const TIFFCodec* codec = TIFFFindCODEC(l->Compression);
    if (codec)
        snprintf(out + n, size - (size_t)n, ", %s-compressed", codec->name);
    else
        snprintf(out + n, size - (size_t)n, ", compression %u", l->Compression);
}

// ---- Orientation ----

// Where each orientation puts stored pixel (column c, row r): the axes swapped first (5 to 8),
// then the picture's x and y mirrored.
static const struct {
    uint8_t Swap, FlipX, FlipY;
} TiffOrientations[9] = {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1},
                         {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}};

static void TiffPictureSize(const TiffLayout* l, uint32_t* width, uint32_t* height)
{
    int swap = TiffOrientations[l->Orientation].Swap;
    *width = swap ? l->Height : l->Width;
    *height = swap ? l->Width : l->Height;
}

// Copies stored row r (RGBA) to where the orientation puts it in the picture.
static void TiffPlaceRow(ImageRecord* image, const TiffLayout* l, uint32_t r, const uint8_t* rgba)
{
    const auto& o = TiffOrientations[l->Orientation];
    int32_t x = o.Swap ? (int32_t)r : 0, y = o.Swap ? 0 : (int32_t)r;
    if (o.FlipX) x = image->Width - 1 - x;
    if (o.FlipY) y = image->Height - 1 - y;
    uint8_t* out = ImagePixel(image, x, y);
    ptrdiff_t step = o.Swap ? (o.FlipY ? -4 : 4) * (ptrdiff_t)image->Width : o.FlipX ? -4 : 4;
    if (step == 4) {
        memcpy(out, rgba, (size_t)l->Width * 4);
        return;
    }
    for (uint32_t c = 0; c < l->Width; c++, out += step, rgba += 4) memcpy(out, rgba, 4);
}

// ---- Samples ----

static uint8_t Unpremultiplied(int c, int a)
{
    int v = a ? (c * 255 + a / 2) / a : 0;
    return (uint8_t)(v > 255 ? 255 : v);
}

// Alpha that came premultiplied becomes straight alpha again.
static void TiffUnpremultiply(uint8_t* p, size_t count)
{
    for (; count--; p += 4)
        if (p[3] != 255)
            for (int c = 0; c < 3; c++) p[c] = Unpremultiplied(p[c], p[3]);
}

static uint8_t TiffTo8(double share)
{
    return (uint8_t)(share * 255 + 0.5);
}

// Sample i of a row as libtiff hands it: whole bytes in the host's order (libtiff swaps them;
// both targets are little-endian), other widths packed from the high bit down.
static uint32_t TiffRawSample(const uint8_t* row, uint64_t i, uint16_t bits)
{
    const uint8_t* p = row + i * (bits / 8);
    uint16_t v16;
    uint32_t v32;
    switch (bits) {
        case 8: return p[0];
        case 16: memcpy(&v16, p, 2); return v16;
        case 24: return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
        case 32: memcpy(&v32, p, 4); return v32;
    }
    uint64_t bit = i * bits;
    uint32_t v = 0;
    for (uint16_t k = 0; k < bits; k++, bit++) v = v << 1 | ((row[bit >> 3] >> (7 - (bit & 7))) & 1);
    return v;
}

static double TiffHalf(uint32_t h)
{
    int exponent = (int)(h >> 10 & 31);
    double mantissa = (double)(h & 1023);
    double v = exponent == 0 ? ldexp(mantissa, -24) : exponent == 31 ? (mantissa ? NAN : INFINITY)
                                                                      : ldexp(mantissa + 1024, exponent - 25);
    return h & 0x8000 ? -v : v;
}

// Sample i as a share of full scale, as other readers take it: whole numbers over their range
// (signed ones shifted up by half of it, so that the lowest is black), floats as they stand,
// clamped to 0..1. 32-bit signed samples, which hold pictures of fewer bits far more often
// than the range itself, go over the range the picture takes (TiffSignedRange).
static double TiffShare(const uint8_t* row, uint64_t i, const TiffLayout* l)
{
    if (l->Format == SAMPLEFORMAT_INT && l->Bits == 32) {
        double v = (int32_t)TiffRawSample(row, i, 32) - l->SignedLow, span = l->SignedTop - l->SignedLow;
        return v > 0 && span > 0 ? (v < span ? v / span : 1) : 0;
    }
    if (l->Format == SAMPLEFORMAT_IEEEFP) {
        double v;
        float f;
        if (l->Bits == 64)
            memcpy(&v, row + i * 8, 8);
        else if (l->Bits == 32)
            memcpy(&f, row + i * 4, 4), v = f;
        else
            v = TiffHalf(TiffRawSample(row, i, 16));
        return v > 0 ? (v < 1 ? v : 1) : 0;
    }
    uint32_t v = TiffRawSample(row, i, l->Bits);
    if (l->Format == SAMPLEFORMAT_INT) v ^= 1u << (l->Bits - 1);
    return v / (double)(UINT32_MAX >> (32 - l->Bits));
}

// CIE L*a*b* to sRGB: XYZ over the file's white point, carried to D65, the white of sRGB, by
// the Bradford transform, so that Lab's white shows white whichever white the file names.
static void TiffLabToRgb(const TiffLayout* l, double lightness, double a, double b, uint8_t* out)
{
    const double edge = 6.0 / 29;
    double fy = (lightness + 16) / 116, f[3] = {fy + a / 500, fy, fy - b / 200}, xyz[3];
    for (int i = 0; i < 3; i++)
        xyz[i] = l->LabWhite[i] * (f[i] > edge ? f[i] * f[i] * f[i] : 3 * edge * edge * (f[i] - 4.0 / 29));
    for (int c = 0; c < 3; c++) {
        double v = l->LabToRgb[c][0] * xyz[0] + l->LabToRgb[c][1] * xyz[1] + l->LabToRgb[c][2] * xyz[2];
        v = v > 0 ? (v < 1 ? v : 1) : 0;
        out[c] = TiffTo8(v <= 0.0031308 ? 12.92 * v : 1.055 * pow(v, 1 / 2.4) - 0.055);
    }
}

// The rows of one stored row: plane 0 holds every sample where they lie together, else
// plane s holds sample s alone.
struct TiffRowPlanes {
    const uint8_t* Plane[5];
};

static double TiffShareAt(const TiffLayout* l, const TiffRowPlanes* rows, uint32_t x, int s)
{
    if (l->Planar == PLANARCONFIG_SEPARATE) return TiffShare(rows->Plane[s], x, l);
    return TiffShare(rows->Plane[0], (uint64_t)x * l->Samples + (uint64_t)s, l);
}

static uint32_t TiffRawAt(const TiffLayout* l, const TiffRowPlanes* rows, uint32_t x, int s)
{
    if (l->Planar == PLANARCONFIG_SEPARATE) return TiffRawSample(rows->Plane[s], x, l->Bits);
    return TiffRawSample(rows->Plane[0], (uint64_t)x * l->Samples + (uint64_t)s, l->Bits);
}

static void TiffLabPixel(const TiffLayout* l, const TiffRowPlanes* rows, uint32_t x, uint8_t* out)
{
    uint32_t lightness = TiffRawAt(l, rows, x, 0), a = TiffRawAt(l, rows, x, 1), b = TiffRawAt(l, rows, x, 2);
    if (l->Bits == 8)
        TiffLabToRgb(l, lightness * 100.0 / 255, (int8_t)a, (int8_t)b, out);
    else
        TiffLabToRgb(l, lightness * 100.0 / 65535, (int16_t)a / 256.0, (int16_t)b / 256.0, out);
}

static int TiffAlphaIsAssociated(const TiffLayout* l)
{
    return l->ExtraCount > 0 && l->Extra[0] == EXTRASAMPLE_ASSOCALPHA;
}

// Grey and RGB with associated alpha come back to straight colour at the samples' own
// depth, before the cut to 8 bits loses what a low alpha leaves of them.
static int TiffUnpremultipliesShares(const TiffLayout* l)
{
    int p = l->Photometric;
    return !TiffRowIsPlain(l) && (p == PHOTOMETRIC_MINISBLACK || p == PHOTOMETRIC_MINISWHITE || p == PHOTOMETRIC_RGB);
}

// A colour share over the alpha share it was multiplied by.
static double TiffStraight(double share, double alpha)
{
    return alpha > 0 ? (share < alpha ? share / alpha : 1) : 0;
}

// A stored row of any kind our reader takes, as RGBA.
static void TiffRowToRgba(const TiffLayout* l, const TiffRowPlanes* rows, uint8_t* out)
{
    int colours = TiffColourSamples(l), alpha = l->Samples > colours;
    int straighten = alpha && TiffAlphaIsAssociated(l) && TiffUnpremultipliesShares(l);
    for (uint32_t x = 0; x < l->Width; x++, out += 4) {
        uint8_t k;
        double a = alpha ? TiffShareAt(l, rows, x, colours) : 1;
        switch (l->Photometric) {
            case PHOTOMETRIC_MINISBLACK:
            case PHOTOMETRIC_MINISWHITE:
                k = TiffTo8(straighten ? TiffStraight(TiffShareAt(l, rows, x, 0), a) : TiffShareAt(l, rows, x, 0));
                out[0] = out[1] = out[2] = l->Photometric == PHOTOMETRIC_MINISWHITE ? (uint8_t)(255 - k) : k;
                break;
            case PHOTOMETRIC_RGB:
                for (int c = 0; c < 3; c++) {
                    double share = TiffShareAt(l, rows, x, c);
                    out[c] = TiffTo8(straighten ? TiffStraight(share, a) : share);
                }
                break;
            case PHOTOMETRIC_PALETTE:
                for (int c = 0, i = (int)TiffRawAt(l, rows, x, 0); c < 3; c++)
                    out[c] = (uint8_t)(l->MapOf8Bits ? l->Map[c][i] : (l->Map[c][i] * 255u + 32767) / 65535);
                break;
            case PHOTOMETRIC_SEPARATED:   // each ink takes its share of what black leaves
                k = (uint8_t)(255 - TiffTo8(TiffShareAt(l, rows, x, 3)));
                for (int c = 0; c < 3; c++)
                    out[c] = (uint8_t)(k - (TiffTo8(TiffShareAt(l, rows, x, c)) * k + 127) / 255);
                break;
            default: TiffLabPixel(l, rows, x, out);
        }
        out[3] = alpha ? TiffTo8(a) : 255;
    }
}

static void TiffPlainRowToRgba(const uint8_t* in, uint8_t* out, const TiffLayout* l)
{
    int grey = l->Samples <= 2;
    int alpha = l->Samples == 2 || l->Samples == 4;
    for (uint32_t x = 0; x < l->Width; x++, in += l->Samples, out += 4) {
        out[0] = in[0];
        out[1] = grey ? in[0] : in[1];
        out[2] = grey ? in[0] : in[2];
        out[3] = alpha ? in[l->Samples - 1] : 255;
    }
}

// ---- Our own reader ----

// Stored rows come in bands: one row where the samples lie together in strips; a strip's rows
// where they lie in planes of their own (each plane's strip read from its start, not its rows
// in turn from every plane); a row of tiles where the file is tiled.
struct TiffBand {
    uint32_t Rows;          // rows of a band
    uint32_t RowBytes;      // bytes of one row of one plane
    int Planes;             // planes read: 1, or the samples used where each has its own
    uint8_t* Plane[5];      // each plane's rows of the band
    uint8_t* Tile;          // one tile, where the file is tiled
    uint32_t TileBytes;
};

static int TiffBandOpen(TIFF* tif, const TiffLayout* l, TiffBand* band, const ModuleCallbacks* cb)
{
    int separate = l->Planar == PLANARCONFIG_SEPARATE;
    int colours = TiffColourSamples(l);
    band->Planes = separate ? colours + (l->Samples > colours) : 1;
    uint64_t rowBytes = TIFFScanlineSize64(tif);
    uint64_t needBits = (uint64_t)l->Width * (separate ? 1 : l->Samples) * l->Bits;
    if (rowBytes == 0 || rowBytes < (needBits + 7) / 8) return 1;
    uint32_t rows = 1, perStrip = l->Height;
    if (TIFFIsTiled(tif)) {
        uint32_t tileWidth = 0, tileLength = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileLength);
        uint64_t tileBytes = TIFFTileSize64(tif);
        if (tileWidth == 0 || tileLength == 0 || tileBytes == 0 || tileBytes >= (uint64_t)TiffMaxSingleAlloc) return 1;
        if (tileBytes < TIFFTileRowSize64(tif) * tileLength) return 1;
        band->TileBytes = (uint32_t)tileBytes;
        band->Tile = (uint8_t*)cb->Alloc(band->TileBytes, "tift");
        if (!band->Tile) return 1;
        rows = tileLength;
    } else if (separate) {
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &perStrip);
        rows = perStrip == 0 || perStrip > l->Height ? l->Height : perStrip;
    }
    if (rowBytes * rows >= (uint64_t)TiffMaxSingleAlloc) return 1;
    band->Rows = rows;
    band->RowBytes = (uint32_t)rowBytes;
    for (int p = 0; p < band->Planes; p++) {
        band->Plane[p] = (uint8_t*)cb->Alloc((uint32_t)(rowBytes * rows), "tifl");
        if (!band->Plane[p]) return 1;
    }
    return 0;
}

static void TiffBandClose(TiffBand* band, const ModuleCallbacks* cb)
{
    for (int p = 0; p < band->Planes; p++)
        if (band->Plane[p]) cb->Free(band->Plane[p]);
    if (band->Tile) cb->Free(band->Tile);
}

// Reads the tiles of one band of plane p: each tile's rows into the band at its column.
static int TiffReadTileBand(TIFF* tif, const TiffLayout* l, TiffBand* band, uint32_t y0, int p)
{
    uint32_t tileWidth = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    uint64_t tileRowBytes = TIFFTileRowSize64(tif);
    uint64_t pixelBits = (uint64_t)(l->Planar == PLANARCONFIG_SEPARATE ? 1 : l->Samples) * l->Bits;
    for (uint32_t x = 0; x < l->Width; x += tileWidth) {
        if (TIFFReadTile(tif, band->Tile, x, y0, 0, (uint16_t)p) < 0) return 1;
        uint64_t at = (uint64_t)x * pixelBits / 8;
        uint64_t bytes = band->RowBytes - at < tileRowBytes ? band->RowBytes - at : tileRowBytes;
        for (uint32_t r = 0; r < band->Rows && y0 + r < l->Height; r++)
            memcpy(band->Plane[p] + (size_t)r * band->RowBytes + at, band->Tile + r * tileRowBytes, (size_t)bytes);
    }
    return 0;
}

static int TiffReadBand(TIFF* tif, const TiffLayout* l, TiffBand* band, uint32_t y0)
{
    for (int p = 0; p < band->Planes; p++) {
        if (band->Tile) {
            if (TiffReadTileBand(tif, l, band, y0, p)) return 1;
            continue;
        }
        for (uint32_t r = 0; r < band->Rows && y0 + r < l->Height; r++)
            if (TIFFReadScanline(tif, band->Plane[p] + (size_t)r * band->RowBytes, y0 + r, (uint16_t)p) < 0) return 1;
    }
    return 0;
}

// The range 32-bit signed samples are read over, from a first pass over the colour samples:
// from 0 (or the lowest sample, when some are negative) to the largest number of the fewest
// bits that hold the largest sample, so a 16-bit picture kept in them reads as that picture,
// as tifffile's viewer scales them. 0, or 1 when a band could not be read.
static int TiffSignedRange(TIFF* tif, TiffLayout* l, TiffBand* band)
{
    int32_t low = 0, high = 0;
    int colours = TiffColourSamples(l);
    for (uint32_t y0 = 0; y0 < l->Height; y0 += band->Rows) {
        if (TiffReadBand(tif, l, band, y0)) return 1;
        for (uint32_t r = y0; r < y0 + band->Rows && r < l->Height; r++) {
            TiffRowPlanes rows;
            for (int p = 0; p < band->Planes; p++) rows.Plane[p] = band->Plane[p] + (size_t)(r - y0) * band->RowBytes;
            for (uint32_t x = 0; x < l->Width; x++)
                for (int c = 0; c < colours; c++) {
                    int32_t v = (int32_t)TiffRawAt(l, &rows, x, c);
                    low = v < low ? v : low;
                    high = v > high ? v : high;
                }
        }
    }
    uint32_t top = 0;
    while (top < (uint32_t)high) top = top << 1 | 1;
    l->SignedLow = low;
    l->SignedTop = top;
    return 0;
}

// 0 read; 1 failed; 2 stopped by the user.
static int TiffReadOwn(TIFF* tif, ImageRecord* image, TiffLayout* l, const ModuleCallbacks* cb)
{
    TiffBand band = {};
    uint8_t* rgba = (uint8_t*)cb->Alloc(l->Width * 4u, "tifr");
    int rc = rgba ? TiffBandOpen(tif, l, &band, cb) : 1;
    if (rc == 0 && l->Format == SAMPLEFORMAT_INT && l->Bits == 32) rc = TiffSignedRange(tif, l, &band);
    int plain = TiffRowIsPlain(l);
    int assoc = TiffAlphaIsAssociated(l) && !TiffUnpremultipliesShares(l);
    for (uint32_t y0 = 0; rc == 0 && y0 < l->Height; y0 += band.Rows) {
        rc = TiffReadBand(tif, l, &band, y0);
        for (uint32_t r = y0; rc == 0 && r < y0 + band.Rows && r < l->Height; r++) {
            TiffRowPlanes rows;
            for (int p = 0; p < band.Planes; p++) rows.Plane[p] = band.Plane[p] + (size_t)(r - y0) * band.RowBytes;
            if (plain)
                TiffPlainRowToRgba(rows.Plane[0], rgba, l);
            else
                TiffRowToRgba(l, &rows, rgba);
            if (assoc) TiffUnpremultiply(rgba, l->Width);
            TiffPlaceRow(image, l, r, rgba);
            if ((r + 1) % TIFF_STEP_ROWS == 0 && cb->Step((int32_t)(r + 1))) rc = 2;
        }
    }
    TiffBandClose(&band, cb);
    if (rgba) cb->Free(rgba);
    image->HasAlpha = (int16_t)(l->Samples > TiffColourSamples(l));
    return rc;
}

// ---- libtiff's RGBA reader ----

// 0 read; 1 failed; 3 not a kind it reads after all. The raster comes in the file's own order
// and is placed as the orientation asks.
static int TiffReadGeneral(TIFF* tif, ImageRecord* image, const TiffLayout* l, const ModuleCallbacks* cb)
{
    char problem[1024] = "";
    TIFFRGBAImage reader;
    if (!TIFFRGBAImageBegin(&reader, tif, 0, problem)) return 3;
    reader.req_orientation = l->Orientation;
    int direct = l->Orientation == ORIENTATION_TOPLEFT;
    uint8_t* raster = direct ? image->Pixels : (uint8_t*)cb->Alloc(l->Width * l->Height * 4u, "tifg");
    int ok = raster && TIFFRGBAImageGet(&reader, (uint32_t*)raster, l->Width, l->Height);
    int alpha = reader.alpha != 0;
    TIFFRGBAImageEnd(&reader);
    if (ok && alpha) TiffUnpremultiply(raster, (size_t)l->Width * l->Height);
    if (ok && !direct)
        for (uint32_t r = 0; r < l->Height; r++) TiffPlaceRow(image, l, r, raster + (size_t)r * l->Width * 4);
    if (raster && !direct) cb->Free(raster);
    image->HasAlpha = (int16_t)alpha;
    return ok ? 0 : 1;
}

// ---- Whether the file holds what it claims ----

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
// compressed data the first row must decode where our reader reads strips, and else the first
// strip or tile must at least start inside the file.
static int TiffHoldsTooLittle(TIFF* tif, TiffStream* s, const TiffLayout* l, int reader, const ModuleCallbacks* cb)
{
    uint64_t size = (uint64_t)TiffSize(s);
    int tiled = TIFFIsTiled(tif);
    uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    if (count == 0) return 1;
    if (l->Compression == COMPRESSION_NONE) {
        for (uint32_t i = 0; i < count; i++) {
            uint64_t need = tiled ? TIFFTileSize64(tif) : TIFFVStripSize64(tif, TiffStripRows(tif, i, l->Height));
            if (TIFFGetStrileOffset(tif, i) + need > size) return 1;
        }
        return 0;
    }
    if (tiled || reader != TIFF_READ_OWN)
        return TIFFGetStrileOffset(tif, 0) >= size || TIFFGetStrileByteCount(tif, 0) == 0;
    tmsize_t lineBytes = TIFFScanlineSize(tif);
    uint8_t* line = lineBytes > 0 && lineBytes < TiffMaxSingleAlloc ? (uint8_t*)cb->Alloc((uint32_t)lineBytes, "tifl") : nullptr;
    if (!line) return 0;   // the reading meets the same line and says why
    int tooLittle = TIFFReadScanline(tif, line, 0, 0) < 0;
    cb->Free(line);
    return tooLittle;
}

// After a failed read: whether a strip or tile runs past the end of the file.
static int TiffDataCut(TIFF* tif, TiffStream* s)
{
    uint64_t size = (uint64_t)TiffSize(s);
    uint32_t count = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    for (uint32_t i = 0; i < count; i++)
        if (TIFFGetStrileOffset(tif, i) + TIFFGetStrileByteCount(tif, i) > size) return 1;
    return 0;
}

// 0 read; -1 stopped; else the message to show, with the file's kind in kind for the one
// that names it.
static int TiffDecode(TIFF* tif, TiffStream* s, ImageRecord** made, const ModuleCallbacks* cb, char* kind,
                      size_t kindSize)
{
    TiffLayout l = {};
    TiffReadLayout(tif, &l);
    if (s->Failed) return TiffDirectoryCut(s) ? MODMSG_TRUNCATED : MODMSG_BAD_HEADER;
    if (l.Width == 0 || l.Height == 0) return MODMSG_NO_SIZE;
    if (l.Width > 0x7FFFFFFF || l.Height > 0x7FFFFFFF) return MODMSG_NO_MEMORY;
    int reader = TiffReaderFor(tif, &l);
    TiffKindName(&l, kind, kindSize);
    if (reader == TIFF_READ_NONE) return MODMSG_UNKNOWN_KIND;
    uint32_t width, height;
    TiffPictureSize(&l, &width, &height);
    // A size that cannot be held is refused as such by the host; one the file cannot fill, here.
    if (ImageSizeFits((int32_t)width, (int32_t)height) && TiffHoldsTooLittle(tif, s, &l, reader, cb))
        return MODMSG_TRUNCATED;
    ImageRecord* image = cb->Create((int32_t)width, (int32_t)height, "itif");
    if (!image) return MODMSG_NO_MEMORY;
    *made = image;
    TiffSetResolution(tif, image);
    image->BitsPerPixel = (uint16_t)(l.Bits * l.Samples > 32 ? 32 : l.Bits * l.Samples);
    cb->Begin("Reading TIFF", (int32_t)l.Height, 5);
    int rc = reader == TIFF_READ_OWN ? TiffReadOwn(tif, image, &l, cb) : TiffReadGeneral(tif, image, &l, cb);
    cb->End();
    if (rc == 2) return -1;
    if (rc == 3) return MODMSG_UNKNOWN_KIND;
    if (rc == 0 && !s->Failed) return 0;
    // Data that is all there but does not decode is damaged, not cut short.
    if (l.Compression == COMPRESSION_NONE || TiffDataCut(tif, s)) return MODMSG_TRUNCATED;
    return MODMSG_OVERRUN;
}

static ImageRecord* TiffLoad(const char* path, const ModuleCallbacks* cb)
{
    TiffStream s = {path ? fopen(path, "rb") : nullptr, 0, 0, 0};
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
    char kind[96] = "", detail[400];
    int message = TiffDecode(tif, &s, &image, cb, kind, sizeof kind);
    TIFFClose(tif);
    fclose(s.Stream);
    if (message == 0) {
        snprintf(image->FormatName, sizeof image->FormatName, "TIFF");
        return image;
    }
    // The kind first: the detail line shows only its start.
    snprintf(detail, sizeof detail, "%s: %s", kind, path);
    // The host destroys an image it made for this call and did not get back.
    if (message > 0) cb->Message(message, 0, message == MODMSG_UNKNOWN_KIND ? detail : path);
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

// Rows go through a copy: the predictor changes the buffer it is handed. 0 written, 1 failed,
// 2 stopped by the user.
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
        if ((y + 1) % TIFF_STEP_ROWS == 0 && cb->Step(y + 1)) rc = 2;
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
    TiffStream s = {file.Stream, 0, 0, 0};
    TIFF* tif = TiffOpenStream(&s, path, "w");
    int rc = tif ? 0 : 1;
    if (tif) {
        TiffSetTags(tif, image, compress);
        cb->BeginAbortable("Saving TIFF", image->Height, 5);
        rc = TiffWriteRows(tif, image, cb);
        cb->End();
        if (rc == 0 && !TIFFFlush(tif)) rc = 1;
        TIFFClose(tif);
    }
    int stopped = rc == 2;
    if (rc == 0 && !s.Failed)
        rc = SafeFileCommit(&file);
    else {
        rc = 1;
        SafeFileAbort(&file);
    }
    if (rc) {
        char detail[SAFEFILE_PATH_SIZE + 100];
        WriteFailureDetail(detail, sizeof detail, path, stopped ? 0 : s.Cause ? s.Cause : file.Cause);
        cb->Message(stopped ? MODMSG_SAVE_STOPPED : MODMSG_WRITE_FAILED, 0, detail);
    }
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
