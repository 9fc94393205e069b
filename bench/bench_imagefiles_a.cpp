// Decoding and encoding a 4000 x 3000 BMP and PNG: our readers beside stb_image, our PNG
// writer beside libpng called directly with the same settings, and our BMP writer beside
// stb_image_write, all in one run so the ratios compare like with like.
#include <benchmark/benchmark.h>

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "bench/benchutil.h"
#include "core/host.h"
#include "core/image.h"
#include "imagefiles/readers.h"

// Times reading and writing of one 4000 x 3000 image as BMP and PNG, ours against the reference
// libraries. Files makes the image once and writes both input files with our own writers, so the
// rival decoders read identical bytes. The encoders start from the same image and write over one
// output file per format. Opening the files and freeing the decoded images fall inside the timed
// loops on both sides.
enum { BENCH_WIDTH = 4000, BENCH_HEIGHT = 3000 };

struct BenchFiles {
    std::string Bmp, Png, OutBmp, OutPng;
    ImageRecord* Image = nullptr;
};

// Builds the shared image and files on the first call; Image is null until then, which is how
// later calls know to return at once. The paths are registered for removal at exit, so the files
// last for all benchmarks of the run.
static BenchFiles& Files(void)
{
    static BenchFiles files;
    if (files.Image) return files;
    HostReset();
    std::string base = BenchTempBase("a");
    files.Bmp = BenchRemoveAtExit(base + ".bmp");
    files.Png = BenchRemoveAtExit(base + ".png");
    files.OutBmp = BenchRemoveAtExit(base + "-out.bmp");
    files.OutPng = BenchRemoveAtExit(base + "-out.png");
    // A photo-like pattern, so deflate has work to do.
    files.Image = ImageCreate(BENCH_WIDTH, BENCH_HEIGHT, "bench");
    FillGradientTexture(files.Image);
    // Both inputs are written at 24 bits, so the decoders start from three components a pixel.
    WriteBmp(files.Image, files.Bmp.c_str(), 24);
    WritePng(files.Image, files.Png.c_str(), 24, 1);
    return files;
}

static void BM_BmpDecodeOurs(benchmark::State& state)
{
    const BenchFiles& f = Files();
    for (auto _ : state) {
        ImageRecord* image = ReadBmp(fopen(f.Bmp.c_str(), "rb"));
        // The pixels are never looked at, so this keeps the compiler from treating the result as
        // unused.
        benchmark::DoNotOptimize(image);
        ImageDestroy(image);
    }
}
BENCHMARK(BM_BmpDecodeOurs)->Unit(benchmark::kMillisecond);

static void StbDecode(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        int w, h, n;
        // The final 4 asks for four components whatever the file holds, so stb also expands RGB to
        // RGBA; n still receives the file's own count.
        stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

static void BM_BmpDecodeStb(benchmark::State& state) { StbDecode(state, Files().Bmp); }
BENCHMARK(BM_BmpDecodeStb)->Unit(benchmark::kMillisecond);

static void BM_PngDecodeOurs(benchmark::State& state)
{
    const BenchFiles& f = Files();
    for (auto _ : state) {
        ImageRecord* image = ReadPng(f.Png.c_str());
        benchmark::DoNotOptimize(image);
        ImageDestroy(image);
    }
}
BENCHMARK(BM_PngDecodeOurs)->Unit(benchmark::kMillisecond);

static void BM_PngDecodeStb(benchmark::State& state) { StbDecode(state, Files().Png); }
BENCHMARK(BM_PngDecodeStb)->Unit(benchmark::kMillisecond);

static void BM_PngEncodeOurs(benchmark::State& state)
{
    const BenchFiles& f = Files();
    // Each iteration rewrites the same output file, so file writing is part of the time, as it is
    // in LibpngEncode.
    for (auto _ : state) benchmark::DoNotOptimize(WritePng(f.Image, f.OutPng.c_str(), 24, 1));
}
BENCHMARK(BM_PngEncodeOurs)->Unit(benchmark::kMillisecond);

// libpng as an application would call it: RGB from the RGBA rows, default settings.
static void LibpngEncode(ImageRecord* image, const char* path)
{
    FILE* file = fopen(path, "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return;
    }
    ImageLock(image);
    std::vector<png_bytep> rows((size_t)image->Height);
    // libpng takes an array of row pointers. These lead straight into the image's pixels, with no
    // copy, so the image stays locked until the last row is written.
    for (int32_t y = 0; y < image->Height; y++) rows[(size_t)y] = ImagePixel(image, 0, y);
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)image->Width, (png_uint_32)image->Height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The header promises three components but the rows hold four bytes a pixel; this makes libpng
    // drop the fourth, turning 16000 bytes a row into 12000. Without it the rows would be read as
    // packed RGB and the colours would shift. It comes after the header because it depends on the
    // colour type set there.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    ImageUnlock(image);
    fclose(file);
}

static void BM_PngEncodeLibpng(benchmark::State& state)
{
    const BenchFiles& f = Files();
    // Creating and destroying the libpng structures is timed too, as part of a complete encode.
    for (auto _ : state) LibpngEncode(f.Image, f.OutPng.c_str());
}
BENCHMARK(BM_PngEncodeLibpng)->Unit(benchmark::kMillisecond);

static void BM_BmpEncodeOurs(benchmark::State& state)
{
    const BenchFiles& f = Files();
    for (auto _ : state) benchmark::DoNotOptimize(WriteBmp(f.Image, f.OutBmp.c_str(), 24));
}
BENCHMARK(BM_BmpEncodeOurs)->Unit(benchmark::kMillisecond);

// stb writes 24-bit rows from 3 components; the RGB copy is made outside the timing.
static void BM_BmpEncodeStb(benchmark::State& state)
{
    const BenchFiles& f = Files();
    // Three bytes a pixel, 36 million in all, with no padding between rows, which is the layout
    // stbi_write_bmp expects.
    std::vector<uint8_t> rgb = PackedRgb(f.Image);
    for (auto _ : state)
        benchmark::DoNotOptimize(stbi_write_bmp(f.OutBmp.c_str(), BENCH_WIDTH, BENCH_HEIGHT, 3, rgb.data()));
}
BENCHMARK(BM_BmpEncodeStb)->Unit(benchmark::kMillisecond);
