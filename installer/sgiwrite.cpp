// SGI writer: the 512-byte header of imagefiles/sgi.h, then each channel's rows from the
// bottom, verbatim or run-length coded with start and length tables after the header.
// 8 bits save one grey channel; 32 bits add alpha when the image carries it.
#include <cstring>

#include "core/image.h"
#include "core/labelalloc.h"
#include "core/safefile.h"
#include "imagefiles/sgi.h"
#include "imagefiles/writerstart.h"
#include "installer/imagelib.h"
#include "installer/savers.h"

// Saves an image as planes, one whole channel after another. WriteSgi picks the channel count and
// owns the job that carries the buffers through the other functions. With run-length coding
// SgiWriteBody first writes zeros where the two tables belong, then the coded rows, whose offsets
// and lengths collect in the job, and finally seeks back to fill the tables in. Result 2 marks a
// stop by the user and travels up to SgiWriteFile, which drops the file without a message, while
// result 1 brings the error text.
static const char OpenText[] = "SGI saver: could not open file";
static const char WriteText[] = "SGI saver: could not write file";
static const char MemoryText[] = "SGI saver: not enough memory for the save buffers";

enum { SGI_MIN_RUN = 3, SGI_LITERAL_FLAG = 0x80 };
// The marks of SgiRleEncodeRow.
enum { MARK_LITERAL = 0, MARK_RUN_START, MARK_RUN_MORE };

// Splits the row into runs and literals before any packet is built. A run needs three equal bytes
// and ends at 127, the largest count below the literal flag. 130 equal bytes become a run of 127
// and a run of 3, each with its own start mark, so neighbouring runs stay apart.
static void MarkRuns(uint8_t* marks, const uint8_t* in, int32_t count)
{
    for (int32_t i = 0; i < count;) {
        if (i + SGI_MIN_RUN <= count && in[i] == in[i + 1] && in[i] == in[i + 2]) {
            int32_t n = SGI_MIN_RUN;
            while (i + n < count && in[i + n] == in[i] && n < SGI_MAX_PACKET) n++;
            marks[i] = MARK_RUN_START;
            memset(marks + i + 1, MARK_RUN_MORE, (size_t)n - 1);
            i += n;
        } else {
            marks[i++] = MARK_LITERAL;
        }
    }
}

// A packet is a count byte and its data: a plain count repeats the one byte after it, a count with
// 0x80 added precedes that many literal bytes. The row 5 5 5 7 8 becomes 3 5 130 7 8 0.
int32_t SgiRleEncodeRow(uint8_t* marks, const uint8_t* in, uint8_t* out, int32_t count)
{
    int32_t o = 0;
    // Such short rows become one literal packet even when their bytes are equal, and marks stays
    // untouched. An empty row is the terminator alone.
    if (count < 4) {
        if (count > 0) {
            out[o++] = (uint8_t)(SGI_LITERAL_FLAG + count);
            memcpy(out + o, in, (size_t)count);
            o += count;
        }
        out[o++] = 0;
        return o;
    }
    MarkRuns(marks, in, count);
    for (int32_t i = 0; i < count;) {
        int32_t n = 1;
        if (marks[i] == MARK_RUN_START) {
            while (i + n < count && marks[i + n] == MARK_RUN_MORE) n++;
            out[o++] = (uint8_t)n;
            out[o++] = in[i];
        } else {
            while (i + n < count && marks[i + n] == MARK_LITERAL && n < SGI_MAX_PACKET) n++;
            out[o++] = (uint8_t)(SGI_LITERAL_FLAG + n);
            memcpy(out + o, in + i, (size_t)n);
            o += n;
        }
        i += n;
    }
    out[o++] = 0;
    return o;
}

// Starts and Lengths are indexed by channel * height + row, with row 0 the bottom row of the
// image.
struct SgiSaveJob {
    ImageRecord* Image;
    int32_t Channels;      // z size
    int32_t Rle;
    uint8_t* Scan;         // one channel of one row
    uint8_t* Marks;
    uint8_t* Packed;       // the row coded
    uint32_t* Starts;      // channel x height entries
    uint32_t* Lengths;
};

static void SgiFreeBuffers(SgiSaveJob* job)
{
    // The job must start zeroed: after a failed open or a partial allocation the pointers not yet
    // set are null and skipped.
    void* blocks[] = {job->Scan, job->Marks, job->Packed, job->Starts, job->Lengths};
    for (void* b : blocks)
        if (b) LabelFree(b);
}

static int SgiAllocBuffers(SgiSaveJob* job)
{
    int32_t w = job->Image->Width, entries = job->Channels * job->Image->Height;
    job->Scan = (uint8_t*)LabelAlloc(w, 1, "SGI save pixel scan buffer");
    job->Marks = (uint8_t*)LabelAlloc(w, 1, "SGI save pixel match buffer");
    // Three bytes per pixel cover the largest coded row, count + count / 127 + 2; a row of one
    // pixel needs exactly 3.
    job->Packed = (uint8_t*)LabelAlloc(w, 3, "SGI save scan RLE buffer");
    job->Starts = (uint32_t*)LabelAlloc(entries, 4, "SGI save offset table");
    job->Lengths = (uint32_t*)LabelAlloc(entries, 4, "SGI save length table");
    return job->Scan && job->Marks && job->Packed && job->Starts && job->Lengths ? 0 : 1;
}

