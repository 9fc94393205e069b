// Terrain: a Landscape render of a 1024 x 1024 field into 1024 x 768 beside POV-Ray's
// height_field of the same picture; its lighting alone (the lit look of a new field) beside
// gdaldem hillshade and ImageMagick's -shade; 2048 fields (Fractal beside ImageMagick's
// plasma:fractal, 3d Noise and Cellular beside libvips' perlin and worley); Exfoliation and
// Entrainment of 1024 x 1024 beside as many 3 x 3 libvips convolutions; Flat Map of
// 4000 x 3000 beside ImageMagick's -clut and libvips' maplut; a DEM load beside gdal_translate.
// Single-threaded throughout; the counters divide the reference's seconds by our CPU seconds,
// so above 1 we are faster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/benchutil.h"
#include "core/image.h"
#include "display/undo.h"
#include "opframework/opstate.h"
#include "scene3d/terrain.h"
#include "scene3d/terrainops.h"
#include "services/globaltables.h"
#include "display/displaysettings.h"
#include "ops/starttables.h"
#include "shell/newimage.h"
#include "shell/programhooks.h"

#ifdef QV_HAVE_VIPS
#include <vips/vips.h>
#endif

namespace {

#ifdef QV_HAVE_VIPS
// Starts libvips on the first call and remembers the outcome: -1 is not tried yet, 0 is failed, 1
// is running. A failed start is not tried again.
bool VipsStarted(void)
{
    static int started = -1;
    if (started < 0) {
        started = VIPS_INIT("bench_terrain") == 0;
        if (started) {
            // One worker thread keeps the comparison single-threaded. With the operation cache at
            // 0, the second and third runs of the same call compute again instead of fetching the
            // first result.
            vips_concurrency_set(1);
            vips_cache_set_max(0);
        }
    }
    return started == 1;
}

// Fastest of three runs of make(&out) written to memory; -1 on failure. `make` may keep
// images of its own in `keep` for unref afterwards.
template <typename Make>
double VipsSeconds(Make make)
{
    if (!VipsStarted()) return -1;
    double best = -1;
    for (int i = 0; i < 3; i++) {
        // The clock covers both building the pipeline and writing it out, because libvips computes
        // most pixels only when the output is asked for.
        auto start = std::chrono::steady_clock::now();
        VipsImage* out = nullptr;
        size_t size = 0;
        // A nonzero return from make counts as failure and leaves result null, so nothing is
        // written.
        void* result = make(&out) ? nullptr : vips_image_write_to_memory(out, &size);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (out) g_object_unref(out);
        // One failed run discards the whole measurement, including good times from earlier runs.
        if (!result) return -1;
        g_free(result);
        // A negative best means no time yet, so the first run is taken as it is; 0.30, 0.25 and
        // 0.28 s give 0.25.
        best = best < 0 || seconds < best ? seconds : best;
    }
    return best;
}
#endif

// The global tables as start-up makes them, the registry from the catalogue the hooks hand in.
void BuildTables(void)
{
    // The hooks must be in place before the tables are built from them. Each benchmark calls this
    // at its start and pairs it with FreeGlobalTables.
    ProgramHooksInstall();
    InitGlobalTables();
}

// Makes a field whose side is a power of two: 10 gives 1024 and 11 gives 2048. The settings are
// reset first so that values left by an earlier benchmark do not carry over; Show and Class have
// to be set after that reset. The caller owns the image and destroys it.
ImageRecord* Field(int32_t power, int32_t type)
{
    HeightfieldSettingsReset();
    HeightfieldSettings.Show = 0;
    HeightfieldSettings.Class = type;
    return CreateHeightfield(power);
}

void BM_Landscape(benchmark::State& state)
{
    BuildTables();
    ImageRecord* source = Field(10, HF_CLASS_FRACTAL);
    ImageRecord* target = ImageCreate(1024, 768, "bench");
    if (!source || !target || ImageLock(target)) {
        state.SkipWithError("no images");
        return;
    }
    std::string ppm = BenchTempFile("land", "hf.ppm"), png = BenchTempFile("land", "hf.png");
    // POV-Ray reads the field as a grey PNG, so the very heights we render are the ones it
    // renders.
    WriteImagePpm(ppm, source);
    std::system(MagickQuiet(ppm + " -colorspace gray " + png).c_str());
    ActionImage = target;
    SourceImage = source;
    LandscapeStereo = 0;
    for (auto _ : state) {
        // The preparation lies inside the timed loop, so its cost counts as part of our render.
        LandscapePrepare(target);
        benchmark::DoNotOptimize(RenderLandscape(target->Pixels, nullptr, 1));
    }
    std::string pov = BenchTempFile("land", "scene.pov"), empty = BenchTempFile("land", "empty.pov");
    FILE* f = fopen(pov.c_str(), "w");
    // The height field fills the unit square and rises to 0.25 after scaling. The camera stands
    // just outside it at z = -0.3 and looks at its centre (0.5, 0, 0.5).
    fprintf(f, "camera { location <0.5, 0.6, -0.3> look_at <0.5, 0, 0.5> }\n"
               "light_source { <2, 3, -2> color rgb 1 }\n"
               "height_field { png \"%s\" smooth pigment { rgb <0.6, 0.5, 0.4> } scale <1, 0.25, 1> }\n",
            png.c_str());
    fclose(f);
    f = fopen(empty.c_str(), "w");
    fputs("camera { location <0, 0, -1> }\n", f);
    fclose(f);
    // The size matches the 1024 x 768 target, with one work thread, no anti-aliasing and no
    // display window.
    auto command = [](const std::string& scene) {
        return "povray +I" + scene + " +O/dev/null -F +W1024 +H768 +WT1 -A -D -GA >/dev/null 2>&1";
    };
    // The scene with only a camera costs POV-Ray its start, parsing and an empty picture of the
    // same size; taking that off leaves the work on the height field.
    double seconds = SecondsBeyond(command(pov), command(empty), 1, 1e-6);
    if (seconds > 0) state.counters["x_povray"] = VersusReference(seconds);
    else state.SkipWithError("povray missing or failed");
    ImageUnlock(target);
    ImageDestroy(target);
    ImageDestroy(source);
    // Both globals still point at the images just destroyed, so they are cleared before another
    // benchmark runs.
    ActionImage = SourceImage = nullptr;
    FreeGlobalTables();
}
BENCHMARK(BM_Landscape)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FractalField2048(benchmark::State& state)
{
    BuildTables();
    for (auto _ : state) {
        // Creating and destroying the field are both timed.
        ImageRecord* image = Field(11, HF_CLASS_FRACTAL);
        ImageDestroy(image);
    }
    // 2049 is 2^11 + 1. The plain black canvas of the same size takes the program start and the
    // allocation off the reference, and the fixed seed makes each run draw the same fractal.
    double seconds = SecondsBeyond(MagickQuiet("-size 2049x2049 -seed 69 plasma:fractal null:"),
                                   MagickQuiet("-size 2049x2049 xc:black null:"), 3, 1e-6);
    if (seconds > 0) state.counters["x_magick_plasma"] = VersusReference(seconds);
    else state.SkipWithError("ImageMagick missing or failed");
    FreeGlobalTables();
}
BENCHMARK(BM_FractalField2048)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FlatMap(benchmark::State& state)
{
    BuildTables();
    const int32_t w = 4000, h = 3000;
    ImageRecord* source = ImageCreate(w, h, "hf");
    ImageRecord* target = ImageCreate(w, h, "map");
    if (!source || !target || ImageLock(source) || ImageLock(target)) {
        state.SkipWithError("no images");
        return;
    }
    std::vector<uint8_t> rgb = PhotoLikeRgb(w, h, 5, false);
    // Copies red into green and blue, so the picture is grey and one channel holds the whole
    // height.
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i + 1] = rgb[i + 2] = rgb[i];
    PutRgb(source, rgb);
    ActionImage = target;
    SourceImage = source;
    // FlatMapOp is passed only the target pixel and its coordinates, so the source's pixels, row
    // offsets and size are set in globals before the set-up and the loop. The source stays locked
    // for as long as these pointers are in use.
    SourcePixels = source->Pixels;
    SourceRows = source->RowOffsets;
    SourceWidth = w;
    SourceHeight = h;
    LandscapeCliffThreshold = 255;   // the colour lookup alone, as -clut does
    FlatMapSetup(target, 0);
    for (auto _ : state)
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) FlatMapOp(ImagePixel(target, x, y), x, y, 255);
    std::string ppm = BenchTempFile("flat", "hf.ppm"), pal = BenchTempFile("flat", "pal.ppm");
    WriteImagePpm(ppm, source);
    std::vector<uint8_t> ramp(256 * 3);
    // An inverted grey ramp as a 256 x 1 picture: height 0 looks up 255, height 100 looks up 155
    // and height 255 looks up 0. ImageMagick and libvips share this table.
    for (int i = 0; i < 256; i++) ramp[i * 3] = ramp[i * 3 + 1] = ramp[i * 3 + 2] = (uint8_t)(255 - i);
    WritePpm(pal, 256, 1, ramp);
    // Integer interpolation makes -clut pick a table entry instead of blending neighbouring ones.
    double seconds = MagickSecondsLessDecode(ppm, pal + " -interpolate Integer -clut null:");
    state.counters["Mpixel_per_s"] = MegapixelRate((double)w * h);
    if (seconds > 0) state.counters["x_magick_clut"] = VersusReference(seconds);
    else state.SkipWithError("ImageMagick missing or failed");
