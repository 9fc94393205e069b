// SGI reader. Every size in the header and the run-length tables is checked against the file
// before anything is allocated; a line is decoded from a bounded scan buffer and must give
// exactly the image's width, so hostile runs fail the load instead of overrunning a row.
#include "imagefiles/sgi.h"

#include <cstring>

#include "core/image.h"
#include "core/labelalloc.h"
#include "imagefiles/fileio.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/streams.h"
#include "services/progress.h"

static int SgiSeek(FILE* stream, uint32_t offset)
{
#if defined(_WIN32)
    return _fseeki64(stream, (int64_t)offset, SEEK_SET);
#else
    return fseeko(stream, (off_t)offset, SEEK_SET);
#endif
}

// A scan buffer holds the longest line a sane coder writes: two units per pixel (runs of one
// literal sample) and the ending zero, which netpbm writes even after a one-pixel line.
static uint32_t SgiScanUnits(int32_t width)
{
    return 2u * (uint32_t)width + 1u;
}

uint8_t SgiMapSample(int32_t v, SgiRange* range)
{
    if (v < range->Low || v > range->High) range->Outside++;
    double scaled = ((double)v - (double)range->Min) * (double)range->Scale;
    return (uint8_t)((int64_t)scaled & 0xFF);
}

static void SgiPut(uint8_t* row, int32_t x, int32_t component, uint8_t value)
{
    uint8_t* p = row + (size_t)x * 4;
    if (component < 0)
        p[0] = p[1] = p[2] = value;
    else
        p[component] = value;
}

// The run-length coding is the same for either sample size: only the unit's width differs.
template <typename Unit>
static int32_t SgiDecodeRow(const Unit* line, uint32_t length, uint8_t* row, int32_t width, int32_t component,
                            SgiRange* range)
{
    uint32_t i = 0;
    int32_t x = 0;
    while (i < length) {
        Unit h = line[i++];
        int32_t n = h & 0x7F;
        if (n == 0) break;
        if (n > width - x) return -1;
        if (h & 0x80) {
            if ((uint32_t)n > length - i) return -1;
            for (int32_t k = 0; k < n; k++) SgiPut(row, x + k, component, SgiMapSample(line[i + k], range));
            i += (uint32_t)n;
        } else {
            if (i >= length) return -1;
            uint8_t value = SgiMapSample(line[i++], range);
            for (int32_t k = 0; k < n; k++) SgiPut(row, x + k, component, value);
        }
        x += n;
    }
    return x;
}

int32_t SgiDecodeRow8(const uint8_t* line, uint32_t length, uint8_t* row, int32_t width, int32_t component,
                      SgiRange* range)
{
    return SgiDecodeRow(line, length, row, width, component, range);
}

int32_t SgiDecodeRow16(const uint16_t* line, uint32_t length, uint8_t* row, int32_t width, int32_t component,
                       SgiRange* range)
{
    return SgiDecodeRow(line, length, row, width, component, range);
}

// ---- Header ----

void SwapSgiHeader(SgiHeader* h)
{
    h->Magic = FileSwap16(h->Magic);
    h->Dimension = FileSwap16(h->Dimension);
    h->XSize = FileSwap16(h->XSize);
    h->YSize = FileSwap16(h->YSize);
    h->ZSize = FileSwap16(h->ZSize);
    h->PixMin = (int32_t)FileSwap32((uint32_t)h->PixMin);
    h->PixMax = (int32_t)FileSwap32((uint32_t)h->PixMax);
    h->ColorMap = FileSwap32(h->ColorMap);
}

// Checks and repairs the header. 0 usable, 1 refused.
static int SgiCheckHeader(SgiHeader* h)
{
    if (h->Magic != SGI_MAGIC || h->Storage > 1) return 1;
    if (h->BytesPerSample != 1 && h->BytesPerSample != 2) return 1;
    if (h->Dimension != 2 && h->Dimension != 3) return 1;
    if (h->Dimension == 2 && h->ZSize == 2) {
        h->ZSize = 1;
        TraceDiscard("Bad SGI image header; attempting repair: Synthsizing Z from Dim");
    } else if (h->ZSize != 1 && h->ZSize != 3 && h->ZSize != 4) {
        return 1;
    }
    if (h->PixMax == h->PixMin && h->ColorMap < 2) {
        h->PixMin = 0;
        h->PixMax = 255;
        TraceDiscard("Bad SGI image header; attempting repair: Synthesizing PixMax,PixMin");
    }
    if (h->ColorMap > 1) return 1;
    return h->XSize == 0 || h->YSize == 0 ? 1 : 0;
}

