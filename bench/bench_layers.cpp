// Speed of the layer compositor on a 4000 x 3000 master with five full-size layers (Normal at
// the bottom, then Multiply, Screen, Overlay and Hue), and of single layers per mode, each
// beside ImageMagick and libvips doing the same blends single-threaded on the same pixels.
// The references are timed once per run from inside this program with their decoding taken
// out, and every benchmark reports its rate as a ratio ("vs_IM", "vs_vips" above 1: we are faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/benchutil.h"
#include "core/blend.h"
#include "core/image.h"
#include "core/lists.h"
#include "layers/composite.h"
#include "layers/layermodes.h"

enum { BENCH_WIDTH = 4000, BENCH_HEIGHT = 3000, BENCH_LAYERS = 5 };

// Nearest first, as the list holds them: the Normal base is the deepest.
static const int32_t StackModes[BENCH_LAYERS] = {LAYER_MODE_HUE, LAYER_MODE_OVERLAY, LAYER_MODE_SCREEN,
                                                 LAYER_MODE_MULTIPLY, LAYER_MODE_NORMAL};
static const char* const MagickModes[BENCH_LAYERS] = {"Hue", "Overlay", "Screen", "Multiply", "Over"};
// libvips's blend-mode numbers (its command line takes them as numbers): soft-light 22,
// overlay 16, screen 15, multiply 14, over 2. It has no hue blend: its soft light, another
// blend with branches per channel, stands in.
static const char* const VipsModes[BENCH_LAYERS] = {"22", "16", "15", "14", "2"};

// Smooth and noisy enough that no branch of a blend is always taken; opaque.
static uint32_t PatternPixel(int x, int y, int seed)
{
    uint32_t h = PatternHash(x, y, seed);
    int r = (x / 16 + (int)(h & 31) + seed * 40) & 255, g = (y / 12 + (int)((h >> 5) & 31)) & 255;
    int b = ((x + y) / 28 + (int)((h >> 10) & 63) + seed * 17) & 255;
    return (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16 | 0xFF000000u;
}

// The master and the five layer records, with each layer also as a PPM file and a vips file.
struct BenchStack {
    ImageRecord* Master = nullptr;
    ImageRecord* Layers[BENCH_LAYERS] = {};
    std::string Ppm[BENCH_LAYERS], Vips[BENCH_LAYERS];
    bool VipsReady = false;
};

static BenchStack& Stack(void)
{
    static BenchStack s;
    if (s.Master) return s;
    BlendTablesReset();
    BlendTablesBuild();
    s.Master = ImageCreate(BENCH_WIDTH, BENCH_HEIGHT, "bench");
    s.Master->IsMaster = 1;
    ListCreate(&s.Master->Layers, "layerlist", nullptr, nullptr, 0);
    bool vips = std::system("vips --version >/dev/null 2>&1") == 0;
    s.VipsReady = vips;
    for (int i = 0; i < BENCH_LAYERS; i++) {
        ImageRecord* layer = ImageCreate(BENCH_WIDTH, BENCH_HEIGHT, "bench");
        ImageLock(layer);
        for (int32_t y = 0; y < BENCH_HEIGHT; y++)
            for (int32_t x = 0; x < BENCH_WIDTH; x++) {
                uint32_t p = PatternPixel(x, y, i);
                memcpy(ImagePixel(layer, x, y), &p, 4);
            }
        s.Ppm[i] = BenchTempFile("layers", "layer" + std::to_string(i) + ".ppm");
        WriteImagePpm(s.Ppm[i], layer);
        ImageUnlock(layer);
        layer->IsLayer = 1;
        layer->Master = s.Master;
        layer->TransferMode = StackModes[i];
        layer->Flags = LayerVisible;
        layer->Opacity = layer->Factor = 100;
        ListAppend(s.Master->Layers)->Data = (uintptr_t)layer;
        s.Layers[i] = layer;
        // The vips format is mapped, not decoded: the reference reads its layers for free.
        s.Vips[i] = BenchTempFile("layers", "layer" + std::to_string(i) + ".v");
        if (vips) s.VipsReady = s.VipsReady && SecondsOf("vips copy '" + s.Ppm[i] + "' '" + s.Vips[i] + "'") >= 0;
    }
    return s;
}

static double MagickSecondsNow(const std::string& setup, const std::string& step)
{
    std::string once = MagickRepeated(setup, step, 1), nine = MagickRepeated(setup, step, 9);
    double best = 1e30;
    for (int i = 0; i < 3; i++) {
        double t1 = SecondsOf(once);
        double t9 = SecondsOf(nine);
        if (t1 < 0 || t9 < 0) return -1.0;
        if ((t9 - t1) / 8 < best) best = (t9 - t1) / 8;
    }
    return best > 0 ? best : 1e-9;
}

// ImageMagick: the fastest of three differences between nine and one repetitions of the
// composing step over the layers held in memory, so decoding is not counted; <0 when missing.
static double MagickSeconds(const std::string& setup, const std::string& step)
{
    if (!HaveMagick()) return -1.0;
    return ReferenceOnce("IM " + setup + "\n" + step, [&] { return MagickSecondsNow(setup, step); });
}

// libvips: the fastest of three composites into a vips file, less the fastest of three plain
// copies of the base into one (reading mapped inputs and writing the output); <0 when missing.
static double VipsSeconds(const std::string& images, const std::string& modes)
{
    BenchStack& s = Stack();
    if (!s.VipsReady) return -1.0;
    std::string out = BenchTempFile("layers", "out.v");
    std::string prefix = "VIPS_CONCURRENCY=1 vips ";
    return SecondsBeyond(prefix + "composite \"" + images + "\" '" + out + "' \"" + modes + "\" 2>/dev/null",
                         prefix + "copy '" + s.Vips[BENCH_LAYERS - 1] + "' '" + out + "' 2>/dev/null", 3, 1e-9);
}

// The references for the layers from `first` to the base, deepest first.
static std::string MagickSetup(int first)
{
    BenchStack& s = Stack();
    std::string setup;
    for (int i = first; i < BENCH_LAYERS - 1; i++)
        setup += "'" + s.Ppm[i] + "' -write mpr:L" + std::to_string(i) + " +delete ";
    return setup + "'" + s.Ppm[BENCH_LAYERS - 1] + "'";
}

static std::string MagickStep(int first)
{
    std::string step;
    for (int i = BENCH_LAYERS - 2; i >= first; i--)
        step += std::string(" mpr:L") + std::to_string(i) + " -compose " + MagickModes[i] + " -composite";
    return step;
}

static double VipsReference(int first)
{
    BenchStack& s = Stack();
    std::string images = s.Vips[BENCH_LAYERS - 1], modes;
    for (int i = BENCH_LAYERS - 2; i >= first; i--) {
        images += " " + s.Vips[i];
        modes += std::string(modes.empty() ? "" : " ") + VipsModes[i];
    }
    return VipsSeconds(images, modes);
}

// Rates from the seconds one iteration of ours took (over `pixels` master pixels) and the
// references' seconds for the same blends; Google Benchmark's own rate counter beside them.
static void ReportRates(benchmark::State& state, double ours, double magick, double vips)
{
    double mpix = (double)BENCH_WIDTH * BENCH_HEIGHT / 1e6;
    state.counters["Mpix/s"] = mpix / ours;
    if (magick > 0) {
        state.counters["IM_Mpix/s"] = mpix / magick;
        state.counters["vs_IM"] = magick / ours;
    }
    if (vips > 0) {
        state.counters["vips_Mpix/s"] = mpix / vips;
        state.counters["vs_vips"] = vips / ours;
    }
}

// Runs the benchmark loop over a composite of the visible layers; the fastest iteration's seconds.
static double TimeComposites(benchmark::State& state, ImageRecord* master)
{
    double best = 1e30;
    ImageLock(master);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        CompositeLayers(master);
        benchmark::DoNotOptimize(master->Pixels);
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = t < best ? t : best;
    }
    ImageUnlock(master);
    return best;
}

