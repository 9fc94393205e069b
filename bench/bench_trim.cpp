// TRIM encode and decode of a 4000 x 3000 RGB image beside PNG at compression level 9 through
// libpng and tiffcp's Deflate at level 9 on the same pixels; the last benchmark reports sizes
// and speeds as ratios of figures measured in this run.
#include <benchmark/benchmark.h>

#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchutil.h"
#include "core/image.h"
#include "imagefiles/trim.h"

// Runs TRIM, libpng and the tiffcp tool over one generated picture and leaves each result in a
// shared set of figures that the final benchmark divides into ratios. Order matters: the TRIM and
// PNG decoders read the bytes their encoders left behind, and the ratios need all the figures, so
// the registrations stand in the order in which they must run. The picture is built once, on first
// use. Speeds come from the fastest iteration and count raw RGB bytes, whatever the compressed
// size.
enum { BENCH_WIDTH = 4000, BENCH_HEIGHT = 3000 };
// 4000 * 3000 * 3 bytes is 36 MB, so a best time of 0.5 s reports as 72 MB/s.
static const double BenchMegabytes = BENCH_WIDTH * (double)BENCH_HEIGHT * 3 / 1e6;

// Figures of the benchmarks above the summary: MB/s of raw RGB and compressed bytes.
struct TrimBenchFigures {
    double TrimEncode, TrimDecode, PngEncode, PngDecode, TiffEncode, TiffDecode;
    double TrimBytes, PngBytes, TiffBytes;
};
// Static storage starts the figures at zero; each benchmark fills its own after its loop.
static TrimBenchFigures Figures;

// One instance serves all the benchmarks: the encoders leave their output here for the decoders to
// read.
struct TrimBenchData {
    // Also the sign that the data is built: Data() fills everything when this is null.
    ImageRecord* Image = nullptr;
    std::vector<uint8_t> Rgb;     // packed R, G, B rows
    std::vector<uint8_t> Trim;    // RGBT chunk data
    std::vector<uint8_t> Png;
    // Common start of the TIFF paths; Data() and BM_TiffcpZip9 must use the same suffixes after
    // it, or files stay behind at exit.
    std::string Base;
};

// A photo-like picture: smooth light, soft shapes with edges, and a little sensor noise.
static void FillPicture(TrimBenchData* d)
{
    d->Rgb.resize((size_t)BENCH_WIDTH * BENCH_HEIGHT * 3);
    // A fixed seed paints the same picture in every run, so compressed sizes can be compared
    // between runs.
    uint32_t seed = 12345;
    ImageLock(d->Image);
    for (int32_t y = 0; y < BENCH_HEIGHT; y++)
        for (int32_t x = 0; x < BENCH_WIDTH; x++) {
            seed = seed * 1664525u + 1013904223u;
            // The top two bits give 0 to 3, so the noise is -1 to 2. The high bits are used
            // because the low bits of such a generator repeat after short periods.
            int32_t noise = (int32_t)(seed >> 30) - 1;
            int32_t dx = x - 2600, dy = y - 1300, disc = dx * dx + dy * dy < 700 * 700 ? 60 : 0;
            int32_t v[3] = {x / 20 + y / 40 + disc + noise, 90 + ((x / 50 + y / 70) % 7) * 9 + noise,
                            y / 14 - disc / 2 + (x * y >> 12) % 5 + noise};
            uint8_t* p = ImagePixel(d->Image, x, y);
            for (int c = 0; c < 3; c++) {
                // Clamping is needed at both ends: red can be -1 in the top left corner, and
                // reaches 199 + 74 + 2 = 275 in the bottom right. A bare cast would wrap these to
                // 255 and 19.
                p[c] = (uint8_t)(v[c] < 0 ? 0 : v[c] > 255 ? 255 : v[c]);
                // The packed copy takes the clamped value, so PNG and TIFF compress exactly the
                // samples that TRIM does.
                d->Rgb[((size_t)y * BENCH_WIDTH + x) * 3 + c] = p[c];
            }
            p[3] = 255;
        }
    ImageUnlock(d->Image);
}

static TrimBenchData& Data(void)
{
    static TrimBenchData data;
    if (data.Image) return data;
    data.Base = BenchTempBase("trim");
    // The paths are registered before the files exist; removing one that was never written merely
    // fails.
    for (const char* suffix : {".tif", "-zip.tif", "-copy.tif", "-back.tif"}) BenchRemoveAtExit(data.Base + suffix);
    data.Image = ImageCreate(BENCH_WIDTH, BENCH_HEIGHT, "bench");
    FillPicture(&data);
    return data;
}

static double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// ---- TRIM ----

