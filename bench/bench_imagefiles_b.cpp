// Decoding a 4000 x 3000 Targa and JPEG with our reader and module beside stb_image, and
// encoding the JPEG with our module beside libjpeg-turbo called directly, in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#include <stb/stb_image.h>

#include "bench/benchutil.h"
#include "core/image.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/modules/formatmodule.h"
#include "imagefiles/readers.h"

// Times decoding of a Targa and a JPEG against stb_image, and JPEG encoding against direct libjpeg
// calls, on one 4000 x 3000 image. Files builds that image and both inputs once, with our own
// writers, so each pair of decoders reads the same file. Both encoders use BENCH_QUALITY and
// overwrite the same output file. A failed read or save on our side marks the benchmark as skipped
// instead of reporting a time.
enum { BENCH_WIDTH = 4000, BENCH_HEIGHT = 3000, BENCH_QUALITY = 85 };

struct BenchFiles {
    std::string Targa, Jpeg, Out;
    ImageRecord* Image = nullptr;
};

// The first caller pays for making the image and files, and does so before its timed loop; a
// non-null Image lets later callers return at once.
static BenchFiles& Files(void)
{
    static BenchFiles files;
    if (files.Image) return files;
    std::string base = BenchTempBase(nullptr);
    files.Targa = BenchRemoveAtExit(base + ".tga");
    files.Jpeg = BenchRemoveAtExit(base + ".jpg");
    files.Out = BenchRemoveAtExit(base + "-out.jpg");
    // A photo-like pattern, so JPEG has work to do.
    files.Image = ImageCreate(BENCH_WIDTH, BENCH_HEIGHT, "bench");
    FillGradientTexture(files.Image);
    WriteTga(files.Image, files.Targa.c_str(), 24, 0);
    SaveWithFormatDll(files.Image, files.Jpeg.c_str(), FORMAT_MODULE_JPEG_SAVE, BENCH_QUALITY);
    return files;
}

static void BM_TargaDecode_Ours(benchmark::State& state)
{
    BenchFiles& f = Files();
    for (auto _ : state) {
        ImageRecord* image = ReadTga(fopen(f.Targa.c_str(), "rb"));
        if (!image) state.SkipWithError("read failed");
        ImageDestroy(image);
    }
}
BENCHMARK(BM_TargaDecode_Ours)->Unit(benchmark::kMillisecond);

static void StbDecode(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        int w, h, n;
        // Four components are requested, so stb's time includes widening the pixels to RGBA.
        uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!pixels) state.SkipWithError("stb failed");
        stbi_image_free(pixels);
    }
}

static void BM_TargaDecode_Stb(benchmark::State& state) { StbDecode(state, Files().Targa); }
BENCHMARK(BM_TargaDecode_Stb)->Unit(benchmark::kMillisecond);

static void BM_JpegDecode_Ours(benchmark::State& state)
{
    BenchFiles& f = Files();
    for (auto _ : state) {
        ImageRecord* image = LoadWithFormatDll(f.Jpeg.c_str(), FORMAT_MODULE_JPEG_LOAD);
        if (!image) state.SkipWithError("load failed");
        ImageDestroy(image);
    }
}
BENCHMARK(BM_JpegDecode_Ours)->Unit(benchmark::kMillisecond);

static void BM_JpegDecode_Stb(benchmark::State& state) { StbDecode(state, Files().Jpeg); }
BENCHMARK(BM_JpegDecode_Stb)->Unit(benchmark::kMillisecond);

static void BM_JpegEncode_Ours(benchmark::State& state)
{
    BenchFiles& f = Files();
    // This changes the shared image, and the flag stays cleared for whatever runs afterwards.
    f.Image->HasAlpha = 0;
    for (auto _ : state)
        if (SaveWithFormatDll(f.Image, f.Out.c_str(), FORMAT_MODULE_JPEG_SAVE, BENCH_QUALITY))
            state.SkipWithError("save failed");
}
BENCHMARK(BM_JpegEncode_Ours)->Unit(benchmark::kMillisecond);

// libjpeg-turbo on its own, from a packed RGB buffer, with the same quality and sampling.
static void BM_JpegEncode_Libjpeg(benchmark::State& state)
{
    BenchFiles& f = Files();
    // The packing is done before the loop, so the libjpeg time covers encoding and file writing
    // only.
    std::vector<uint8_t> rgb = PackedRgb(f.Image);
    for (auto _ : state) {
        jpeg_compress_struct info;
        jpeg_error_mgr err;
        // The error manager must be in place before the compressor is created, since creation
        // itself reports failure through it. The standard one ends the process on a fatal error.
        info.err = jpeg_std_error(&err);
        jpeg_create_compress(&info);
        FILE* out = fopen(f.Out.c_str(), "wb");
        jpeg_stdio_dest(&info, out);
        info.image_width = BENCH_WIDTH;
        info.image_height = BENCH_HEIGHT;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so it is set first; for RGB input they select
        // YCbCr with halved chroma. They also load the tables of a default quality, so
        // jpeg_set_quality has to follow.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, BENCH_QUALITY, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the
            // row: row 2 starts at byte 2 * 4000 * 3 = 24000.
            JSAMPROW row = &rgb[(size_t)info.next_scanline * BENCH_WIDTH * 3];
            jpeg_write_scanlines(&info, &row, 1);
        }
        // Finishing flushes the remaining compressed bytes to the file. libjpeg does not close it,
        // so fclose comes last.
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        fclose(out);
    }
}
BENCHMARK(BM_JpegEncode_Libjpeg)->Unit(benchmark::kMillisecond);
