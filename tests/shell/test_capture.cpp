// Screen capture's tables and row copy: every list position and typed extension, the type
// that an unknown position stands for, and the screen's bottom-up rows into an image.
#include <gtest/gtest.h>

#include "core/image.h"
#include "shell/capture.h"
#include "tests/testutil.h"

namespace {

// Checks that the capture type lookups agree with each other and that raw screen rows land
// correctly in an image. List positions and types are separate numberings: position 1 is type 2,
// and types 1 and 8 have no position, so asking for theirs gives -1. Each known extension is
// followed to its type, its default depth and the extension written for it.
TEST(CaptureTableTest, ListPositionsAndExtensions)
{
    const int32_t types[] = {0, 2, 3, 4, 5, 6, 7, 9, 10, 11};
    for (int32_t i = 0; i < 10; i++) {
        EXPECT_EQ(CaptureTypeFromIndex(i), types[i]) << i;
        EXPECT_EQ(CaptureIndexOfType(types[i]), i);
    }
    EXPECT_EQ(CaptureTypeFromIndex(-1), 3);
    EXPECT_EQ(CaptureTypeFromIndex(10), 3);
    EXPECT_EQ(CaptureIndexOfType(1), -1);
    EXPECT_EQ(CaptureIndexOfType(8), -1);
    // Case and a leading dot do not matter, but the whole extension must match: "fsx" and "jp" are
    // refused although "fs" and "jpg" are known.
    struct Case {
        const char* Extension;
        int Known;
        int32_t Type, Depth;
        const char* Written;
    } cases[] = {
        {"bmp", 1, 0, 2, "BMP"},   {"FLC", 1, 1, 5, nullptr}, {"iff", 1, 2, 2, "IFF"},   {"Jpg", 1, 3, 3, "JPG"},
        {"pcx", 1, 4, 5, "PCX"},   {"tga", 1, 5, 0, "TGA"},   {"tiff", 1, 6, 2, "TIF"},  {"trm", 1, 7, 2, "TRM"},
        {"avi", 1, 8, 2, nullptr}, {"fs", 1, 9, 16, "FS"},    {"gif", 1, 10, 5, "GIF"},  {"PNG", 1, 11, 0, "PNG"},
        {".tga", 1, 5, 0, "TGA"},  {"fsx", 0, 0, 0, nullptr}, {"jp", 0, 0, 0, nullptr},  {"", 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        // No type here is -7, so a failed lookup that still wrote a type would show.
        int32_t type = -7, depth = -7;
        EXPECT_EQ(CaptureTypeFromExtension(c.Extension, &type, &depth), c.Known) << c.Extension;
        if (!c.Known) {
            EXPECT_EQ(type, -7);
            continue;
        }
        EXPECT_EQ(type, c.Type) << c.Extension;
        EXPECT_EQ(depth, c.Depth) << c.Extension;
        EXPECT_EQ(CaptureDefaultDepth(c.Type), c.Depth);
        // The written form depends on the type alone, so "tiff" comes back as "TIF"; types 1 and 8
        // give null.
        const char* written = CaptureExtensionOfType(c.Type);
        if (c.Written) EXPECT_STREQ(written, c.Written);
        else EXPECT_EQ(written, nullptr);
    }
}

TEST(CaptureTableTest, BottomUpRowsBecomeOpaqueTopDownPixels)
{
    CoreResetAll();
    ImageRecord* image = ImageCreate(2, 3, "itst");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ImageLock(image), 0);
    // Stride 8: 6 bytes of pixels and 2 of padding; the buffer's first row is the image's last.
    const uint8_t rows[] = {
        1, 2, 3, 4, 5, 6, 0xee, 0xee,         // y = 2
        11, 12, 13, 14, 15, 16, 0xee, 0xee,   // y = 1
        21, 22, 23, 24, 25, 26, 0xee, 0xee,   // y = 0
    };
    EXPECT_EQ(CaptureRowsToImage(rows, 8, image), 0);
    // Each pixel's three bytes are reversed and 255 is appended: 21, 22, 23 from the buffer's last
    // row become 23, 22, 21, 255 at the start. A 0xee here would mean that padding was read as
    // pixels.
    const uint8_t want[] = {23, 22, 21, 255, 26, 25, 24, 255, 13, 12, 11, 255, 16, 15, 14, 255, 3, 2, 1, 255, 6, 5, 4, 255};
    EXPECT_EQ(memcmp(image->Pixels, want, sizeof want), 0);
    ImageUnlock(image);
    ImageDestroy(image);
    CoreResetAll();
}

}  // namespace
