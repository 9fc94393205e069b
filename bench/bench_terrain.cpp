// Terrain: a Landscape render of a 1024 x 1024 field into 1024 x 768 beside POV-Ray's
// height_field of the same picture, a 2048 fractal field beside ImageMagick's plasma:fractal,
// Flat Map of 4000 x 3000 beside ImageMagick's -clut, and a DEM load beside gdal_translate.
// Single-threaded throughout.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/benchutil.h"
#include "core/image.h"
#include "opframework/opstate.h"
#include "scene3d/terrain.h"
#include "scene3d/terrainops.h"
#include "shell/globaltables.h"
#include "shell/newimage.h"

namespace {

ImageRecord* Field(int32_t power, int32_t type)
{
    NewImageDialogReset();
    HeightfieldSettings.Show = 0;
    HeightfieldSettings.Class = type;
    return CreateHeightfield(power);
}

void BM_Landscape(benchmark::State& state)
{
    InitGlobalTables();
    ImageRecord* source = Field(10, HF_CLASS_FRACTAL);
    ImageRecord* target = ImageCreate(1024, 768, "bench");
    if (!source || !target || ImageLock(target)) {
        state.SkipWithError("no images");
        return;
    }
    std::string ppm = BenchTempFile("land", "hf.ppm"), png = BenchTempFile("land", "hf.png");
    WriteImagePpm(ppm, source);
    std::system(MagickQuiet(ppm + " -colorspace gray " + png).c_str());
    ActionImage = target;
    SourceImage = source;
    LandscapeStereo = 0;
    for (auto _ : state) {
        LandscapePrepare(target);
        benchmark::DoNotOptimize(RenderLandscape(target->Pixels, nullptr, 1));
    }
    std::string pov = BenchTempFile("land", "scene.pov"), empty = BenchTempFile("land", "empty.pov");
    FILE* f = fopen(pov.c_str(), "w");
    fprintf(f, "camera { location <0.5, 0.6, -0.3> look_at <0.5, 0, 0.5> }\n"
               "light_source { <2, 3, -2> color rgb 1 }\n"
               "height_field { png \"%s\" smooth pigment { rgb <0.6, 0.5, 0.4> } scale <1, 0.25, 1> }\n",
            png.c_str());
    fclose(f);
    f = fopen(empty.c_str(), "w");
    fputs("camera { location <0, 0, -1> }\n", f);
    fclose(f);
    auto command = [](const std::string& scene) {
        return "povray +I" + scene + " +O/dev/null -F +W1024 +H768 +WT1 -A -D -GA >/dev/null 2>&1";
    };
    double seconds = SecondsBeyond(command(pov), command(empty), 1, 1e-6);
    if (seconds > 0) state.counters["x_povray"] = VersusReference(seconds);
    else state.SkipWithError("povray missing or failed");
    ImageUnlock(target);
    ImageDestroy(target);
    ImageDestroy(source);
    ActionImage = SourceImage = nullptr;
    FreeGlobalTables();
}
BENCHMARK(BM_Landscape)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FractalField2048(benchmark::State& state)
{
    InitGlobalTables();
    for (auto _ : state) {
        ImageRecord* image = Field(11, HF_CLASS_FRACTAL);
        ImageDestroy(image);
    }
    double seconds = SecondsBeyond(MagickQuiet("-size 2049x2049 -seed 69 plasma:fractal null:"),
                                   MagickQuiet("-size 2049x2049 xc:black null:"), 3, 1e-6);
    if (seconds > 0) state.counters["x_magick_plasma"] = VersusReference(seconds);
    else state.SkipWithError("ImageMagick missing or failed");
    FreeGlobalTables();
}
BENCHMARK(BM_FractalField2048)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FlatMap(benchmark::State& state)
{
    InitGlobalTables();
    const int32_t w = 4000, h = 3000;
    ImageRecord* source = ImageCreate(w, h, "hf");
    ImageRecord* target = ImageCreate(w, h, "map");
    if (!source || !target || ImageLock(source) || ImageLock(target)) {
        state.SkipWithError("no images");
        return;
    }
    std::vector<uint8_t> rgb = PhotoLikeRgb(w, h, 5, false);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i + 1] = rgb[i + 2] = rgb[i];
    PutRgb(source, rgb);
    ActionImage = target;
    SourceImage = source;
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
    for (int i = 0; i < 256; i++) ramp[i * 3] = ramp[i * 3 + 1] = ramp[i * 3 + 2] = (uint8_t)(255 - i);
    WritePpm(pal, 256, 1, ramp);
    double seconds = MagickSecondsLessDecode(ppm, pal + " -interpolate Integer -clut null:");
    state.counters["Mpixel_per_s"] = MegapixelRate((double)w * h);
    if (seconds > 0) state.counters["x_magick_clut"] = VersusReference(seconds);
    else state.SkipWithError("ImageMagick missing or failed");
    ImageUnlock(source);
    ImageUnlock(target);
    ImageDestroy(source);
    ImageDestroy(target);
    ActionImage = SourceImage = nullptr;
    SourcePixels = nullptr;
    SourceRows = nullptr;
    FreeGlobalTables();
}
BENCHMARK(BM_FlatMap)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
