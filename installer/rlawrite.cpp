// Wavefront RLA writer: the 740-byte header of imagefiles/rla.h, the table of scan-line
// offsets, then the scan lines from the bottom row up, each channel (red, green, blue and,
// with alpha, the matte) a 16-bit length and literal packets of at most 125 bytes.
#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/labelalloc.h"
#include "core/safefile.h"
#include "imagefiles/rla.h"
#include "imagefiles/writerstart.h"
#include "installer/imagelib.h"
#include "installer/savers.h"

static const char OpenText[] = "Wavefront saver: could not open file";
static const char HeaderText[] = "Wavefront saver: could not write header";
static const char ScanText[] = "Wavefront saver: could not write a scan line";
static const char SizeText[] = "Wavefront saver: image too large for the format";

// The window fields are signed 16-bit.
enum { RLA_MAX_SIDE = 32767 };

// Where the texts sit inside the header's text blocks: offset and size.
struct RlaText {
    size_t Block;     // offsetof the block in RlaHeader
    size_t At;
    size_t Size;
    const char* Text; // null: the image's name
};
static const RlaText HeaderTexts[] = {
    {offsetof(RlaHeader, Chromaticities), 0, 16, "0.0"},                                  // gamma
    {offsetof(RlaHeader, Chromaticities), 16, 24, "0.670 0.330"},                         // red primary
    {offsetof(RlaHeader, Chromaticities), 40, 24, "0.210 0.710"},                         // green primary
    {offsetof(RlaHeader, Chromaticities), 64, 24, "0.140 0.080"},                         // blue primary
    {offsetof(RlaHeader, Chromaticities), 88, 24, "0.310 0.316"},                         // white point
    {offsetof(RlaHeader, Descriptions), 0, 128, nullptr},                                 // name
    {offsetof(RlaHeader, Descriptions), 128, 128, "ZRL Image"},                           // description
    {offsetof(RlaHeader, Descriptions), 256, 64, "Kestrovane ZRL WaveFront Saver Module"}, // program
    {offsetof(RlaHeader, Descriptions), 320, 32, "No Machine Name - Privacy Issue"},     // machine
    {offsetof(RlaHeader, Descriptions), 352, 32, "No User Name - Privacy Issue"},        // user
    {offsetof(RlaHeader, Descriptions), 384, 20, "Unknown"},                              // date
    {offsetof(RlaHeader, Descriptions), 404, 24, "1k_square"},                            // aspect
    {offsetof(RlaHeader, Descriptions), 428, 8, "1.0"},                                   // aspect ratio
    {offsetof(RlaHeader, Descriptions), 436, 32, "rgb"},                                  // channel names
    {offsetof(RlaHeader, TimeAndFilter), 0, 12, "Unknown"},                               // time
    {offsetof(RlaHeader, TimeAndFilter), 12, 32, "Unknown"},                              // filter
    {offsetof(RlaHeader, AuxText), 0, 32, "depth"},                                       // auxiliary names
};

static void RlaFillHeader(RlaHeader* h, const ImageRecord* image)
{
    memset(h, 0, sizeof *h);
    int16_t right = (int16_t)(image->Width - 1), top = (int16_t)(image->Height - 1);
    h->Window[1] = h->ActiveRight = right;
    h->Window[3] = h->ActiveTop = top;
    h->Frame = 1;
    h->ColorChannels = 3;
    h->Mattes = (int16_t)(image->HasAlpha ? 1 : 0);
    h->Revision = (int16_t)0xFFFE;
    h->ChannelBits = h->MatteBits = h->AuxBits = 8;
    for (const RlaText& t : HeaderTexts) {
        char* at = (char*)h + t.Block + t.At;
        snprintf(at, t.Size, "%s", t.Text ? t.Text : image->Name);
    }
}

