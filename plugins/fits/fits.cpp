// The FITS importer. A probe claims a file whose primary header names a known sample type,
// two or more axes and a size an image can have; a load reads the first plane row by row
// into the host's image, samples scaled from their minimum..maximum to grey (8-bit samples
// as they are). The module reaches the program only through the callbacks of its call.
#include "plugins/fits/fits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/image.h"

static void* StdioOpen(const char* path)
{
    return fopen(path, "rb");
}
static uint32_t StdioRead(void* file, void* buffer, uint32_t size)
{
    return (uint32_t)fread(buffer, 1, size, (FILE*)file);
}
static void StdioClose(void* file)
{
    fclose((FILE*)file);
}

FitsFileTable FitsFile = {StdioOpen, StdioRead, StdioClose};

void FitsFileReset(void)
{
    FitsFile.Open = StdioOpen;
    FitsFile.Read = StdioRead;
    FitsFile.Close = StdioClose;
}

// The callbacks of the current call (only progress and the host service are used).
static struct {
    ModuleBeginProgressFn BeginAbortable;
    ModuleStepProgressFn Step;
    ModuleEndProgressFn End;
    PluginHostServiceFn Service;
} Fits;

static char FitsBlock[FITS_BLOCK];   // the header block being read
static char FitsPath[2 * PLUGIN_STRING_SIZE];

enum {
    FITS_HAS_SIMPLE = 1, FITS_HAS_NAXIS = 2, FITS_HAS_WIDTH = 4, FITS_HAS_HEIGHT = 8, FITS_HAS_BITPIX = 16,
    FITS_HAS_ALL = 31,
    FITS_VALUE_COLUMN = 29,   // column 30, 1-based: integer values end here
    FITS_VALUE_FIRST = 9      // column 10: values start here at the earliest
};

int64_t FitsCardValue(const char* card)
{
    int32_t end = FITS_VALUE_COLUMN;
    if (card[end] == ' ' || card[end] == '=') return 0;
    int32_t start = end;
    while (start > FITS_VALUE_FIRST && card[start - 1] != ' ') start--;
    int32_t i = start;
    int negative = card[i] == '-';
    if (card[i] == '-' || card[i] == '+') i++;
    if (i > end) return 0;
    int64_t value = 0;
    for (; i <= end; i++) {
        // Not a decimal integer, or one beyond any size: refused by every check.
        if (card[i] < '0' || card[i] > '9' || value > (INT64_MAX - 9) / 10) return 0;
        value = value * 10 + (card[i] - '0');
    }
    return negative ? -value : value;
}

static int KeywordIs(const char* card, const char* keyword)
{
    return memcmp(card, keyword, 8) == 0;
}

static int BitpixKnown(int64_t bitpix)
{
    return bitpix == 8 || bitpix == 16 || bitpix == 32 || bitpix == -32 || bitpix == -64;
}

// A size the host can make an image of: positive, and within the image record's pixel cap
// (the record keeps four spare rows), computed in 64 bits.
static int SizeUsable(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX - 4) return 0;
    return (uint64_t)width * (uint64_t)(height + 4) * 4u <= ImageMaxPixelBytes;
}

struct FitsHeader {
    int64_t Bitpix;
    int64_t Naxis;
    int64_t Width;
    int64_t Height;
    int32_t Flags;
};

static void ReadCard(FitsHeader* h, const char* card)
{
    if (KeywordIs(card, "SIMPLE  ") && card[FITS_VALUE_COLUMN] == 'T') h->Flags |= FITS_HAS_SIMPLE;
    if (KeywordIs(card, "BITPIX  ")) {
        h->Bitpix = FitsCardValue(card);
        h->Flags |= FITS_HAS_BITPIX;
    }
    if (KeywordIs(card, "NAXIS   ")) {
        h->Naxis = FitsCardValue(card);
        h->Flags |= FITS_HAS_NAXIS;
    }
    if (KeywordIs(card, "NAXIS1  ")) {
        h->Width = FitsCardValue(card);
        h->Flags |= FITS_HAS_WIDTH;
    }
    if (KeywordIs(card, "NAXIS2  ")) {
        h->Height = FitsCardValue(card);
        h->Flags |= FITS_HAS_HEIGHT;
    }
}

