// Speed of the palette fills, the cell patterns, Outline and Bang's height resampling, one
// thread, beside ImageMagick (-limit thread 1, its decoding or plain canvas subtracted) and
// libvips in-process with one thread. "vs_..." above 1: we are faster.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchphoto.h"
#include "core/memory.h"
#include "core/resample.h"
#include "display/palette.h"
#include "execution/execute.h"
#include "opframework/applydrivers.h"
#include "opframework/opstate.h"
#include "ops/generators/generatorops.h"
#include "scene3d/terrainops.h"
#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

// Photo() compares against SIDE, so these two sizes are the only ones it can serve. Both are even,
// which puts the centre on a whole pixel, 2048 or 512.
enum { SIDE = 4096, OUTLINE_SIDE = 1024 };

// Builds each photo on first use and hands the same one to later benchmarks. A side other than
// SIDE selects the small slot, so a third size would get whichever photo was built there first.
static BenchPhoto& Photo(int side)
{
    static BenchPhoto big, small;
    BenchPhoto& p = side == SIDE ? big : small;
    if (p.Image) return p;
    BenchPhotoMake(p, PhotoLikeRgb(side, side, 5, true), side, side, "patterns", side == SIDE ? "big.ppm" : "small.ppm");
    return p;
}

// A grey ramp of 256 entries: the fills and the references map through the same table.
static std::string RampPpm(void)
{
    // An empty path means the file has not been written yet; later calls reuse the one file.
    static std::string path;
    if (!path.empty()) return path;
    path = BenchTempFile("patterns", "ramp.ppm");
    std::vector<uint8_t> rgb(256 * 3);
    for (int i = 0; i < 256; i++) rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = (uint8_t)i;
    WritePpm(path, 256, 1, rgb);
    return path;
}

// Entry i becomes grey i, the same values as in ramp.ppm and VipsRamp, so our fill and both
// references look up equal tables. Entries from 256 up are left as they were, and Count limits the
// palette to the first 256.
static void Ramp(PaletteRecord* palette)
{
    for (int i = 0; i < 256; i++) palette->Red[i] = palette->Green[i] = palette->Blue[i] = (uint8_t)i;
    palette->Count = 256;
}

// Runs the op on the view; the mask, when given, is put in place before every run.
static void Run(benchmark::State& state, BenchPhoto& p, int32_t op, const std::vector<uint8_t>* mask = nullptr)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchPhotoRestore(p);
        BenchSelectWhole(p.Image);
        // The mask goes in after the whole-image selection, with one byte per pixel. Its length
        // must match the image: the disc has 1024 * 1024 bytes for the 1024 x 1024 photo.
        if (mask) {
            EnsureSelectionMask(p.Image->Width, p.Image->Height);
            memcpy(SelectionMask, mask->data(), mask->size());
            ReleaseSelectionMask();
        }
        // ExecuteOperation is given only the view; the operation is chosen through this global,
        // and its settings are globals that the caller fills before Run.
        CurrentOpId = op;
        state.ResumeTiming();
        if (ExecuteOperation(nullptr, p.View) != 0) state.SkipWithError("not applied");
    }
    state.counters["Mpix/s"] = MegapixelRate((double)p.Image->Width * p.Image->Height);
}

// A reference that failed comes in as -1, and its counter is then left out instead of showing a
// meaningless ratio.
static void Reference(benchmark::State& state, const char* name, double seconds)
{
    if (seconds > 0) state.counters[name] = VersusReference(seconds);
}

#ifdef QV_HAVE_VIPS
static bool VipsStart(void)
{
    // -1 means not tried, 0 failed, 1 running. VIPS_INIT returns 0 on success, hence the
    // comparison, and it is attempted only once.
    static int started = -1;
    if (started < 0) {
        started = VIPS_INIT("bench_patterns") == 0;
        vips_concurrency_set(1);
        // With the operation cache off, the second and third evaluations compute their pixels
        // again instead of reusing the first result.
        vips_cache_set_max(0);
    }
    return started == 1;
}

