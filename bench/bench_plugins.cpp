// The plug-in side: the FITS importer reading and scaling a 4000 x 3000 image at BITPIX 16 and
// -32 through the program's importer path, beside libvips' and ImageMagick's same min-max map;
// and a plug-in inverting 4000 x 3000 pixels through the host's pixel services 6 and 7 and
// directly, beside ImageMagick's -negate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchutil.h"
#include "core/host.h"
#include "core/image.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/importers.h"
#include "imagefiles/moduleloader.h"
#include "plugins/fits/fits.h"
#include "scripting/plugins.h"
#include "shell/programhooks.h"
#include "shell/settingsfile.h"

// Both benchmarks set up the host and module loader in memory, then time calls through them on a
// 4000 x 3000 picture. The read benchmark generates its FITS file once per sample format and hands
// the path both to the importer and to the outside tools. The invert benchmark registers a
// function of its own under a module name and lets the loader call it on a locked image. The
// outside tools run as shell commands after our timed loop, and a failed one leaves out its
// counter without failing the benchmark.
enum { W = 4000, H = 3000 };

// Appends the lowest bytes of v, highest of them first, as FITS stores its numbers. With bytes = 2
// and v = 0xDCD8 it appends DC, then D8.
static void BigEndian(std::string& out, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; i--) out.push_back((char)(v >> (8 * i)));
}

// A header card is exactly 80 characters with no line end. The keyword fills 8, "= " takes 2 and
// the value is right-aligned in the next 20, so it ends at column 30. A null value gives a bare
// keyword, as END needs.
static std::string Card(const char* keyword, const char* value)
{
    char card[81];
    snprintf(card, sizeof card, value ? "%-8s= %20s" : "%-8s", keyword, value ? value : "");
    std::string text = card;
    text.resize(80, ' ');
    return text;
}

// A 4000 x 3000 FITS file of smooth shading and grain at BITPIX 16 or -32.
static std::string FitsFileFor(int bitpix)
{
    // One cached path per format, so the file is built at the first request and reused by later
    // runs of the benchmark.
    static std::string paths[2];
    std::string& path = paths[bitpix == 16 ? 0 : 1];
    if (!path.empty()) return path;
    path = BenchTempFile("fits", bitpix == 16 ? "i16.fits" : "f32.fits");
    std::string data = Card("SIMPLE", "T") + Card("BITPIX", bitpix == 16 ? "16" : "-32") + Card("NAXIS", "2") +
                       Card("NAXIS1", "4000") + Card("NAXIS2", "3000") + Card("END", nullptr);
    // FITS files are made of 2880-byte blocks. The six cards take 480 bytes and spaces fill the
    // rest, so the pixels start at offset 2880.
    data.resize(2880, ' ');
    data.reserve(2880 + (size_t)W * H * 4);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            // The values run from about -9000 to 11500, so they fit a signed 16-bit sample and
            // give the min-max map a real range to find.
            int v = (x * 7 + y * 5) % 20000 - 9000 + (int)(PatternHash(x, y, 3) % 500);
            if (bitpix == 16) {
                // The cast through int16_t keeps the two's complement bits: -9000 becomes 56536,
                // written as DC D8.
                BigEndian(data, (uint16_t)(int16_t)v, 2);
            } else {
                float f = (float)v * 0.37f;
                // The float's bits are copied into an integer so that BigEndian can order its
                // bytes too.
                uint32_t bits;
                memcpy(&bits, &f, 4);
                BigEndian(data, bits, 4);
            }
        }
    // Rounds up to whole blocks with zeros. At 16 bits the 24,002,880 bytes become 8335 blocks, or
    // 24,004,800 bytes.
    data.resize((data.size() + 2879) / 2880 * 2880, '\0');
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(data.data(), 1, data.size(), f);
        fclose(f);
    }
    return path;
}

// Stands in for the folder search: whatever folder and pattern are asked for, it reports the one
// linked FITS module, so no importer folder has to exist on disk.
static void FitsFolder(const char*, const char*, ModuleFileFound found, void* context)
{
    found(FITS_MODULE_FILE, context);
}

// Runs its setup once per process. The search hook is set after the loader's reset and before the
// importer list is built.
static void ImporterReady(void)
{
    static bool ready = false;
    if (ready) return;
    HostReset();
    ProgramHooksInstall();   // the importer calls and the linked FITS importer
    SettingsReset();   // the settings' start values, as the program starts
    ModuleLoaderReset();
    ModuleLoader.FindFiles = FitsFolder;
    snprintf(ImporterPath, sizeof ImporterPath, "importers");
    BuildImporterList();
    ready = true;
}

// The same min-max map by libvips and ImageMagick, whole commands with their 8-bit output.
static double VipsSecondsNow(const std::string& in)
{
    std::string out = BenchTempFile("fits", "out.v");
    double best = 1e30;
    for (int i = 0; i < 3; i++) {
        double s = SecondsOf("VIPS_CONCURRENCY=1 vips scale '" + in + "' '" + out + "' 2>/dev/null");
        // One failed run gives up the whole measurement. The callers take a negative time as "no
        // reference".
        if (s < 0) return -1;
        best = s < best ? s : best;
    }
    return best;
}

