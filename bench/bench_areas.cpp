// Benchmarks of the selection masks on a 4000 x 3000 image: feathering an ellipse mask beside
// libvips's and ImageMagick's convolution with the same integer matrix, antialiased ellipses
// and polygons (time, and the bytes of the supersampling buffer) beside ImageMagick's drawing,
// one-pixel grow and shrink passes beside libvips's and ImageMagick's morphology, and a shape
// drawn with the mouse in a view: the left release to the finished mask beside ImageMagick
// drawing the same shape, and the time of one freehand mouse move as the outline grows. Every
// reference runs single-threaded, libvips in this process from memory to memory (its work is
// too quick beside its start-up and file input to be measured from outside); "vs_vips" and
// "vs_IM" above 1 mean we are faster.
#include <ctime>
#include <cstdlib>
#include <string>
#include <vector>

#include "areas/areasettings.h"
#include "areas/feather.h"
#include "areas/pointlists.h"
#include "areas/selection.h"
#include "areas/tracker.h"
#include "bench/benchphoto.h"
#include "bench/benchutil.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "display/displaysettings.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

namespace {

const int32_t W = 4000, H = 3000;

// The hard ellipse the feathering and the morphology work on, as bytes and as a PGM.
struct BenchMask {
    std::vector<uint8_t> Bytes;
    std::string Pgm;
};

BenchMask& Mask(void)
{
    static BenchMask m;
    if (!m.Bytes.empty()) return m;
    m.Bytes.assign((size_t)W * H, 0);
    for (int32_t y = 0; y < H; y++)
        for (int32_t x = 0; x < W; x++) {
            double dx = (x - 2000) / 1700.0, dy = (y - 1500) / 1200.0;
            if (dx * dx + dy * dy <= 1.0) m.Bytes[(size_t)y * W + x] = 255;
        }
    m.Pgm = BenchTempFile("areas", "mask.pgm");
    FILE* f = fopen(m.Pgm.c_str(), "wb");
    fprintf(f, "P5\n%d %d\n255\n", W, H);
    fwrite(m.Bytes.data(), 1, m.Bytes.size(), f);
    fclose(f);
    return m;
}

// The feather kernel of a radius as the full (2H + 1)^2 integer matrix.
std::vector<int> FullKernel(int32_t tenths, int32_t* side)
{
    SetFeatherRadius(tenths);
    int32_t h = FeatherHalf;
    *side = 2 * h + 1;
    std::vector<int> k((size_t)*side * *side);
    for (int32_t dy = -h; dy <= h; dy++)
        for (int32_t dx = -h; dx <= h; dx++) k[(size_t)(dy + h) * *side + dx + h] = FeatherKernel[std::abs(dy) * (h + 1) + std::abs(dx)];
    return k;
}

// This process's CPU seconds: ours are measured as the references are.
double CpuNow(void)
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

#ifdef QV_HAVE_VIPS
// The bench mask as a vips image over its bytes, one thread, nothing cached.
VipsImage* VipsMask(void)
{
    static int started = 0;
    if (!started) {
        if (VIPS_INIT("bench_areas")) return nullptr;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        started = 1;
    }
    BenchMask& m = Mask();
    return vips_image_new_from_memory(m.Bytes.data(), m.Bytes.size(), W, H, 1, VIPS_FORMAT_UCHAR);
}

// CPU seconds of the fastest of three evaluations into memory of the pipeline `make` builds
// on the mask; -1 on failure.
template <typename F>
double VipsSeconds(F make)
{
    double best = -1;
    for (int i = 0; i < 3; i++) {
        VipsImage* in = VipsMask();
        VipsImage* out = in ? make(in) : nullptr;
        double start = CpuNow(), t = -1;
        size_t size = 0;
        void* result = out ? vips_image_write_to_memory(out, &size) : nullptr;
        if (result) t = CpuNow() - start, g_free(result);
        if (out) g_object_unref(out);
        if (in) g_object_unref(in);
        if (t < 0) return -1.0;
        best = best < 0 || t < best ? t : best;
    }
    return best;
}

VipsImage* VipsMatrix(int32_t side, const std::vector<int>& values, double scale)
{
    VipsImage* matrix = vips_image_new_matrix(side, side);
    for (int32_t y = 0; y < side; y++)
        for (int32_t x = 0; x < side; x++) *VIPS_MATRIX(matrix, x, y) = values[(size_t)y * side + x];
    vips_image_set_double(matrix, "scale", scale);
    vips_image_set_double(matrix, "offset", 0);
    return matrix;
}
#endif

double VipsConvSeconds(int32_t tenths)
{
#ifdef QV_HAVE_VIPS
    int32_t side = 0;
    std::vector<int> k = FullKernel(tenths, &side);
    long sum = 0;
    for (int v : k) sum += v;
    VipsImage* matrix = VipsMatrix(side, k, (double)sum);
    double seconds = VipsSeconds([&](VipsImage* in) -> VipsImage* {
        VipsImage* out = nullptr;
        return vips_conv(in, &out, matrix, "precision", VIPS_PRECISION_INTEGER, nullptr) ? nullptr : out;
    });
    g_object_unref(matrix);
    return seconds;
#else
    (void)tenths;
    return -1.0;
#endif
}

double MagickConvSeconds(int32_t tenths)
{
    if (!HaveMagick()) return -1.0;
    int32_t side = 0;
    std::vector<int> k = FullKernel(tenths, &side);
    std::string kernel = std::to_string(side) + "x" + std::to_string(side) + ":";
    for (size_t i = 0; i < k.size(); i++) kernel += (i ? "," : "") + std::to_string(k[i]);
    std::string input = "'" + Mask().Pgm + "'";
    return SecondsBeyond(MagickPrefix() + input + " -define convolve:scale=! -morphology Convolve '" + kernel + "' null:",
                         MagickPrefix() + input + " null:", 3, -1.0, CpuSecondsOf);
}

// Milliseconds of ours and of the references (their work beyond reading and writing the
// mask), and the ratios: above 1 we are faster.
void ReportReferences(benchmark::State& state, double ours, double vips, double magick)
{
    state.counters["ms"] = ours * 1e3;
    if (vips > 0) state.counters["vips_ms"] = vips * 1e3, state.counters["vs_vips"] = vips / ours;
    if (magick > 0) state.counters["IM_ms"] = magick * 1e3, state.counters["vs_IM"] = magick / ours;
}

template <typename F>
double FastestRun(benchmark::State& state, F run)
{
    double best = 1e30;
    for (auto _ : state) {
        double start = CpuNow();
        run();
        double t = CpuNow() - start;
        best = t < best ? t : best;
    }
    return best;
}

void BM_Feather(benchmark::State& state)
{
    int32_t tenths = (int32_t)state.range(0);
    BenchMask& m = Mask();
    std::vector<uint8_t> out = m.Bytes;
    SetFeatherRadius(tenths);
    double ours = FastestRun(state, [&] {
        FeatherPlane(m.Bytes.data(), out.data(), W, H);
        benchmark::DoNotOptimize(out.data());
    });
    state.counters["Mpix/s"] = W * (double)H / 1e6 / ours;
    ReportReferences(state, ours, ReferenceOnce("vips conv " + std::to_string(tenths), [&] { return VipsConvSeconds(tenths); }), tenths <= 50 ? MagickConvSeconds(tenths) : -1.0);
}
BENCHMARK(BM_Feather)->Arg(15)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Antialiased shapes ----

ImageRecord* Image(void)
{
    static ImageRecord* image = nullptr;
    if (!image) image = ImageCreate(W, H, "bench");
    return image;
}

void SetEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry)
{
    SelectionCentre[0] = cx, SelectionCentre[1] = cy, SelectionRadii[0] = rx, SelectionRadii[1] = ry;
    SelectionBox[BOX_LEFT] = cx - rx, SelectionBox[BOX_RIGHT] = cx + rx;
    SelectionBox[BOX_TOP] = cy - ry, SelectionBox[BOX_BOTTOM] = cy + ry;
}

