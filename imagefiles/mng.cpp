// MNG writer on libmng: the program's memory and a temporary output file behind libmng's
// callbacks, each frame reduced to 256 colours and deflated by the program, the chunk stream
// written in one go with the last frame, and only then put in place of the old file.
#include "imagefiles/mng.h"

#include <cstdio>
#include <cstring>

#include <zlib.h>
#if !defined(_WIN32)
#define MNG_USE_SO   // the shared library is built with writing and chunk access
#endif
#include <libmng.h>

#include "core/image.h"
#include "core/safefile.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "display/displaysettings.h"
#include "display/dither.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/rendercolors.h"
#include "imagefiles/filesettings.h"
#include "services/shellmsg.h"

MngWriterState MngWriter;

static uint8_t MngLocalPlanes[3][256];   // the palette when the output palette is not there

// ---- libmng callbacks ----

// libmng keeps a jmp_buf in its blocks, which 64-bit Windows saves with 16-byte aligned stores:
// each block starts on 16 bytes, the labelled block it sits in just before it.
enum { MNG_BLOCK_ALIGN = 16, MNG_BLOCK_EXTRA = MNG_BLOCK_ALIGN + (int)sizeof(void*) };

static mng_ptr MNG_DECL MngMemAlloc(mng_size_t size)
{
    if (size > 0x7FFFFFF0u - MNG_BLOCK_EXTRA) return MNG_NULL;
    uint8_t* raw = (uint8_t*)LabelAlloc(1, (int32_t)size + MNG_BLOCK_EXTRA, "mngmem");
    if (!raw) return MNG_NULL;
    uintptr_t at = ((uintptr_t)raw + sizeof(void*) + MNG_BLOCK_ALIGN - 1) & ~(uintptr_t)(MNG_BLOCK_ALIGN - 1);
    ((void**)at)[-1] = raw;
    return (mng_ptr)at;
}

static void MNG_DECL MngMemFree(mng_ptr block, mng_size_t)
{
    if (block) LabelFree(((void**)block)[-1]);
}

static mng_bool MNG_DECL MngStreamNoOp(mng_handle)
{
    return MNG_TRUE;
}

static mng_bool MNG_DECL MngWriteData(mng_handle handle, mng_ptr data, mng_uint32 length, mng_uint32p written)
{
    MngUserData* user = (MngUserData*)mng_get_userdata(handle);
    size_t n = user && user->File ? fwrite(data, 1, length, user->File) : 0;
    *written = (mng_uint32)n;
    if (n != length) SafeFileNoteWriteError();
    return n == length ? MNG_TRUE : MNG_FALSE;
}

// ---- Opening ----

static int MngFail(int code, const char* text)
{
    ShowMessage(text, nullptr);
    return code;
}

// The render palette's used entries: its count, 0 or above 256 taken as 256.
static int32_t MngRenderPaletteCount(void)
{
    if (!RenderPalette) return 256;
    uint32_t count = RenderPalette->Count;
    return count == 0 || count > 256 ? 256 : (int32_t)count;
}

static void MngGlobalTriplets(void)
{
    uint8_t planes[3][256];
    if (RenderPalette) {
        memcpy(planes[0], RenderPalette->Red, 256);
        memcpy(planes[1], RenderPalette->Green, 256);
        memcpy(planes[2], RenderPalette->Blue, 256);
    } else {
        FillDefaultPalettePlanes(planes[0], planes[1], planes[2]);
    }
    MngWriter.GlobalCount = MngRenderPaletteCount();
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) MngWriter.Triplets[i][c] = planes[c][i];
}

static int MngPutPalette(int32_t count, const uint8_t triplets[][3])
{
    mng_palette8 palette;
    memset(palette, 0, sizeof palette);
    for (int32_t i = 0; i < count; i++) {
        palette[i].iRed = triplets[i][0];
        palette[i].iGreen = triplets[i][1];
        palette[i].iBlue = triplets[i][2];
    }
    return mng_putchunk_plte(MngWriter.Handle, (mng_uint32)count, palette) == MNG_NOERROR ? 0 : 1;
}

