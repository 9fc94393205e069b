// Film-strip files: one chosen frame read as an image for the load dispatcher, the whole film
// (or a FLIC animation) read into the filmstrip, and the film written through a temporary
// file. Every size and frame offset from a file is checked against the file's length first.
#include "imagefiles/filmstrip.h"

#include <cstring>

#include "core/image.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "core/safefile.h"
#include "imagefiles/filehooks.h"
#include "imagefiles/fileio.h"
#include "imagefiles/filmarray.h"
#include "imagefiles/flic.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/selectframe.h"
#include "imagefiles/streams.h"
#include "services/filmstate.h"
#include "services/log.h"
#include "services/progress.h"
#include "services/shellmsg.h"

static const char FilmMagic[4] = {'T', 'F', 'L', 'M'};

static int FilmSeek(FILE* stream, int64_t offset)
{
#if defined(_WIN32)
    return _fseeki64(stream, offset, SEEK_SET);
#else
    return fseeko(stream, (off_t)offset, SEEK_SET);
#endif
}

// Reads and converts the header. 0, else the numbered message: 24 short, 17 not a film strip.
static int FilmReadHeader(FILE* stream, FilmFileHeader* h)
{
    if (fread(h, 1, sizeof *h, stream) != sizeof *h) return 24;
    if (memcmp(h->Magic, FilmMagic, sizeof FilmMagic) != 0) return 17;
    h->Width = FileSwap32(h->Width);
    h->Height = FileSwap32(h->Height);
    h->FrameCount = FileSwap32(h->FrameCount);
    return 0;
}

// 0 when a frame of the header's size can be an image; else 80 (no size) or 22 (too large).
static int FilmCheckSize(const FilmFileHeader* h)
{
    if (h->Width == 0 || h->Height == 0) return 80;
    uint64_t pixels = (uint64_t)h->Width * h->Height;
    if (h->Width > (uint32_t)INT32_MAX || h->Height > (uint32_t)INT32_MAX || pixels * 4 > ImageMaxPixelBytes) return 22;
    return 0;
}

static int64_t FilmFrameBytes(const FilmFileHeader* h)
{
    return 3 * (int64_t)h->Width * h->Height;
}

// 1 when the file holds frames 0 .. last in full.
static int FilmHoldsFrames(FILE* stream, const FilmFileHeader* h, int64_t last)
{
    int64_t length = FileLength(stream);
    return last >= 0 && last < (int64_t)h->FrameCount && length >= FILM_HEADER_SIZE + (last + 1) * FilmFrameBytes(h);
}

QV_UNSTEERED_LOOP static void FilmPlaneToPixels(const uint8_t* plane, uint64_t count, uint8_t* channel)
{
    for (uint64_t i = 0; i < count; i++) channel[i * 4] = plane[i];
}

// One plane of Width x Height bytes into byte channel of every pixel. 0, or 1 when short.
static int FilmReadPlane(FILE* stream, uint8_t* plane, ImageRecord* image, int32_t channel)
{
    uint64_t count = (uint64_t)image->Width * image->Height;
    if (FileReadExact(plane, (uint32_t)count, stream)) return 1;
    FilmPlaneToPixels(plane, count, image->Pixels + channel);
    return 0;
}

// ---- One frame for the load dispatcher ----

struct FilmFrameJob {
    FILE* Stream;
    FilmFileHeader Header;
    int32_t Index;
    uint8_t* Plane;
    ImageRecord* Image;
};

// The header, the frame question and the checks. 0 to read on, -1 cancelled, else a message.
static int FilmPrepareFrame(FilmFrameJob* job, const char* path)
{
    int rc = FilmReadHeader(job->Stream, &job->Header);
    if (rc) return rc;
    uint32_t frames = job->Header.FrameCount;
    if (frames == 0) return 14;
    // Nobody is asked to pick a frame of a file that cannot give one.
    rc = FilmCheckSize(&job->Header);
    if (rc) return rc;
    if (!FilmHoldsFrames(job->Stream, &job->Header, 0)) return 25;
    job->Index = SelectVideoFrame(frames > (uint32_t)INT32_MAX ? INT32_MAX : (int32_t)frames, 1.0 / 30.0, path);
    if (job->Index < 0) return -1;
    if (!FilmHoldsFrames(job->Stream, &job->Header, job->Index)) return 25;
    int32_t w = (int32_t)job->Header.Width, h = (int32_t)job->Header.Height;
    job->Plane = (uint8_t*)FileMemAlloc((uint32_t)((uint64_t)w * h), 12001);
    if (!job->Plane) return 22;
    LogPrintf("film strip:  Width %4ld Height %4ld NFrames %4ld\n", (long)w, (long)h, (long)frames);
    job->Image = LoaderCreateImage(w, h, "iflm", 0);
    if (!job->Image) return 7;
    if (ImageLock(job->Image)) return 22;
    snprintf(job->Image->FormatName, sizeof job->Image->FormatName, "FiLM");
    job->Image->BitsPerPixel = 24;
    job->Image->AnimFrame = (int16_t)(job->Index < INT16_MAX ? job->Index : INT16_MAX);
    return FilmSeek(job->Stream, FILM_HEADER_SIZE + job->Index * FilmFrameBytes(&job->Header)) ? 25 : 0;
}

