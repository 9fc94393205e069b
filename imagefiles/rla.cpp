// Wavefront RLA reader. Rows are found through the file's row offsets, since writers store
// them in either order; each channel's runs are held to the byte length stored before them.
// A row that cannot be read ends the reading: the rows before it are the picture, and the
// loader says what was wrong.
#include "imagefiles/rla.h"

#include <cstring>

#include "core/image.h"
#include "core/labelalloc.h"
#include "core/messages.h"
#include "imagefiles/fileio.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/streams.h"
#include "services/progress.h"

static int RlaSeek(FILE* stream, int64_t offset, int whence)
{
#if defined(_WIN32)
    return _fseeki64(stream, offset, whence);
#else
    return fseeko(stream, (off_t)offset, whence);
#endif
}

void SwapRlaHeader(RlaHeader* h)
{
    int16_t* shorts[] = {
        &h->Window[0],      &h->Window[1],   &h->Window[2],      &h->Window[3],
        &h->ActiveLeft,     &h->ActiveRight, &h->ActiveBottom,   &h->ActiveTop,
        &h->Frame,          &h->StorageType, &h->ColorChannels,  &h->Mattes,
        &h->AuxChannels,    &h->Revision,    &h->Field,          &h->ChannelBits,
        &h->MatteType,      &h->MatteBits,   &h->AuxType,        &h->AuxBits,
    };
    for (int16_t* v : shorts) *v = FileSwap16Signed(*v);
    h->JobNumber = (int32_t)FileSwap32((uint32_t)h->JobNumber);
    h->Next = (int32_t)FileSwap32((uint32_t)h->Next);
}

static int RlaReadHeader(FILE* stream, RlaHeader* header)
{
    ByteOrderReset();
    FileIsBigEndian = 1;
    if (FileReadExact(header, RLA_HEADER_SIZE, stream)) return 1;
    SwapRlaHeader(header);
    return 0;
}

static int RlaHeaderUsable(const RlaHeader* h)
{
    if (h->StorageType != 0 || h->ColorChannels != 3 || h->ChannelBits != 8) return 0;
    return h->Mattes == 0 || (h->Mattes == 1 && h->MatteBits == 8);
}

enum { RLA_TYPE_FLOAT = 4 };   // the sample type beside a depth: 0 and 1 whole numbers, 4 floats

static int RlaDepthKnown(int16_t type, int16_t bits)
{
    return type == RLA_TYPE_FLOAT ? bits == 32 : (type == 0 || type == 1) && bits >= 1 && bits <= 16;
}

// An RLA of three colour channels and at most one matte whose samples are of a depth or
// kind not read here (10- and 16-bit, float), as other writers store them: the probe takes
// it so that the user is told its kind rather than that the file's type is wrong.
static int RlaKindNotRead(const RlaHeader* h)
{
    int colour = h->ColorChannels == 3 && RlaDepthKnown(h->StorageType, h->ChannelBits);
    int matte = h->Mattes == 0 || (h->Mattes == 1 && RlaDepthKnown(h->MatteType, h->MatteBits));
    return colour && matte && !RlaHeaderUsable(h) && h->ActiveRight >= h->ActiveLeft && h->ActiveTop >= h->ActiveBottom;
}

// "16-bit RLA", "32-bit float RLA", "8-bit RLA with a 16-bit matte".
static void RlaKindName(const RlaHeader* h, char* out, size_t size)
{
    int colourRead = h->StorageType == 0 && h->ChannelBits == 8;
    int16_t type = colourRead ? h->MatteType : h->StorageType, bits = colourRead ? h->MatteBits : h->ChannelBits;
    const char* kind = type == RLA_TYPE_FLOAT ? "float " : "";
    if (colourRead)
        snprintf(out, size, "8-bit RLA with a %d-bit %smatte", bits, kind);
    else
        snprintf(out, size, "%d-bit %sRLA", bits, kind);
}

int IsWavefrontRlaFile(const char* path)
{
    FILE* stream = path ? fopen(path, "rb") : nullptr;
    if (!stream) return 0;
    RlaHeader header;
    int ok = RlaReadHeader(stream, &header) == 0 && (RlaHeaderUsable(&header) || RlaKindNotRead(&header));
    fclose(stream);
    return ok ? 1 : 0;
}

int ReadRlaChannelRow(uint8_t* pixels, int64_t first, FILE* stream, uint32_t length, int32_t component,
                      int32_t width)
{
    uint8_t* p = pixels + first * 4;
    int64_t left = length;
    for (int32_t x = 0; x < width;) {
        if (left-- <= 0) return 1;
        int c = getc(stream);
        if (c == EOF) return 1;
        int count = c >= 128 ? c - 256 : c;
        if (count < 0) {
            for (int n = -count; n > 0; n--) {
                if (left-- <= 0) return 1;
                int v = getc(stream);
                if (v == EOF) return 1;
                if (x < width) p[(size_t)x++ * 4 + component] = (uint8_t)v;
            }
        } else {
            if (left-- <= 0) return 1;
            int v = getc(stream);
            if (v == EOF) return 1;
            for (int n = count + 1; n > 0 && x < width; n--) p[(size_t)x++ * 4 + component] = (uint8_t)v;
        }
    }
    return left > 0 && RlaSeek(stream, left, SEEK_CUR) ? 1 : 0;
}

