// The shared byte-row kernels on every vector path the processor has, beside their plain
// definitions: a run broken at every place of rows of many lengths and starts, copies of every
// length from every misalignment, and words flipped in rows that leave each path a tail.
#include "core/rowkernels.h"

#include <cstring>
#include <vector>

#include "core/vectorpath.h"
#include "tests/coreutil.h"

class RowKernelTest : public CoreTest {
protected:
    void TearDown() override
    {
        VectorPathLimit = VECTOR_AVX512;
        CoreTest::TearDown();
    }
};

TEST_F(RowKernelTest, RunsOfEqualBytesEndAtTheFirstOtherByte)
{
    std::vector<uint8_t> bytes(1200, 255);
    for (int32_t path = VECTOR_SCALAR; path <= VectorPathOfProcessor(); path++) {
        VectorPathLimit = path;
        for (size_t start : {0, 1, 7, 33})
            for (size_t n : {0, 1, 15, 16, 63, 64, 65, 255, 256, 257, 600, 1100}) {
                EXPECT_EQ(ByteRunLength(&bytes[start], n, 255), n) << n << " " << VectorPathName(path);
                for (size_t at = 0; at < n; at++) {
                    bytes[start + at] = at % 2 ? 0 : 254;
                    ASSERT_EQ(ByteRunLength(&bytes[start], n, 255), at) << n << " " << VectorPathName(path);
                    bytes[start + at] = 255;
                }
            }
        EXPECT_EQ(ByteRunLength(bytes.data(), 1200, 0), 0u);
    }
}

TEST_F(RowKernelTest, CopiesPastTheCachesEqualMemcpy)
{
    std::vector<uint8_t> from(70000), to(70000 + 128);
    for (size_t i = 0; i < from.size(); i++) from[i] = (uint8_t)(i * 2654435761u >> 13);
    for (int32_t path = VECTOR_SCALAR; path <= VectorPathOfProcessor(); path++) {
        VectorPathLimit = path;
        for (size_t shift = 0; shift < 64; shift += 9)
            for (size_t n : {0, 3, 255, 256, 257, 319, 1000, 16000, 65537}) {
                std::fill(to.begin(), to.end(), 0xCD);
                CopyPastCaches(&to[shift], &from[shift / 2], n);
                ASSERT_EQ(memcmp(&to[shift], &from[shift / 2], n), 0)
                    << n << " " << shift << " " << VectorPathName(path);
                EXPECT_EQ(to[shift + n], 0xCD) << n << " " << shift;   // nothing past the end
                if (shift) EXPECT_EQ(to[shift - 1], 0xCD) << n << " " << shift;
            }
    }
}

TEST_F(RowKernelTest, WordsFlipEveryByteOfTheMaskAndNoOther)
{
    for (int32_t path = VECTOR_SCALAR; path <= VectorPathOfProcessor(); path++) {
        VectorPathLimit = path;
        for (int32_t count : {1, 3, 4, 15, 16, 17, 40, 1001}) {
            std::vector<uint8_t> row((size_t)count * 4 + 4, 0x5A), want = row;
            for (size_t i = 0; i < row.size(); i++) row[i] = want[i] = (uint8_t)(i * 37);
            for (size_t i = 0; i < (size_t)count * 4; i++) want[i] ^= i % 4 == 3 ? 0 : i % 4 == 1 ? 0x0F : 0xFF;
            XorWords(row.data(), count, 0x00FF0FFFu);   // bytes FF 0F FF 00
            EXPECT_TRUE(row == want) << count << " " << VectorPathName(path);
        }
    }
}
