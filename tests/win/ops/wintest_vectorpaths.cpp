// The pixel kernels as the Windows build compiles them (its compiler, not the native tests'):
// the program takes the processor's widest path at run time, and each kernel forced onto every
// path the processor has gives the bytes of the scalar path and of its plain definition.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/rowkernels.h"
#include "core/vectorpath.h"
#include "ops/colour/maxminrows.h"
#include "ops/geometry/cliprows.h"
#include "ops/geometry/convolvepass.h"

namespace {

enum { W = 83, H = 3 };

// Rows of noise with few levels, so that a rank filter meets ties.
std::vector<uint8_t> Noise(size_t n, uint32_t seed, uint8_t keep = 0xFF)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; i++) {
        uint32_t v = (uint32_t)i * 2654435761u ^ seed * 83492791u;
        v ^= v >> 13;
        v *= 0x5bd1e995u;
        bytes[i] = (uint8_t)((v >> 16) & keep);
    }
    return bytes;
}

std::string Bytes(const std::vector<uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

// A Convolve pass over the middle of three rows of W pixels.
std::string ConvolveOn(int32_t path, const float weights[9], int shortSums)
{
    const std::vector<uint8_t> rows = Noise((size_t)W * 4 * H, 7);
    ConvolvePass pass = {};
    for (int cell = 0; cell < 9; cell++) {
        if (weights[cell] == 0.0f) continue;
        const int32_t i = pass.Count++;
        pass.Row[i] = cell % 3, pass.Offset[i] = 4 * (cell / 3 - 1);
        pass.Weight[i] = weights[cell], pass.Whole[i] = (int32_t)weights[cell];
    }
    pass.Integral = pass.Short = shortSums;
    const uint8_t* r[3] = {&rows[0], &rows[(size_t)W * 4], &rows[(size_t)W * 8]};
    std::vector<uint8_t> out(4 * (W - 2));
    ConvolvePassOnPath(path)(pass, r, 4, 4 * (W - 2), out.data());
    return Bytes(out);
}

// Maximum (largest) or Minimum over the middle row: what the path chose, the pixels it left
// chosen by the rule one by one (the last of the largest, the pixel itself last).
std::string MaxMinOn(int32_t path, int32_t channel, int largest)
{
    const std::vector<uint8_t> copy = Noise((size_t)W * 4 * H, 11, 0xE0), mask = Noise(W, 3);
    std::vector<int32_t> keys((size_t)W * H);
    for (int32_t y = 0; y < H; y++) {
        const uint8_t* p = &copy[(size_t)y * W * 4];
        int32_t* k = &keys[(size_t)y * W];
        for (int32_t x = MaxMinKeysOnPath(path)(p, W, channel, k); x < W; x++)
            k[x] = channel == 6 ? (30 * p[4 * x] + 59 * p[4 * x + 1] + 11 * p[4 * x + 2]) / 100 : p[4 * x + channel];
    }
    std::vector<uint8_t> out(copy.begin() + W * 4, copy.begin() + W * 8);
    MaxMinRowJob job = {{&keys[0], &keys[W], &keys[2 * W]},
                        {&copy[0], &copy[(size_t)W * 4], &copy[(size_t)W * 8]},
                        out.data(),
                        mask.data(),
                        W,
                        largest,
                        0xFF000000u};
    const int32_t dx[9] = {-1, 0, 1, 1, 1, 0, -1, -1, 0}, dy[9] = {-1, -1, -1, 0, 1, 1, 1, 0, 0};
    for (int32_t x = MaxMinRowOnPath(path)(job); x < W - 1; x++) {
        int32_t best = 0;
        for (int32_t k = 1; k < 9; k++) {
            const int32_t a = keys[(size_t)(1 + dy[k]) * W + x + dx[k]];
            const int32_t b = keys[(size_t)(1 + dy[best]) * W + x + dx[best]];
            if (largest ? a >= b : a <= b) best = k;
        }
        const size_t from = (size_t)(1 + dy[best]) * W + x + dx[best];
        if (best != 8 && mask[x]) memcpy(&out[(size_t)x * 4], &copy[from * 4], 3);
    }
    return Bytes(out);
}

std::string ClipOn(int32_t path, int hasAlpha)
{
    VectorPathLimit = path;
    const std::vector<uint8_t> in = Noise((size_t)W * 4, 5), mask = Noise(W, 9);
    std::vector<uint8_t> out(in.size());
    ClipMaskRow(out.data(), in.data(), mask.data(), W, hasAlpha);
    return Bytes(out);
}

std::string RowsOn(int32_t path)
{
    VectorPathLimit = path;
    std::vector<uint8_t> run(700, 255), from = Noise(5000, 2), to(5003, 0);
    run[517] = 254;
    CopyPastCaches(&to[3], from.data(), from.size());
    XorWords(&to[3], 1100, 0x00FFFFFFu);
    return std::to_string(ByteRunLength(run.data(), run.size(), 255)) + ":" + Bytes(to);
}

TEST(VectorPathTest, TheProgramTakesTheProcessorsWidestPath)
{
    RecordProperty("Path", VectorPathName(VectorPathOfProcessor()));
    EXPECT_GE(VectorPathOfProcessor(), VECTOR_SSE);
    if (!getenv("QV_VECTORS")) {
        EXPECT_EQ(VectorPath(), VectorPathOfProcessor());
    }
    VectorPathLimit = VECTOR_SCALAR;
    EXPECT_EQ(VectorPath(), VECTOR_SCALAR);
    VectorPathLimit = VECTOR_AVX512;
}

const float Edges[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 0};
const float Sobel[9] = {-1, -2, -1, 0, 0, 0, 1, 2, 1};
const float Soft[9] = {0.3f, -0.7f, 0.0f, 1.1f, 0.45f, -0.2f, 0.0f, 0.6f, -0.15f};

TEST(VectorPathTest, EveryKernelGivesTheScalarBytesOnEveryPath)
{
    struct Kernel {
        const char* Name;
        std::string (*Of)(int32_t path);
    } kernels[] = {
        {"convolve short", [](int32_t p) { return ConvolveOn(p, Edges, 1); }},
        {"convolve sobel", [](int32_t p) { return ConvolveOn(p, Sobel, 1); }},
        {"convolve wide", [](int32_t p) { return ConvolveOn(p, Soft, 0); }},
        {"maximum red", [](int32_t p) { return MaxMinOn(p, 0, 1); }},
        {"minimum luma", [](int32_t p) { return MaxMinOn(p, 6, 0); }},
        {"clip", [](int32_t p) { return ClipOn(p, 1); }},
        {"clip opaque", [](int32_t p) { return ClipOn(p, 0); }},
        {"rows", RowsOn},
    };
    for (const Kernel& k : kernels) {
        const std::string scalar = k.Of(VECTOR_SCALAR);
        for (int32_t path = VECTOR_SSE; path <= VectorPathOfProcessor(); path++)
            EXPECT_TRUE(k.Of(path) == scalar) << k.Name << " " << VectorPathName(path);
    }
    VectorPathLimit = VECTOR_AVX512;
}

}  // namespace