// A star of `points` spikes around the centre, closed.
std::vector<std::pair<int32_t, int32_t>> Star(int32_t cx, int32_t cy, int32_t r, int points)
{
    std::vector<std::pair<int32_t, int32_t>> star;
    for (int i = 0; i <= 2 * points; i++) {
        double a = 3.14159265358979 * i / points, rr = i % 2 ? r * 0.45 : r;
        star.push_back({cx + (int32_t)(rr * std::sin(a)), cy - (int32_t)(rr * std::cos(a))});
    }
    return star;
}

// A small shape is drawn `times` times over, so its drawing stands out from the start-up.
double MagickDrawSeconds(const std::string& draw, int times, long* peakKb)
{
    if (!HaveMagick()) return -1.0;
    std::string canvas = "-size " + std::to_string(W) + "x" + std::to_string(H) + " xc:black";
    std::string rss = BenchTempFile("areas", "rss.txt");
    std::string full = MagickQuiet(canvas + " -fill white -stroke none " + draw + " null:");
    *peakKb = (long)ReferenceOnce("IM peak " + full, [&] {
        long kb = -1;
        if (std::system(("/usr/bin/time -f %M -o '" + rss + "' sh -c \"" + full + "\"").c_str()) == 0) {
            FILE* f = fopen(rss.c_str(), "r");
            if (f && fscanf(f, "%ld", &kb) != 1) kb = -1;
            if (f) fclose(f);
        }
        return (double)kb;
    });
    std::string draws;
    for (int i = 0; i < times; i++) draws += " " + draw;
    double seconds = SecondsBeyond(MagickPrefix() + canvas + " -fill white -stroke none" + draws + " null:",
                                   MagickPrefix() + canvas + " null:", 3, -1.0, CpuSecondsOf);
    return seconds > 0 ? seconds / times : seconds;
}