struct RlaReadJob {
    const char* Path;
    FILE* Stream;
    RlaHeader Header;
    int32_t Width, Height, Channels;
    uint32_t* Offsets;   // per row from the bottom
    ImageRecord* Image;
};

// The fewest bytes that hold the row offsets and one row: per channel its length and one run
// per 128 values.
static int64_t RlaLeastBytes(const RlaReadJob* job)
{
    int64_t row = (int64_t)job->Channels * (2 + 2 * (((int64_t)job->Width + 127) / 128));
    return RLA_HEADER_SIZE + (int64_t)job->Height * 4 + row;
}

// Size, channels and the row offsets. 0, or 1 for a file that cannot hold its picture.
static int RlaReadLayout(RlaReadJob* job)
{
    const RlaHeader* h = &job->Header;
    job->Width = (int32_t)h->ActiveRight - h->ActiveLeft + 1;
    job->Height = (int32_t)h->ActiveTop - h->ActiveBottom + 1;
    job->Channels = 3 + h->Mattes;
    int64_t fileBytes = FileLength(job->Stream);
    if (RlaKindNotRead(h)) {
        char kind[64], detail[400];
        RlaKindName(h, kind, sizeof kind);
        snprintf(detail, sizeof detail, "%s: %s", kind, job->Path);
        ShowNumberedMessage2(18, 0, detail);
        return 1;
    }
    if (!RlaHeaderUsable(h) || job->Width < 1 || job->Height < 1) {
        LoaderNoteFailure(LOADFAIL_NOT_THIS_TYPE);
        return 1;
    }
    if (LoaderRefusesSize(job->Width, job->Height)) return 1;
    if (RlaLeastBytes(job) > fileBytes) {
        LoaderNoteFailure(LOADFAIL_TRUNCATED);
        return 1;
    }
    job->Offsets = (uint32_t*)LabelAlloc(job->Height, 4, "RLA Row Offsets");
    if (!job->Offsets || FileReadExact(job->Offsets, (uint32_t)job->Height * 4, job->Stream)) return 1;
    for (int32_t r = 0; r < job->Height; r++) job->Offsets[r] = FileSwap32(job->Offsets[r]);
    return 0;
}

static int RlaMakeImage(RlaReadJob* job)
{
    job->Image = LoaderCreateImage(job->Width, job->Height, "Wavefront", 0);
    if (!job->Image) {
        TraceDiscard("Wavefront loader: could not get image memory");
        return 1;
    }
    if (ImageLock(job->Image)) {
        TraceDiscard("Wavefront loader: could not lock image");
        return 1;
    }
    snprintf(job->Image->FormatName, sizeof job->Image->FormatName, "RLA");
    job->Image->BitsPerPixel = 24;
    if (job->Header.Mattes) {
        job->Image->HasAlpha = 1;
        job->Image->BitsPerPixel = 32;
    }
    return 0;
}

// Reads rows until one fails; that one's cause goes to the loader.
static void RlaReadRows(RlaReadJob* job)
{
    int failed = 0;
    LoaderProgressBegin("Loading Wavefront Picture", job->Height, 5);
    for (int32_t r = 0; r < job->Height && !failed; r++) {
        LoaderProgressStep(r);
        int64_t first = (int64_t)(job->Height - 1 - r) * job->Width;
        failed = RlaSeek(job->Stream, job->Offsets[r], SEEK_SET);
        for (int32_t c = 0; c < job->Channels && !failed; c++) {
            uint16_t length = FileReadU16(job->Stream);
            failed = feof(job->Stream) ||
                     ReadRlaChannelRow(job->Image->Pixels, first, job->Stream, length, c, job->Width);
        }
    }
    EndProgress();
    if (failed) LoaderNoteFailure(feof(job->Stream) ? LOADFAIL_TRUNCATED : LOADFAIL_OVERRUN);
}

ImageRecord* ReadWavefrontRla(const char* path)
{
    RlaReadJob job;
    memset(&job, 0, sizeof job);
    job.Path = path;
    job.Stream = path ? fopen(path, "rb") : nullptr;
    if (!job.Stream) return nullptr;
    int failed = RlaReadHeader(job.Stream, &job.Header);
    if (failed) LoaderNoteFailure(LOADFAIL_TRUNCATED);
    failed = failed || RlaReadLayout(&job) || RlaMakeImage(&job);
    if (!failed) RlaReadRows(&job);
    if (job.Offsets) LabelFree(job.Offsets);
    fclose(job.Stream);
    if (failed) {
        if (job.Image) ImageDestroy(job.Image);
        return nullptr;
    }
    ImageUnlock(job.Image);
    return job.Image;
}
