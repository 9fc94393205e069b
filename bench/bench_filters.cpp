// Speed of the neighbourhood filters through Execute Operation, one thread, on a 4000 x 3000
// photo (the references whose cost grows with the kernel's area on a 1000 x 750 crop of it,
// where they would take many minutes), beside libvips in-process with one thread and
// ImageMagick with -limit thread 1, decoding subtracted, all in processor seconds.
// "vs_<tool>" above 1: we are faster.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <ctime>
#include <cstring>
#include <string>
#include <vector>

#include "areas/selection.h"
#include "bench/benchphoto.h"
#include "core/gausskernel.h"
#include "core/host.h"
#include "core/image.h"
#include "display/undo.h"
#include "execution/execute.h"
#include "opframework/lookuptables.h"
#include "opframework/opstate.h"
#include "ops/colour/blur.h"
#include "ops/colour/colormap.h"
#include "ops/colour/colourops.h"
#include "ops/geometry/convolve.h"
#include "ops/geometry/geometryops.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

// The full photo (crop 0) or its top-left 1000 x 750 (crop 1).
static BenchPhoto& Photo(int crop)
{
    static BenchPhoto photos[2];
    BenchPhoto& p = photos[crop];
    if (p.Image) return p;
    std::vector<uint8_t> rgb = PhotoLikeRgb(4000, 3000, 7, true);
    int32_t w = crop ? 1000 : 4000, h = crop ? 750 : 3000;
    if (crop) {
        std::vector<uint8_t> part((size_t)w * h * 3);
        for (int32_t y = 0; y < h; y++) memcpy(&part[(size_t)y * w * 3], &rgb[(size_t)y * 4000 * 3], (size_t)w * 3);
        rgb.swap(part);
    }
    BenchPhotoMake(p, rgb, w, h, "filters", crop ? "crop.ppm" : "photo.ppm");
    return p;
}

// One untimed run first (`warm`): a session's undo levels already hold blocks of the image's size.
static void Run(benchmark::State& state, int32_t op, int crop = 0, bool warm = false)
{
    BenchPhoto& p = Photo(crop);
    if (warm) {
        BenchPrepareRun(p, op);
        ExecuteOperation(nullptr, p.View);
    }
    BenchTimeOperation(state, p, op);
    state.counters["Mpix/s"] = MegapixelRate((double)p.Image->Width * p.Image->Height);
}

// ImageMagick's processor seconds for the work, decoding subtracted; the least of `tries` runs.
static void Magick(benchmark::State& state, const char* name, const std::string& work, int crop = 0, int tries = 3)
{
    if (!HaveMagick()) return;
    std::string input = "'" + Photo(crop).Ppm + "'";
    double s = SecondsBeyond(MagickQuiet(input + " " + work + " null:"), MagickQuiet(input + " null:"), tries, -1.0,
                             CpuSecondsOf);
    if (s > 0) state.counters[name] = VersusReference(s);
}

static double ProcessCpuSeconds(void)
{
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + t.tv_nsec / 1e9;
}

// The blur kernel of `tenths` as the full square, row by row.
static std::vector<int32_t> KernelSquare(int32_t tenths, int32_t* side)
{
    GaussKernelForTenths(tenths);
    int32_t r = GaussKernelRadius, n = 2 * r + 1;
    std::vector<int32_t> k((size_t)n * n);
    for (int32_t i = -r; i <= r; i++)
        for (int32_t j = -r; j <= r; j++)
            k[(size_t)(i + r) * n + (j + r)] = GaussKernel[(size_t)std::abs(i) * (r + 1) + std::abs(j)];
    GaussKernelFree();
    *side = n;
    return k;
}

static std::string MagickKernel(int32_t tenths)
{
    int32_t n = 0;
    std::vector<int32_t> k = KernelSquare(tenths, &n);
    std::string text = "-define convolve:scale='!' -morphology Convolve '" + std::to_string(n) + "x" + std::to_string(n) + ":";
    for (size_t i = 0; i < k.size(); i++) text += (i ? "," : "") + std::to_string(k[i]);
    return text + "'";
}

#ifdef QV_HAVE_VIPS
enum VipsWork { V_GAUSS, V_CONV_KERNEL, V_CONV3, V_RANK_MAX, V_RANK_MIN, V_MAPLUT };

