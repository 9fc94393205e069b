// What the benchmark suites share: temporary files removed at exit, test pictures, PPM files
// for the reference tools, and timing those tools (ImageMagick under the permissive policy
// in bench/). Header only, as every bench/bench_*.cpp is an executable of its own.
#pragma once
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/numeric.h"

// ---- Temporary files ----

inline std::string BenchTempFolder(void)
{
    const char* dir = getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// "<temp folder>/qvbench-<tag>-<pid>" ("qvbench-<pid>" without a tag): the process id keeps
// parallel runs apart.
inline std::string BenchTempBase(const char* tag)
{
    std::string base = BenchTempFolder() + "/qvbench-";
    if (tag && *tag) base += std::string(tag) + "-";
    return base + std::to_string((long)getpid());
}

inline std::vector<std::string>& BenchTempFiles(void)
{
    static std::vector<std::string> files;
    return files;
}

inline void BenchRemoveTempFiles(void)
{
    for (const std::string& path : BenchTempFiles()) remove(path.c_str());
}

// The list is made before the handler is registered, so it outlives the handler's run.
inline std::string BenchRemoveAtExit(const std::string& path)
{
    std::vector<std::string>& files = BenchTempFiles();
    if (files.empty()) atexit(BenchRemoveTempFiles);
    files.push_back(path);
    return path;
}

// "<BenchTempBase(tag)>-<name>", removed at exit.
inline std::string BenchTempFile(const char* tag, const std::string& name)
{
    return BenchRemoveAtExit(BenchTempBase(tag) + "-" + name);
}

// ---- Test pictures ----

// A hash of position and seed, for patterns noisy enough that no branch is always taken.
inline uint32_t PatternHash(int x, int y, int seed)
{
    uint32_t h = (uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u ^ (uint32_t)seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h;
}

// Smooth shading, a hard-edged disc and grain, as a photograph has, laid out for 4000 x 3000;
// with `box` a shaded rectangle too. Packed RGB; the grain comes from the program's generator
// after RandomSeed(seed), so every run paints the same picture.
inline std::vector<uint8_t> PhotoLikeRgb(int32_t width, int32_t height, uint32_t seed, bool box)
{
    std::vector<uint8_t> rgb((size_t)width * height * 3);
    RandomSeed(seed);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            double u = (double)x / width, v = (double)y / height;
            double r = 120 + 100 * sin(6.0 * u + 1.0) * cos(3.0 * v);
            double g = 90 + 80 * v + 40 * sin(9.0 * u * v);
            double b = 60 + 150 * u * (1 - v) + 30 * sin(20.0 * v);
            int32_t dx = x - 2500, dy = y - 1000;
            if (dx * dx + dy * dy < 400 * 400) r = 230 - dy / 10, g = 200 - dx / 20, b = 40;
            if (box && x > 400 && x < 1400 && y > 1600 && y < 2700) r = 30 + x / 20, g = 60 + y / 50, b = 170 - y / 30;
            int32_t grain = RandomNext() % 13 - 6;
            uint8_t* p = &rgb[((size_t)y * width + x) * 3];
            p[0] = (uint8_t)ClampInt((int32_t)r + grain, 0, 255);
            p[1] = (uint8_t)ClampInt((int32_t)g + grain, 0, 255);
            p[2] = (uint8_t)ClampInt((int32_t)b + grain, 0, 255);
        }
    return rgb;
}

// Packed RGB into an image the caller holds locked; alpha opaque.
inline void PutRgb(ImageRecord* image, const std::vector<uint8_t>& rgb)
{
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            const uint8_t* s = &rgb[((size_t)y * image->Width + x) * 3];
            p[0] = s[0], p[1] = s[1], p[2] = s[2], p[3] = 255;
        }
}

// Smooth gradients with some texture, so an encoder has work to do; opaque.
inline void FillGradientTexture(ImageRecord* image)
{
    ImageLock(image);
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = (uint8_t)(x / 16 + ((x * y) >> 9 & 15));
            p[1] = (uint8_t)(y / 12 + ((x ^ y) & 7));
            p[2] = (uint8_t)((x + y) / 28);
            p[3] = 255;
        }
    ImageUnlock(image);
}

// The image's pixels as packed RGB, for libraries that take three components.
inline std::vector<uint8_t> PackedRgb(ImageRecord* image)
{
    size_t count = (size_t)image->Width * image->Height;
    std::vector<uint8_t> rgb(count * 3);
    ImageLock(image);
    for (size_t i = 0; i < count; i++)
        for (int c = 0; c < 3; c++) rgb[i * 3 + c] = image->Pixels[i * 4 + c];
    ImageUnlock(image);
    return rgb;
}

// ---- PPM files for the reference tools ----

// A binary PPM whose rows row(y, out) fills, 3 * width bytes each; false when not all written.
template <typename Row>
inline bool WritePpmRows(const std::string& path, int32_t width, int32_t height, Row row)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P6\n%d %d\n255\n", (int)width, (int)height);
    std::vector<uint8_t> line((size_t)width * 3);
    bool ok = true;
    for (int32_t y = 0; y < height && ok; y++) {
        row(y, line.data());
        ok = fwrite(line.data(), 1, line.size(), f) == line.size();
    }
    return fclose(f) == 0 && ok;
}

inline bool WritePpm(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgb)
{
    size_t stride = (size_t)width * 3;
    return WritePpmRows(path, width, height,
                        [&](int32_t y, uint8_t* out) { memcpy(out, &rgb[(size_t)y * stride], stride); });
}