// A card that ends the probe unclaimed.
static int CardRefused(const FitsHeader* h, const char* card)
{
    if (KeywordIs(card, "SIMPLE  ") && card[FITS_VALUE_COLUMN] != 'T') return 1;
    if (KeywordIs(card, "BITPIX  ") && !BitpixKnown(h->Bitpix)) return 1;
    if (KeywordIs(card, "NAXIS   ") && h->Naxis < 2) return 1;
    return 0;
}

static void FitsMakePath(const PlugStruct* plug)
{
    snprintf(FitsPath, sizeof FitsPath, "%.*s%.*s", PLUGIN_STRING_SIZE - 1, plug->Str1, PLUGIN_STRING_SIZE - 1,
             plug->Str2);
}

static void FitsDescribe(PlugStruct* plug)
{
    memset(plug->Name, 0, sizeof plug->Name);
    snprintf(plug->Name, sizeof plug->Name, "NASA_FITS");
    plug->Version = 1;
    plug->Revision = 0;
    plug->DevKey = FITS_DEVKEY;
}

// Mode 1: claims the file (Dirty 1, certainty 2, the size) or leaves it.
static void FitsProbe(PlugStruct* plug)
{
    FitsMakePath(plug);
    void* file = FitsFile.Open(FitsPath);
    if (!file) return;
    FitsHeader h = {};
    int walking = 1;
    while (walking && FitsFile.Read(file, FitsBlock, FITS_BLOCK) == FITS_BLOCK) {
        for (int32_t c = 0; walking && c < FITS_CARDS_PER_BLOCK; c++) {
            const char* card = FitsBlock + c * FITS_CARD;
            ReadCard(&h, card);
            if (CardRefused(&h, card) || KeywordIs(card, "END     ")) walking = 0;
            if (walking && h.Flags == FITS_HAS_ALL) {
                walking = 0;
                if (SizeUsable(h.Width, h.Height)) {
                    plug->RegionLeft = (int32_t)h.Width;
                    plug->RegionTop = (int32_t)h.Height;
                    plug->CentreX = 2;
                    plug->Dirty = 1;
                }
            }
        }
    }
    FitsFile.Close(file);
}

// Reads header blocks to the end of the one holding END. 0 done (the file is at the data).
static int ReadWholeHeader(void* file, FitsHeader* h)
{
    while (FitsFile.Read(file, FitsBlock, FITS_BLOCK) == FITS_BLOCK) {
        int ended = 0;
        for (int32_t c = 0; c < FITS_CARDS_PER_BLOCK && !ended; c++) {
            const char* card = FitsBlock + c * FITS_CARD;
            ReadCard(h, card);
            ended = KeywordIs(card, "END     ");
        }
        if (ended) return 0;
    }
    return 1;
}

// ---- Samples ----

static int64_t BigSigned(const uint8_t* p, int32_t bytes)
{
    if (bytes == 2) return (int16_t)(uint16_t)(p[0] << 8 | p[1]);
    return (int32_t)((uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]);
}

static float BigFloat(const uint8_t* p)
{
    uint32_t bits = (uint32_t)BigSigned(p, 4);
    float v;
    memcpy(&v, &bits, 4);
    return v;
}

static double BigDouble(const uint8_t* p)
{
    uint64_t bits = 0;
    for (int32_t i = 0; i < 8; i++) bits = bits << 8 | p[i];
    double v;
    memcpy(&v, &bits, 8);
    return v;
}

static void PutGrey(uint8_t* pixel, uint32_t grey)
{
    pixel[0] = pixel[1] = pixel[2] = (uint8_t)grey;
    pixel[3] = 255;
}

// The state of one load: the samples' range and where they wait between the passes.
struct FitsLoad {
    int32_t Bitpix, SampleBytes, Width, Height;
    uint8_t* Pixels;   // Image[1]
    uint8_t* Row;      // one file row
    double* Doubles;   // BITPIX -64: every sample
    int64_t MinInt, MaxInt;
    double MinReal, MaxReal;
    int32_t Seen;      // a sample (a finite one for reals) set the range
};

static void TrackInt(FitsLoad* l, int64_t v)
{
    if (!l->Seen || v < l->MinInt) l->MinInt = v;
    if (!l->Seen || v > l->MaxInt) l->MaxInt = v;
    l->Seen = 1;
}

