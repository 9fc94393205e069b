// AVI through Video for Windows: one chosen frame of a file read as a still image (a
// compressed one decoded in the AVI worker's process), the film strip written as one AVI, and a generated sequence
// written frame by frame. Writers fill a temporary file beside the target and put it in
// place only when every frame went in; one file is written at a time, and a failure other
// than a cancel is reported.
#include "imagefiles/win/avi.h"

#include <cstdio>
#include <cstring>

#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/safefile.h"
#include "core/text.h"
#include "imagefiles/aviriff.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/win/aviclient.h"
#include "imagefiles/selectframe.h"
#include "services/filmstate.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"
#include "services/win/appwin.h"

PAVIFILE AviFile;
PAVISTREAM AviStream;
PAVISTREAM AviCompressedStream;
uint32_t SequenceFailed;
uint32_t StreamFailed;
uint32_t FirstFramePending;

// The target of the file being written and the temporary file AVIFile writes; the temporary
// name keeps the target's ".avi" last so that the default handler takes it.
static char AviTarget[QV_MAX_PATH];
static char AviTemp[QV_MAX_PATH + 16];

static const char AviBoxTitle[] = "Message Box";

void AviWriterReset(void)
{
    AviFile = nullptr;
    AviStream = AviCompressedStream = nullptr;
    SequenceFailed = StreamFailed = FirstFramePending = 0;
    AviTarget[0] = AviTemp[0] = 0;
}

static void AviBox(const char* text)
{
    Host.MessageBox(text, AviBoxTitle, HOSTICON_ERROR);
}

// ---- The AVIFile steps ----

int AviLibraryInit(void)
{
    if (HIWORD(VideoForWindowsVersion()) >= 0x010A) {
        AVIFileInit();
        return 1;
    }
    Host.Beep();
    Host.MessageBox("Sorry, Cant't init AVI File !", "Error", HOSTICON_ERROR);
    return 0;
}

int AviFileCreate(PAVIFILE* file, const char* path)
{
    return AVIFileOpenA(file, path, OF_WRITE | OF_CREATE, nullptr) == 0 ? 1 : 0;
}

int AviCreateVideoStream(PAVIFILE file, PAVISTREAM* stream, AviTiming timing, uint32_t bufferSize, int32_t width,
                         int32_t height)
{
    AVISTREAMINFOA info;
    memset(&info, 0, sizeof info);
    info.fccType = streamtypeVIDEO;
    info.dwScale = timing.Scale;
    info.dwRate = timing.Rate;
    info.dwSuggestedBufferSize = bufferSize;
    SetRect(&info.rcFrame, 0, 0, width, height);
    return AVIFileCreateStreamA(file, stream, &info) == 0 ? 1 : 0;
}

// The format of a frame: its header and colour table.
static LONG AviFormatBytes(const DibHeader* frame)
{
    return (LONG)(AviFrameBits(frame) - (const uint8_t*)frame);
}

// The compressor chosen in its dialog, owned by the frame itself so that the dialog stays
// above the frame, which waits disabled behind it (the stream options dialog would own it
// through a window of its own that is never shown). 1 chosen, 0 cancelled.
static int AviAskCompressor(const DibHeader* frame, AVICOMPRESSOPTIONS* options)
{
    COMPVARS choice;
    memset(&choice, 0, sizeof choice);
    choice.cbSize = sizeof choice;
    choice.dwFlags = ICMF_COMPVARS_VALID;
    choice.fccHandler = comptypeDIB;
    choice.lQ = ICQUALITY_DEFAULT;
    if (!ICCompressorChoose(FrameWindow, 0, (void*)frame, nullptr, &choice, nullptr)) return 0;
    options->fccType = streamtypeVIDEO;
    options->fccHandler = choice.fccHandler;
    options->dwQuality = (DWORD)choice.lQ;
    if (choice.lKey) {
        options->dwKeyFrameEvery = (DWORD)choice.lKey;
        options->dwFlags |= AVICOMPRESSF_KEYFRAMES;
    }
    if (choice.lDataRate) {
        options->dwBytesPerSecond = (DWORD)choice.lDataRate * 1024;   // the dialog gives kilobytes
        options->dwFlags |= AVICOMPRESSF_DATARATE;
    }
    options->dwFlags |= AVICOMPRESSF_VALID;
    ICCompressorFree(&choice);
    return 1;
}

