// The map pixel codec: the stored bytes of known values, the rounding
// down to sixteenths, the ends of the range held, and every two-byte value round trip.
#include <cmath>

#include "display/mappixel.h"
#include "tests/testutil.h"

TEST(MapPixelTest, BytesOfKnownValues)
{
    struct Case {
        float Value;
        uint8_t Hi, Lo;
        float Decoded;
    } cases[] = {
        {0.0f, 0x80, 0x00, 0.0f},           {1.5f, 0x80, 0x18, 1.5f},
        {-0.03f, 0x7F, 0xFF, -0.0625f},      {-0.000001f, 0x7F, 0xFF, -0.0625f},
        {-1.0f, 0x7F, 0xF0, -1.0f},          {2047.99f, 0xFF, 0xFF, 2047.9375f},
        {-2048.0f, 0x00, 0x00, -2048.0f},    {0.06f, 0x80, 0x00, 0.0f},
        {0.0625f, 0x80, 0x01, 0.0625f},      {-3.0f, 0x7F, 0xD0, -3.0f},
        // Single precision carries 2048.0624 up to the next sixteenth.
        {0.0624f, 0x80, 0x01, 0.0625f},
        {4.5f, 0x80, 0x48, 4.5f},            {1023.25f, 0xBF, 0xF4, 1023.25f},
        // Beyond the ends: held there, not wrapped to the other side.
        {2048.0f, 0xFF, 0xFF, 2047.9375f},   {5000.0f, 0xFF, 0xFF, 2047.9375f},
        {-2048.5f, 0x00, 0x00, -2048.0f},    {-1e30f, 0x00, 0x00, -2048.0f},
        {INFINITY, 0xFF, 0xFF, 2047.9375f},  {NAN, 0x00, 0x00, -2048.0f},
    };
    for (const Case& c : cases) {
        uint8_t p[4] = {1, 2, 3, 4};
        EncodeMapX(p, c.Value);
        EXPECT_EQ(p[0], c.Hi) << c.Value;
        EXPECT_EQ(p[1], c.Lo) << c.Value;
        EXPECT_EQ(p[2], 3);   // y untouched
        EXPECT_EQ(p[3], 4);
        EXPECT_EQ(DecodeMapX(p), c.Decoded) << c.Value;
        EncodeMapY(p, c.Value);
        EXPECT_EQ(p[2], c.Hi);
        EXPECT_EQ(p[3], c.Lo);
        EXPECT_EQ(DecodeMapY(p), c.Decoded);
    }
    uint8_t identity[4];
    EncodeMapPixel(identity, 0.0f, 0.0f);
    EXPECT_EQ(identity[0], 0x80);
    EXPECT_EQ(identity[1], 0x00);
    EXPECT_EQ(identity[2], 0x80);
    EXPECT_EQ(identity[3], 0x00);
}

TEST(MapPixelTest, EveryStoredValueRoundTrips)
{
    for (uint32_t v = 0; v < 65536; v++) {
        uint8_t p[4] = {(uint8_t)(v >> 8), (uint8_t)v, (uint8_t)(v >> 8), (uint8_t)v};
        float x = DecodeMapX(p), y = DecodeMapY(p);
        EXPECT_EQ(x, (float)v / 16.0f - 2048.0f);
        uint8_t q[4];
        EncodeMapPixel(q, x, y);
        ASSERT_EQ(q[0], p[0]) << v;
        ASSERT_EQ(q[1], p[1]) << v;
        ASSERT_EQ(q[2], p[2]) << v;
        ASSERT_EQ(q[3], p[3]) << v;
    }
}

TEST(MapPixelTest, ValuesBetweenSixteenthsRoundDown)
{
    for (float base = -100.0f; base < 100.0f; base += 0.0625f)
        for (float step : {0.001f, 0.03f, 0.06f}) {
            uint8_t p[4];
            EncodeMapX(p, base + step);
            EXPECT_EQ(DecodeMapX(p), base) << base << " + " << step;
        }
}
