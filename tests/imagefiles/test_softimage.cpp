// Softimage PIC: hand-made pictures from the public layout, each first decoded by OpenImageIO
// and then read by us to the same pixels (run coding, alpha packets in either order); raw
// packets, header refusals and damaged rows.
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/softimage.h"
#include "tests/imagefiles/formattest.h"
#include "tests/imagefiles/toolpixels.h"

// Builds Softimage pictures in memory and checks what the reader makes of them. PicHeader gives
// the fixed header, and Pic appends the packet descriptions and then the pixel rows, an order the
// layout depends on. Valid pictures are compared pixel by pixel, the mixed-run ones first with
// oiiotool so that the fixture itself is confirmed. Damaged ones must return no image and leave
// ImageRegistryCount at zero, while IsSoftimageFile is checked separately.
class SoftimageTest : public FormatTest {};

// Gives 104 bytes: signature and version, a comment padded to offset 88, then 16 bytes from the
// identifier PICT to two zero bytes. Packet descriptions must follow directly. The bytes
// 0x3F800000 are the floating-point value 1.0.
static Bytes PicHeader(uint16_t width, uint16_t height, uint16_t fields = 3)
{
    Bytes b = {0x53, 0x80, 0xF6, 0x34, 0x40, 0x6D, 0x70, 0xA4};   // magic, version 3.71
    const char comment[] = "made by hand";
    b.insert(b.end(), comment, comment + sizeof comment);
    b.resize(88, 0);
    b.insert(b.end(), {'P', 'I', 'C', 'T', (uint8_t)(width >> 8), (uint8_t)width, (uint8_t)(height >> 8),
                       (uint8_t)height, 0x3F, 0x80, 0, 0, (uint8_t)(fields >> 8), (uint8_t)fields, 0, 0});
    return b;
}

// The header is taken by value, so the parts are appended to a copy and the caller's bytes stay as
// they were.
static Bytes Pic(Bytes header, std::initializer_list<Bytes> parts)
{
    for (const Bytes& part : parts) header.insert(header.end(), part.begin(), part.end());
    return header;
}

// Mixed runs: 128 with a 16-bit count of 10, 130 (three), and 2 (three literal pixels) fill a
// row of 16; the alpha rows are four literal values and a repeat of twelve.
static Bytes MixedRows(bool alphaFirst)
{
    Bytes rows;
    for (uint8_t y = 0; y < 2; y++) {
        // The row number goes into one component of each colour run, so rows that are swapped or
        // read twice show as differences.
        Bytes rgb = {128, 0, 10, (uint8_t)(10 + y), 20, 30, 130, 40, (uint8_t)(50 + y), 60,
                     2,   1, 2,  3,                 4,  5,  6,   7,  8,                 (uint8_t)(9 + y)};
        Bytes alpha = {3, 0, 85, 170, 255, 128, 0, 12, (uint8_t)(100 + y)};
        // Within a row the packets must come in the order in which the header describes them.
        const Bytes& one = alphaFirst ? alpha : rgb;
        const Bytes& two = alphaFirst ? rgb : alpha;
        rows.insert(rows.end(), one.begin(), one.end());
        rows.insert(rows.end(), two.begin(), two.end());
    }
    return rows;
}

TEST_F(SoftimageTest, HandMadePicturesReadLikeOpenImageIoDecodesThem)
{
    if (!HaveOiio()) GTEST_SKIP() << "oiiotool confirms the hand-made pictures";
    // A packet description is four bytes: 1 if another follows, bits per channel, coding (2 for
    // mixed runs, 0 for raw) and channel bits, 0xE0 for colour and 0x10 for alpha.
    struct Case {
        const char* Name;
        Bytes File;
    } cases[] = {
        {"colour then alpha", Pic(PicHeader(16, 2), {{1, 8, 2, 0xE0, 0, 8, 2, 0x10}, MixedRows(false)})},
        {"alpha then colour", Pic(PicHeader(16, 2), {{1, 8, 2, 0x10, 0, 8, 2, 0xE0}, MixedRows(true)})},
    };
    for (const Case& c : cases) {
        std::string pic = Temp(".pic");
        WriteBytes(pic, c.File);
        int32_t w, h;
        Bytes colour, alpha;
        ASSERT_TRUE(OiioRgba(pic, "R,G,B", &w, &h, &colour)) << c.Name;
        // Alpha is fetched as a picture of its own, with its values in the first byte of each
        // pixel; the comparison below therefore reads alpha[i], not alpha[i + 3].
        ASSERT_TRUE(OiioRgba(pic, "A", &w, &h, &alpha)) << c.Name;
        ASSERT_EQ(w * 1000 + h, 16 * 1000 + 2) << c.Name;
        // The tool agrees with the layout we wrote: the long run, then the short one, then literals.
        EXPECT_EQ(colour[9 * 4], 10) << c.Name;
        EXPECT_EQ(colour[15 * 4 + 2], 9) << c.Name;
        EXPECT_EQ(alpha[3 * 4], 255) << c.Name;
        ImageRecord* image = LoadPath(pic);
        ASSERT_NE(image, nullptr) << c.Name;
        EXPECT_EQ(image->FileType, FILETYPE_SOFTIMAGE);
        EXPECT_STREQ(image->FormatName, "PIC");
        EXPECT_EQ(image->HasAlpha, 1);
        EXPECT_EQ(image->BitsPerPixel, 32);
        Bytes ours = ImageRgba(image);
        size_t differ = 0;
        for (size_t i = 0; i < ours.size(); i += 4)
            differ += memcmp(&ours[i], &colour[i], 3) != 0 || ours[i + 3] != alpha[i];
        EXPECT_EQ(differ, 0u) << c.Name;
        ImageDestroy(image);
    }
}