// MHDR, TERM, FRAM (and the global PLTE). 0, or the failure code after its message.
static int MngPutHeader(int32_t frameCount, int32_t globalPalette)
{
    mng_handle h = MngWriter.Handle;
    int32_t d = MngWriter.Delay;
    if (mng_putchunk_mhdr(h, (mng_uint32)MngWriter.Width, (mng_uint32)MngWriter.Height, MNG_TICKS_PER_SECOND,
                          (mng_uint32)frameCount + 1, (mng_uint32)frameCount, 0x7FFFFFFF, MNG_SIMPLICITY) != MNG_NOERROR)
        return MngFail(MNG_FAIL_HEADER, "MNG mng_putchunk_mhdr() failed");
    mng_retcode rc = MngWriter.Loop ? mng_putchunk_term(h, 3, 0, (mng_uint32)d, 0x7FFFFFFF)
                                    : mng_putchunk_term(h, 0, 0, 0, 0);
    if (rc != MNG_NOERROR) return MngFail(MNG_FAIL_HEADER, "MNG mng_putchunk_term() failed");
    if (mng_putchunk_fram(h, MNG_FALSE, 1, 0, MNG_NULL, 2, 0, 0, 0, (mng_uint32)d, 0, 0, 0, 0, 0, 0, 0, MNG_NULL) !=
        MNG_NOERROR)
        return MngFail(MNG_FAIL_HEADER, "MNG mng_putchunk_fram() failed");
    if (!globalPalette) return 0;
    MngGlobalTriplets();
    if (MngPutPalette(MngWriter.GlobalCount, MngWriter.Triplets))
        return MngFail(MNG_FAIL_PLTE, "MNG mng_putchunk_plte() failed");
    MngWriter.GlobalPalette = 1;
    return 0;
}

// libmng set up over the open user data. 0, or the failure code after its message.
static int MngStartLibrary(void)
{
    MngWriter.Handle = mng_initialize(MngWriter.UserData, MngMemAlloc, MngMemFree, MNG_NULL);
    if (!MngWriter.Handle) return MngFail(MNG_FAIL_INITIALIZE, "MNG Cannot initialize libmng.");
    if (mng_setcb_openstream(MngWriter.Handle, MngStreamNoOp) != MNG_NOERROR)
        return MngFail(MNG_FAIL_OPENSTREAM, "MNG openstream callback setup failed");
    if (mng_setcb_closestream(MngWriter.Handle, MngStreamNoOp) != MNG_NOERROR)
        return MngFail(MNG_FAIL_CLOSESTREAM, "MNG closestream callback setup failed");
    if (mng_setcb_writedata(MngWriter.Handle, MngWriteData) != MNG_NOERROR)
        return MngFail(MNG_FAIL_WRITEDATA, "MNG writedata callback setup failed");
    if (mng_create(MngWriter.Handle) != MNG_NOERROR) return MngFail(MNG_FAIL_CREATE, "MNG mng_create() failed");
    return 0;
}

// Releases whatever a writer holds; the old file stays unless the stream was put in place.
static void MngRelease(void)
{
    if (MngWriter.Handle) mng_cleanup(&MngWriter.Handle);
    MngWriter.Handle = nullptr;
    if (MngWriter.UserData) {
        if (!MngWriter.Written) SafeFileAbort(&MngWriter.UserData->Safe);
        MemFree(MngWriter.UserData);
    }
    MngWriter.UserData = nullptr;
    MngWriter.Open = 0;
}

int MngOpen(int32_t frameCount, int32_t width, int32_t height, const char* fileName, int32_t delay, int32_t loop,
            int32_t globalPalette)
{
    MngClose();
    memset(&MngWriter, 0, sizeof MngWriter);
    MngWriter.Delay = delay;
    MngWriter.Loop = loop == 1;
    MngWriter.Width = width;
    MngWriter.Height = height;
    MngWriter.UserData = (MngUserData*)MemAlloc(sizeof(MngUserData), "mngud");
    if (!MngWriter.UserData) return MngFail(MNG_FAIL_USERDATA, "MNG Cannot allocate a data buffer.\n");
    MngWriter.LastFrame = frameCount - 1;
    int rc = 0;
    if (SafeFileOpen(&MngWriter.UserData->Safe, fileName)) {
        char text[QV_MAX_PATH + 40];
        snprintf(text, sizeof text, "MNG Cannot open output file %s.\n", fileName);
        rc = MngFail(MNG_FAIL_OPEN_FILE, text);
    }
    MngWriter.UserData->File = MngWriter.UserData->Safe.Stream;
    if (rc == 0) rc = MngStartLibrary();
    if (rc == 0) rc = MngPutHeader(frameCount, globalPalette);
    if (rc) {
        MngRelease();
        return rc;
    }
    MngWriter.Open = 1;
    return 0;
}