void BM_AntialiasedShape(benchmark::State& state)
{
    int polygon = (int)state.range(0), small = (int)state.range(1);
    ImageRecord* image = Image();
    AreaAntialias = 1;
    AreaAutoFill = 1;
    int32_t r = small ? 60 : 1400;
    SetEllipse(2000, 1500, r * 6 / 5, r);
    std::vector<std::pair<int32_t, int32_t>> star = Star(2000, 1500, r, 9);
    ImagePointList.Count = 0;
    for (size_t i = 0; i < star.size(); i++) AddImagePoint(star[i].first, star[i].second, i ? 255 : 0);
    uint64_t before = LabelPeakBytes;
    LabelPeakBytes = LabelBytesNow;
    double ours = FastestRun(state, [&] { polygon ? BuildPolygonMask(image) : BuildEllipseMask(image); });
    state.counters["buffer_MB"] = (double)(LabelPeakBytes - LabelBytesNow) / 1e6;
    LabelPeakBytes = before > LabelPeakBytes ? before : LabelPeakBytes;
    std::string draw;
    if (polygon) {
        draw = "-draw 'fill-rule evenodd polygon";
        for (const auto& p : star) draw += " " + std::to_string(p.first) + "," + std::to_string(p.second);
        draw += "'";
    } else {
        draw = "-draw 'ellipse 2000,1500 " + std::to_string(r * 6 / 5) + "," + std::to_string(r) + " 0,360'";
    }
    long peakKb = -1;
    double magick = MagickDrawSeconds(draw, small ? 400 : 1, &peakKb);
    if (peakKb > 0) state.counters["IM_peak_MB"] = peakKb / 1e3;
    ReportReferences(state, ours, -1.0, magick);
}
BENCHMARK(BM_AntialiasedShape)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->ArgNames({"polygon", "small"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ---- Grow and shrink ----

// Passes of the 3x3 ring (the centre does not matter) chained in one pipeline.
double VipsMorphSeconds(int grow, int passes)
{
#ifdef QV_HAVE_VIPS
    VipsImage* ring = VipsMatrix(3, {255, 255, 255, 255, 128, 255, 255, 255, 255}, 1.0);
    VipsOperationMorphology op = grow ? VIPS_OPERATION_MORPHOLOGY_DILATE : VIPS_OPERATION_MORPHOLOGY_ERODE;
    double seconds = VipsSeconds([&](VipsImage* in) -> VipsImage* {
        VipsImage* at = in;
        g_object_ref(at);
        for (int i = 0; i < passes && at; i++) {
            VipsImage* next = nullptr;
            if (vips_morph(at, &next, ring, op, nullptr)) next = nullptr;
            g_object_unref(at);
            at = next;
        }
        return at;
    });
    g_object_unref(ring);
    return seconds;
#else
    (void)grow, (void)passes;
    return -1.0;
#endif
}

double MagickMorphSeconds(int grow, int passes)
{
    if (!HaveMagick()) return -1.0;
    std::string op = grow ? "-virtual-pixel black -morphology Dilate:" : "-virtual-pixel white -morphology Erode:";
    std::string input = "'" + Mask().Pgm + "'";
    return SecondsBeyond(MagickPrefix() + input + " " + op + std::to_string(passes) + " '3x3: 1,1,1 1,-,1 1,1,1' null:",
                         MagickPrefix() + input + " null:", 3, -1.0, CpuSecondsOf);
}

void BM_GrowShrink(benchmark::State& state)
{
    int grow = (int)state.range(0), passes = (int)state.range(1);
    BenchMask& m = Mask();
    std::vector<uint8_t> mask = m.Bytes, work((size_t)(W + 2) * (H + 2));
    double ours = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        mask = m.Bytes;
        state.ResumeTiming();
        double start = CpuNow();
        for (int i = 0; i < passes; i++) MaskNeighbourPass(mask.data(), work.data(), W, H, grow);
        benchmark::DoNotOptimize(mask.data());
        double t = CpuNow() - start;
        ours = t < ours ? t : ours;
    }
    double vips = ReferenceOnce("vips morph " + std::to_string(grow) + " " + std::to_string(passes),
                                [&] { return VipsMorphSeconds(grow, passes); });
    ReportReferences(state, ours, vips, MagickMorphSeconds(grow, passes));
}
BENCHMARK(BM_GrowShrink)
    ->Args({1, 1})
    ->Args({1, 10})
    ->Args({0, 1})
    ->Args({0, 10})
    ->ArgNames({"grow", "passes"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ---- Drawing with the mouse in a view ----

intptr_t MouseAt(int32_t x, int32_t y)
{
    return (intptr_t)(uint16_t)x | ((intptr_t)(uint16_t)y << 16);
}

// The view the mouse draws in: the bench image one to one, Draw First, hard edges.
int32_t TrackingView(void)
{
    static int32_t view = -1;
    if (view >= 0) return view;
    BenchProgramStart();
    view = headless::AddView(Image());
    return view;
}

// A closed wavy ring of n points around the image centre.
std::vector<std::pair<int32_t, int32_t>> Ring(int n)
{
    std::vector<std::pair<int32_t, int32_t>> ring;
    for (int i = 0; i < n; i++) {
        double a = 2 * 3.14159265358979 * i / n, r = 1200 + 200 * std::sin(7 * a);
        ring.push_back({2000 + (int32_t)(r * 1.2 * std::cos(a)), 1500 + (int32_t)(r * std::sin(a))});
    }
    return ring;
}

void StartTracking(int32_t mode)
{
    TrackerReset();
    WorkMethod = 1;
    AreaAntialias = 0;
    Feathering = 0;
    AreaAutoFill = 1;
    CurrentOpId = 0;
    SelectionCombineMode = 0;
    AreaToolMode = (int16_t)mode;
    CornerOval = 1;
}

// The press and the moves of a shape, then only the release is timed: it finishes the shape and
// builds its mask.
void BM_ReleaseToMask(benchmark::State& state)
{
    int freehand = (int)state.range(0);
    int32_t view = TrackingView();
    HostWindow window = ViewTable[view].Window;
    std::vector<std::pair<int32_t, int32_t>> ring = Ring(2000);
    double ours = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        StartTracking(freehand ? AREA_FREEHAND : AREA_ELLIPSE);
        if (freehand) {
            TrackAreaShape(window, view, AREA_LEFT_DOWN, MouseAt(ring[0].first, ring[0].second));
            for (size_t i = 1; i < ring.size(); i++)
                TrackAreaShape(window, view, AREA_MOUSE_MOVE, MouseAt(ring[i].first, ring[i].second));
        } else {
            TrackAreaShape(window, view, AREA_LEFT_DOWN, MouseAt(400, 300));
            TrackAreaShape(window, view, AREA_MOUSE_MOVE, MouseAt(3600, 2700));
        }
        intptr_t release = freehand ? MouseAt(ring.back().first, ring.back().second) : MouseAt(3600, 2700);
        state.ResumeTiming();
        double start = CpuNow();
        TrackAreaShape(window, view, AREA_LEFT_UP, release);
        double t = CpuNow() - start;
        ours = t < ours ? t : ours;
    }
    state.counters["mask_set"] = SelectionMaskHandle ? 1 : 0;
    std::string draw;
    if (freehand) {
        draw = "+antialias -draw 'polygon";
        for (const auto& p : ring) draw += " " + std::to_string(p.first) + "," + std::to_string(p.second);
        draw += "'";
    } else {
        draw = "+antialias -draw 'ellipse 2000,1500 1600,1200 0,360'";
    }
    long peakKb = -1;
    ReportReferences(state, ours, -1.0, MagickDrawSeconds(draw, 1, &peakKb));
}
BENCHMARK(BM_ReleaseToMask)->Arg(0)->Arg(1)->ArgName("freehand")->Unit(benchmark::kMillisecond)->Iterations(3);

// One freehand move once the outline holds `points` points: each move draws only its new
// segment, so the time must not grow with the outline.
void BM_FreehandMove(benchmark::State& state)
{
    int32_t points = (int32_t)state.range(0);
    const int32_t timed = 2000;
    int32_t view = TrackingView();
    HostWindow window = ViewTable[view].Window;
    std::vector<std::pair<int32_t, int32_t>> ring = Ring(points + timed);
    double best = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        StartTracking(AREA_FREEHAND);
        TrackAreaShape(window, view, AREA_LEFT_DOWN, MouseAt(ring[0].first, ring[0].second));
        for (int32_t i = 1; i < points; i++) TrackAreaShape(window, view, AREA_MOUSE_MOVE, MouseAt(ring[i].first, ring[i].second));
        state.ResumeTiming();
        double start = CpuNow();
        for (int32_t i = points; i < points + timed; i++)
            TrackAreaShape(window, view, AREA_MOUSE_MOVE, MouseAt(ring[i].first, ring[i].second));
        double t = (CpuNow() - start) / timed;
        best = t < best ? t : best;
        state.PauseTiming();
        TrackerReset();
        state.ResumeTiming();
    }
    state.counters["ns_per_move"] = best * 1e9;
}
BENCHMARK(BM_FreehandMove)->Arg(2000)->Arg(20000)->ArgName("points")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