static void BM_TrimEncode(benchmark::State& state)
{
    TrimBenchData& d = Data();
    // Larger than any real run, so the first iteration replaces it.
    double best = 1e9;
    for (auto _ : state) {
        FILE* out = tmpfile();
        auto start = std::chrono::steady_clock::now();
        ImageLock(d.Image);
        int32_t writeFailed = 0;
        uint32_t size = WriteTrimChannels(out, d.Image, 3, &writeFailed);
        ImageUnlock(d.Image);
        // The clock stops before the read back, which only collects the bytes for BM_TrimDecode.
        best = std::min(best, Seconds(start));
        if (size == 0) state.SkipWithError("encode failed");
        d.Trim.resize(size);
        // Besides going back to the start, C requires a repositioning call between writing and
        // reading the same stream.
        rewind(out);
        if (fread(d.Trim.data(), 1, size, out) != size) state.SkipWithError("read back failed");
        fclose(out);
    }
    Figures.TrimEncode = BenchMegabytes / best;
    Figures.TrimBytes = (double)d.Trim.size();
    state.counters["MB/s"] = Figures.TrimEncode;
    state.counters["bytes"] = Figures.TrimBytes;
}
// A fixed iteration count keeps the framework from choosing its own number of runs.
BENCHMARK(BM_TrimEncode)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_TrimDecode(benchmark::State& state)
{
    TrimBenchData& d = Data();
    ImageRecord* image = ImageCreate(BENCH_WIDTH, BENCH_HEIGHT, "bench");
    double best = 1e9;
    for (auto _ : state) {
        ImageLock(image);
        // The lock is already held here, so only the decoding is timed.
        auto start = std::chrono::steady_clock::now();
        int rc = DecodeTrimChunk(image, d.Trim.data(), (uint32_t)d.Trim.size(), 3);
        best = std::min(best, Seconds(start));
        ImageUnlock(image);
        if (rc) state.SkipWithError("decode failed");
    }
    ImageLock(image);
    ImageLock(d.Image);
    // The check stays outside the timing and compares four bytes a pixel, so alpha must come back
    // as the 255 that FillPicture stored.
    for (int32_t y = 0; y < BENCH_HEIGHT; y++)
        if (memcmp(ImagePixel(image, 0, y), ImagePixel(d.Image, 0, y), (size_t)BENCH_WIDTH * 4) != 0) {
            state.SkipWithError("decoded pixels differ");
            break;
        }
    ImageUnlock(d.Image);
    ImageUnlock(image);
    ImageDestroy(image);
    Figures.TrimDecode = BenchMegabytes / best;
    state.counters["MB/s"] = Figures.TrimDecode;
}
BENCHMARK(BM_TrimDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- PNG through libpng ----

static void PngAppend(png_structp png, png_bytep bytes, png_size_t length)
{
    // The io pointer is the vector given to png_set_write_fn; libpng delivers the stream in many
    // pieces, appended in order.
    std::vector<uint8_t>* out = (std::vector<uint8_t>*)png_get_io_ptr(png);
    out->insert(out->end(), bytes, bytes + length);
}

// Memory needs no flushing, but libpng's default flush would take the io pointer for a FILE.
static void PngFlush(png_structp) {}

static void BM_PngEncodeLevel9(benchmark::State& state)
{
    TrimBenchData& d = Data();
    double best = 1e9;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // Without this a further iteration would append a second stream to the first.
        d.Png.clear();
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &d.Png, PngAppend, PngFlush);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, BENCH_WIDTH, BENCH_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int32_t y = 0; y < BENCH_HEIGHT; y++) png_write_row(png, &d.Rgb[(size_t)y * BENCH_WIDTH * 3]);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        best = std::min(best, Seconds(start));
    }
    Figures.PngEncode = BenchMegabytes / best;
    Figures.PngBytes = (double)d.Png.size();
    state.counters["MB/s"] = Figures.PngEncode;
    state.counters["bytes"] = Figures.PngBytes;
}
BENCHMARK(BM_PngEncodeLevel9)->Unit(benchmark::kMillisecond)->Iterations(1);

// A read position in a PNG held elsewhere; At never passes the end of Data, which must outlive the
// reader.
struct PngSource {
    const std::vector<uint8_t>* Data;
    size_t At;
};

static void PngTake(png_structp png, png_bytep bytes, png_size_t length)
{
    PngSource* s = (PngSource*)png_get_io_ptr(png);
    // Takes the smaller of the request and what is left: with 5 bytes left and 8 wanted, 5 are
    // copied and the error follows. Comparing with the remainder avoids a sum that could overflow.
    size_t n = length <= s->Data->size() - s->At ? length : s->Data->size() - s->At;
    memcpy(bytes, s->Data->data() + s->At, n);
    s->At += n;
    if (n < length) png_error(png, "short");
}