static double MagickSecondsNow(const std::string& in)
{
    std::string out = BenchTempFile("fits", "out.pgm");
    double best = 1e30;
    for (int i = 0; i < 3; i++) {
        double s = SecondsOf(MagickQuiet("'" + in + "' '" + out + "'"));
        if (s < 0) return -1;
        best = s < best ? s : best;
    }
    return best;
}

static double VipsSeconds(const std::string& in)
{
    // The key holds the tool's name as well as the path, so the two tools' times for the same file
    // stay apart.
    return ReferenceOnce("vips " + in, [&] { return VipsSecondsNow(in); });
}

static double MagickSeconds(const std::string& in)
{
    return ReferenceOnce("IM " + in, [&] { return MagickSecondsNow(in); });
}

static void BM_FitsRead(benchmark::State& state)
{
    int bitpix = (int)state.range(0);
    ImporterReady();
    std::string path = FitsFileFor(bitpix);
    for (auto _ : state) {
        ImageRecord* image = ImportWithPlugins(path.c_str());
        if (!image) {
            state.SkipWithError("the importer did not read the file");
            return;
        }
        // Freeing the image is part of the timed pass, and it keeps the passes from piling up
        // 12-megapixel images.
        ImageDestroy(image);
    }
    state.counters["Mpix/s"] = MegapixelRate((double)W * H);
    double vips = VipsSeconds(path);
    if (vips > 0) state.counters["x_vips"] = VersusReference(vips);
    if (HaveMagick()) {
        double magick = MagickSeconds(path);
        if (magick > 0) state.counters["x_magick"] = VersusReference(magick);
    }
}
BENCHMARK(BM_FitsRead)->Arg(16)->Arg(-32)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// ---- A plug-in inverting the whole target ----

static int32_t InvertMode;   // 0 through services 6 and 7, 1 directly

static int32_t QVAPI InvertEntry(void*, void*, ModuleBeginProgressFn, ModuleBeginProgressFn, ModuleStepProgressFn,
                                 ModuleEndProgressFn, PluginHostServiceFn service, ModuleMemAllocFn, ModuleMemFreeFn,
                                 ModuleMessageFn, PlugStruct* p)
{
    // Calls in any other mode succeed without touching the picture.
    if (p->Mode != PLUGMODE_EXECUTE) return 0;
    int32_t width = p->Image[1].Width, height = p->Image[1].Height;
    uint8_t* pixels = (uint8_t*)PlugImagePixels(p, 1);
    if (InvertMode) {
        // A word at a time: R, G and B flipped, alpha kept.
        uint32_t* words = (uint32_t*)(void*)pixels;
        // The mask spares the top byte, which holds alpha: 0xFF102030 becomes 0xFFEFDFCF. Rows are
        // taken to follow each other without padding.
        for (size_t i = 0; i < (size_t)width * height; i++) words[i] ^= 0x00FFFFFFu;
        return 0;
    }
    PluginServiceRecord r;
    memset(&r, 0, sizeof r);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            // The record is filled again for each pixel, so that cost is part of the service
            // figure, along with two service calls a pixel.
            ServiceSetImageIn(&r, &p->Image[1], PlugImageHandle(p, 1), pixels);
            r.X = x;
            r.Y = y;
            r.Code = 6;
            service(&r);
            // Code 6 has just read the pixel into Rgba, and code 7 writes it back. The cast trims
            // the promoted int, so 10 becomes 245. Rgba[3] is left as read.
            r.Rgba[0] = (uint8_t)~r.Rgba[0], r.Rgba[1] = (uint8_t)~r.Rgba[1], r.Rgba[2] = (uint8_t)~r.Rgba[2];
            r.Code = 7;
            service(&r);
        }
    return 0;
}

static void BM_PluginInvert(benchmark::State& state)
{
    InvertMode = (int32_t)state.range(0);
    HostReset();
    ModuleLoaderReset();
    ModuleLinkEntry("invert.lvp", "PluginLoad", (ModuleProc)InvertEntry);
    std::vector<uint8_t> rgb = PhotoLikeRgb(W, H, 11, true);
    ImageRecord* image = ImageCreate(W, H, "binv");
    // The lock is held until the loop ends, because the plug-in record keeps the raw pixel
    // pointer.
    ImageLock(image);
    PutRgb(image, rgb);
    static PlugStruct plug;
    memset(&plug, 0, sizeof plug);
    PlugSetImage(&plug, 1, ImageToPluginHandle(image), image->Pixels, W, H);
    // Each pass inverts the result of the one before. The work is the same for either picture, so
    // nothing is restored between passes.
    for (auto _ : state) LoadPluginModule(&plug, "invert.lvp", PLUGMODE_EXECUTE);
    ImageUnlock(image);
    state.counters["Mpix/s"] = MegapixelRate((double)W * H);
    if (HaveMagick()) {
        std::string ppm = BenchTempFile("inv", "in.ppm");
        if (WritePpm(ppm, W, H, rgb)) {
            // Forty-one negations less one: the decode and the process start cancel out.
            std::string in = "'" + ppm + "'";
            double magick = SecondsBeyond(MagickRepeated(in, "-negate", 41), MagickRepeated(in, "-negate", 1), 3, 1e-9);
            // The difference covers 41 - 1 = 40 negations, so a fortieth of it is the time of one.
            if (magick > 0) state.counters["x_magick"] = VersusReference(magick / 40);
        }
    }
    ImageDestroy(image);
}
BENCHMARK(BM_PluginInvert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