// The image's RGB; it is locked for the while.
inline bool WriteImagePpm(const std::string& path, ImageRecord* image)
{
    ImageLock(image);
    bool ok = WritePpmRows(path, image->Width, image->Height, [&](int32_t y, uint8_t* out) {
        for (int32_t x = 0; x < image->Width; x++) memcpy(out + (size_t)x * 3, ImagePixel(image, x, y), 3);
    });
    ImageUnlock(image);
    return ok;
}

// ---- Timing the reference tools ----

// bench/ holds the permissive policy.xml for ImageMagick.
inline std::string BenchFolder(void)
{
    const char* source = getenv("QV_SOURCE_DIR");
    if (source && *source) return std::string(source) + "/bench";
    std::string file = __FILE__;
    return file.substr(0, file.find_last_of('/'));
}

inline bool HaveMagick(void)
{
    return access("/usr/bin/convert", X_OK) == 0;
}

// ImageMagick single-threaded under that policy; its arguments follow.
inline std::string MagickPrefix(void)
{
    return "MAGICK_CONFIGURE_PATH='" + BenchFolder() + "' /usr/bin/convert -limit thread 1 ";
}

// The whole command on these arguments, its complaints discarded.
inline std::string MagickQuiet(const std::string& arguments)
{
    return MagickPrefix() + arguments + " 2>/dev/null";
}

// The inputs decoded once and step run `times` times on them, the result thrown away: the
// difference between two counts is the step alone, without decoding.
inline std::string MagickRepeated(const std::string& setup, const std::string& step, int times)
{
    std::string command = MagickPrefix() + setup;
    for (int i = 0; i < times; i++) command += " " + step;
    return command + " null: 2>/dev/null";
}

// ---- Reference times, taken once ----

// A benchmark's function runs once per repetition; a reference tool's time is taken on the
// first run and reused by the others, so repetitions time our own work alone and the whole
// table stays quick. Keyed by what was measured: the command, the tool's work, its input.
inline std::map<std::string, double>& ReferenceTimes(void)
{
    static std::map<std::string, double> times;
    return times;
}

template <typename Measure>
inline double ReferenceOnce(const std::string& key, Measure measure)
{
    std::map<std::string, double>& times = ReferenceTimes();
    auto known = times.find(key);
    if (known != times.end()) return known->second;
    double seconds = measure();
    times[key] = seconds;
    return seconds;
}

// A reference run is stopped after this many seconds and counts as failed: one tool's
// minutes-long kernel would otherwise hold up the whole table.
enum { REFERENCE_LIMIT_SECONDS = 120 };

// The shell command run under the reference limit.
inline std::string Limited(const std::string& command)
{
    std::string quoted = "'";
    for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return "timeout " + std::to_string((int)REFERENCE_LIMIT_SECONDS) + " sh -c " + quoted + "'";
}

// Wall seconds of a shell command; -1 when it failed or ran past the limit.
inline double SecondsOf(const std::string& command)
{
    auto start = std::chrono::steady_clock::now();
    int rc = std::system(Limited(command).c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return rc == 0 ? seconds : -1.0;
}

// CPU seconds (user and system) that a shell command's processes spent; -1 when it failed or
// ran past the limit.
// Unlike wall seconds they do not grow with other work on a loaded machine, so they compare
// with our own CPU time.
inline double CpuSecondsOf(const std::string& command)
{
    auto spent = [](void) {
        rusage u;
        getrusage(RUSAGE_CHILDREN, &u);
        return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    double before = spent();
    int rc = std::system(Limited(command).c_str());
    return rc == 0 ? spent() - before : -1.0;
}

// The fastest of `tries` runs of command less the fastest of as many runs of baseline (the
// same tool doing less), each pair run in turn so load on the machine hits both alike;
// `floor` when the difference is not positive, -1 when a run failed. Timed by `seconds`.
// A run of over five seconds is not repeated: its time hardly varies and repeats cost minutes.
inline double SecondsBeyondNow(const std::string& command, const std::string& baseline, int tries, double floor,
                               double (*seconds)(const std::string&))
{
    double full = 1e30, base = 1e30;
    for (int i = 0; i < tries; i++) {
        double f = seconds(command), b = seconds(baseline);
        if (f < 0 || b < 0) return -1.0;
        full = f < full ? f : full;
        base = b < base ? b : base;
        if (f > 5) break;
    }
    return full > base ? full - base : floor;
}

// SecondsBeyond measured on the first call with these arguments and reused after.
inline double SecondsBeyond(const std::string& command, const std::string& baseline, int tries, double floor,
                            double (*seconds)(const std::string&) = SecondsOf)
{
    std::string key = command + "\n" + baseline + "\n" + std::to_string(tries) + " " + std::to_string(floor) + " " +
                      std::to_string((uintptr_t)seconds);
    return ReferenceOnce(key, [&] { return SecondsBeyondNow(command, baseline, tries, floor, seconds); });
}

// ImageMagick's seconds for work on the decoded input: fastest of three runs less the fastest
// of three decode-only runs; -1 when the tool failed.
inline double MagickSecondsLessDecode(const std::string& input, const std::string& work,
                                      double (*seconds)(const std::string&) = SecondsOf)
{
    return SecondsBeyond(MagickQuiet(input + " " + work), MagickQuiet(input + " null:"), 3, 1e-9, seconds);
}

// ---- Reporting ----

// A rate counter over `pixels` a run, in millions a second.
inline benchmark::Counter MegapixelRate(double pixels)
{
    return benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// Our speed over the reference's, from its seconds a run: above 1 we are faster.
inline benchmark::Counter VersusReference(double referenceSeconds)
{
    return benchmark::Counter(referenceSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
