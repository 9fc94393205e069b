// Postage stamps: the shown size in a cell, stamps read back from the TRIM and Targa files our
// writers make (pixels included), the files that carry none, files cut at every length, the
// cell left alone while a remote command runs, and the stamp rendered for display.
#include <cstring>
#include <string>
#include <vector>

#include "animation/imagecell.h"
#include "animation/stamps.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/displaydepth.h"
#include "display/displaysettings.h"
#include "display/render.h"
#include "display/viewtable.h"
#include "imagefiles/readers.h"
#include "services/filmstate.h"
#include "tests/imagefiles/formattest.h"

namespace {

void StampPattern(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 3);
    p[1] = (uint8_t)(y * 5);
    p[2] = (uint8_t)(x * y);
    p[3] = (uint8_t)(255 - x - y);
}

class StampTest : public FormatTest {
protected:
    ImageCellRecord Cell;
    void SetUp() override
    {
        FormatTest::SetUp();
        memset(&Cell, 0, sizeof Cell);
        RemoteCommandRunning = 0;
        // The exposure sheet's cell as a fresh settings file gives it.
        CellSize[0] = 36;
        CellSize[1] = 32;
    }
    void TearDown() override
    {
        if (Cell.StampBlock) MemFree(Cell.StampBlock);
        RemoteCommandRunning = 0;
        FormatTest::TearDown();
    }
    // Loads the file's stamp into the cell: its size (0 x 0 without one) and pixels.
    void Load(const std::string& path, int32_t* sw, int32_t* sh, Bytes* pixels)
    {
        snprintf(Cell.FileName, sizeof Cell.FileName, "%s", path.c_str());
        ASSERT_EQ(LoadPostageStamp(&Cell), 0);
        *sw = Cell.StampBlock ? Cell.StampBlock[0] : 0;
        *sh = Cell.StampBlock ? Cell.StampBlock[1] : 0;
        pixels->clear();
        if (Cell.StampBlock)
            pixels->assign(Cell.StampBlock + STAMP_HEADER_SIZE, Cell.StampBlock + STAMP_HEADER_SIZE + 4 * *sw * *sh);
    }
};

// The image pixel at (x, y) with the alpha a stamp of 3-byte pixels gets.
Bytes PatternAt(int32_t x, int32_t y, bool alpha)
{
    uint8_t p[4];
    StampPattern(x, y, p);
    return {p[0], p[1], p[2], alpha ? p[3] : (uint8_t)255};
}

}  // namespace

// The cell's width, unless the picture is then taller than the cell; never 0, never past 255.
TEST_F(StampTest, ShownSizeInTheCell)
{
    EXPECT_EQ(CellSize[0] * 100 + CellSize[1], 3632) << "the default cell";
    struct Case {
        int32_t CellW, CellH, Tw, Th, Sw, Sh;
    } cases[] = {
        {36, 32, 36, 24, 36, 24},   {36, 32, 24, 32, 24, 32},   {36, 32, 36, 36, 32, 32},
        {36, 32, 200, 1, 36, 1},    {36, 32, 1, 200, 1, 32},    {36, 32, 0, 0, 32, 32},
        {300, 300, 10, 10, 255, 255}, {0, -5, 10, 10, 1, 1},
    };
    for (const Case& c : cases) {
        CellSize[0] = c.CellW, CellSize[1] = c.CellH;
        int32_t sw, sh;
        StampDisplaySize(c.Tw, c.Th, &sw, &sh);
        EXPECT_EQ(std::vector<int32_t>({sw, sh}), std::vector<int32_t>({c.Sw, c.Sh}))
            << c.Tw << "x" << c.Th << " in " << c.CellW << "x" << c.CellH;
    }
}

// A TRIM file's THUM and a Targa file's stamp come back with the pixels the writers sampled;
// a portrait THUM fits the cell's height; a square Targa stamp shrinks into the cell.
TEST_F(StampTest, StampsOfOurTrimAndTargaFiles)
{
    struct Case {
        const char* Name;
        int32_t W, H;
        bool Trim, Alpha;
        int32_t Sw, Sh;
    } cases[] = {
        {"TRIM with alpha", 72, 48, true, true, 36, 24},
        {"TRIM portrait, no alpha", 48, 64, true, false, 24, 32},
        {"Targa with alpha", 72, 48, false, true, 36, 24},
        {"Targa 24-bit", 45, 30, false, false, 36, 24},
    };
    for (const Case& c : cases) {
        ImageRecord* image = MakeImage(c.W, c.H, StampPattern);
        image->HasAlpha = c.Alpha;
        std::string path = Temp(c.Trim ? ".trm" : ".tga");
        ASSERT_EQ(c.Trim ? WriteIff(image, path.c_str(), 1, 1) : WriteTga(image, path.c_str(), c.Alpha ? 32 : 24, 0), 0);
        int32_t sw, sh;
        Bytes pixels;
        Load(path, &sw, &sh, &pixels);
        ASSERT_EQ(std::vector<int32_t>({sw, sh}), std::vector<int32_t>({c.Sw, c.Sh})) << c.Name;
        for (int32_t j = 0; j < sh; j++)
            for (int32_t i = 0; i < sw; i++) {
                // The TRIM writer samples the corners exactly, the Targa writer from the left.
                int32_t x = c.Trim ? i * (c.W - 1) / (sw - 1) : i * c.W / sw;
                int32_t y = c.Trim ? j * (c.H - 1) / (sh - 1) : j * c.H / sh;
                Bytes got(pixels.begin() + (j * sw + i) * 4, pixels.begin() + (j * sw + i) * 4 + 4);
                ASSERT_EQ(got, PatternAt(x, y, c.Alpha)) << c.Name << " at " << i << "," << j;
            }
        ImageDestroy(image);
    }

    CellSize[0] = CellSize[1] = 36;
    ImageRecord* square = MakeImage(36, 36, StampPattern);
    std::string tga = Temp(".tga");
    ASSERT_EQ(WriteTga(square, tga.c_str(), 24, 1), 0);
    CellSize[1] = 32;
    int32_t sw, sh;
    Bytes pixels;
    Load(tga, &sw, &sh, &pixels);
    EXPECT_EQ(std::vector<int32_t>({sw, sh}), std::vector<int32_t>({32, 32}));
    EXPECT_EQ(Bytes(pixels.begin() + (31 * 32 + 31) * 4, pixels.end()), PatternAt(34, 34, false));
    ImageDestroy(square);
}