void MngSetFrameSize(int32_t width, int32_t height)
{
    MngWriter.Width = width;
    MngWriter.Height = height;
}

// ---- Frames ----

struct MngFrameJob {
    ImageRecord* Image;
    uint8_t** Rows;          // "mng_rptrs": each row of the index buffer
    uint8_t* Indices;
    uint8_t* Filtered;       // "imdtmngbuf"
    uint8_t* Packed;         // "zcmpr_mng"
    uint8_t Triplets[256][3];
    int32_t Count;           // colours of the frame's PLTE
};

// Reduces the frame, to the global palette when it uses that one. 0 or 14.
static int MngRender(MngFrameJob* job, int global)
{
    uint8_t* planes[3];
    for (int c = 0; c < 3; c++) planes[c] = MngLocalPlanes[c];
    if (!global && OutputPalette.Red && OutputPalette.Green && OutputPalette.Blue) {
        planes[0] = OutputPalette.Red;
        planes[1] = OutputPalette.Green;
        planes[2] = OutputPalette.Blue;
    }
    if (global)
        for (int i = 0; i < 256; i++)
            for (int c = 0; c < 3; c++) planes[c][i] = i < MngWriter.GlobalCount ? MngWriter.Triplets[i][c] : 0;
    int32_t choice = global ? RENDER_PAL_CALLER : ChooseColors;
    job->Indices =
        RenderImageOwnColors(job->Image, planes[0], planes[1], planes[2], 1, choice, Ordered, 1, DitherAmount);
    if (!job->Indices) return MngFail(MNG_FAIL_RENDER, "MNG unable to build rendered image");
    // The PLTE holds at least every index the frame uses.
    int32_t highest = 0, w = job->Image->Width, h = job->Image->Height;
    for (int64_t i = 0; i < (int64_t)w * h; i++)
        if (job->Indices[i] > highest) highest = job->Indices[i];
    job->Count = global ? MngWriter.GlobalCount : MaxInt(MngRenderPaletteCount(), highest + 1);
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) job->Triplets[i][c] = planes[c][i];
    for (int32_t y = 0; y < h; y++) job->Rows[y] = job->Indices + (size_t)y * w;
    return 0;
}

// The rows, each a filter byte 0 and the indices, deflated into one IDAT. 0 or 15.
static int MngPutImageData(MngFrameJob* job)
{
    int32_t w = job->Image->Width, h = job->Image->Height;
    uint64_t raw = ((uint64_t)w + 1) * (uint64_t)h;
    uint64_t bound = raw <= 0x7FFFFFF0u ? compressBound((uLong)raw) : raw;
    if (bound > 0x7FFFFFF0u) return MngFail(MNG_FAIL_FRAME, "MNG unable to allocate intermediate mng buffer");
    job->Filtered = (uint8_t*)LabelAlloc(1, (int32_t)raw, "imdtmngbuf");
    job->Packed = (uint8_t*)LabelAlloc(1, (int32_t)bound, "zcmpr_mng");
    if (!job->Filtered || !job->Packed) return MngFail(MNG_FAIL_FRAME, "MNG unable to allocate intermediate mng buffer");
    for (int32_t y = 0; y < h; y++) {
        uint8_t* out = job->Filtered + (size_t)y * (w + 1);
        out[0] = 0;
        memcpy(out + 1, job->Rows[y], (size_t)w);
    }
    uLongf packed = (uLongf)bound;
    if (compress2(job->Packed, &packed, job->Filtered, (uLong)raw, Z_DEFAULT_COMPRESSION) != Z_OK ||
        mng_putchunk_idat(MngWriter.Handle, (mng_uint32)packed, job->Packed) != MNG_NOERROR)
        return MngFail(MNG_FAIL_FRAME, "MNG unable to build rendered image");
    return 0;
}