int AviChooseCompression(PAVISTREAM stream, PAVISTREAM* compressed, const DibHeader* frame)
{
    AVICOMPRESSOPTIONS options;
    memset(&options, 0, sizeof options);
    // Cancel ends the save: a user who leaves the dialog does not want the file written.
    if (!AviAskCompressor(frame, &options)) return -1;
    return AVIMakeCompressedStream(compressed, stream, &options, nullptr) == 0 &&
           AVIStreamSetFormat(*compressed, 0, (void*)frame, AviFormatBytes(frame)) == 0;
}

int AviWriteVideoFrame(PAVISTREAM compressed, int32_t position, const DibHeader* frame)
{
    void* bits = (void*)AviFrameBits(frame);
    return AVIStreamWrite(compressed, position, 1, bits, (LONG)frame->SizeImage, AVIIF_KEYFRAME, nullptr, nullptr) == 0;
}

int AviReleaseStreams(PAVISTREAM* first, PAVISTREAM* second, PAVISTREAM* third)
{
    PAVISTREAM* streams[3] = {first, second, third};
    for (PAVISTREAM* stream : streams)
        if (stream && *stream) {
            AVIStreamRelease(*stream);
            *stream = nullptr;
        }
    return 1;
}

int AviReleaseFile(PAVIFILE* file)
{
    if (*file) AVIFileRelease(*file);
    *file = nullptr;
    return 1;
}

int AviLibraryExit(void)
{
    AVIFileExit();
    return 1;
}

// ---- Writing ----

// out: size bytes. A temporary name beside path that no file holds: the name with the end
// before its extension marked (SafeFileTempName), so as long as the target's and fitting
// wherever it fits. 0 made, 1 none.
static int AviTempName(char* out, size_t size, const char* path)
{
    size_t length = strlen(path);
    const char* name = path + FileNameOffset(path);
    const char* point = strrchr(name, '.');
    size_t stemLength = point && point > name ? (size_t)(point - path) : length;
    char stem[QV_MAX_PATH];
    if (stemLength >= sizeof stem) return 1;
    memcpy(stem, path, stemLength);
    stem[stemLength] = 0;
    for (uint32_t k = 0; k < 64; k++) {
        if (length >= size || SafeFileTempName(out, size, stem, k)) return 1;
        memcpy(out + stemLength, path + stemLength, length - stemLength + 1);
        if (EqualNoCase(out, path) != 0 && GetFileAttributesA(out) == INVALID_FILE_ATTRIBUTES) return 0;
    }
    return 1;
}

// Starts the library and creates the temporary file of the target. 0, or 1 after the box
// with the text (the library is then ended again), or after message 86 while another file
// is being written (its file and streams stay as they are).
static int AviOpenTarget(const char* path, const char* failureText)
{
    if (AviFile) {
        ShowNumberedMessage(86, 0);
        return 1;
    }
    if (!AviLibraryInit()) {
        AviBox("Could not initialize Windows AVI system (must be VFW 1.1 or later)");
        return 1;
    }
    if (strlen(path) < QV_MAX_PATH && AviTempName(AviTemp, sizeof AviTemp, path) == 0) {
        snprintf(AviTarget, sizeof AviTarget, "%s", path);
        if (AviFileCreate(&AviFile, AviTemp)) return 0;
    }
    AviBox(failureText);
    AviLibraryExit();
    return 1;
}

// Releases everything of the file and ends the library; the temporary file replaces the
// target when keep is set and it can, else it is removed. 0 kept, 1 not.
static int AviCloseTarget(int keep)
{
    AviReleaseStreams(&AviCompressedStream, &AviStream, nullptr);
    AviReleaseFile(&AviFile);
    AviLibraryExit();
    if (keep && SafeFileReplace(AviTemp, AviTarget) == 0) return 0;
    DeleteFileA(AviTemp);
    return 1;
}

enum AviFrameResult {
    AVI_FRAME_WRITTEN = 0, AVI_FRAME_NOT_MADE, AVI_FRAME_STREAM_FAILED, AVI_FRAME_WRITE_FAILED, AVI_FRAME_CANCELLED
};

// The file's first frame makes the stream and asks for its compression. 1 ok, 0 failed,
// -1 cancelled.
static int AviOpenStream(const DibHeader* frame)
{
    if (!AviCreateVideoStream(AviFile, &AviStream, AviStreamTiming(), frame->SizeImage, frame->Width, frame->Height))
        return 0;
    return AviChooseCompression(AviStream, &AviCompressedStream, frame);
}

// A failure that nothing has reported yet: a cancel and a frame whose write was refused (its
// own box) say nothing more.
static void AviReportFailure(int result, const char* path)
{
    if (result != AVI_FRAME_CANCELLED && result != AVI_FRAME_WRITE_FAILED) ShowNumberedMessage2(73, 0, path);
}