// Channel c of image row y: red, green, blue, alpha, or for one channel the grey.
static void SgiTakeChannel(const SgiSaveJob* job, int32_t c, int32_t y, uint8_t* out)
{
    // Channel c is byte c of each four-byte pixel. The grey is the truncated mean: 10, 20 and 33
    // give 21.
    const uint8_t* p = ImagePixel(job->Image, 0, y);
    for (int32_t x = 0; x < job->Image->Width; x++, p += 4)
        out[x] = job->Channels == 1 ? (uint8_t)((p[0] + p[1] + p[2]) / 3) : p[c];
}

static int SgiWriteHeader(SafeFile* file, const SgiSaveJob* job, const char* fileName)
{
    SgiHeader h;
    memset(&h, 0, sizeof h);
    h.Magic = SGI_MAGIC;
    h.Storage = (uint8_t)(job->Rle ? 1 : 0);
    h.BytesPerSample = 1;
    h.Dimension = (uint16_t)(job->Channels == 1 ? 2 : 3);
    h.XSize = (uint16_t)job->Image->Width;
    h.YSize = (uint16_t)job->Image->Height;
    h.ZSize = (uint16_t)job->Channels;
    h.PixMax = 255;
    // The name is stored whole or left out, never cut; the memset leaves the rest of the field
    // zero.
    if (strlen(fileName) < sizeof h.ImageName - 1) memcpy(h.ImageName, fileName, strlen(fileName));
    SwapSgiHeader(&h);
    return SafeFileWrite(file, &h, SGI_HEADER_SIZE);
}

static int SgiWriteTable(SafeFile* file, const uint32_t* table, int32_t entries)
{
    int rc = 0;
    for (int32_t i = 0; i < entries && rc == 0; i++) rc = SaverPutBe32(file, table[i]);
    return rc;
}

// 0 written, 1 failed, 2 stopped.
static int SgiWriteChannels(SafeFile* file, SgiSaveJob* job)
{
    int32_t h = job->Image->Height, w = job->Image->Width;
    // Coded rows begin after the header and two tables of four-byte entries: 3 channels of 100
    // rows start at 512 + 2400 = 2912.
    uint64_t at = SGI_HEADER_SIZE + (uint64_t)job->Channels * h * 8;
    for (int32_t c = 0; c < job->Channels; c++)
        for (int32_t row = 0; row < h; row++) {
            if (HostProgressValueAbortable(c * h + row)) return 2;
            SgiTakeChannel(job, c, h - 1 - row, job->Scan);
            if (!job->Rle) {
                if (SafeFileWrite(file, job->Scan, (uint32_t)w)) return 1;
                continue;
            }
            int32_t n = SgiRleEncodeRow(job->Marks, job->Scan, job->Packed, w);
            // The tables hold 32-bit offsets, so a row that would end beyond that range fails the
            // save instead of wrapping.
            if (at + (uint64_t)n > UINT32_MAX) return 1;
            job->Starts[c * h + row] = (uint32_t)at;
            // The stored length counts the row's 0 terminator too.
            job->Lengths[c * h + row] = (uint32_t)n;
            at += (uint64_t)n;
            if (SafeFileWrite(file, job->Packed, (uint32_t)n)) return 1;
        }
    return 0;
}

static int SgiWriteBody(SafeFile* file, SgiSaveJob* job)
{
    int32_t entries = job->Channels * job->Image->Height;
    if (job->Rle) {
        // The tables' room, filled in once every row's place is known.
        for (int32_t i = 0; i < 2 * entries; i++)
            if (SaverPutBe32(file, 0)) return 1;
    }
    HostProgressOpenStoppable("Saving SGI Image", entries, 0);
    int rc = SgiWriteChannels(file, job);
    // Closed before the result is looked at, so a failed or stopped save also takes its progress
    // window down.
    HostProgressClose();
    if (rc || !job->Rle) return rc;
    // The order here must match the reserved room: all starts first, then all lengths.
    if (fseek(file->Stream, SGI_HEADER_SIZE, SEEK_SET) != 0) return 1;
    if (SgiWriteTable(file, job->Starts, entries)) return 1;
    return SgiWriteTable(file, job->Lengths, entries);
}

static int SgiWriteFile(SafeFile* file, SgiSaveJob* job, const char* fileName)
{
    if (SgiAllocBuffers(job)) return SaverFail(file, MemoryText);
    int rc = SgiWriteHeader(file, job, fileName) ? 1 : SgiWriteBody(file, job);
    if (rc) return SaverFail(file, rc == 1 ? WriteText : nullptr);
    return SaverCommit(file, WriteText);
}

int WriteSgi(ImageRecord* image, const char* fileName, int32_t bits, int32_t rle)
{
    if (!fileName || !fileName[0]) {
        HostReportError(OpenText);
        return 1;
    }
    if (WriterStart16(image, fileName, 1)) return 1;
    // Without alpha in the image a fourth plane would carry no meaning, so three are written.
    if (bits == 32 && !image->HasAlpha) bits = 24;
    SgiSaveJob job = {};
    job.Image = image;
    job.Channels = bits == 32 ? 4 : bits == 8 ? 1 : 3;
    job.Rle = rle ? 1 : 0;
    SafeFile file;
    int rc = SaverOpen(&file, fileName, OpenText) ? 1 : SgiWriteFile(&file, &job, fileName);
    // Runs after success and failure alike, as does the unlock below; only the early returns above
    // skip both.
    SgiFreeBuffers(&job);
    ImageUnlock(image);
    return rc;
}
