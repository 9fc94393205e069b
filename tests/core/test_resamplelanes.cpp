// Decimation works the four bytes of a sample side by side where the processor can: its
// results must equal the plain per-byte arithmetic bit for bit. The plain form is the same
// source compiled here without the packed path, its functions renamed.
#include "core/hooks.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "core/resample.h"

#include <cstring>
#include <string>

#include "tests/coreutil.h"

#if defined(__SSE2__)
#undef __SSE2__
#define ResampleImage PlainResampleImage
#define ResampleImageBilinear PlainResampleImageBilinear
#define DecimateImage PlainDecimateImage
#define ResampleImageQuiet PlainResampleImageQuiet
#define ResampleFloatPlane PlainResampleFloatPlane
#define SampleImageBilinear PlainSampleImageBilinear
#define MakeSourceIndexMap PlainMakeSourceIndexMap
#define MakeFractionMap PlainMakeFractionMap
#define FillDecimateWeights PlainFillDecimateWeights
#include "core/resample.cpp"
#undef ResampleImage
#undef ResampleImageBilinear
#undef DecimateImage
#undef ResampleImageQuiet
#undef ResampleFloatPlane
#undef SampleImageBilinear
#undef MakeSourceIndexMap
#undef MakeFractionMap
#undef FillDecimateWeights
#define __SSE2__ 1

namespace {

class ResampleLanesTest : public CoreTest {};

std::string Bytes(ImageRecord* image)
{
    ImageLock(image);
    std::string s((const char*)image->Pixels, (size_t)image->Width * image->Height * 4);
    ImageUnlock(image);
    return s;
}

// Whole, half, quarter and awkward scales, shrinking and growing, with and without alpha,
// over noise that reaches 0 and 255.
TEST_F(ResampleLanesTest, PackedDecimationEqualsThePlainArithmetic)
{
    struct Case {
        int32_t W, H, ToW, ToH;
    } cases[] = {{100, 75, 40, 30}, {97, 61, 13, 7}, {64, 64, 63, 31}, {300, 200, 7, 199}, {51, 33, 50, 32}, {9, 9, 2, 2},
                 // Scales of short binary fractions (whole-number sums), odd edges, one side each
                 {1000, 750, 400, 300}, {99, 37, 44, 37}, {35, 80, 28, 64}, {8, 7, 2, 2}, {103, 41, 103, 16},
                 {41, 23, 82, 46}, {5, 3, 2, 1}, {640, 10, 4, 5}, {300, 300, 16, 16}, {9, 300, 9, 2},
                 // ... and ones whose sums would be too long or whose weights too fine for them
                 {1003, 1003, 4, 4}, {513, 20, 256, 10}};
    uint32_t seed = 12345;
    for (const Case& c : cases)
        for (int16_t alpha = 0; alpha <= 1; alpha++) {
            ImageRecord* source = ImageCreate(c.W, c.H, "source");
            ASSERT_NE(source, nullptr);
            ASSERT_EQ(ImageLock(source), 0);
            for (size_t i = 0; i < (size_t)c.W * c.H * 4; i++) {
                seed = seed * 1103515245u + 12345u;
                const uint32_t r = seed >> 16;
                source->Pixels[i] = (uint8_t)(r % 7 == 0 ? 0 : r % 7 == 1 ? 255 : r);
            }
            source->HasAlpha = alpha;
            ImageUnlock(source);
            ImageRecord* packed = DecimateImage(source, c.ToW, c.ToH, 0);
            ImageRecord* reference = PlainDecimateImage(source, c.ToW, c.ToH, 0);
            ASSERT_TRUE(packed && reference);
            EXPECT_EQ(Bytes(packed), Bytes(reference)) << c.W << "x" << c.H << " to " << c.ToW << "x" << c.ToH;
            for (ImageRecord* image : {source, packed, reference}) ImageDestroy(image);
        }
}

}   // namespace
#endif