// Fastest of `tries` evaluations, memory to memory; -1 on failure.
static double VipsSeconds(VipsWork work, double value, int crop = 0, int tries = 3)
{
    static bool started = false;
    if (!started) {
        if (VIPS_INIT("bench_filters")) return -1;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        started = true;
    }
    BenchPhoto& p = Photo(crop);
    double best = -1;
    for (int i = 0; i < tries; i++) {
        VipsImage* in = vips_image_new_from_memory(p.Rgb.data(), p.Rgb.size(), p.Image->Width, p.Image->Height, 3, VIPS_FORMAT_UCHAR);
        VipsImage *out = nullptr, *mask = nullptr, *lut = nullptr;
        int rc = 1;
        if (work == V_CONV_KERNEL || work == V_CONV3) {
            std::vector<double> m;
            int32_t n = 3;
            double scale = 1;
            if (work == V_CONV_KERNEL) {
                std::vector<int32_t> k = KernelSquare((int32_t)value, &n);
                scale = 0;
                for (int32_t v : k) m.push_back(v), scale += v;
            } else {
                m = {-1, 0, 0, 0, 1, 0, 0, 0, 0};
            }
            mask = vips_image_new_matrix_from_array(n, n, m.data(), (int)m.size());
            vips_image_set_double(mask, "scale", scale);
        }
        if (work == V_MAPLUT) {
            uint8_t table[256];
            NLogBuildTable((int32_t)value, table);
            lut = vips_image_new_from_memory_copy(table, 256, 256, 1, 1, VIPS_FORMAT_UCHAR);
        }
        double start = ProcessCpuSeconds();
        switch (work) {
        case V_GAUSS: rc = vips_gaussblur(in, &out, value, "precision", VIPS_PRECISION_INTEGER, nullptr); break;
        case V_CONV_KERNEL:
        case V_CONV3: rc = vips_conv(in, &out, mask, "precision", VIPS_PRECISION_INTEGER, nullptr); break;
        case V_RANK_MAX: rc = vips_rank(in, &out, 3, 3, 8, nullptr); break;
        case V_RANK_MIN: rc = vips_rank(in, &out, 3, 3, 0, nullptr); break;
        case V_MAPLUT: rc = vips_maplut(in, &out, lut, nullptr); break;
        }
        size_t size = 0;
        void* result = rc ? nullptr : vips_image_write_to_memory(out, &size);
        double s = ProcessCpuSeconds() - start;
        if (result) g_free(result);
        for (VipsImage* v : {in, out, mask, lut})
            if (v) g_object_unref(v);
        if (!result) return -1;
        best = best < 0 || s < best ? s : best;
    }
    return best;
}

static void Vips(benchmark::State& state, const char* name, VipsWork work, double value, int crop = 0, int tries = 3)
{
    std::string key = "vips " + std::to_string(work) + " " + std::to_string(value) + " " + std::to_string(crop);
    double s = ReferenceOnce(key, [&] { return VipsSeconds(work, value, crop, tries); });
    if (s > 0) state.counters[name] = VersusReference(s);
}
#else
enum VipsWork { V_GAUSS, V_CONV_KERNEL, V_CONV3, V_RANK_MAX, V_RANK_MIN, V_MAPLUT };
static void Vips(benchmark::State&, const char*, VipsWork, double, int = 0, int = 3) {}
#endif

// Blur at 20, 200 and 800 tenths beside the separable gaussians at sigma = 0.42 x reach and,
// up to 200 tenths, the full-matrix convolutions with our kernel.
static void BM_Blur(benchmark::State& state)
{
    int32_t tenths = (int32_t)state.range(0);
    BlurRadius = tenths;
    Run(state, 3155, 0, tenths <= 200);
    // Our weights are a fall-off curve of the distance cut to whole numbers, which no product
    // of a row's and a column's weights gives: the exact result sums the whole disc, where the
    // references' gaussians run as two one-dimensional passes.
    if (tenths >= 200)
        state.SetLabel("the references blur in two 1-d passes; our kernel is not separable and sums its whole disc "
                       "(beside the same kernel as a matrix: BM_BlurCrop)");
    double sigma = 0.42 * tenths / 10.0;
    int tries = tenths > 200 ? 1 : 3;
    Vips(state, "vs_vips_gaussblur", V_GAUSS, sigma, 0, tries);
    std::string s = std::to_string(sigma);
    Magick(state, "vs_IM_blur", "-blur 0x" + s, 0, tries);
    // ImageMagick's -gaussian-blur and the full matrices grow with the kernel's area.
    if (tenths <= 20) {
        Magick(state, "vs_IM_gaussian", "-gaussian-blur 0x" + s, 0, tries);
        Vips(state, "vs_vips_conv", V_CONV_KERNEL, tenths, 0, 1);
        Magick(state, "vs_IM_morphology", MagickKernel(tenths), 0, 1);
    }
}
BENCHMARK(BM_Blur)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Blur)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(1);