static int FilmReadFramePlanes(FilmFrameJob* job)
{
    BeginProgress("Film load", 3, 1);
    int rc = 0;
    for (int32_t channel = 0; channel < 3 && rc == 0; channel++) {
        rc = FilmReadPlane(job->Stream, job->Plane, job->Image, channel) ? 25 : 0;
        if (rc == 0 && channel < 2) StepProgress(channel + 1);
    }
    fclose(job->Stream);
    job->Stream = nullptr;
    if (rc == 0) StepProgress(3);
    EndProgress();
    return rc;
}

ImageRecord* ReadFilmFrame(const char* path)
{
    if (!path) return nullptr;
    ByteOrderReset();
    FileIsBigEndian = 0;
    LogPrintf("Reading \"%s\" as a stream .FLM\n", path);
    FilmFrameJob job;
    memset(&job, 0, sizeof job);
    job.Stream = fopen(path, "rb");
    int rc = job.Stream ? FilmPrepareFrame(&job, path) : 6;
    if (rc == 0) rc = FilmReadFramePlanes(&job);
    if (job.Stream) fclose(job.Stream);
    if (job.Plane) FileMemFree(job.Plane);
    if (job.Image) ImageUnlock(job.Image);
    if (rc == 0) return job.Image;
    if (job.Image) ImageDestroy(job.Image);
    if (rc > 0) ShowNumberedMessage2(rc, 0, path);
    return nullptr;
}

// ---- The whole film ----
// Its failures are numbered message 92 for anything wrong with the file, 22 for the plane
// buffer, and notes for the frame images.

// Every frame into the locked-one-at-a-time images of the film. 0, 92 when short, -1 after a
// note.
static int FilmReadAllFrames(FILE* stream, ImageRecord** film, int32_t count, uint8_t* plane)
{
    BeginProgress("Reading film", count, 1);
    int rc = 0;
    for (int32_t i = 0; i < count && rc == 0; i++) {
        StepProgress(i);
        if (ImageLock(film[i])) {
            ShowMessage("Not enough real memory for film.", nullptr);
            rc = -1;
            break;
        }
        for (int32_t channel = 0; channel < 3 && rc == 0; channel++)
            rc = FilmReadPlane(stream, plane, film[i], channel) ? 92 : 0;
        ImageUnlock(film[i]);
    }
    EndProgress();
    return rc;
}

// The film of an open file. 0 and *film set, -1 after a note, else a numbered message.
static int FilmReadFilm(FILE* stream, FilmFileHeader* h, ImageRecord*** film)
{
    uint32_t maxFrames = FILM_MAX_FRAMES;
    if (LoaderMaxFilmFrames > 0 && LoaderMaxFilmFrames < FILM_MAX_FRAMES) maxFrames = (uint32_t)LoaderMaxFilmFrames;
    if (FilmReadHeader(stream, h) || FilmCheckSize(h) || h->FrameCount == 0 || h->Width > FILM_MAX_SIDE ||
        h->Height > FILM_MAX_SIDE || h->FrameCount > maxFrames)
        return 92;
    int32_t count = (int32_t)h->FrameCount;
    if (!FilmHoldsFrames(stream, h, count - 1)) return 92;
    uint8_t* plane = (uint8_t*)FileMemAlloc((uint32_t)((uint64_t)h->Width * h->Height), 12001);
    if (!plane) return 22;
    *film = FilmAllocImageArray(count, (int32_t)h->Width, (int32_t)h->Height);
    int rc = -1;
    if (!*film)
        ShowMessage("Not enough memory for film.", nullptr);
    else
        rc = FilmReadAllFrames(stream, *film, count, plane);
    FileMemFree(plane);
    if (rc && *film) {
        FilmFreeImageArray(*film, count);
        *film = nullptr;
    }
    return rc;
}

ImageRecord** ReadFilmStripFrames(const char* path, int32_t* count, int32_t* width, int32_t* height)
{
    ByteOrderReset();
    FileIsBigEndian = 0;
    FILE* stream = path ? fopen(path, "rb") : nullptr;
    if (!stream) {
        ShowNumberedMessage2(71, 0, path);
        return nullptr;
    }
    FilmFileHeader h;
    ImageRecord** film = nullptr;
    int rc = FilmReadFilm(stream, &h, &film);
    fclose(stream);
    if (rc) {
        if (rc > 0) ShowNumberedMessage2(rc, 0, path);
        return nullptr;
    }
    *count = (int32_t)h.FrameCount;
    *width = (int32_t)h.Width;
    *height = (int32_t)h.Height;
    return film;
}