static void ShowOnly(int index)
{
    BenchStack& s = Stack();
    for (int i = 0; i < BENCH_LAYERS; i++)
        s.Layers[i]->Flags = index < 0 || i == index || i == BENCH_LAYERS - 1 ? (uint32_t)LayerVisible : 0u;
}

// The whole composite a view does before it renders the master: five layers, four blends over
// the base. The references do the four blends over the base image.
static void BM_CompositeFiveLayers(benchmark::State& state)
{
    BenchStack& s = Stack();
    static double magick = MagickSeconds(MagickSetup(0), MagickStep(0));
    static double vips = VipsReference(0);
    ShowOnly(-1);
    ReportRates(state, TimeComposites(state, s.Master), magick, vips);
}
BENCHMARK(BM_CompositeFiveLayers)->Unit(benchmark::kMillisecond)->Iterations(5);

// One layer in each mode over the Normal base. A composite always lays the base down first, so
// the base-only composite's time is taken off to compare the one blend with the references'.
static void BM_OneLayer(benchmark::State& state)
{
    BenchStack& s = Stack();
    int index = (int)state.range(0);
    static double baseSeconds = -1.0;
    double magick = -1.0, vips = -1.0;
    if (index < BENCH_LAYERS - 1) {
        static std::map<int, std::pair<double, double>> measured;
        if (!measured.count(index)) {
            std::string setup = "'" + s.Ppm[index] + "' -write mpr:L +delete '" + s.Ppm[BENCH_LAYERS - 1] + "'";
            measured[index] = {MagickSeconds(setup, std::string("mpr:L -compose ") + MagickModes[index] + " -composite"),
                               VipsSeconds(s.Vips[BENCH_LAYERS - 1] + " " + s.Vips[index], VipsModes[index])};
        }
        magick = measured[index].first;
        vips = measured[index].second;
    }
    if (baseSeconds < 0) {
        ShowOnly(BENCH_LAYERS - 1);
        ImageLock(s.Master);
        for (int i = 0; i < 5; i++) {
            auto start = std::chrono::steady_clock::now();
            CompositeLayers(s.Master);
            double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            baseSeconds = baseSeconds < 0 || t < baseSeconds ? t : baseSeconds;
        }
        ImageUnlock(s.Master);
    }
    ShowOnly(index);
    double seconds = TimeComposites(state, s.Master);
    if (index < BENCH_LAYERS - 1) seconds -= baseSeconds;
    ShowOnly(-1);
    state.SetLabel(index < BENCH_LAYERS - 1 ? LayerModeName(StackModes[index]) : "Normal base alone");
    ReportRates(state, seconds > 0 ? seconds : 1e-9, magick, vips);
}
BENCHMARK(BM_OneLayer)->DenseRange(0, BENCH_LAYERS - 1)->Unit(benchmark::kMillisecond)->Iterations(5);
