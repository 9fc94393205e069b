// Speed of the animation model: a 4096 x 4096 image stored as a 96 x 72 film frame beside
// ImageMagick's -sample (one thread, repeated on the decoded picture) and libvips's nearest-neighbour
// resize (in-process, one thread); a film of 100 frames of 320 x 240 written and read beside
// ImageMagick's planar raw write and read of the same file (start-up or decoding subtracted);
// and every cell of 100 levels x 2,000 frames resolved by scanning back to the nearest record,
// beside a scan from frame 0 that gives the same answers. Ratios "vs_*" above 1: we are faster.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "animation/filmstore.h"
#include "animation/imagecell.h"
#include "animation/timeline.h"
#include "bench/benchutil.h"
#include "core/host.h"
#include "core/image.h"
#include "imagefiles/filmarray.h"
#include "imagefiles/filmstrip.h"
#include "shell/programhooks.h"
#include "services/filmstate.h"
#include "shell/settingsfile.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

enum {
    BIG_SIDE = 4096,
    STAMP_WIDTH = 96,
    STAMP_HEIGHT = 72,
    FILM_FRAMES = 100,
    FILM_WIDTH = 320,
    FILM_HEIGHT = 240,
    RESOLVE_LEVELS = 100,
    RESOLVE_FRAMES = 2000
};

static void StartProgram(void)
{
    static bool started = false;
    if (started) return;
    started = true;
    HostReset();
    ProgramHooksInstall();
    SettingsReset();
}

// ---- A big image stored as a film frame ----

struct StampBench {
    ImageRecord* Image = nullptr;
    std::vector<uint8_t> Rgb;
    std::string Ppm;
    bool Ready = false;
};

static StampBench& Stamp(void)
{
    static StampBench b;
    if (b.Ready) return b;
    StartProgram();
    b.Rgb = PhotoLikeRgb(BIG_SIDE, BIG_SIDE, 11, true);
    b.Image = ImageCreate(BIG_SIDE, BIG_SIDE, "bench");
    ImageLock(b.Image);
    PutRgb(b.Image, b.Rgb);
    ImageUnlock(b.Image);
    b.Ppm = BenchTempFile("anim", "big.ppm");
    WritePpm(b.Ppm, BIG_SIDE, BIG_SIDE, b.Rgb);
    b.Ready = true;
    return b;
}

// ImageMagick's -sample of the decoded picture: 41 samples less 1, over 40, so that neither
// decoding nor start-up counts.
static double MagickSampleSeconds(void)
{
    static double seconds = -2;
    if (seconds > -2) return seconds;
    if (!HaveMagick()) return seconds = -1;
    char step[64];
    snprintf(step, sizeof step, "\\( +clone -sample %dx%d \\) +delete", (int)STAMP_WIDTH, (int)STAMP_HEIGHT);
    std::string setup = "'" + Stamp().Ppm + "'";
    seconds = SecondsBeyond(MagickRepeated(setup, step, 41), MagickRepeated(setup, step, 1), 3, 1e-9);
    return seconds = seconds > 0 ? seconds / 40 : seconds;
}

#ifdef QV_HAVE_VIPS
static bool VipsStarted(void)
{
    static int state = 0;
    if (state == 0) {
        state = VIPS_INIT("bench_animation") ? -1 : 1;
        if (state > 0) {
            vips_concurrency_set(1);
            vips_cache_set_max(0);   // every evaluation computes its pixels again
        }
    }
    return state > 0;
}
#endif