// IHDR, PLTE and IDAT of a locked image. 0, or the failure code after its message.
static int MngPutFrame(MngFrameJob* job, int global)
{
    ImageRecord* image = job->Image;
    if (image->Width != MngWriter.Width || image->Height != MngWriter.Height) {
        ShowNumberedMessage(51, 0);
        return MNG_FAIL_FRAME;
    }
    int rc = MngRender(job, global);
    if (rc) return rc;
    if (mng_putchunk_ihdr(MngWriter.Handle, (mng_uint32)image->Width, (mng_uint32)image->Height, 8, 3, 0, 0, 0) !=
        MNG_NOERROR)
        return MngFail(MNG_FAIL_IHDR, "MNG mng_putchunk_ihdr() failed");
    if (MngPutPalette(global ? 0 : job->Count, job->Triplets))
        return MngFail(MNG_FAIL_PLTE, "MNG mng_putchunk_plte() failed");
    return MngPutImageData(job);
}

// MEND, the whole stream into the temporary file, and the file in place. 0, 12 or 13.
static int MngFinishStream(int32_t frameIndex)
{
    char text[80];
    if (mng_putchunk_mend(MngWriter.Handle) != MNG_NOERROR) {
        snprintf(text, sizeof text, "MNG mng_putchunk_mend() failed in frame #%d", (int)frameIndex);
        return MngFail(MNG_FAIL_MEND, text);
    }
    MngUserData* user = MngWriter.UserData;
    int rc = mng_write(MngWriter.Handle) != MNG_NOERROR;
    user->File = nullptr;
    if (rc == 0) rc = SafeFileCommit(&user->Safe);
    if (rc) {
        // Said once the unfinished file is gone, with the file's name and why.
        char detail[SAFEFILE_PATH_SIZE + 100];
        SafeFileAbort(&user->Safe);
        ShowMessage("MNG mng_write() failed in final frame",
                    WriteFailureDetail(detail, sizeof detail, user->Safe.Target, SafeFileCause(&user->Safe)));
        return MNG_FAIL_WRITE;
    }
    MngWriter.Written = 1;
    return 0;
}

int MngWriteFrame(ImageRecord* image, int32_t frameIndex, int32_t useGlobalPalette)
{
    if (!MngWriter.Open) return MngFail(MNG_FAIL_NOT_OPEN, "MNG: Frame save without prior mng_open");
    if (!image || MngWriter.Height < 1 || MngWriter.Width < 1 || MngWriter.Written) {
        MngWriter.Failed = 1;
        return MngFail(MNG_FAIL_FRAME, "MNG unable to build rendered image");
    }
    MngFrameJob job;
    memset(&job, 0, sizeof job);
    job.Image = image;
    job.Rows = (uint8_t**)MemAlloc((uint32_t)MngWriter.Height * sizeof(uint8_t*), "mng_rptrs");
    if (!job.Rows) {
        MngWriter.Failed = 1;
        return MngFail(MNG_FAIL_ROWS, "MNG: Could not get RPTRS");
    }
    int rc = ImageLock(image) ? MngFail(MNG_FAIL_FRAME, "MNG unable to lock image") : 0;
    if (rc == 0) {
        rc = MngPutFrame(&job, useGlobalPalette && MngWriter.GlobalPalette);
        ImageUnlock(image);
    }
    if (job.Filtered) LabelFree(job.Filtered);
    if (job.Packed) LabelFree(job.Packed);
    if (job.Indices) MemFree(job.Indices);
    MemFree(job.Rows);
    if (rc == 0 && mng_putchunk_iend(MngWriter.Handle) != MNG_NOERROR) {
        char text[80];
        snprintf(text, sizeof text, "MNG mng_putchunk_iend() failed in frame #%d", (int)frameIndex);
        rc = MngFail(MNG_FAIL_IEND, text);
    }
    // A stream short of a frame, or with half of one, would not match its MHDR.
    if (rc) MngWriter.Failed = 1;
    if (rc || frameIndex != MngWriter.LastFrame) return rc;
    if (MngWriter.Failed) return MngFail(MNG_FAIL_WRITE, "MNG an earlier frame failed: file not written");
    return MngFinishStream(frameIndex);
}

void MngClose(void)
{
    if (MngWriter.Open) MngRelease();
}

void MngStateReset(void)
{
    MngClose();
    memset(&MngWriter, 0, sizeof MngWriter);
}