static void BM_PngDecode(benchmark::State& state)
{
    TrimBenchData& d = Data();
    std::vector<uint8_t> row((size_t)BENCH_WIDTH * 3);
    double best = 1e9;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        PngSource source = {&d.Png, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &source, PngTake);
        png_read_info(png, info);
        // Every row lands in the same buffer, so the time covers decoding but not storing a whole
        // picture. One pass suffices because the encoder wrote no interlacing.
        for (int32_t y = 0; y < BENCH_HEIGHT; y++) png_read_row(png, row.data(), nullptr);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        best = std::min(best, Seconds(start));
    }
    Figures.PngDecode = BenchMegabytes / best;
    state.counters["MB/s"] = Figures.PngDecode;
}
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- tiffcp -c zip:9 ----

static int WritePlainTiff(const std::string& path, const std::vector<uint8_t>& rgb)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return 1;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, BENCH_WIDTH);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, BENCH_HEIGHT);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // Strips of 16 rows hold 192,000 bytes; 3000 rows make 188 strips, the last with 8 rows.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    int rc = 0;
    for (int32_t y = 0; y < BENCH_HEIGHT && rc == 0; y++)
        rc = TIFFWriteScanline(tif, (void*)&rgb[(size_t)y * BENCH_WIDTH * 3], (uint32_t)y, 0) < 0;
    TIFFClose(tif);
    return rc;
}

static long FileBytes(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return -1;
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fclose(f);
    return n;
}

// The tool's time less a plain copy of the same file, so reading and writing the uncompressed
// side is not counted. This tiffcp takes the level as "p9" (a bare ":9" is a predictor).
static void BM_TiffcpZip9(benchmark::State& state)
{
    TrimBenchData& d = Data();
    std::string plain = d.Base + ".tif", zip = d.Base + "-zip.tif", copy = d.Base + "-copy.tif";
    std::string back = d.Base + "-back.tif";
    // The plain TIFF is written only if the tool can be run.
    if (access("/usr/bin/tiffcp", X_OK) != 0 || WritePlainTiff(plain, d.Rgb)) {
        state.SkipWithError("tiffcp or the plain TIFF missing");
        return;
    }
    double encode = 1e9, decode = 1e9;
    for (auto _ : state) {
        double base = SecondsOf("/usr/bin/tiffcp -c none " + plain + " " + copy);
        double zipped = SecondsOf("/usr/bin/tiffcp -c zip:p9 " + plain + " " + zip);
        double unzipped = SecondsOf("/usr/bin/tiffcp -c none " + zip + " " + back);
        if (base < 0 || zipped < 0 || unzipped < 0) state.SkipWithError("tiffcp failed");
        // With a plain copy of 0.1 s and a zip run of 2.1 s, encoding counts as 2.0 s, or 18 MB/s.
        encode = std::min(encode, zipped - base);
        decode = std::min(decode, unzipped - base);
        // UseManualTime makes the framework report this value instead of its own clock, which
        // would count all three commands.
        state.SetIterationTime(zipped - base);
    }
    Figures.TiffEncode = BenchMegabytes / encode;
    Figures.TiffDecode = BenchMegabytes / decode;
    Figures.TiffBytes = (double)FileBytes(zip);
    state.counters["MB/s"] = Figures.TiffEncode;
    state.counters["decode MB/s"] = Figures.TiffDecode;
    state.counters["bytes"] = Figures.TiffBytes;
}
BENCHMARK(BM_TiffcpZip9)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Ratios of this run: above 1 means TRIM is smaller (size) or faster (speed).
static void BM_TrimRatios(benchmark::State& state)
{
    // The framework expects the loop to be run even though the work here is only the divisions
    // below.
    for (auto _ : state) benchmark::DoNotOptimize(Figures);
    const TrimBenchFigures& f = Figures;
    // Sizes put the reference on top and speeds put TRIM on top, so both read the same way: 20 MB
    // of PNG against 16 MB of TRIM gives 1.25.
    state.counters["png9/trim size"] = f.PngBytes / f.TrimBytes;
    state.counters["tiffzip9/trim size"] = f.TiffBytes / f.TrimBytes;
    state.counters["trim/png9 encode"] = f.TrimEncode / f.PngEncode;
    state.counters["trim/png decode"] = f.TrimDecode / f.PngDecode;
    state.counters["trim/tiffzip9 encode"] = f.TrimEncode / f.TiffEncode;
    state.counters["trim/tiffzip decode"] = f.TrimDecode / f.TiffDecode;
}
BENCHMARK(BM_TrimRatios)->Iterations(1);
