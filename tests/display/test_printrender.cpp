// The printer band render: bands scaled to the printed size at each printer depth, the
// two-level error carried from band to band, and a band of no rows drawn as one.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/image.h"
#include "display/depthconv.h"
#include "display/printrender.h"
#include "tests/testutil.h"

namespace {

class PrintRenderTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        DitherRowsReset();
        Image = ImageCreate(4, 2, "itst");
        ASSERT_NE(Image, nullptr);
        ASSERT_EQ(ImageLock(Image), 0);
        for (int i = 0; i < 8; i++) {
            uint8_t* p = Image->Pixels + i * 4;
            p[0] = (uint8_t)(i * 30), p[1] = (uint8_t)(200 - i * 20), p[2] = (uint8_t)(i * 7 + 100), p[3] = 255;
        }
    }
    void TearDown() override
    {
        ImageUnlock(Image);
        ImageDestroy(Image);
        FreeDitherRowBuffers();
        DitherRowsReset();
        QvTest::TearDown();
    }
    // The band's rows top first, stride bytes each, without the colour table.
    std::vector<uint8_t> Band(int32_t w, int32_t h, int32_t first, int32_t last, int32_t bits, int16_t firstBand,
                              int32_t* stride, int32_t* rows)
    {
        void* handle = nullptr;
        DibHeader* dib = RenderPrinterBand(Image, w, h, first, last, bits, firstBand, &handle);
        std::vector<uint8_t> out;
        if (!dib) return out;
        *stride = DibRowStride(dib->Width, dib->BitCount);
        *rows = dib->Height;
        const uint8_t* start = (const uint8_t*)dib + DIB_HEADER_SIZE + 4 * dib->ClrUsed;
        for (int32_t r = dib->Height - 1; r >= 0; r--) out.insert(out.end(), start + r * *stride, start + (r + 1) * *stride);
        DibMemory.Unlock(handle);
        DibMemory.Free(handle);
        return out;
    }
    ImageRecord* Image = nullptr;
};

TEST_F(PrintRenderTest, DepthsFromThePrintersBits)
{
    struct Case {
        int32_t Bits, Mode;
    } cases[] = {{32, DEPTH_RGB32}, {24, DEPTH_RGB24}, {31, DEPTH_RGB24}, {16, DEPTH_RGB16}, {8, DEPTH_TWO_LEVEL}, {1, DEPTH_TWO_LEVEL}};
    for (const Case& c : cases) EXPECT_EQ(PrinterDepthMode(c.Bits), c.Mode) << c.Bits;
}

TEST_F(PrintRenderTest, AnRgbBandIsTheImageScaledToThePrintedSize)
{
    // Printed at 8 x 4: every image pixel becomes 2 x 2 device pixels; the band holds rows 2..3.
    int32_t stride = 0, rows = 0;
    std::vector<uint8_t> band = Band(8, 4, 2, 3, 24, 1, &stride, &rows);
    ASSERT_EQ(rows, 2);
    ASSERT_EQ(stride, 24);
    for (int32_t r = 0; r < 2; r++)
        for (int32_t c = 0; c < 8; c++) {
            const uint8_t* p = Image->Pixels + (4 + c / 2) * 4;
            const uint8_t* q = &band[(size_t)(r * stride + c * 3)];
            EXPECT_EQ(q[0], p[2]);
            EXPECT_EQ(q[1], p[1]);
            EXPECT_EQ(q[2], p[0]);
        }
    // A band of no rows is drawn as one.
    band = Band(8, 4, 3, 2, 32, 1, &stride, &rows);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(stride, 32);
}

// The data bytes of a 16-pixel two-level band (2 of each 4-byte row).
std::vector<uint8_t> DataBytes(const std::vector<uint8_t>& band)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < band.size(); i += 4) out.push_back(band[i]), out.push_back(band[i + 1]);
    return out;
}

TEST_F(PrintRenderTest, TwoLevelErrorRunsOnFromBandToBand)
{
    int32_t stride = 0, rows = 0;
    Band(16, 9, 0, 3, 1, 1, &stride, &rows);
    std::vector<uint8_t> carried = DataBytes(Band(16, 9, 4, 8, 1, 0, &stride, &rows));
    ASSERT_EQ(stride, 4);
    ASSERT_EQ(rows, 5);
    // The same second band begun as a first band starts from a cleared error row.
    std::vector<uint8_t> fresh = DataBytes(Band(16, 9, 4, 8, 1, 1, &stride, &rows));
    EXPECT_NE(carried, fresh);
    // And the whole sequence again gives the same band.
    Band(16, 9, 0, 3, 1, 1, &stride, &rows);
    EXPECT_EQ(DataBytes(Band(16, 9, 4, 8, 1, 0, &stride, &rows)), carried);
}

}  // namespace