// ---- Pixel data ----

struct SgiReadJob {
    FILE* Stream;
    int64_t FileBytes;
    SgiHeader Header;
    SgiRange Range;
    ImageRecord* Image;
    uint32_t* Offsets;   // "SGI Offset Positions Table"
    uint32_t* Lengths;   // "SGI Lengths Table"
    uint8_t* Scan;       // scan buffer, bytes or words
};

static int32_t SgiComponent(const SgiReadJob* job, int32_t channel)
{
    return job->Header.ZSize == 1 ? -1 : channel;
}

static int SgiTruncated(void)
{
    LoaderNoteFailure(LOADFAIL_TRUNCATED);
    return 1;
}

// The fewest bytes a line can take: runs of at most 127 samples, each a count and a sample.
static int64_t SgiLeastLineBytes(const SgiHeader* h)
{
    return ((int64_t)h->XSize + 126) / 127 * 2 * h->BytesPerSample;
}

// Both tables, every line inside the file and long enough for its row. 0, or 1 refused.
static int SgiReadTables(SgiReadJob* job)
{
    int32_t entries = job->Header.ZSize * job->Header.YSize;
    if (SGI_HEADER_SIZE + (int64_t)entries * 8 > job->FileBytes) return SgiTruncated();
    job->Offsets = (uint32_t*)LabelAlloc(entries, 4, "SGI Offset Positions Table");
    job->Lengths = (uint32_t*)LabelAlloc(entries, 4, "SGI Lengths Table");
    if (!job->Offsets || !job->Lengths) return 1;
    if (FileReadExact(job->Offsets, (uint32_t)entries * 4, job->Stream) ||
        FileReadExact(job->Lengths, (uint32_t)entries * 4, job->Stream))
        return 1;
    for (int32_t i = 0; i < entries; i++) {
        job->Offsets[i] = FileSwap32(job->Offsets[i]);
        job->Lengths[i] = FileSwap32(job->Lengths[i]);
        if ((int64_t)job->Offsets[i] + job->Lengths[i] > job->FileBytes) return SgiTruncated();
        if (job->Lengths[i] < SgiLeastLineBytes(&job->Header)) {
            LoaderNoteFailure(LOADFAIL_OVERRUN);
            return 1;
        }
    }
    return 0;
}

// One stored line into image row y. 0, or 1 when it is too long, short or badly coded.
static int SgiReadRunLine(SgiReadJob* job, int32_t entry, int32_t y, int32_t component)
{
    int32_t width = job->Image->Width;
    uint32_t length = job->Lengths[entry];
    uint32_t bps = job->Header.BytesPerSample;
    if (length > SgiScanUnits(width) * bps) {
        LoaderNoteFailure(LOADFAIL_OVERRUN);
        return 1;
    }
    if (SgiSeek(job->Stream, job->Offsets[entry]) || FileReadExact(job->Scan, length, job->Stream))
        return SgiTruncated();
    uint8_t* row = ImagePixel(job->Image, 0, y);
    int32_t got;
    if (bps == 1) {
        got = SgiDecodeRow8(job->Scan, length, row, width, component, &job->Range);
    } else {
        uint16_t* words = (uint16_t*)job->Scan;
        for (uint32_t i = 0; i < length / 2; i++) words[i] = FileSwap16(words[i]);
        got = SgiDecodeRow16(words, length / 2, row, width, component, &job->Range);
    }
    if (got == width) return 0;
    LoaderNoteFailure(LOADFAIL_OVERRUN);
    return 1;
}

static int SgiReadRunLength(SgiReadJob* job)
{
    int32_t height = job->Image->Height;
    const char* label = job->Header.BytesPerSample == 1 ? "SGI 8-bit Scan Buffer" : "SGI 16-bit Scan Buffer";
    if (!job->Scan)
        job->Scan = (uint8_t*)LabelAlloc((int32_t)SgiScanUnits(job->Image->Width), job->Header.BytesPerSample, label);
    if (!job->Scan) return 1;
    for (int32_t c = 0; c < job->Header.ZSize; c++)
        for (int32_t y = 0; y < height; y++) {
            LoaderProgressStep(c * height + y);
            if (SgiReadRunLine(job, c * height + (height - 1 - y), y, SgiComponent(job, c))) return 1;
        }
    return 0;
}