int ReadFilmStripFile(const char* path)
{
    FILE* stream = path ? fopen(path, "rb") : nullptr;
    if (!stream) {
        ShowNumberedMessage2(71, 0, path);
        return 1;
    }
    uint8_t head[6] = {0, 0, 0, 0, 0, 0};
    size_t got = fread(head, 1, sizeof head, stream);
    fclose(stream);
    int32_t count = 0, width = 0, height = 0;
    ImageRecord** film = nullptr;
    if (got >= 4 && memcmp(head, FilmMagic, 4) == 0) {
        film = ReadFilmStripFrames(path, &count, &width, &height);
    } else if (got == 6 && head[5] == 0xAF && (head[4] == 0x11 || head[4] == 0x12)) {
        // A FLIC fills at most the frames the animation has now: it never grows the count.
        film = LoadFlicIntoFilm(path, TimeLineModel.FrameCount);
        count = MinInt(TimeLineModel.FrameCount, FlicHeader.Frames);
        width = FlicHeader.Width;
        height = FlicHeader.Height;
    } else if (got < 6) {
        ShowNumberedMessage2(92, 0, path);
        return 1;
    } else {
        ShowMessage("File is not a valid filmstrip", path);
        return 1;
    }
    if (!film) return 1;
    if (ImageFileHooks.InstallFilm(film, count, width, height)) {
        FilmFreeImageArray(film, count);
        return 1;
    }
    return 0;
}

// ---- Writing ----

// 0 when every frame has the film size (empty slots included); else 51.
static int FilmCheckFrames(ImageRecord** film, int32_t count, int32_t width, int32_t height)
{
    for (int32_t i = 0; i < count; i++)
        if (film[i] && (film[i]->Width != width || film[i]->Height != height)) return 51;
    return 0;
}

static int FilmWriteFrame(FILE* stream, ImageRecord* frame, uint8_t* plane, uint64_t pixels)
{
    if (!frame) {
        memset(plane, 0, (size_t)pixels);
        for (int c = 0; c < 3; c++)
            if (!FileWriteChunked(plane, 1, (uint32_t)pixels, stream)) return 26;
        return 0;
    }
    if (ImageLock(frame)) {
        ShowMessage("Not enough real memory for save.", nullptr);
        return -1;
    }
    int rc = 0;
    for (int32_t c = 0; c < 3 && rc == 0; c++) {
        for (uint64_t i = 0; i < pixels; i++) plane[i] = frame->Pixels[i * 4 + c];
        if (!FileWriteChunked(plane, 1, (uint32_t)pixels, stream)) rc = 26;
    }
    ImageUnlock(frame);
    return rc;
}

static int FilmWriteBody(FILE* stream, ImageRecord** film, int32_t count, int32_t width, int32_t height)
{
    int ok = FileWriteBytes(FilmMagic, sizeof FilmMagic, stream) && FileWriteU32((uint32_t)width, stream) &&
             FileWriteU32((uint32_t)height, stream) && FileWriteU32((uint32_t)count, stream);
    if (!ok) return 26;
    uint64_t pixels = (uint64_t)width * height;
    uint8_t* plane = (uint8_t*)FileMemAlloc((uint32_t)pixels, 12001);
    if (!plane) return 1;
    BeginProgress("Writing film", count, 1);
    int rc = 0;
    for (int32_t i = 0; i < count && rc == 0; i++) {
        StepProgress(i);
        rc = FilmWriteFrame(stream, film[i], plane, pixels);
    }
    EndProgress();
    FileMemFree(plane);
    return rc;
}

int WriteFilmStripFile(const char* path, ImageRecord** film)
{
    ByteOrderReset();
    FileIsBigEndian = 0;
    int32_t count = TimeLineModel.FrameCount, width = FilmStore.FrameWidth, height = FilmStore.FrameHeight;
    if (!film || count < 1 || width < 1 || height < 1) {
        ShowNumberedMessage(19, 0);
        return 1;
    }
    int rc = (uint64_t)width * height * 4 > ImageMaxPixelBytes                               ? 22
             : width > FILM_MAX_SIDE || height > FILM_MAX_SIDE || count > FILM_MAX_FRAMES ? 92
                                                                                           : FilmCheckFrames(film, count, width, height);
    SafeFile file;
    if (rc == 0 && SafeFileOpen(&file, path)) rc = 26;
    if (rc) {
        ShowNumberedMessage2(rc, 0, path);
        return 1;
    }
    rc = FilmWriteBody(file.Stream, film, count, width, height);
    if (rc == 0 && SafeFileCommit(&file)) rc = 26;
    if (rc) {
        SafeFileAbort(&file);
        char detail[SAFEFILE_PATH_SIZE + 100];
        if (rc == 26) ShowNumberedMessage2(26, 0, WriteFailureDetail(detail, sizeof detail, path, SafeFileCause(&file)));
        else if (rc > 0) ShowNumberedMessage2(rc, 0, path);
    }
    return rc ? 1 : 0;
}