// Prepares the image as a frame and writes it at the position. An AviFrameResult.
static int AviPutFrame(ImageRecord* image, int32_t bits, int32_t position, int32_t laterFrame)
{
    void* handle;
    DibHeader* frame = AviFrameBitmap(image, AviFrameDepth(bits), laterFrame, &handle);
    if (!frame) return AVI_FRAME_NOT_MADE;
    int result = AVI_FRAME_WRITTEN, opened = AviCompressedStream ? 1 : AviOpenStream(frame);
    if (opened != 1) {
        StreamFailed = 1;
        result = opened < 0 ? AVI_FRAME_CANCELLED : AVI_FRAME_STREAM_FAILED;
    } else if (!AviWriteVideoFrame(AviCompressedStream, position, frame)) {
        char text[64];
        snprintf(text, sizeof text, "Could not write frame #%d", (int)position);
        AviBox(text);
        StreamFailed = 1;
        result = AVI_FRAME_WRITE_FAILED;
    }
    AviFrameBitmapFree(&handle);
    return result;
}

int SaveFilmAsAvi(const char* path, ImageRecord** frames, int32_t bits)
{
    return WriteFilmAvi(path, frames, bits);
}

// Missing frames leave their positions empty; any frame that cannot be made or written
// ends the save as a failure, and the old file stays, as it does when the user stops the
// save. A failure and a stop are said, a cancel is not.
int WriteFilmAvi(const char* path, ImageRecord** frames, int32_t bits)
{
    if (AviOpenTarget(path, "Could not open file")) return 1;
    StreamFailed = 0;
    AviStreamTiming();
    int32_t count = TimeLineModel.FrameCount;
    int rc = 0, laterFrame = 0, stopped = 0;
    int32_t held = BeginSaveHold();
    BeginOverallProgress("Saving AVI", count);
    for (int32_t i = 0; i < count && rc == 0 && !stopped; i++) {
        stopped = StepOverallProgress(i);
        if (stopped || !frames || !frames[i]) continue;
        rc = AviPutFrame(frames[i], bits, i, laterFrame);
        laterFrame = 1;
    }
    EndOverallProgress();
    EndSaveHold(held);
    if (stopped) {
        AviCloseTarget(0);
        ShowNumberedMessage2(114, 0, path);
        return 1;
    }
    if (AviCloseTarget(rc == AVI_FRAME_WRITTEN) == 0) return 0;
    // With every frame in, the file could not be put in place.
    AviReportFailure(rc == AVI_FRAME_WRITTEN ? AVI_FRAME_STREAM_FAILED : rc, path);
    return 1;
}

// ---- The sequence writer ----

void AviSequenceBegin(void)
{
    SequenceFailed = 0;
    StreamFailed = 0;
    FirstFramePending = 1;
}

int AviWriteFrame(ImageRecord* image, const char* path, int16_t bits)
{
    if (SequenceFailed) return 1;
    int laterFrame = 1;
    if (FirstFramePending) {
        AviStreamTiming();
        if (AviOpenTarget(path, "Could not open AVI file")) {
            SequenceFailed = 1;
            return 1;
        }
        FirstFramePending = 0;
        laterFrame = 0;
    } else if (!AviFile) {
        // No sequence was begun: there is no file to append to.
        AviBox("Could not open AVI file");
        return 1;
    }
    if (!image) return 0;
    if (StreamFailed) return 1;
    int result = AviPutFrame(image, bits, (int32_t)TimeLineCurrentFrame, laterFrame);
    if (result == AVI_FRAME_WRITTEN) return 0;
    AviReportFailure(result, path);
    return 1;
}

void AviSequenceEnd(void)
{
    FirstFramePending = 0;
    if (SequenceFailed || !AviFile) return;
    int kept = !StreamFailed;
    if (AviCloseTarget(kept) && kept) AviReportFailure(AVI_FRAME_STREAM_FAILED, AviTarget);
}

// ---- Reading ----

// The decoded frame as an image, its header logged: null after message 99 when it is not a
// bitmap the conversion reads (no decoder of ours for it), or 22 when there is no memory.
static ImageRecord* AviConvertFrame(const uint8_t* dib, uint64_t bytes, const char* path)
{
    DibHeader h;
    memcpy(&h, dib, sizeof h);
    LogPrintf("AVI frame Size: %ld x %ld Bits: %d Planes: %d Colors: %ld DPM %ld x %ld Compression: %d\n",
              (long)h.Width, (long)h.Height, (int)h.BitCount, (int)h.Planes, (long)h.ClrUsed, (long)h.XPelsPerMeter,
              (long)h.YPelsPerMeter, (int)h.Compression);
    if (AviFrameDibBytes(dib) == 0) {
        ShowNumberedMessage2(99, 0, path);
        return nullptr;
    }
    ImageRecord* image = AviFrameDibToImage(dib, bytes);
    if (!image) ShowNumberedMessage2(22, 0, path);
    return image;
}