static void TrackReal(FitsLoad* l, double v)
{
    if (!std::isfinite(v)) return;
    if (!l->Seen || v < l->MinReal) l->MinReal = v;
    if (!l->Seen || v > l->MaxReal) l->MaxReal = v;
    l->Seen = 1;
}

// First pass over one row: 8-bit samples become grey, others wait (in the pixel, or in the
// double buffer) with their range tracked.
static void FirstPassRow(FitsLoad* l, int32_t y)
{
    uint8_t* out = l->Pixels + (size_t)y * (size_t)l->Width * 4;
    for (int32_t x = 0; x < l->Width; x++) {
        const uint8_t* s = l->Row + (size_t)x * (size_t)l->SampleBytes;
        uint8_t* pixel = out + (size_t)x * 4;
        if (l->Bitpix == 8) {
            PutGrey(pixel, s[0]);
        } else if (l->Bitpix == 16 || l->Bitpix == 32) {
            int32_t v = (int32_t)BigSigned(s, l->SampleBytes);
            memcpy(pixel, &v, 4);
            TrackInt(l, v);
        } else if (l->Bitpix == -32) {
            float v = BigFloat(s);
            memcpy(pixel, &v, 4);
            TrackReal(l, v);
        } else {
            double v = BigDouble(s);
            l->Doubles[(size_t)y * (size_t)l->Width + (size_t)x] = v;
            TrackReal(l, v);
        }
    }
}

// grey = trunc((v - min) / (max - min) * 255); 0 for a flat range and for NaN or infinity.
static uint32_t ScaleReal(const FitsLoad* l, double v)
{
    if (!std::isfinite(v) || !l->Seen || l->MaxReal <= l->MinReal) return 0;
    double g = (v - l->MinReal) / (l->MaxReal - l->MinReal) * 255.0;
    return g <= 0 ? 0 : g >= 255 ? 255 : (uint32_t)g;
}

static uint32_t ScaleInt(const FitsLoad* l, int64_t v)
{
    if (l->MaxInt <= l->MinInt) return 0;
    double g = (double)(v - l->MinInt) / (double)(l->MaxInt - l->MinInt) * 255.0;
    return g <= 0 ? 0 : g >= 255 ? 255 : (uint32_t)g;
}

static void SecondPassRow(FitsLoad* l, int32_t y)
{
    uint8_t* out = l->Pixels + (size_t)y * (size_t)l->Width * 4;
    for (int32_t x = 0; x < l->Width; x++) {
        uint8_t* pixel = out + (size_t)x * 4;
        uint32_t grey;
        if (l->Bitpix == -64) {
            grey = ScaleReal(l, l->Doubles[(size_t)y * (size_t)l->Width + (size_t)x]);
        } else if (l->Bitpix == -32) {
            float v;
            memcpy(&v, pixel, 4);
            grey = ScaleReal(l, v);
        } else {
            int32_t v;
            memcpy(&v, pixel, 4);
            grey = ScaleInt(l, v);
        }
        PutGrey(pixel, grey);
    }
}

static void BeginProgress(const char* title, int32_t total)
{
    if (Fits.BeginAbortable) Fits.BeginAbortable(title, total, 1);
}
static int StepProgress(int32_t step)
{
    return Fits.Step ? Fits.Step(step) : 0;
}
static void EndProgress(void)
{
    if (Fits.End) Fits.End();
}

// Both passes. 0 every row done; 1 a row came short; 2 the user stopped.
static int ReadPlane(FitsLoad* l, void* file)
{
    uint32_t rowBytes = (uint32_t)l->Width * (uint32_t)l->SampleBytes;
    for (int32_t y = 0; y < l->Height; y++) {
        if (StepProgress(y)) return 2;
        if (FitsFile.Read(file, l->Row, rowBytes) != rowBytes) return 1;
        FirstPassRow(l, y);
    }
    if (l->Bitpix == 8) return 0;
    for (int32_t y = 0; y < l->Height; y++) {
        if (StepProgress(l->Height + y)) return 2;
        SecondPassRow(l, y);
    }
    return 0;
}

static void SendText(PlugStruct* plug, uint32_t code, const char* text)
{
    if (!Fits.Service) return;
    PluginServiceRecord service;
    memset(&service, 0, sizeof service);
    service.Code = code;
    ServiceSetImageIn(&service, &plug->Image[1], PlugImageHandle(plug, 1), PlugImagePixels(plug, 1));
    snprintf(service.Text, sizeof service.Text, "%s", text);
    Fits.Service(&service);
}