// The larger blurs beside the full-matrix convolutions and -gaussian-blur, on the crop.
static void BM_BlurCrop(benchmark::State& state)
{
    int32_t tenths = (int32_t)state.range(0);
    BlurRadius = tenths;
    Run(state, 3155, 1);
    Vips(state, "vs_vips_conv", V_CONV_KERNEL, tenths, 1, 1);
    Magick(state, "vs_IM_morphology", MagickKernel(tenths), 1, 1);
    Magick(state, "vs_IM_gaussian", "-gaussian-blur 0x" + std::to_string(0.42 * tenths / 10.0), 1, 1);
}
BENCHMARK(BM_BlurCrop)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(1);

// Variance at radius 2, 10 and 100. ImageMagick's window statistic grows with the window's
// area: its 21 x 21 takes some 26 processor seconds on the 1000 x 750 crop, so past the
// reference limit on the photo, and is timed on the crop (BM_VarianceCrop/10); its 201 x 201
// would take many times the limit even there, so radius 100 has no reference.
static void BM_Variance(benchmark::State& state)
{
    int32_t r = (int32_t)state.range(0);
    VarianceRadius = r;
    VarianceMultiply = 4;
    Run(state, 3162);
    std::string side = std::to_string(2 * r + 1);
    if (r <= 2) Magick(state, "vs_IM_stddev", "-statistic StandardDeviation " + side + "x" + side, 0, 3);
}
BENCHMARK(BM_Variance)->Arg(2)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_VarianceCrop(benchmark::State& state)
{
    int32_t r = (int32_t)state.range(0);
    VarianceRadius = r;
    VarianceMultiply = 4;
    Run(state, 3162, 1);
    std::string side = std::to_string(2 * r + 1);
    if (r <= 10) Magick(state, "vs_IM_stddev", "-statistic StandardDeviation " + side + "x" + side, 1, 1);
}
BENCHMARK(BM_VarianceCrop)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_Ric(benchmark::State& state)
{
    RicSize = (int32_t)state.range(0);
    RicReplace = 100;
    Run(state, 3261);
}
BENCHMARK(BM_Ric)->Arg(5)->Arg(101)->Unit(benchmark::kMillisecond)->Iterations(1);

// Maximum by hue (channel 4) and by luma, beside vips rank over 3 x 3 and ImageMagick's.
static void BM_Maximum(benchmark::State& state)
{
    MaximumChannel = (int32_t)state.range(0);
    Run(state, 3252);
    Vips(state, "vs_vips_rank", V_RANK_MAX, 0);
    Magick(state, "vs_IM_max", "-statistic Maximum 3x3");
}
BENCHMARK(BM_Maximum)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Convolve(benchmark::State& state)
{
    for (float& k : ConvolveKernel) k = 0.0f;
    ConvolveKernel[0] = -1.0f;
    ConvolveKernel[4] = 1.0f;
    Run(state, 3574);
    Vips(state, "vs_vips_conv", V_CONV3, 0);
    Magick(state, "vs_IM_morphology", "-morphology Convolve '3x3:-1,0,0,0,1,0,0,0,0'");
    ConvolveKernel[0] = 0.0f;
}
BENCHMARK(BM_Convolve)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_NLog(benchmark::State& state)
{
    NLogBase = 10;
    Run(state, 3226);
    Vips(state, "vs_vips_maplut", V_MAPLUT, 10);
}
BENCHMARK(BM_NLog)->Unit(benchmark::kMillisecond)->Iterations(3);