// Files without a stamp: a plain ILBM, a 16-bit Targa even with its extension area, other kinds.
TEST_F(StampTest, FilesWithoutAStamp)
{
    ImageRecord* image = MakeImage(20, 10, StampPattern);
    std::string ilbm = Temp(".iff"), tga16 = Temp(".tga"), png = Temp(".png"), missing = Temp(".tga");
    ASSERT_EQ(WriteIff(image, ilbm.c_str(), 0, 0), 0);
    ASSERT_EQ(WriteTga(image, tga16.c_str(), 24, 0), 0);
    Bytes tga = ReadBytes(tga16);
    tga[16] = 16;
    WriteBytes(tga16, tga);
    ASSERT_EQ(WritePng(image, png.c_str(), 24, 1), 0);
    for (const std::string& path : {ilbm, tga16, png, missing}) {
        int32_t sw, sh;
        Bytes pixels;
        Load(path, &sw, &sh, &pixels);
        EXPECT_EQ(Cell.StampBlock, nullptr) << path;
    }
    EXPECT_EQ(LoadPostageStamp(nullptr), 1);
    ImageDestroy(image);
}

// Cut at every length, a file gives its stamp only when the stamp is whole, and never a
// stamp of what lies past the end.
TEST_F(StampTest, TruncatedAtEveryLength)
{
    // Small cells keep the files small: a stamp of 8 x 5.
    CellSize[0] = CellSize[1] = 8;
    ImageRecord* image = MakeImage(12, 8, StampPattern);
    image->HasAlpha = 1;
    std::string trim = Temp(".trm"), tga = Temp(".tga"), cut = Temp(".bin");
    ASSERT_EQ(WriteIff(image, trim.c_str(), 1, 1), 0);
    ASSERT_EQ(WriteTga(image, tga.c_str(), 32, 1), 0);
    struct Case {
        std::string Path;
        size_t WholeFrom;   // the first length that holds the whole stamp
    } cases[] = {{trim, 24 + 4 * 8 * 5}, {tga, ReadBytes(tga).size()}};
    for (const Case& c : cases) {
        Bytes whole = ReadBytes(c.Path);
        for (size_t n = 0; n <= whole.size(); n++) {
            WriteBytes(cut, Bytes(whole.begin(), whole.begin() + (long)n));
            int32_t sw, sh;
            Bytes pixels;
            Load(cut, &sw, &sh, &pixels);
            ASSERT_EQ(Cell.StampBlock != nullptr, n >= c.WholeFrom) << c.Path << " cut at " << n;
        }
    }
    ImageDestroy(image);
}

// While a remote command runs the cell keeps the stamp it had.
TEST_F(StampTest, RemoteCommandLeavesTheCellAlone)
{
    Cell.StampBlock = (uint8_t*)MemAlloc(STAMP_HEADER_SIZE + 4, "SRst");
    Cell.StampBlock[0] = Cell.StampBlock[1] = 1;
    uint8_t* kept = Cell.StampBlock;
    snprintf(Cell.FileName, sizeof Cell.FileName, "%s", Temp(".trm").c_str());
    RemoteCommandRunning = 1;
    EXPECT_EQ(LoadPostageStamp(&Cell), 0);
    EXPECT_EQ(Cell.StampBlock, kept);
    RemoteCommandRunning = 0;
    EXPECT_EQ(LoadPostageStamp(&Cell), 0);
    EXPECT_EQ(Cell.StampBlock, nullptr) << "a file that does not open gives no stamp";
}

// The stamp is rendered at the display depth, the whole stamp at 1:1, rows from the bottom.
TEST_F(StampTest, RenderedAtTheDisplayDepth)
{
    uint8_t block[STAMP_HEADER_SIZE + 3 * 2 * 4] = {3, 2};
    for (int i = 0; i < 6; i++) {
        uint8_t* p = block + STAMP_HEADER_SIZE + i * 4;
        p[0] = (uint8_t)(10 * i), p[1] = (uint8_t)(100 + i), p[2] = 7, p[3] = 255;
    }
    DisplayDepthMode = 0;
    void* dib = PostageStampRender(block);
    ASSERT_NE(dib, nullptr);
    const DibHeader* h = (const DibHeader*)DibMemory.Lock(dib);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(std::vector<int32_t>({h->Width, h->Height, h->BitCount}),
              std::vector<int32_t>({3, 2, BitsPerPixelOfType(0)}));
    const uint8_t* bottom = (const uint8_t*)h + h->Size + 4 * h->ClrUsed;
    EXPECT_EQ(Bytes(bottom, bottom + 3), Bytes({7, 103, 30})) << "stamp pixel (0, 1) as blue, green, red";
    DibMemory.Unlock(dib);
    DibMemory.Free(dib);
    EXPECT_EQ(PostageStampRender(nullptr), nullptr);
}