#ifdef QV_HAVE_VIPS
    std::vector<uint8_t> heights((size_t)w * h);
    // maplut indexes the table with a single-band image, so the grey picture is reduced to one
    // byte a pixel.
    for (size_t i = 0; i < heights.size(); i++) heights[i] = rgb[i * 3];
    seconds = VipsSeconds([&](VipsImage** out) {
        // libvips wraps these buffers without copying them, so heights and ramp must outlive the
        // run; VipsSeconds finishes each result before it returns.
        VipsImage* in = vips_image_new_from_memory(heights.data(), heights.size(), w, h, 1, VIPS_FORMAT_UCHAR);
        VipsImage* lut = vips_image_new_from_memory(ramp.data(), ramp.size(), 256, 1, 3, VIPS_FORMAT_UCHAR);
        int rc = !in || !lut || vips_maplut(in, out, lut, nullptr);
        // The output holds its own references to its inputs, so ours can be dropped here before
        // any pixel is computed.
        for (VipsImage* v : {in, lut})
            if (v) g_object_unref(v);
        return rc;
    });
    if (seconds > 0) state.counters["x_vips_maplut"] = VersusReference(seconds);
#endif
    ImageUnlock(source);
    ImageUnlock(target);
    ImageDestroy(source);
    ImageDestroy(target);
    // These globals point into the images destroyed above and must not survive them.
    ActionImage = SourceImage = nullptr;
    SourcePixels = nullptr;
    SourceRows = nullptr;
    FreeGlobalTables();
}
BENCHMARK(BM_FlatMap)->Unit(benchmark::kMillisecond)->Iterations(3);