// The frame the user picks of the stream the worker opened: an uncompressed one read from the
// file, a compressed one decoded by the worker. Null on cancel or failure; *rc the message
// the caller says (the worker's result, or the file's damage).
static ImageRecord* AviReadChosenFrame(const AviAnswer* stream, const AviFileFacts* facts, const char* path, int* rc)
{
    int32_t count = (int32_t)stream->Length;
    double perFrame = AviSecondsPerFrame(stream->Scale, stream->Rate);
    LogPrintf("AVI Frame size %d x %d  Frames: %ld = %6.3lf secs\n", (int)stream->FrameRight, (int)stream->FrameBottom,
              (long)count, count * perFrame);
    // A stream without frames leaves nothing to choose.
    int32_t index = count > 0 ? SelectVideoFrame(count, perFrame, path) : 0;
    if (index < 0) return nullptr;
    uint8_t* stored = nullptr;
    const uint8_t* dib = nullptr;
    uint64_t bytes = 0;
    // A frame past the stream's end is none.
    if (index < count && facts->FrameBytes) {
        int32_t read = AviReadUncompressedFrame(path, index, &stored, &bytes);
        *rc = read > 0 ? read : AVIW_DONE;
        dib = stored;
    } else if (index < count) {
        uint32_t decoded = 0;
        *rc = AviWorkerFrame(path, index, facts, &dib, &decoded);
        bytes = decoded;
    }
    if (*rc) return nullptr;
    ImageRecord* image = dib ? AviConvertFrame(dib, bytes, path) : nullptr;
    if (!dib) ShowMessage("Could not get the AVI frame", nullptr);
    if (stored) MemFree(stored);
    return image;
}

static void AviTakeStreamDetails(ImageRecord* image, const AviAnswer* stream)
{
    snprintf(image->FormatName, sizeof image->FormatName, "AVI");
    // The stream's quality runs 0..10000; -1 means the codec's default and says nothing.
    if (stream->Quality <= 10000) image->Quality = (uint16_t)(stream->Quality / 100);
    size_t length = strnlen(stream->Name, sizeof stream->Name);
    if (length && ImageAllocAnnotation(image, (uint32_t)length + 1) == 0) memcpy(image->Annotation, stream->Name, length);
}

// What went wrong with the worker, said once: the file's damage (the worker ended, hung or
// answered what it should not), no memory for the frame, no worker to start, or another
// program in the worker's place (both name the worker's file). A stop by the user says
// nothing, as a cancel does.
static void AviSayWorkerFailure(int rc, const char* path)
{
    if (rc == AVIW_MISSING || rc == AVIW_NOT_WORKER)
        ShowNumberedMessage2(rc, 0, AviWorker.Path);
    else if (rc == AVIW_STOPPED)
        LoaderNoteFailure(LOADFAIL_CANCELLED);
    else if (rc > 0)
        ShowNumberedMessage2(rc, 0, path);
}

// Video for Windows runs in the worker: the file's own check refuses what it can see first,
// and a fault the check could not see ends the worker, not the program.
ImageRecord* ReadAviFrame(const char* path)
{
    LogPrintf("Loading \"%s\" as an AVI\n", path);
    AviFileFacts facts;
    if (AviRefuseDamaged(path, &facts)) return nullptr;
    AviAnswer stream;
    ImageRecord* image = nullptr;
    int rc = AviWorkerOpen(path, &stream);
    if (rc == AVIW_DONE && stream.Status == AVIANS_NO_HANDLER) {
        ShowNumberedMessage2(99, 0, path);
    } else if (rc == AVIW_DONE && stream.Status == AVIANS_NO_VIDEO) {
        ShowNumberedMessage2(98, 0, path);
    } else if (rc == AVIW_DONE) {
        image = AviReadChosenFrame(&stream, &facts, path, &rc);
        if (image) AviTakeStreamDetails(image, &stream);
    }
    // A worker that fails to close the file is ended; what was read stands.
    if (rc == AVIW_DONE) AviWorkerClose();
    AviSayWorkerFailure(rc, path);
    return image;
}