// Fastest of three evaluations of the pipeline, memory to memory; -1 on failure.
template <typename Build>
static double VipsSeconds(Build build)
{
    if (!VipsStart()) return -1;
    double best = -1;
    for (int i = 0; i < 3; i++) {
        auto start = std::chrono::steady_clock::now();
        VipsObject* scope = VIPS_OBJECT(vips_image_new());
        VipsImage* out = build(scope);
        size_t size = 0;
        void* result = out ? vips_image_write_to_memory(out, &size) : nullptr;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        g_free(result);
        // Releasing the scope also releases the images tied to it, so the output must not be
        // released separately, and this has to wait until the pixels are written.
        g_object_unref(scope);
        if (!result) return -1;
        if (best < 0 || seconds < best) best = seconds;
    }
    return best;
}

// The ramp as a 256-entry three-band table.
static VipsImage* VipsRamp(VipsObject* scope)
{
    // libvips does not copy memory passed this way, so the table is static to outlive the image.
    // Dividing by 3 gives each entry three equal bytes: indexes 3, 4 and 5 all hold 1.
    static uint8_t table[256 * 3];
    for (int i = 0; i < 256 * 3; i++) table[i] = (uint8_t)(i / 3);
    VipsImage* lut = vips_image_new_from_memory(table, sizeof table, 256, 1, 3, VIPS_FORMAT_UCHAR);
    vips_object_local(scope, lut);
    return lut;
}

// Position along 45 degrees, or the elliptical distance from the centre, scaled to 0..255 and
// mapped through the ramp.
static VipsImage* VipsFill(VipsObject* scope, bool radial)
{
    // Slots start as null and are released with the scope, so an early return needs no cleanup.
    // Both branches leave their 8-bit index image in t[4] for the shared lookup.
    VipsImage **t = (VipsImage**)vips_object_local_array(scope, 12);
    if (vips_xyz(&t[0], SIDE, SIDE, nullptr)) return nullptr;
    if (vips_extract_band(t[0], &t[1], 0, nullptr) || vips_extract_band(t[0], &t[2], 1, nullptr)) return nullptr;
    if (!radial) {
        // x + y runs from 0 to 2 * 4095 = 8190 at the far corner, and 8190 * k = 255, so the
        // diagonal covers the whole ramp.
        const double k = 255.0 / (2.0 * (SIDE - 1));
        if (vips_add(t[1], t[2], &t[3], nullptr) || vips_linear1(t[3], &t[4], k, 0.0, "uchar", TRUE, nullptr)) return nullptr;
    } else {
        // Coordinates are scaled to about -1..1 around the centre: x = 0 gives -1 and x = 2048
        // gives 0.
        const double c = SIDE / 2.0, k = 1.0 / c;
        if (vips_linear1(t[1], &t[3], k, -1.0, nullptr) || vips_linear1(t[2], &t[5], k, -1.0, nullptr)) return nullptr;
        if (vips_multiply(t[3], t[3], &t[6], nullptr) || vips_multiply(t[5], t[5], &t[7], nullptr)) return nullptr;
        if (vips_add(t[6], t[7], &t[8], nullptr) || vips_pow_const1(t[8], &t[9], 0.5, nullptr)) return nullptr;
        // The centre gives 255 and distance 1 gives 0. The corners, at about 1.41, would give
        // about -106 and are clamped to 0 in the 8-bit output.
        if (vips_linear1(t[9], &t[4], -255.0, 255.0, "uchar", TRUE, nullptr)) return nullptr;
    }
    // A one-band index through a three-band table yields three bands, like the RGB output of the
    // other references.
    if (vips_maplut(t[4], &t[10], VipsRamp(scope), nullptr)) return nullptr;
    return t[10];
}
#endif