// The lit look of a new 1024 field: the overhead Landscape render of the field from its undo
// copy, as New Heightfield's Illuminated switch runs it.
void BM_LitRelief(benchmark::State& state)
{
    BuildTables();
    UndoWant = 1;
    ImageRecord* image = Field(10, HF_CLASS_FRACTAL);
    if (!image) {
        state.SkipWithError("no field");
        FreeGlobalTables();
        return;
    }
    std::string ppm = BenchTempFile("lit", "hf.ppm"), png = BenchTempFile("lit", "hf.png");
    std::string small = BenchTempFile("lit", "small.png"), tif = BenchTempFile("lit", "shade.tif");
    // The reference tools get the field before the loop has lit it, so they shade the same
    // heights.
    WriteImagePpm(ppm, image);
    std::system(MagickQuiet(ppm + " -colorspace gray " + png).c_str());
    // A tiny picture for the gdaldem baseline: that run pays for the program start and file
    // handling with almost no shading.
    std::system(MagickQuiet("-size 8x8 xc:gray " + small).c_str());
    // Source and target are the same picture, so the render writes over the field it lights. The
    // undo capture below keeps the heights intact.
    ActionImage = SourceImage = image;
    for (auto _ : state) {
        // Locking, capture and preparation are kept off the clock; only HeightfieldLandscape is
        // timed.
        state.PauseTiming();
        if (ImageLock(image)) {
            state.SkipWithError("not locked");
            break;
        }
        // The bounds are inclusive, so 0 to Width - 1 covers the whole row. CaptureUndo returns 0
        // on success, which is turned into a true flag here.
        int captured = CaptureUndo(0, 0, image->Width - 1, image->Height - 1, image) == 0;
        LandscapePrepare(image);
        state.ResumeTiming();
        if (!captured || HeightfieldLandscape(image->Pixels, nullptr)) state.SkipWithError("not lit");
        state.PauseTiming();
        // Puts the heights back, so that the next iteration lights the field again and not the lit
        // picture. Without a capture there is nothing to revert to.
        if (captured) UndoRevertCurrentCapture(image);
        ImageUnlock(image);
        state.ResumeTiming();
    }
    state.counters["Mpixel_per_s"] = MegapixelRate(1024.0 * 1024.0);
    // Light from azimuth 315 at 45 degrees, the same angles as the -shade run below.
    auto gdaldem = [&tif](const std::string& in) {
        return "GDAL_NUM_THREADS=1 gdaldem hillshade -q -az 315 -alt 45 " + in + " " + tif + " >/dev/null 2>&1";
    };
    // A missing gdaldem or ImageMagick only leaves its counter out here; our own time still
    // stands.
    double seconds = SecondsBeyond(gdaldem(png), gdaldem(small), 3, 1e-6);
    if (seconds > 0) state.counters["x_gdaldem"] = VersusReference(seconds);
    seconds = MagickSecondsLessDecode(png, "-shade 315x45 null:");
    if (seconds > 0) state.counters["x_magick_shade"] = VersusReference(seconds);
    ActionImage = SourceImage = nullptr;
    ImageDestroy(image);
    FreeGlobalTables();
}
BENCHMARK(BM_LitRelief)->Unit(benchmark::kMillisecond)->Iterations(3);