// A row buffer and, for -64, the whole plane as doubles. 0 had.
static int AllocateBuffers(FitsLoad* l)
{
    uint64_t rowBytes = (uint64_t)l->Width * (uint64_t)l->SampleBytes;
    if (rowBytes > UINT32_MAX || rowBytes > SIZE_MAX) return 1;
    l->Row = (uint8_t*)malloc((size_t)rowBytes);
    if (!l->Row) return 1;
    if (l->Bitpix != -64) return 0;
    uint64_t doubles = (uint64_t)l->Width * (uint64_t)l->Height;
    if (doubles > SIZE_MAX / sizeof(double)) return 1;
    l->Doubles = (double*)malloc((size_t)doubles * sizeof(double));
    return l->Doubles ? 0 : 1;
}

// Mode 2: fills Image[1] and clears Dirty only when every row was read and scaled; a short
// file, a stop or a header that does not match the host's image leave Dirty set.
static void FitsLoadImage(PlugStruct* plug)
{
    FitsDescribe(plug);
    FitsMakePath(plug);
    void* file = FitsFile.Open(FitsPath);
    if (!file) return;
    FitsHeader h = {};
    FitsLoad l = {};
    l.Pixels = (uint8_t*)PlugImagePixels(plug, 1);
    int ok = ReadWholeHeader(file, &h) == 0 && BitpixKnown(h.Bitpix) && h.Naxis >= 2 && l.Pixels &&
             h.Width == plug->Image[1].Width && h.Height == plug->Image[1].Height && SizeUsable(h.Width, h.Height);
    if (ok) {
        l.Bitpix = (int32_t)h.Bitpix;
        l.SampleBytes = (int32_t)(h.Bitpix < 0 ? -h.Bitpix : h.Bitpix) / 8;
        l.Width = (int32_t)h.Width;
        l.Height = (int32_t)h.Height;
        ok = AllocateBuffers(&l) == 0;
    }
    int rc = 1;
    if (ok) {
        BeginProgress(plug->Name, (l.Bitpix == 8 ? 1 : 2) * l.Height);
        rc = ReadPlane(&l, file);
        EndProgress();
    }
    free(l.Row);
    free(l.Doubles);
    FitsFile.Close(file);
    if (rc) return;
    plug->Dirty = 0;
    char text[PLUGIN_STRING_SIZE];
    snprintf(text, sizeof text, "NASA FITS image, depth = %d", l.Bitpix);
    SendText(plug, 30, text);
    SendText(plug, 31, "Unknown author");
    SendText(plug, 32, "Unknown copyright");
}

int32_t QVAPI FitsPluginLoad(void*, void*, ModuleBeginProgressFn, ModuleBeginProgressFn beginAbortable,
                             ModuleStepProgressFn step, ModuleEndProgressFn end, PluginHostServiceFn service,
                             ModuleMemAllocFn, ModuleMemFreeFn, ModuleMessageFn, PlugStruct* plug)
{
    Fits.BeginAbortable = beginAbortable;
    Fits.Step = step;
    Fits.End = end;
    Fits.Service = service;
    if (!plug) return 0;
    if (plug->Dirty && plug->Mode != PLUGMODE_EXECUTE) plug->Dirty = 0;
    switch (plug->Mode) {
    case PLUGMODE_COMMAND: FitsProbe(plug); break;
    case PLUGMODE_EXECUTE: FitsLoadImage(plug); break;
    case PLUGMODE_IDENTIFY: plug->IdentAnswer = PluginIdentWord; break;
    case PLUGMODE_DESCRIBE: FitsDescribe(plug); break;
    default: break;
    }
    return 0;
}

#if defined(QV_MODULE_DLL)
QVEXPORT int32_t QVAPI PluginLoad(void* frameWindow, void* instance, ModuleBeginProgressFn begin,
                                  ModuleBeginProgressFn beginAbortable, ModuleStepProgressFn step,
                                  ModuleEndProgressFn end, PluginHostServiceFn service, ModuleMemAllocFn alloc,
                                  ModuleMemFreeFn release, ModuleMessageFn message, PlugStruct* record)
{
    return FitsPluginLoad(frameWindow, instance, begin, beginAbortable, step, end, service, alloc, release, message,
                          record);
}
#endif
