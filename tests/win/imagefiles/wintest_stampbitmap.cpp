// Wine tests of the postage stamp's device bitmap: a stamp block becomes a bitmap of its size
// holding its colours, at a true-colour and at a palette display depth; a cell without a block
// gets none, and dropping the bitmap deletes it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "animation/imagecell.h"
#include "animation/stamps.h"
#include "core/memory.h"
#include "display/displaysettings.h"

static uint8_t* MakeBlock(int32_t w, int32_t h)
{
    uint8_t* block = (uint8_t*)MemAlloc((uint32_t)(STAMP_HEADER_SIZE + 4 * w * h), "SRst");
    block[0] = (uint8_t)w;
    block[1] = (uint8_t)h;
    for (int32_t i = 0; i < w * h; i++) {
        uint8_t* p = block + STAMP_HEADER_SIZE + i * 4;
        p[0] = (uint8_t)(i & 1 ? 255 : 0), p[1] = 0, p[2] = (uint8_t)(i & 1 ? 0 : 255), p[3] = 255;
    }
    return block;
}

// The bitmap's pixels as 0x00RRGGBB, rows from the top.
static std::vector<uint32_t> BitmapPixels(HBITMAP bitmap, int32_t w, int32_t h)
{
    std::vector<uint32_t> pixels((size_t)w * h);
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, (UINT)h, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

TEST(StampBitmapTest, BlockBecomesABitmapOfItsSizeAndColours)
{
    for (int32_t mode : {0, 1}) {
        DisplayDepthMode = mode;
        ImageCellRecord cell;
        memset(&cell, 0, sizeof cell);
        cell.StampBlock = MakeBlock(3, 2);
        PostageStampToBitmap(&cell);
        ASSERT_NE(cell.StampBitmap, nullptr) << mode;
        BITMAP facts;
        ASSERT_NE(GetObjectA((HBITMAP)cell.StampBitmap, sizeof facts, &facts), 0);
        EXPECT_EQ(facts.bmWidth * 10 + facts.bmHeight, 32) << mode;
        std::vector<uint32_t> pixels = BitmapPixels((HBITMAP)cell.StampBitmap, 3, 2);
        EXPECT_EQ(pixels[0], 0x0000FFu) << "blue, display mode " << mode;
        EXPECT_EQ(pixels[1], 0xFF0000u) << "red, display mode " << mode;
        HBITMAP bitmap = (HBITMAP)cell.StampBitmap;
        PostageStampDropBitmap(&cell);
        EXPECT_EQ(cell.StampBitmap, nullptr);
        EXPECT_EQ(GetObjectA(bitmap, sizeof facts, &facts), 0) << "the bitmap was deleted";
        MemFree(cell.StampBlock);
        cell.StampBlock = nullptr;
        PostageStampToBitmap(&cell);
        EXPECT_EQ(cell.StampBitmap, nullptr);
    }
    DisplayDepthMode = 0;
}