// Raw packets: per row three bytes of colour a pixel, then one byte of alpha a pixel.
TEST_F(SoftimageTest, RawPacketsAndASingleColourPacket)
{
    // Row one is colour 1 to 6 and alpha 9, 10; row two is colour 7, 8, 9, 1, 2, 3 and alpha 11,
    // 12.
    Bytes rows = {1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 9, 1, 2, 3, 11, 12};
    Bytes raw = Pic(PicHeader(2, 2), {{1, 8, 0, 0xE0, 0, 8, 0, 0x10}, rows});
    std::string path = Temp(".pic");
    WriteBytes(path, raw);
    ImageRecord* image = ReadSoftimage(path.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageRgba(image), Bytes({1, 2, 3, 9, 4, 5, 6, 10, 7, 8, 9, 11, 1, 2, 3, 12}));
    ImageDestroy(image);
    // One packet is colour whatever its channel bits; the picture has no alpha.
    Bytes single = Pic(PicHeader(3, 1), {{0, 8, 2, 0x80}, {2, 7, 8, 9, 1, 2, 3, 4, 5, 6}});
    WriteBytes(path, single);
    image = ReadSoftimage(path.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->HasAlpha, 0);
    EXPECT_EQ(image->BitsPerPixel, 24);
    EXPECT_EQ(ImageRgba(image), Bytes({7, 8, 9, 255, 1, 2, 3, 255, 4, 5, 6, 255}));
    ImageDestroy(image);
}

TEST_F(SoftimageTest, RefusedHeadersAndDamagedRows)
{
    // This fills a row of three, so the header cases fail for their header and not for their data.
    // The run cases overrun that width: 3 means four literals, and one literal plus 131 - 127 = 4
    // repeats makes five.
    Bytes row = {2, 1, 2, 3, 4, 5, 6, 7, 8, 9};   // three literal pixels
    struct Case {
        const char* Name;
        Bytes File;
        // What IsSoftimageFile must answer: 1 where only sizes, fields, packets or rows are wrong,
        // 0 for a bad magic, a bad identifier or a header of 100 bytes instead of 104. A positive
        // probe thus does not promise a readable picture.
        int Probe;
    } cases[] = {
        {"fields 4", Pic(PicHeader(3, 1, 4), {{0, 8, 2, 0xE0}, row}), 1},
        {"width 0", Pic(PicHeader(0, 1), {{0, 8, 2, 0xE0}, row}), 1},
        {"three packets", Pic(PicHeader(3, 1), {{1, 8, 2, 0xE0, 1, 8, 2, 0x10, 0, 8, 2, 0x10}, row}), 1},
        {"alpha first, second not colour", Pic(PicHeader(3, 1), {{1, 8, 2, 0x10, 0, 8, 2, 0x10}, row}), 1},
        {"second packet not alpha", Pic(PicHeader(3, 1), {{1, 8, 2, 0xE0, 0, 8, 2, 0xE0}, row}), 1},
        {"16-bit alpha", Pic(PicHeader(3, 1), {{1, 8, 2, 0xE0, 0, 16, 2, 0x10}, row}), 1},
        {"16-bit colour", Pic(PicHeader(3, 1), {{0, 16, 2, 0xE0}, row}), 1},
        {"packets cut short", Pic(PicHeader(3, 1), {{1, 8, 2, 0xE0, 0, 8}}), 1},
        {"literal run past the row", Pic(PicHeader(3, 1), {{0, 8, 2, 0xE0}, {3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 1, 1}}),
         1},
        {"repeat run past the row", Pic(PicHeader(3, 1), {{0, 8, 2, 0xE0}, {0, 1, 2, 3, 131, 4, 5, 6}}), 1},
        {"long repeat past the row", Pic(PicHeader(3, 1), {{0, 8, 2, 0xE0}, {128, 0, 5, 4, 5, 6}}), 1},
        {"rows end early", Pic(PicHeader(3, 2), {{0, 8, 2, 0xE0}, row}), 1},
        {"wrong magic", [] { Bytes b = PicHeader(3, 1); b[1] = 0x81; return Pic(b, {{0, 8, 2, 0xE0}}); }(), 0},
        {"wrong identifier", [] { Bytes b = PicHeader(3, 1); b[91] = 'S'; return Pic(b, {{0, 8, 2, 0xE0}}); }(), 0},
        {"header only in part", [] { Bytes b = PicHeader(3, 1); b.resize(100); return b; }(), 0},
    };
    for (const Case& c : cases) {
        std::string path = Temp(".pic");
        WriteBytes(path, c.File);
        EXPECT_EQ(IsSoftimageFile(path.c_str()), c.Probe) << c.Name;
        EXPECT_EQ(ReadSoftimage(path.c_str()), nullptr) << c.Name;
    }
    EXPECT_EQ(ImageRegistryCount, 0);
}