// vips resize with the nearest kernel to the size our frame takes (72 x 72 in the 96 x 72
// frame), from the picture in memory into memory; the fastest of five runs.
static double VipsNearestSeconds(void)
{
    static double seconds = -2;
    if (seconds > -2) return seconds;
    seconds = -1;
#ifdef QV_HAVE_VIPS
    if (!VipsStarted()) return seconds;
    StampBench& b = Stamp();
    for (int i = 0; i < 5; i++) {
        VipsImage* in = vips_image_new_from_memory(b.Rgb.data(), b.Rgb.size(), BIG_SIDE, BIG_SIDE, 3, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        auto start = std::chrono::steady_clock::now();
        void* pixels = nullptr;
        size_t size = 0;
        if (in && !vips_resize(in, &out, (double)STAMP_HEIGHT / BIG_SIDE, "kernel", VIPS_KERNEL_NEAREST, nullptr))
            pixels = vips_image_write_to_memory(out, &size);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (pixels) {
            g_free(pixels);
            seconds = seconds < 0 || s < seconds ? s : seconds;
        }
        if (out) g_object_unref(out);
        if (in) g_object_unref(in);
    }
#endif
    return seconds;
}

static void BM_StoreFilmFrame4096To96x72(benchmark::State& state)
{
    StampBench& b = Stamp();
    TimeLineModel.FrameCount = 1;
    FilmStore.FrameWidth = STAMP_WIDTH;
    FilmStore.FrameHeight = STAMP_HEIGHT;
    ImageRecord* frames[1] = {nullptr};
    for (auto _ : state)
        if (StoreFilmFrame(b.Image, frames, 0)) state.SkipWithError("StoreFilmFrame failed");
    if (frames[0]) ImageDestroy(frames[0]);
    double im = MagickSampleSeconds(), vips = VipsNearestSeconds();
    if (im > 0) state.counters["vs_IM"] = VersusReference(im);
    if (vips > 0) state.counters["vs_vips"] = VersusReference(vips);
}
BENCHMARK(BM_StoreFilmFrame4096To96x72)->Unit(benchmark::kMicrosecond);

// ---- Film files ----

struct FilmBench {
    ImageRecord** Film = nullptr;
    std::string Flm, Raw;
    std::string MagickFrames;   // ImageMagick's reading of every frame of Flm
    bool Ready = false;
};

static FilmBench& Film(void)
{
    static FilmBench b;
    if (b.Ready) return b;
    StartProgram();
    TimeLineModel.FrameCount = FILM_FRAMES;
    FilmStore.FrameWidth = FILM_WIDTH;
    FilmStore.FrameHeight = FILM_HEIGHT;
    b.Film = FilmAllocImageArray(FILM_FRAMES, FILM_WIDTH, FILM_HEIGHT);
    std::vector<uint8_t> rgb = PhotoLikeRgb(FILM_WIDTH, FILM_HEIGHT, 3, false);
    for (int32_t k = 0; b.Film && k < FILM_FRAMES; k++) {
        ImageLock(b.Film[k]);
        PutRgb(b.Film[k], rgb);
        ImagePixel(b.Film[k], k, k)[0] = (uint8_t)k;   // no two frames alike
        ImageUnlock(b.Film[k]);
    }
    b.Flm = BenchTempFile("anim", "film.flm");
    b.Raw = BenchTempFile("anim", "film.rgb");
    char read[160];
    snprintf(read, sizeof read, "-size %dx%d+16 -depth 8 -interlace Plane 'rgb:%s[0-%d]'", (int)FILM_WIDTH,
             (int)FILM_HEIGHT, b.Flm.c_str(), (int)FILM_FRAMES - 1);
    b.MagickFrames = read;
    b.Ready = b.Film && WriteFilmStripFile(b.Flm.c_str(), b.Film) == 0;
    return b;
}

// ImageMagick writing the 100 frames as one planar raw file: six writes less one, over five,
// on the frames read once.
static double MagickWriteSeconds(void)
{
    static double seconds = -2;
    if (seconds > -2) return seconds;
    if (!HaveMagick()) return seconds = -1;
    FilmBench& b = Film();
    std::string step = "-write 'rgb:" + b.Raw + "'";
    seconds = SecondsBeyond(MagickRepeated(b.MagickFrames, step, 6), MagickRepeated(b.MagickFrames, step, 1), 3, 1e-9);
    return seconds = seconds > 0 ? seconds / 5 : seconds;
}

// ImageMagick reading the 100 frames, less its start-up on a one-pixel image.
static double MagickReadSeconds(void)
{
    static double seconds = -2;
    if (seconds > -2) return seconds;
    if (!HaveMagick()) return seconds = -1;
    FilmBench& b = Film();
    return seconds = SecondsBeyond(MagickQuiet(b.MagickFrames + " null:"), MagickQuiet("-size 1x1 xc:black null:"), 3,
                                   1e-9);
}

static void BM_FilmFileWrite100x320x240(benchmark::State& state)
{
    FilmBench& b = Film();
    if (!b.Ready) {
        state.SkipWithError("no film");
        return;
    }
    TimeLineModel.FrameCount = FILM_FRAMES;
    FilmStore.FrameWidth = FILM_WIDTH;
    FilmStore.FrameHeight = FILM_HEIGHT;
    for (auto _ : state)
        if (WriteFilmStripFile(b.Flm.c_str(), b.Film)) state.SkipWithError("write failed");
    state.counters["Mpix/s"] = MegapixelRate((double)FILM_FRAMES * FILM_WIDTH * FILM_HEIGHT);
    double im = MagickWriteSeconds();
    if (im > 0) state.counters["vs_IM"] = VersusReference(im);
}
BENCHMARK(BM_FilmFileWrite100x320x240)->Unit(benchmark::kMillisecond);

static void BM_FilmFileRead100x320x240(benchmark::State& state)
{
    FilmBench& b = Film();
    if (!b.Ready) {
        state.SkipWithError("no film");
        return;
    }
    for (auto _ : state) {
        int32_t count = 0, width = 0, height = 0;
        ImageRecord** film = ReadFilmStripFrames(b.Flm.c_str(), &count, &width, &height);
        if (!film) {
            state.SkipWithError("read failed");
            break;
        }
        FilmFreeImageArray(film, count);
    }
    state.counters["Mpix/s"] = MegapixelRate((double)FILM_FRAMES * FILM_WIDTH * FILM_HEIGHT);
    double im = MagickReadSeconds();
    if (im > 0) state.counters["vs_IM"] = VersusReference(im);
}
BENCHMARK(BM_FilmFileRead100x320x240)->Unit(benchmark::kMillisecond);

// ---- Resolving every cell ----

// 100 levels of 2,000 frames: each level's action track holds a record every 40 to 130 frames,
// held until the next with a gap of empty frames now and then.
static bool MakeLongTimeLine(void)
{
    static int made = 0;
    if (made) return made > 0;
    StartProgram();
    AnimationMaxFrames = ANIMATION_MAX_FRAMES;
    TimeLineModel.FrameCount = RESOLVE_FRAMES;
    made = -1;
    if (TimeLineInitEmpty()) return false;
    for (int32_t level = 0; level < RESOLVE_LEVELS; level++) {
        TrackCell* track = TimeLineNewTrack("targs");
        if (!track) return false;
        ActTracks[level] = track;
        int32_t f = (int32_t)(PatternHash(level, 0, 1) % 30);
        while (f < RESOLVE_FRAMES) {
            int32_t run = 40 + (int32_t)(PatternHash(level, f, 2) % 90);
            ImageCellRecord* cell = TimeLineNewImageCell("clip.avi");
            if (!cell) return false;
            cell->Increment = 1;
            track[f] = TrackCellOf(cell);
            int32_t end = f + run < RESOLVE_FRAMES ? f + run : RESOLVE_FRAMES;
            for (int32_t g = f + 1; g < end; g++) track[g] = g + 1 == end ? CELL_HOLD_END : CELL_HOLD;
            f = end + (PatternHash(level, f, 3) % 4 == 0 ? 5 : 0);
        }
    }
    made = 1;
    return true;
}

// The record in effect as a scan from frame 0 finds it: a record takes over, an empty cell
// clears it, the holds keep it.
static int32_t RecordFromStart(const TrackCell* track, int32_t frame, TrackCell* record)
{
    int32_t at = -1;
    *record = 0;
    for (int32_t f = 0; f <= frame; f++) {
        if (track[f] == CELL_EMPTY) {
            at = -1;
            *record = 0;
        } else if (TrackCellIsRecord(track[f])) {
            at = f;
            *record = track[f];
        }
    }
    return at;
}

static void BM_ResolveEveryCellScanningBack(benchmark::State& state)
{
    if (!MakeLongTimeLine()) {
        state.SkipWithError("no time line");
        return;
    }
    TimeLineModel.FrameCount = RESOLVE_FRAMES;
    for (auto _ : state) {
        uintptr_t sum = 0;
        for (int32_t level = 0; level < RESOLVE_LEVELS; level++)
            for (int32_t frame = 0; frame < RESOLVE_FRAMES; frame++)
                sum += (uintptr_t)TimeLineResolveCell(level, frame, TRACK_ACTION) + (uintptr_t)VideoFrame;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["cells/s"] = benchmark::Counter((double)RESOLVE_LEVELS * RESOLVE_FRAMES,
                                                   benchmark::Counter::kIsIterationInvariantRate);
    // The scan from frame 0, timed once on the same cells; then every answer compared.
    auto start = std::chrono::steady_clock::now();
    uintptr_t sum = 0;
    for (int32_t level = 0; level < RESOLVE_LEVELS; level++)
        for (int32_t frame = 0; frame < RESOLVE_FRAMES; frame++) {
            TrackCell a;
            sum += (uintptr_t)RecordFromStart(ActTracks[level], frame, &a) + a;
        }
    benchmark::DoNotOptimize(sum);
    double fromStart = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int64_t differ = 0;
    for (int32_t level = 0; level < RESOLVE_LEVELS; level++)
        for (int32_t frame = 0; frame < RESOLVE_FRAMES; frame++) {
            TrackCell a, b;
            differ += RecordFromStart(ActTracks[level], frame, &a) != TimeLineRecordInEffect(ActTracks[level], frame, &b) ||
                      a != b;
        }
    if (differ) state.SkipWithError("the two scans disagree");
    state.counters["vs_scan_from_0"] = VersusReference(fromStart);
}
BENCHMARK(BM_ResolveEveryCellScanningBack)->Unit(benchmark::kMillisecond);