// 3d Noise and Cellular fields of 2048 at their start values (Turbulence 12 octaves for the
// noise; 6..19 points tiled nine times for Cellular) beside libvips' single-octave gradient
// noise of 128-pixel cells and its Worley noise of 256-pixel cells.
void BM_NoiseAndCellular2048(benchmark::State& state)
{
    BuildTables();
    // The benchmark argument is the field class itself, so each Arg of the registration is a
    // separate run with its own label.
    const int32_t type = (int32_t)state.range(0);
    for (auto _ : state) {
        ImageRecord* image = Field(11, type);
        if (!image) state.SkipWithError("no field");
        else ImageDestroy(image);
    }
    state.SetLabel(type == HF_CLASS_NOISE ? "3d Noise" : "Cellular");
    // The value is in thousand millions of pixels, so the rate is pixels a nanosecond and the
    // inversion gives nanoseconds a pixel. For a run of 0.042 s, 0.0042 / 0.042 is 0.1, which
    // inverts to 10 ns.
    state.counters["ns_per_pixel"] =
        benchmark::Counter(2048.0 * 2048.0 / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
#ifdef QV_HAVE_VIPS
    // Over 2048 pixels these cell sizes make 16 cells a side for the gradient noise and 8 for the
    // Worley noise.
    double seconds = VipsSeconds([type](VipsImage** out) {
        return type == HF_CLASS_NOISE ? vips_perlin(out, 2048, 2048, "cell_size", 128, nullptr)
                                      : vips_worley(out, 2048, 2048, "cell_size", 256, nullptr);
    });
    if (seconds > 0) state.counters[type == HF_CLASS_NOISE ? "x_vips_perlin" : "x_vips_worley"] = VersusReference(seconds);
#endif
    FreeGlobalTables();
}
BENCHMARK(BM_NoiseAndCellular2048)->Arg(HF_CLASS_NOISE)->Arg(HF_CLASS_CELLULAR)->Unit(benchmark::kMillisecond)->Iterations(1);

// Exfoliation (10 cycles) and Entrainment (255 flow passes) of a 1024 field: cell updates a
// second, beside as many 3 x 3 convolutions of the same field by libvips.
void BM_Erosion1024(benchmark::State& state)
{
    BuildTables();
    // Argument 0 runs Exfoliation and 1 runs Entrainment.
    const int entrain = (int)state.range(0);
    ImageRecord* field = Field(10, HF_CLASS_FRACTAL);
    if (!field || ImageLock(field)) {
        state.SkipWithError("no field");
        return;
    }
    // A copy of the untouched field at four bytes a pixel, from which each iteration starts.
    std::vector<uint8_t> heights((size_t)1024 * 1024 * 4);
    memcpy(heights.data(), field->Pixels, heights.size());
    std::vector<uint8_t> grey((size_t)1024 * 1024);
    for (size_t i = 0; i < grey.size(); i++) grey[i] = heights[i * 4];
    ActionImage = field;
    ExfoliationThermalStress = 50, ExfoliationRillAngle = 10;
    // ExfoliationRillAngle doubles as the number of cycles here. The passes scale the cell
    // counter: 10 cycles over 1048576 cells are 10485760 updates, and 255 passes are 267386880.
    const int32_t passes = entrain ? 255 : ExfoliationRillAngle;
    for (auto _ : state) {
        state.PauseTiming();
        // The operation changes the field in place, so the start heights are restored off the
        // clock; otherwise a later iteration would erode an already eroded field.
        memcpy(field->Pixels, heights.data(), heights.size());
        state.ResumeTiming();
        if (entrain ? EntrainmentOp(nullptr, nullptr) : ExfoliationOp(nullptr, nullptr)) state.SkipWithError("failed");
    }
    state.SetLabel(entrain ? "Entrainment" : "Exfoliation");
    state.counters["Mcells_per_s"] = MegapixelRate(1024.0 * 1024.0 * passes);
#ifdef QV_HAVE_VIPS
    VipsImage* kernel = vips_image_new_matrix(3, 3);
    // Column k % 3 and row k / 3 visit all nine cells, so k = 5 is column 2, row 1. With nine ones
    // and a scale of 9 the convolution is a plain mean.
    for (int k = 0; k < 9; k++) *VIPS_MATRIX(kernel, k % 3, k / 3) = 1;
    vips_image_set_double(kernel, "scale", 9);
    double seconds = VipsSeconds([&](VipsImage** out) {
        VipsImage* in = vips_image_new_from_memory(grey.data(), grey.size(), 1024, 1024, 1, VIPS_FORMAT_UCHAR);
        int rc = !in;
        // Runs as many convolutions as our operation has passes, each reading the result of the
        // one before. The first failure sets rc and ends the chain.
        for (int32_t p = 0; !rc && p < passes; p++) {
            VipsImage* next = nullptr;
            rc = vips_conv(in, &next, kernel, "precision", VIPS_PRECISION_INTEGER, nullptr);
            // Each pass is made whole before the next reads it, as each erosion pass is.
            VipsImage* copy = nullptr;
            if (!rc) rc = (copy = vips_image_copy_memory(next)) == nullptr;
            // The copy has its own pixels, so both next and the old input can be released after
            // each pass. After a failure the input becomes null, and VipsSeconds then has no
            // output to release.
            if (next) g_object_unref(next);
            g_object_unref(in);
            in = rc ? nullptr : copy;
        }
        *out = in;
        return rc;
    });
    g_object_unref(kernel);
    if (seconds > 0) state.counters["x_vips_conv"] = VersusReference(seconds);
#endif
    // The field is destroyed below, so the global must stop pointing at it.
    ActionImage = nullptr;
    ImageUnlock(field);
    ImageDestroy(field);
    FreeGlobalTables();
}
BENCHMARK(BM_Erosion1024)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 1201 x 1201 DEM as gdal_translate writes it (made once by GDAL's Python binding), read by
// ReadUsgsDem beside gdal_translate turning it into a GeoTIFF.
void BM_LoadDem(benchmark::State& state)
{
    BuildTables();
    std::string tif = BenchTempFile("dem", "dem.tif"), dem = BenchTempFile("dem", "dem.dem");
    std::string out = BenchTempFile("dem", "out.tif");
    BenchTempFile("dem", "dem.dem.aux.xml");   // GDAL may leave it beside the DEM
    std::string py = BenchTempFile("dem", "make.py");
    FILE* f = fopen(py.c_str(), "w");
    if (f) {
        // The heights run from -600 to 1200. With 1201 samples spaced 1/1200 degree the grid spans
        // exactly one degree, and the origin lies half a cell outside, so the first sample centre
        // falls on -106 and the last on -105.
        fprintf(f,
                "import numpy as np\nfrom osgeo import gdal, osr\nn = 1201\ny, x = np.mgrid[0:n, 0:n]\n"
                "e = (300 + 900 * np.sin(x / 170.0) * np.cos(y / 230.0)).astype(np.int16)\n"
                "d = gdal.GetDriverByName('GTiff').Create(r'%s', n, n, 1, gdal.GDT_Int16)\n"
                "d.SetGeoTransform((-106.0 - 0.5 / 1200, 1.0 / 1200, 0, 40.0 + 0.5 / 1200, 0, -1.0 / 1200))\n"
                "s = osr.SpatialReference(); s.ImportFromEPSG(4267); d.SetProjection(s.ExportToWkt())\n"
                "d.GetRasterBand(1).WriteArray(e); d = None\n",
                tif.c_str());
        fclose(f);
    }
    // The && runs gdal_translate only if the script succeeded, so a failure of either step gives a
    // nonzero status and the benchmark is skipped before it reads a DEM.
    std::string make = "/usr/bin/python3 '" + py + "' >/dev/null 2>&1 && gdal_translate -q -of USGSDEM "
                       "-co PRODUCT=DEFAULT '" + tif + "' '" + dem + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
        state.SkipWithError("GDAL missing or failed");
        FreeGlobalTables();
        return;
    }
    for (auto _ : state) {
        ImageRecord* image = ReadUsgsDem(dem.c_str(), "dem");
        if (!image) state.SkipWithError("not read");
        else ImageDestroy(image);
    }
    // The baseline only starts the program. Reading the DEM therefore stays in the reference time,
    // as it does in ours, together with the writing of the GeoTIFF.
    double seconds = SecondsBeyond("GDAL_NUM_THREADS=1 gdal_translate -q -of GTiff '" + dem + "' '" + out + "' >/dev/null 2>&1",
                                   "gdal_translate --version >/dev/null 2>&1", 3, 1e-6);
    if (seconds > 0) state.counters["x_gdal_translate"] = VersusReference(seconds);
    FreeGlobalTables();
}
BENCHMARK(BM_LoadDem)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