// One channel's bytes as literal packets after a 16-bit length; the bytes used.
static uint32_t RlaPackChannel(const uint8_t* samples, int32_t width, uint8_t* out)
{
    uint32_t o = 2;
    for (int32_t x = 0; x < width; x += RLA_PACKET) {
        int32_t n = width - x < RLA_PACKET ? width - x : RLA_PACKET;
        out[o++] = (uint8_t)(256 - n);
        memcpy(out + o, samples + x, (size_t)n);
        o += (uint32_t)n;
    }
    out[0] = (uint8_t)((o - 2) >> 8);
    out[1] = (uint8_t)(o - 2);
    return o;
}

struct RlaSaveJob {
    ImageRecord* Image;
    int32_t Channels;
    uint8_t* Samples;     // one channel of one row
    uint8_t* Packed;      // that channel coded
    uint32_t* Offsets;    // per scan line, the bottom one first
};

static void RlaTakeChannel(const RlaSaveJob* job, int32_t c, int32_t y)
{
    const uint8_t* p = ImagePixel(job->Image, 0, y) + c;
    for (int32_t x = 0; x < job->Image->Width; x++, p += 4) job->Samples[x] = *p;
}

static int RlaWriteScanLines(SafeFile* file, RlaSaveJob* job)
{
    int32_t h = job->Image->Height;
    uint64_t at = RLA_HEADER_SIZE + (uint64_t)h * 4;
    for (int32_t line = 0; line < h; line++) {
        if (at > UINT32_MAX) return 1;
        job->Offsets[line] = (uint32_t)at;
        for (int32_t c = 0; c < job->Channels; c++) {
            RlaTakeChannel(job, c, h - 1 - line);
            uint32_t n = RlaPackChannel(job->Samples, job->Image->Width, job->Packed);
            if (SafeFileWrite(file, job->Packed, n)) return 1;
            at += n;
        }
    }
    if (fseek(file->Stream, RLA_HEADER_SIZE, SEEK_SET) != 0) return 1;
    for (int32_t line = 0; line < h; line++)
        if (SaverPutBe32(file, job->Offsets[line])) return 1;
    return 0;
}

static int RlaWriteFile(SafeFile* file, RlaSaveJob* job)
{
    RlaHeader header;
    RlaFillHeader(&header, job->Image);
    SwapRlaHeader(&header);
    if (SafeFileWrite(file, &header, RLA_HEADER_SIZE)) return SaverFail(file, HeaderText);
    int32_t w = job->Image->Width, h = job->Image->Height;
    job->Samples = (uint8_t*)LabelAlloc(w, 1, "Wavefront save scan buffer");
    job->Packed = (uint8_t*)LabelAlloc(w + w / RLA_PACKET + 3, 1, "Wavefront save packet buffer");
    job->Offsets = (uint32_t*)LabelAlloc(h, 4, "Wavefront save offset table");
    int rc = !job->Samples || !job->Packed || !job->Offsets;
    for (int32_t line = 0; line < h && !rc; line++) rc = SaverPutBe32(file, 0);
    if (!rc) rc = RlaWriteScanLines(file, job);
    void* blocks[] = {job->Samples, job->Packed, job->Offsets};
    for (void* b : blocks)
        if (b) LabelFree(b);
    return rc ? SaverFail(file, ScanText) : SaverCommit(file, ScanText);
}

int WriteWavefrontRla(const char* fileName, ImageRecord* image)
{
    if (WriterStart16(image, fileName, 1)) return 1;
    if (image->Width > RLA_MAX_SIDE || image->Height > RLA_MAX_SIDE) {
        ImageUnlock(image);
        HostReportError(SizeText);
        return 1;
    }
    RlaSaveJob job = {};
    job.Image = image;
    job.Channels = image->HasAlpha ? 4 : 3;
    SafeFile file;
    int rc = SaverOpen(&file, fileName, OpenText) ? 1 : RlaWriteFile(&file, &job);
    ImageUnlock(image);
    return rc;
}