// Linear Fill (0) and Concentric (1) over 4096 x 4096 with a 256-entry palette.
static void BM_Fill(benchmark::State& state)
{
    const bool radial = state.range(0) == 1;
    BenchPhoto& p = Photo(SIDE);
    Ramp(radial ? ConcentricFillPalette : LinearFillPalette);
    LinearFillAngle = 45, LinearFillCycle = 0, LinearFillSmooth = 1;
    ConcentricCycle = 0, ConcentricXBias = ConcentricYBias = 0, ConcentricSmooth = 1;
    Run(state, p, radial ? 3147 : 3146);
    const std::string size = "-size " + std::to_string(SIDE) + "x" + std::to_string(SIDE) + " ";
    const std::string gradient = radial ? "radial-gradient:black-white" : "-define gradient:angle=45 gradient:black-white";
    Reference(state, "vs_IM", SecondsBeyond(MagickQuiet(size + gradient + " " + RampPpm() + " -clut null:"),
                                             MagickQuiet(size + "xc:black null:"), 2, 1e-9));
#ifdef QV_HAVE_VIPS
    Reference(state, "vs_vips", VipsSeconds([radial](VipsObject* scope) { return VipsFill(scope, radial); }));
#endif
}
BENCHMARK(BM_Fill)->Arg(0)->Arg(1)->ArgName("concentric")->Unit(benchmark::kMillisecond)->Iterations(3);

// Pixelize (0) and Cellular (1) at 20 x 20 over 4096 x 4096.
static void BM_Cells(benchmark::State& state)
{
    const bool cellular = state.range(0) == 1;
    BenchPhoto& p = Photo(SIDE);
    PixelizeXSize = PixelizeYSize = 20, PixelizeEdgeWidth = 0;
    CellularWidth = CellularHeight = 20, CellularEdgeFade = 50, CellularTranslucent = CellularDiscreteEdge = 0;
    Run(state, p, cellular ? 3144 : 3143);
    // 5% reduces each 20 x 20 block to one pixel and 2000% enlarges it 20 times again, matching
    // the cell size set above.
    Reference(state, "vs_IM", MagickSecondsLessDecode(p.Ppm, "-scale 5% -scale 2000% null:"));
#ifdef QV_HAVE_VIPS
    // The return type is spelled out because the lambda returns both nullptr and an image pointer,
    // which cannot be deduced together.
    Reference(state, "vs_vips", VipsSeconds([&p](VipsObject* scope) -> VipsImage* {
        VipsImage** t = (VipsImage**)vips_object_local_array(scope, 3);
        t[0] = vips_image_new_from_memory(p.Rgb.data(), p.Rgb.size(), SIDE, SIDE, 3, VIPS_FORMAT_UCHAR);
        if (vips_shrink(t[0], &t[1], 20, 20, nullptr) || vips_zoom(t[1], &t[2], 20, 20, nullptr)) return nullptr;
        return t[2];
    }));
#endif
}
BENCHMARK(BM_Cells)->Arg(0)->Arg(1)->ArgName("cellular")->Unit(benchmark::kMillisecond)->Iterations(3);