// Channel after channel, lines from the bottom, samples left to right.
static int SgiReadVerbatim(SgiReadJob* job)
{
    int32_t width = job->Image->Width, height = job->Image->Height;
    uint32_t bps = job->Header.BytesPerSample;
    if (!job->Scan) job->Scan = (uint8_t*)LabelAlloc(width, (int32_t)bps, "SGI Scan Line");
    if (!job->Scan) return 1;
    for (int32_t c = 0; c < job->Header.ZSize; c++)
        for (int32_t r = 0; r < height; r++) {
            LoaderProgressStep(c * height + r);
            if (FileReadExact(job->Scan, (uint32_t)width * bps, job->Stream)) return SgiTruncated();
            uint8_t* row = ImagePixel(job->Image, 0, height - 1 - r);
            for (int32_t x = 0; x < width; x++) {
                int32_t v = bps == 1 ? job->Scan[x] : job->Scan[2 * x] << 8 | job->Scan[2 * x + 1];
                SgiPut(row, x, SgiComponent(job, c), SgiMapSample(v, &job->Range));
            }
        }
    return 0;
}

static ImageRecord* SgiMakeImage(const SgiHeader* h)
{
    ImageRecord* image = LoaderCreateImage(h->XSize, h->YSize, "sgi", 0);
    if (!image) return nullptr;
    if (ImageLock(image)) {
        ImageDestroy(image);
        return nullptr;
    }
    snprintf(image->FormatName, sizeof image->FormatName, "SGI");
    image->BitsPerPixel = 24;
    if (h->ZSize == 4) image->HasAlpha = 1;
    return image;
}

// The range the sample size gives: a byte as it is, a 16-bit sample's high byte.
static void SgiRangeOfSampleSize(SgiRange* range, int32_t bytesPerSample)
{
    range->Scale = bytesPerSample == 2 ? 1.0f / 256 : 1.0f;
    range->Min = 0;
    range->Low = 0;
    range->High = bytesPerSample == 2 ? 65535 : 255;
    range->Outside = 0;
}

static int SgiDecodePixels(SgiReadJob* job)
{
    if (job->Header.Storage == 1) return SgiReadRunLength(job);
    return SgiSeek(job->Stream, SGI_HEADER_SIZE) ? SgiTruncated() : SgiReadVerbatim(job);
}

static int SgiReadPixels(SgiReadJob* job)
{
    const SgiHeader* h = &job->Header;
    job->Range.Scale = (float)(255.0 / (double)((int64_t)h->PixMax - h->PixMin));
    job->Range.Min = (float)h->PixMin;
    job->Range.Low = h->PixMin;
    job->Range.High = h->PixMax;
    // The file is measured against the picture before the picture is made.
    if (LoaderRefusesSize(h->XSize, h->YSize)) return 1;
    if (h->Storage == 1 && SgiReadTables(job)) return 1;
    if (h->Storage == 0 && SGI_HEADER_SIZE + (int64_t)h->ZSize * h->XSize * h->YSize * h->BytesPerSample > job->FileBytes)
        return SgiTruncated();
    job->Image = SgiMakeImage(h);
    if (!job->Image) return 1;
    LoaderProgressBegin("Reading SGI Image", h->ZSize * h->YSize, 1);
    int failed = SgiDecodePixels(job);
    if (!failed && job->Range.Outside) {
        SgiRangeOfSampleSize(&job->Range, h->BytesPerSample);
        failed = SgiDecodePixels(job);
    }
    EndProgress();
    return failed;
}

ImageRecord* ReadSgi(const char* path)
{
    SgiReadJob job;
    memset(&job, 0, sizeof job);
    job.Stream = path ? fopen(path, "rb") : nullptr;
    if (!job.Stream) return nullptr;
    ByteOrderReset();
    FileIsBigEndian = 1;
    job.FileBytes = FileLength(job.Stream);
    int failed = FileReadExact(&job.Header, SGI_HEADER_SIZE, job.Stream);
    if (failed) {
        LoaderNoteFailure(LOADFAIL_TRUNCATED);
    } else {
        SwapSgiHeader(&job.Header);
        failed = SgiCheckHeader(&job.Header);
        if (failed) LoaderNoteFailure(LOADFAIL_NOT_THIS_TYPE);
        failed = failed || SgiReadPixels(&job);
    }
    if (job.Offsets) LabelFree(job.Offsets);
    if (job.Lengths) LabelFree(job.Lengths);
    if (job.Scan) LabelFree(job.Scan);
    fclose(job.Stream);
    if (failed) {
        if (job.Image) ImageDestroy(job.Image);
        return nullptr;
    }
    ImageUnlock(job.Image);
    return job.Image;
}
