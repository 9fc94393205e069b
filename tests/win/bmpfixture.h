// A 24-bit bottom-up BMP and a binary PPM written byte by byte, so a Wine test's fixtures and
// expected pixels do not depend on the program's own writers.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct FixtureRgb {
    uint8_t R, G, B;
    bool operator==(const FixtureRgb& o) const { return R == o.R && G == o.G && B == o.B; }
};

typedef std::function<FixtureRgb(int32_t, int32_t)> FixturePixelFn;

inline bool WriteBmpFixture(const std::string& path, int32_t width, int32_t height, const FixturePixelFn& pixel)
{
    // Each row is padded to a multiple of four bytes: width 5 needs 15 bytes of pixels, and (15 +
    // 3) & ~3 gives 16. The padding stays zero from the vector's fill.
    int32_t stride = (width * 3 + 3) & ~3;
    int32_t size = 54 + stride * height;
    std::vector<uint8_t> file((size_t)size, 0);
    // Stores the low byte first, one byte at a time, so offsets that are not multiples of four,
    // such as 2, work.
    auto put32 = [&](int at, int32_t v) {
        for (int k = 0; k < 4; k++) file[(size_t)at + k] = (uint8_t)(v >> (8 * k));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    file[26] = 1;
    file[28] = 24;
    put32(34, stride * height);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            FixtureRgb c = pixel(x, y);
            // A positive height means the bottom row is stored first, so with height 150 the
            // callback's y = 0 lands in stored row 149.
            uint8_t* p = &file[54 + (size_t)(height - 1 - y) * stride + (size_t)x * 3];
            p[0] = c.B, p[1] = c.G, p[2] = c.R;
        }
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose comes first so that the file is closed even after a short write.
    return fclose(f) == 0 && ok;
}

inline bool WritePpmFixture(const std::string& path, int32_t width, int32_t height, const FixturePixelFn& pixel)
{
    // Binary mode keeps Windows from expanding a pixel byte of 10 into two bytes.
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P6\n%d %d\n255\n", (int)width, (int)height);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            FixtureRgb c = pixel(x, y);
            fputc(c.R, f), fputc(c.G, f), fputc(c.B, f);
        }
    return fclose(f) == 0;
}