// Outline outward on a disc selection of 1024 x 1024, width 8 or 100, 1 or 3 generations,
// beside ImageMagick's Euclidean distance morphology on the disc's mask.
static void BM_Outline(benchmark::State& state)
{
    BenchPhoto& p = Photo(OUTLINE_SIDE);
    static std::vector<uint8_t> disc;
    static std::string discPgm;
    if (disc.empty()) {
        disc.resize((size_t)OUTLINE_SIDE * OUTLINE_SIDE);
        std::vector<uint8_t> rgb(disc.size() * 3);
        for (int32_t y = 0; y < OUTLINE_SIDE; y++)
            for (int32_t x = 0; x < OUTLINE_SIDE; x++) {
                const int32_t dx = x - OUTLINE_SIDE / 2, dy = y - OUTLINE_SIDE / 2;
                // Radius 300 around 512 spans 212 to 812, so a band 100 wide outside it still ends
                // inside the picture. The same value goes to the selection mask and to the file,
                // so both sides work on one shape.
                const uint8_t v = dx * dx + dy * dy <= 300 * 300 ? 255 : 0;
                disc[(size_t)y * OUTLINE_SIDE + x] = v;
                rgb[((size_t)y * OUTLINE_SIDE + x) * 3] = rgb[((size_t)y * OUTLINE_SIDE + x) * 3 + 1] = rgb[((size_t)y * OUTLINE_SIDE + x) * 3 + 2] = v;
            }
        discPgm = BenchTempFile("patterns", "disc.ppm");
        WritePpm(discPgm, OUTLINE_SIDE, OUTLINE_SIDE, rgb);
    }
    Ramp(OutlineFillPalette);
    OutlineWidth = (int32_t)state.range(0), OutlineGenerations = (int32_t)state.range(1);
    OutlineCycle = 0, OutlineInside = 0, OutlineSmooth = 1, OutlineRepeat = 0, OutlineCrystal = 0;
    Run(state, p, 3149, &disc);
    // The 4 is the kernel radius and the number after the comma scales the distances, so the
    // kernel is equally large for widths 8 and 100. Generations do not enter the reference at all.
    const std::string kernel = "-morphology Distance Euclidean:4," + std::to_string(OutlineWidth) + " null:";
    // Distance is measured within the white area, so the disc is negated to measure outward from
    // its edge.
    Reference(state, "vs_IM", MagickSecondsLessDecode(discPgm + " -negate", kernel));
}
BENCHMARK(BM_Outline)->Args({8, 1})->Args({8, 3})->Args({100, 1})->Args({100, 3})->ArgNames({"width", "gens"})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// Bang's stretch of a 128 x 128 height plane over 1024 x 1024, beside vips_resize by 8.
static void BM_BangResample(benchmark::State& state)
{
    BenchProgramStart();
    std::vector<float> plane(128 * 128);
    // A repeatable pattern of whole heights from 0 to 255: i = 7 gives 259 % 256 = 3. Neighbours
    // differ strongly, so the plane is far from flat.
    for (int i = 0; i < 128 * 128; i++) plane[i] = (float)((i * 37) % 256);
    for (auto _ : state) {
        float* out = ResampleFloatPlane(128, 128, 1024, 1024, plane.data());
        if (!out) state.SkipWithError("no plane");
        // Each call returns a new plane that the caller must free; freeing it is part of the
        // measured time.
        MemFree(out);
    }
    // The rate counts output pixels, 64 for each input height.
    state.counters["Mpix/s"] = MegapixelRate(1024.0 * 1024.0);
#ifdef QV_HAVE_VIPS
    Reference(state, "vs_vips", VipsSeconds([&plane](VipsObject* scope) -> VipsImage* {
        VipsImage** t = (VipsImage**)vips_object_local_array(scope, 2);
        t[0] = vips_image_new_from_memory(plane.data(), plane.size() * sizeof(float), 128, 128, 1, VIPS_FORMAT_FLOAT);
        if (vips_resize(t[0], &t[1], 8.0, "kernel", VIPS_KERNEL_LINEAR, nullptr)) return nullptr;
        return t[1];
    }));
#endif
}
BENCHMARK(BM_BangResample)->Unit(benchmark::kMillisecond);

// The whole Bang on 1024 x 1024 (a 128 x 128 fractal field), for its own figure.
static void BM_Bang(benchmark::State& state)
{
    BenchPhoto& p = Photo(OUTLINE_SIDE);
    BangResolution = 7, BangClass = 1, BangOverfill = 2;
    Run(state, p, 3246);
}
BENCHMARK(BM_Bang)->Unit(benchmark::kMillisecond)->Iterations(3);
