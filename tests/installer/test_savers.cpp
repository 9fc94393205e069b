// The installer's seven writers: the layouts' golden cases byte by byte, then every file
// decoded by independent tools and compared pixel for pixel, then failures: reported in
// words, failure returned, an existing file left as it was.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/memory.h"
#include "core/text.h"
#include "display/rendercolors.h"
#include "installer/savers.h"
#include "tests/imagefiles/animtest.h"
#include "tests/imagefiles/toolpixels.h"
#include "tests/installer/insttest.h"

// Generated images are saved through the installer's writers, and the tests check the return code,
// the bytes on disk and what the fixture's Slots recorded. A pattern function fills the image
// through MakeImage, ImageRgba takes the expected pixels from it, a decoder brings the saved file
// back as RGBA, and Differences counts the pixels that disagree. External programs mostly hand
// their result over as a PNG that Pillow reads. The failure tests run the writers through one
// table, so they share the same checks. Slots keeps its records between saves within a test, so
// loops that count errors clear them before each save.
class SaversTest : public InstallerTest {};

// Big-endian read. The caller must leave two bytes from the offset on, since nothing checks the
// end; Be32 needs four.
static uint32_t Be16(const Bytes& b, size_t at) { return (uint32_t)b[at] << 8 | b[at + 1]; }
static uint32_t Be32(const Bytes& b, size_t at) { return Be16(b, at) << 16 | Be16(b, at + 2); }

// Each channel depends on the position in its own way, so swapped channels, shifted columns or
// flipped rows show up as differences. Values wrap at 256: at x 10, y 2 red is 376 - 256 = 120,
// green 58 + 50 = 108 and blue 20.
static void Varied(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 37 + y * 3);
    p[1] = (uint8_t)(y * 29 + (x / 7) * 50);
    p[2] = (uint8_t)((x * y) & 0xFF);
    p[3] = 255;
    // The run covers x 21 to 39, nineteen pixels, so an image must be at least 22 wide to contain
    // any of it.
    if (x > 20 && x < 40) p[0] = p[1] = p[2] = 200;   // a long run for the coders
}

static void VariedAlpha(int32_t x, int32_t y, uint8_t* p)
{
    Varied(x, y, p);
    // Alpha also changes inside the grey run, so that channel has no run there. It wraps too: on
    // row 0 it is 252 at x 63 and 0 again at x 64.
    p[3] = (uint8_t)(x * 4 + y);
}

// An image with alpha carried.
static ImageRecord* AlphaImage(int32_t w, int32_t h)
{
    ImageRecord* image = MakeImage(w, h, VariedAlpha);
    // The flag makes the writers that can store alpha do so; the same pixels without it are saved
    // as three channels.
    image->HasAlpha = 1;
    return image;
}

// Pixels whose first `channels` bytes differ, our RGBA against the tool's RGBA.
static size_t Differences(const Bytes& ours, const Bytes& theirs, int channels)
{
    // A size mismatch gives the largest size_t, so a comparison with 0 fails and the loop below
    // never reads past the shorter buffer.
    if (ours.size() != theirs.size()) return (size_t)-1;
    size_t bad = 0;
    // Both buffers hold four bytes a pixel. Comparing three channels leaves alpha out, for formats
    // or decoders that do not carry it.
    for (size_t i = 0; i < ours.size(); i += 4)
        if (memcmp(&ours[i], &theirs[i], (size_t)channels) != 0) bad++;
    return bad;
}

// ---- Golden cases ----

TEST_F(SaversTest, AliasRunsStopAt254)
{
    ImageRecord* image = MakeImage(300, 1, [](int32_t, int32_t, uint8_t* p) {
        p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 255;
    });
    std::string path = Temp(".pix");
    ASSERT_EQ(WriteAliasPix(path.c_str(), image), 0);
    // The width 300 is 0x012C, high byte first, then height 1, four zero bytes and 24 bits a
    // pixel. The 300 equal pixels split into runs of 254 and 46, each a count followed by blue,
    // green and red.
    EXPECT_EQ(ReadBytes(path), (Bytes{0x01, 0x2C, 0, 1, 0, 0, 0, 0, 0, 24, 254, 30, 20, 10, 46, 30, 20, 10}));
    ImageDestroy(image);
}

TEST_F(SaversTest, PpmTextOfTwoBlackPixels)
{
    ImageRecord* image = MakeImage(2, 1, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 0, p[3] = 255; });
    std::string path = Temp(".ppm");
    ASSERT_EQ(WritePpm(image, path.c_str(), 0), 0);
    Bytes b = ReadBytes(path);
    // A space follows each sample, the last one included. The twelve characters stay under the
    // line limit, so no line feed ends the file.
    EXPECT_EQ(std::string(b.begin(), b.end()), "P3\n2 1\n255\n0 0 0 0 0 0 ");
    // The whole list is compared, so a second progress title would fail the test; the close count
    // of 1 pairs with that single opening.
    EXPECT_EQ(Slots.Opened, (std::vector<std::string>{"!Saving PPM Image"}));
    EXPECT_EQ(Slots.Closes, 1);
    ImageDestroy(image);
}

TEST_F(SaversTest, PpmTextLinesBreakAfter67Characters)
{
    ImageRecord* image = MakeImage(9, 3, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 255, p[3] = 255; });
    std::string path = Temp(".ppm");
    ASSERT_EQ(WritePpm(image, path.c_str(), 0), 0);
    Bytes b = ReadBytes(path);
    // The header "P3\n9 3\n255\n" is 11 characters long, so text starts at the first sample.
    std::string text(b.begin() + 11, b.end());
    // 12 characters a pixel: the line feed follows the sixth pixel (72 > 67), not the row's end.
    EXPECT_EQ(text.find('\n'), (size_t)72);
    // The second line starts at 73 and again holds six pixels of 12 characters, so its line feed
    // is at 145. Rows of nine pixels would have ended at 108, which shows that the breaks ignore
    // rows.
    EXPECT_EQ(text.find('\n', 73), (size_t)73 + 72);
    ImageDestroy(image);
}

TEST_F(SaversTest, SgiRunLengthPackets)
{
    // The output buffer must hold the worst case below: 300 literal bytes, three packet counts and
    // the closing zero, 304 in all.
    uint8_t marks[512], out[512];
    // A count with the high bit set announces that many literal bytes; without it, the next byte
    // is repeated. 200 nines become runs of 127 and 73. Three equal bytes that make up the whole
    // row stay literal, while three after a literal packet become a run. An empty row is just the
    // closing zero.
    struct Case {
        Bytes In;
        Bytes Out;
    } cases[] = {
        {{5, 5, 5}, {131, 5, 5, 5, 0}},
        {Bytes(200, 9), {127, 9, 73, 9, 0}},
        {{1, 2, 3, 3, 3, 3, 4}, {130, 1, 2, 4, 3, 129, 4, 0}},
        {{1, 2, 3, 4}, {132, 1, 2, 3, 4, 0}},
        {{7, 7, 1, 7, 7, 7}, {131, 7, 7, 1, 3, 7, 0}},
        {{}, {0}},
    };
    for (const Case& c : cases) {
        int32_t n = SgiRleEncodeRow(marks, c.In.data(), out, (int32_t)c.In.size());
        EXPECT_EQ(Bytes(out, out + n), c.Out) << c.In.size();
    }
    // 300 different bytes: literal packets of 127, 127 and 46.
    Bytes ramp(300);
    // Neighbouring bytes differ by 7, or by 8 at i 256, so no run can form and the encoder has to
    // cut literal packets at their limit.
    for (int i = 0; i < 300; i++) ramp[i] = (uint8_t)(i * 7 + i / 256);
    int32_t n = SgiRleEncodeRow(marks, ramp.data(), out, 300);
    // 300 data bytes, one count for each of the three packets and the closing zero. A full packet
    // takes 1 + 127 bytes, so the counts are at 0, 128 and 256.
    EXPECT_EQ(n, 300 + 3 + 1);
    EXPECT_EQ(out[0], 128 + 127);
    EXPECT_EQ(out[128], 128 + 127);
    EXPECT_EQ(out[256], 128 + 46);
}

TEST_F(SaversTest, SgiHeaderFields)
{
    ImageRecord* image = MakeImage(5, 4, Varied);
    std::string path = Temp(".rgb");
    ASSERT_EQ(WriteSgi(image, path.c_str(), 32, 0), 0);
    Bytes b = ReadBytes(path);
    // A 512-byte header, then one byte a sample in separate channel planes: 5 * 4 * 3 = 60, so 572
    // bytes. The exact size also guards the fixed offsets read below.
    ASSERT_EQ(b.size(), 512u + 5 * 4 * 3);
    EXPECT_EQ(Be16(b, 0), 474u);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[3], 1);
    EXPECT_EQ(Be16(b, 4), 3u);
    EXPECT_EQ(Be16(b, 10), 3u);   // 32 bits asked, no alpha carried: three channels
    EXPECT_EQ(Be32(b, 16), 255u);
    // The header carries the path as its image name. The comparison reads up to the first zero
    // byte, so the temporary path has to be short enough to fit the name field whole.
    EXPECT_EQ(std::string((const char*)&b[24]), path);
    // The first channel's first stored row is the image's bottom row.
    ASSERT_EQ(ImageLock(image), 0);
    EXPECT_EQ(b[512], ImagePixel(image, 0, 3)[0]);
    ImageUnlock(image);
    // Saving again to the same path also shows that an existing file is replaced. At 8 bits the
    // image becomes a single grey channel, so the dimension count drops from 3 to 2.
    ASSERT_EQ(WriteSgi(image, path.c_str(), 8, 1), 0);
    b = ReadBytes(path);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(Be16(b, 4), 2u);
    EXPECT_EQ(Be16(b, 10), 1u);
    // Four rows of one channel need four 4-byte entries in the start table and four in the length
    // table: 32 bytes, so the row data begins at 544.
    EXPECT_EQ(Be32(b, 512), 512u + 4 * 4 * 2);   // the first row follows both tables
    ImageDestroy(image);
}

TEST_F(SaversTest, RlaScanLineSizes)
{
    ImageRecord* image = MakeImage(300, 2, Varied);
    std::string path = Temp(".rla");
    ASSERT_EQ(WriteWavefrontRla(path.c_str(), image), 0);
    Bytes b = ReadBytes(path);
    // A 2-byte length, then 300 samples in literal packets of 125, 125 and 50 with a count byte
    // each: 2 + 252 + 51 = 305. The pattern contains equal bytes, yet the expected size leaves no
    // room for shorter run packets.
    const uint32_t channel = 2 + (1 + 125) * 2 + (1 + 50);
    ASSERT_EQ(b.size(), 740u + 2 * 4 + 2 * 3 * channel);
    // The window stores inclusive edges, so a width of 300 gives 299 and a height of 2 gives 1.
    EXPECT_EQ(Be16(b, 2), 299u);
    EXPECT_EQ(Be16(b, 6), 1u);
    // Three colour channels and no matte channel, because this image carries no alpha.
    EXPECT_EQ(Be16(b, 20), 3u);
    EXPECT_EQ(Be16(b, 22), 0u);
    EXPECT_EQ(Be16(b, 26), 0xFFFEu);
    EXPECT_STREQ((const char*)&b[400], "Kestrovane ZRL WaveFront Saver Module");
    EXPECT_STREQ((const char*)&b[580], "rgb");
    EXPECT_STREQ((const char*)&b[668], "depth");
    // The table of row offsets starts at 740 with 4 bytes for each of the two rows, so the first
    // row begins at 748. The second follows three channels of 305 bytes, at 1663.
    EXPECT_EQ(Be32(b, 740), 748u);
    EXPECT_EQ(Be32(b, 744), 748u + 3 * channel);
    // The stored length leaves out its own two bytes: 303.
    EXPECT_EQ(Be16(b, 748), channel - 2);
    // A literal packet has a negative count, so -125 is stored as the byte 131.
    EXPECT_EQ(b[750], 256 - 125);
    ImageDestroy(image);
}

TEST_F(SaversTest, SoftimageHeaderAndPackets)
{
    ImageRecord* image = AlphaImage(4, 3);
    std::string path = Temp(".pic");
    ASSERT_EQ(WriteSoftimage(path.c_str(), image), 0);
    Bytes b = ReadBytes(path);
    // The header takes 104 bytes, the two channel descriptors 4 each, and twelve uncompressed
    // pixels 4 bytes each: 160 in all.
    ASSERT_EQ(b.size(), 104u + 8 + 3 * 4 * 4);
    EXPECT_EQ(Be32(b, 0), 0x5380F634u);
    EXPECT_STREQ((const char*)&b[8], "Written by Kestrovane ZRL");
    EXPECT_EQ(std::string((const char*)&b[88], 4), "PICT");
    EXPECT_EQ(Be32(b, 96), 0x3F800000u);
    EXPECT_EQ(Be16(b, 100), 3u);
    // The first descriptor says that another follows, 8 bits, type 0, for the colours; the second
    // ends the chain and covers alpha. An image without alpha has only one descriptor, which
    // SoftimageAsLiteralRuns relies on for its offsets.
    EXPECT_EQ(Bytes(b.begin() + 104, b.begin() + 112), (Bytes{1, 8, 0, 0xE0, 0, 8, 0, 0x10}));
    ImageDestroy(image);
}

TEST_F(SaversTest, GifHeaderFlagsAndPassOrder)
{
    int32_t order[10];
    GifInterlaceOrder(10, order);
    // The passes take every eighth row from 0 (0, 8), every eighth from 4 (4), every fourth from 2
    // (2, 6) and every second from 1 (1, 3, 5, 7, 9).
    EXPECT_EQ(std::vector<int32_t>(order, order + 10), (std::vector<int32_t>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
    ImageRecord* image = MakeImage(7, 10, Varied);
    std::string plain = Temp(".gif"), laced = Temp(".gif");
    ASSERT_EQ(WriteGif87a(image, plain.c_str(), 0), 0);
    ASSERT_EQ(WriteGif87a(image, laced.c_str(), 1), 0);
    Bytes p = ReadBytes(plain), l = ReadBytes(laced);
    EXPECT_EQ(std::string(p.begin(), p.begin() + 6), "GIF87a");
    EXPECT_EQ(p[10], 0xF7);
    // Six signature bytes, seven of screen descriptor and a global table of 256 colours at 3 bytes
    // each put the image descriptor at 781.
    const size_t descriptor = 13 + 768;
    EXPECT_EQ(p[descriptor], 0x2C);
    EXPECT_EQ(p[descriptor + 9], 0);
    // Bit 0x40 marks interlaced rows. The plain file must leave the whole flag byte 0, so it has
    // no local colour table either.
    EXPECT_EQ(l[descriptor + 9], 0x40);
    // The byte after the 10-byte image descriptor is the starting code size of the LZW data: 8
    // bits for 256 colours.
    EXPECT_EQ(p[descriptor + 10], 8);
    EXPECT_EQ(p.back(), 0x3B);
    // Only this title is counted, one for each of the two saves, so other progress titles do not
    // disturb the check.
    EXPECT_EQ(std::count(Slots.Opened.begin(), Slots.Opened.end(), "Saving GIF"), 2);
    ImageDestroy(image);
}

// ---- Independent decoders ----

// The tool's decoding through a PNG that Pillow reads back.
static bool ToolRgba(const std::string& command, const std::string& png, Bytes* rgba)
{
    int32_t w = 0, h = 0;
    // The command has to succeed before the PNG is read. The size is dropped here; Differences
    // still notices a wrong number of pixels.
    return RunTool(command) == 0 && PillowRgba(png, &w, &h, rgba);
}

// GraphicsMagick's RGBA of any file it reads.
static bool GmRgba(const std::string& file, Bytes* rgba)
{
    if (!HaveTool("/usr/bin/gm")) return false;
    std::string png = TempPath(".png");
    // The png: prefix fixes the output format, and the quotes keep a path with spaces in one piece
    // for the shell.
    bool ok = ToolRgba("/usr/bin/gm convert '" + file + "' png:'" + png + "'", png, rgba);
    remove(png.c_str());
    return ok;
}

// OpenImageIO's stored colours and, when asked, its alpha: read apart, since a PNG of all
// four channels would be un-premultiplied on the way.
static bool OiioStored(const std::string& file, int alpha, Bytes* rgba)
{
    int32_t w = 0, h = 0;
    Bytes a;
    if (!OiioRgba(file, "R,G,B", &w, &h, rgba)) return false;
    if (!alpha) return true;
    // The sizes must agree before the merge, because the loop uses one index for both buffers.
    if (!OiioRgba(file, "A", &w, &h, &a) || a.size() != rgba->size()) return false;
    // A single channel comes back as grey, so the first byte of each pixel holds the alpha value
    // that belongs in the fourth.
    for (size_t i = 0; i < a.size(); i += 4) (*rgba)[i + 3] = a[i];
    return true;
}

static bool FfmpegAliasRgba(const std::string& file, Bytes* rgba)
{
    if (!HaveTool("/usr/bin/ffmpeg")) return false;
    std::string png = TempPath(".png");
    // The -f option stands before -i and so names the input format instead of leaving ffmpeg to
    // detect it.
    bool ok = ToolRgba("/usr/bin/ffmpeg -v error -y -f alias_pix -i '" + file + "' '" + png + "'", png, rgba);
    remove(png.c_str());
    return ok;
}

// ImageMagick 6.9's PIX reader drops every image it read and OpenImageIO has none, so the
// Alias files are judged by GraphicsMagick, ffmpeg and our own reader: runs stored blue,
// green, red come back in their colours in all three.
TEST_F(SaversTest, AliasDecodesInGraphicsMagickAndFfmpeg)
{
    if (!HaveTool("/usr/bin/gm") || !HaveTool("/usr/bin/ffmpeg")) GTEST_SKIP() << "GraphicsMagick and ffmpeg";
    ImageRecord* image = MakeImage(61, 17, Varied);
    Bytes ours = ImageRgba(image);
    std::string path = Temp(".pix");
    ASSERT_EQ(WriteAliasPix(path.c_str(), image), 0);
    Bytes theirs;
    ASSERT_TRUE(GmRgba(path, &theirs));
    EXPECT_EQ(Differences(ours, theirs, 3), 0u) << "GraphicsMagick";
    ASSERT_TRUE(FfmpegAliasRgba(path, &theirs));
    EXPECT_EQ(Differences(ours, theirs, 3), 0u) << "ffmpeg";
    ImageRecord* back = LoadPath(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Differences(ours, ImageRgba(back), 3), 0u);
    ImageDestroy(back);
    ImageDestroy(image);
}

TEST_F(SaversTest, PpmDecodesInNetpbmAndPillow)
{
    if (!HaveTool("/usr/bin/pnmtopng")) GTEST_SKIP() << "netpbm converts the file";
    ImageRecord* image = MakeImage(45, 13, Varied);
    Bytes ours = ImageRgba(image);
    for (int binary : {0, 1}) {
        std::string path = Temp(".ppm"), png = Temp(".png");
        ASSERT_EQ(WritePpm(image, path.c_str(), binary), 0);
        // pnmtopng writes the PNG to standard output, hence the redirection. Pillow then also
        // reads the PPM itself, which gives a second opinion on both the text and the binary form.
        ASSERT_EQ(RunTool("/usr/bin/pnmtopng '" + path + "' > '" + png + "'"), 0) << binary;
        int32_t w = 0, h = 0;
        Bytes theirs;
        ASSERT_TRUE(PillowRgba(png, &w, &h, &theirs));
        EXPECT_EQ(Differences(ours, theirs, 3), 0u) << binary;
        ASSERT_TRUE(PillowRgba(path, &w, &h, &theirs));
        EXPECT_EQ(Differences(ours, theirs, 3), 0u) << binary;
    }
    ImageDestroy(image);
}

TEST_F(SaversTest, RawPlanesDecodeInImageMagick)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick reads raw samples";
    ImageRecord* image = MakeImage(23, 9, Varied);
    Bytes ours = ImageRgba(image);
    struct Case {
        int32_t Plane;
        const char* Map;
    } cases[] = {{RAWPLANE_RGB, "rgb"}, {RAWPLANE_RED, "gray"}, {RAWPLANE_GREEN, "gray"}, {RAWPLANE_BLUE, "gray"},
                 {RAWPLANE_GREY, "gray"}};
    for (const Case& c : cases) {
        std::string path = Temp(".raw"), png = Temp(".png");
        ASSERT_EQ(WriteRaw(image, path.c_str(), c.Plane), 0);
        // Raw samples have no header, so the command has to state the size, depth and channel
        // order; 23x9 must follow the size given to MakeImage above.
        ASSERT_EQ(RunTool(std::string("/usr/bin/convert -size 23x9 -depth 8 ") + c.Map + ":'" + path + "' png:'" + png +
                          "'"),
                  0);
        int32_t w = 0, h = 0;
        Bytes theirs;
        ASSERT_TRUE(PillowRgba(png, &w, &h, &theirs));
        ASSERT_EQ(theirs.size(), ours.size());
        size_t bad = 0;
        for (size_t i = 0; i < ours.size(); i += 4) {
            // Grey is the truncated mean, so 10, 20 and 31 give 61 / 3 = 20. The single planes
            // index by constant minus one, which needs red, green and blue to be numbered 1, 2 and
            // 3.
            uint8_t expect = c.Plane == RAWPLANE_GREY ? (uint8_t)((ours[i] + ours[i + 1] + ours[i + 2]) / 3)
                             : c.Plane == RAWPLANE_RGB ? ours[i]
                                                       : ours[i + c.Plane - 1];
            // For RGB the expected value covers red only, so the memcmp checks the other two
            // channels as well.
            if (theirs[i] != expect || (c.Plane == RAWPLANE_RGB && memcmp(&theirs[i], &ours[i], 3) != 0)) bad++;
        }
        EXPECT_EQ(bad, 0u) << c.Plane;
    }
    ImageDestroy(image);
}

TEST_F(SaversTest, SgiDecodesInNetpbmPillowAndOpenImageIO)
{
    if (!HaveTool("/usr/bin/sgitopnm") || !HaveOiio()) GTEST_SKIP() << "netpbm and OpenImageIO decode the file";
    // 131 is wider than the 127 bytes a packet can hold, so the alpha rows, which have no runs,
    // need a second literal packet.
    ImageRecord* image = AlphaImage(131, 7);
    Bytes ours = ImageRgba(image);
    Bytes grey = ours;
    for (size_t i = 0; i < grey.size(); i += 4) grey[i] = grey[i + 1] = grey[i + 2] = (uint8_t)((ours[i] + ours[i + 1] + ours[i + 2]) / 3);
    for (int rle : {0, 1})
        for (int bits : {32, 24, 8}) {
            std::string path = Temp(".rgb"), pnm = Temp(".pnm"), png = Temp(".png");
            ASSERT_EQ(WriteSgi(image, path.c_str(), bits, rle), 0);
            const Bytes& expect = bits == 8 ? grey : ours;
            // An 8-bit file decodes to equal red, green and blue, so three channels are compared
            // against the grey copy. Alpha counts only when 32 bits were asked.
            int channels = bits == 32 ? 4 : 3;
            int32_t w = 0, h = 0;
            Bytes theirs;
            ASSERT_TRUE(PillowRgba(path, &w, &h, &theirs)) << bits << " " << rle;
            EXPECT_EQ(Differences(expect, theirs, channels), 0u) << "Pillow " << bits << " " << rle;
            // OpenImageIO starts slowly: it reads three of the six.
            if ((bits == 32) == (rle == 1) || bits == 8) {
                if (bits == 8)
                    ASSERT_TRUE(OiioRgba(path, "0,0,0", &w, &h, &theirs));
                else
                    ASSERT_TRUE(OiioStored(path, bits == 32, &theirs));
                EXPECT_EQ(Differences(expect, theirs, channels), 0u) << "OpenImageIO " << bits << " " << rle;
            }
            ASSERT_EQ(RunTool("/usr/bin/sgitopnm '" + path + "' > '" + pnm + "' && /usr/bin/pnmtopng '" + pnm + "' > '" +
                              png + "'"),
                      0);
            ASSERT_TRUE(PillowRgba(png, &w, &h, &theirs));
            // The pixels pass through a PNM file without alpha, so three channels are compared
            // even for the 32-bit files.
            EXPECT_EQ(Differences(expect, theirs, 3), 0u) << "netpbm " << bits << " " << rle;
        }
    ImageDestroy(image);
}

// OpenImageIO 2.4 skips channel packets of type 0 (uncompressed) and leaves their pixels
// black; the test re-wraps each row's bytes, as they stand, in literal runs of the mixed
// run-length type, which it reads. Our own reader reads the file as written.
static Bytes SoftimageAsLiteralRuns(const Bytes& file, int32_t width, int32_t height, int alpha)
{
    Bytes out(file.begin(), file.begin() + 104);
    // Position in the input of the first pixel byte, behind one or two 4-byte descriptors. It
    // moves on with each copied piece, since the uncompressed rows follow each other without gaps.
    size_t packets = alpha ? 8 : 4, at = 104 + packets;
    out.insert(out.end(), file.begin() + 104, file.begin() + (long)at);
    // The type is the third byte of a descriptor: 104 + 2 for the colours and 108 + 2 for alpha.
    out[106] = 2;
    if (alpha) out[110] = 2;
    for (int32_t y = 0; y < height; y++)
        for (int size : {3, alpha ? 1 : 0}) {
            for (int32_t x = 0; size && x < width; x += 128) {
                int32_t n = std::min(128, width - x);
                // A literal run stores its length minus one, up to 127 for 128 pixels. A row of
                // 133 becomes runs of 128 and 5, with count bytes 127 and 4.
                out.push_back((uint8_t)(n - 1));
                out.insert(out.end(), file.begin() + (long)at, file.begin() + (long)at + n * size);
                at += (size_t)n * size;
            }
        }
    return out;
}

TEST_F(SaversTest, SoftimageDecodesInOpenImageIO)
{
    if (!HaveOiio()) GTEST_SKIP() << "OpenImageIO decodes the file";
    for (int alpha : {0, 1}) {
        ImageRecord* image = alpha ? AlphaImage(133, 6) : MakeImage(133, 6, Varied);
        Bytes ours = ImageRgba(image);
        std::string path = Temp(".pic"), runs = Temp(".pic");
        ASSERT_EQ(WriteSoftimage(path.c_str(), image), 0);
        // Only the copy is re-wrapped. LoadPath below gets the writer's own file, so the
        // uncompressed type is tested as well.
        WriteBytes(runs, SoftimageAsLiteralRuns(ReadBytes(path), 133, 6, alpha));
        Bytes theirs;
        ASSERT_TRUE(OiioStored(runs, alpha, &theirs));
        EXPECT_EQ(Differences(ours, theirs, alpha ? 4 : 3), 0u) << alpha;
        ImageRecord* back = LoadPath(path);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Differences(ours, ImageRgba(back), alpha ? 4 : 3), 0u) << alpha;
        ImageDestroy(back);
        ImageDestroy(image);
    }
}

// ImageMagick 6.9's RLA reader refuses every file of more than one row (its column check
// counts all rows) and returns nothing for one row, OpenImageIO's own files included; the
// files are judged by OpenImageIO, GraphicsMagick and our own reader.
TEST_F(SaversTest, RlaDecodesInOpenImageIOAndGraphicsMagick)
{
    if (!HaveOiio() || !HaveTool("/usr/bin/gm")) GTEST_SKIP() << "OpenImageIO and GraphicsMagick decode the file";
    for (int alpha : {0, 1}) {
        ImageRecord* image = alpha ? AlphaImage(300, 5) : MakeImage(300, 5, Varied);
        Bytes ours = ImageRgba(image);
        std::string path = Temp(".rla");
        ASSERT_EQ(WriteWavefrontRla(path.c_str(), image), 0);
        // The pixels are fetched again after the save, so a writer that alters its source image in
        // place is caught here.
        EXPECT_EQ(ImageRgba(image), ours);   // the image itself is unchanged
        int channels = alpha ? 4 : 3;
        Bytes theirs;
        ASSERT_TRUE(OiioStored(path, alpha, &theirs));
        EXPECT_EQ(Differences(ours, theirs, channels), 0u) << "OpenImageIO " << alpha;
        ASSERT_TRUE(GmRgba(path, &theirs));
        EXPECT_EQ(Differences(ours, theirs, channels), 0u) << "GraphicsMagick " << alpha;
        ImageRecord* back = LoadPath(path);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Differences(ours, ImageRgba(back), channels), 0u) << "ours " << alpha;
        ImageDestroy(back);
        ImageDestroy(image);
    }
}

TEST_F(SaversTest, Gif87DecodesInGifsicleNetpbmAndPillow)
{
    if (!HaveTool("/usr/bin/gifsicle") || !HaveTool("/usr/bin/giftopnm")) GTEST_SKIP() << "gifsicle and netpbm";
    ImageRecord* image = MakeImage(50, 37, Varied);
    uint8_t planes[3][1024];
    // The expected pixels come from the chosen palette and indices, not from the image, since 256
    // colours cannot hold this pattern exactly. The arguments have to lead to the same choice the
    // writer makes, or the comparison fails although the file is well formed.
    uint8_t* index = RenderImageColors(image, planes[0], planes[1], planes[2], 1, RENDER_PAL_CHOOSE, 0, 0, 100);
    ASSERT_NE(index, nullptr);
    Bytes expect;
    for (int32_t i = 0; i < 50 * 37; i++) expect.insert(expect.end(), {planes[0][index[i]], planes[1][index[i]], planes[2][index[i]], 255});
    // The index buffer belongs to the caller and is released once the expected pixels are built.
    MemFree(index);
    for (int interlace : {0, 1}) {
        std::string path = Temp(".gif"), pnm = Temp(".pnm"), png = Temp(".png"), info = Temp(".txt");
        ASSERT_EQ(WriteGif87a(image, path.c_str(), interlace), 0);
        ASSERT_EQ(RunTool("/usr/bin/gifsicle --info '" + path + "' > '" + info + "'"), 0);
        Bytes text = ReadBytes(info);
        std::string infoText(text.begin(), text.end());
        EXPECT_NE(infoText.find("50x37"), std::string::npos) << infoText;
        // The word has to be present for the interlaced file and absent for the plain one.
        EXPECT_EQ(infoText.find("interlaced") != std::string::npos, interlace == 1) << infoText;
        int32_t w = 0, h = 0;
        Bytes theirs;
        ASSERT_TRUE(PillowRgba(path, &w, &h, &theirs));
        EXPECT_EQ(Differences(expect, theirs, 3), 0u) << "Pillow " << interlace;
        ASSERT_EQ(RunTool("/usr/bin/giftopnm '" + path + "' > '" + pnm + "' && /usr/bin/pnmtopng '" + pnm + "' > '" + png +
                          "'"),
                  0);
        ASSERT_TRUE(PillowRgba(png, &w, &h, &theirs));
        EXPECT_EQ(Differences(expect, theirs, 3), 0u) << "netpbm " << interlace;
    }
    ImageDestroy(image);
}

TEST_F(SaversTest, GifOfFewColoursKeepsThemExactly)
{
    ImageRecord* image = MakeImage(40, 30, [](int32_t x, int32_t y, uint8_t* p) {
        static const uint8_t colours[4][3] = {{255, 0, 0}, {0, 128, 255}, {10, 200, 30}, {250, 250, 250}};
        // Blocks of 5 by 3 pixels cycle through four colours, far fewer than the table holds, so
        // the comparison can demand the original pixels. Saving interlaced also exposes rows put
        // in the wrong place.
        const uint8_t* c = colours[(x / 5 + y / 3) % 4];
        p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
    });
    Bytes ours = ImageRgba(image);
    std::string path = Temp(".gif");
    ASSERT_EQ(WriteGif87a(image, path.c_str(), 1), 0);
    int32_t w = 0, h = 0;
    Bytes theirs;
    ASSERT_TRUE(PillowRgba(path, &w, &h, &theirs));
    EXPECT_EQ(Differences(ours, theirs, 3), 0u);
    ImageDestroy(image);
}

// Pictures of 256 colours and fewer (a grey ramp, a mix, close colours) keep every colour
// exactly, as Pillow decodes the file: the colours chosen are the picture's own where they fit.
TEST_F(SaversTest, Gif87OfAPictureThatFitsKeepsItsOwnColours)
{
    struct Case {
        const char* What;
        void (*Pattern)(int32_t, int32_t, uint8_t*);
    } cases[] = {
        {"256 greys", [](int32_t x, int32_t y, uint8_t* p) { p[0] = p[1] = p[2] = (uint8_t)(x + y * 16), p[3] = 255; }},
        {"256 mixed colours",
         [](int32_t x, int32_t y, uint8_t* p) {
             int32_t k = x + y * 16;
             // Blue alone, 255 - k, differs for each k, so all 256 colours are distinct whatever
             // the wrapping does to red and green.
             p[0] = (uint8_t)(k * 37 + 11), p[1] = (uint8_t)(k * 101 + 3), p[2] = (uint8_t)(255 - k), p[3] = 255;
         }},
        {"200 close colours",
         [](int32_t x, int32_t y, uint8_t* p) {
             int32_t k = (x + y * 16) % 200;
             // Red takes 10 values and green 20, and each pair occurs for one k, which gives 200
             // colours only a step or so apart. The last 56 pixels repeat the first ones.
             p[0] = (uint8_t)(100 + k / 20), p[1] = (uint8_t)(50 + k % 20), p[2] = (uint8_t)(k & 1 ? 90 : 91), p[3] = 255;
         }},
    };
    for (const Case& c : cases) {
        ImageRecord* image = MakeImage(16, 16, c.Pattern);
        Bytes ours = ImageRgba(image);
        std::string path = Temp(".gif");
        ASSERT_EQ(WriteGif87a(image, path.c_str(), 0), 0) << c.What;
        int32_t w = 0, h = 0;
        Bytes theirs;
        ASSERT_TRUE(PillowRgba(path, &w, &h, &theirs)) << c.What;
        EXPECT_EQ(Differences(ours, theirs, 3), 0u) << c.What;
        ImageDestroy(image);
    }
}

// ---- Failures ----

struct WriterCase {
    const char* Name;
    const char* Suffix;
    // The writers differ in argument order and extra options; the table's lambdas bring them to
    // one form, image first and then path, with 1 returned on failure.
    std::function<int(ImageRecord*, const char*)> Write;
    const char* OpenText;
};

static std::vector<WriterCase> Writers(void)
{
    return {
        {"alias", ".pix", [](ImageRecord* i, const char* p) { return WriteAliasPix(p, i); }, "Alias saver: could not open file"},
        {"ppm", ".ppm", [](ImageRecord* i, const char* p) { return WritePpm(i, p, 1); }, "PPM saver: could not open file"},
        {"raw", ".raw", [](ImageRecord* i, const char* p) { return WriteRaw(i, p, RAWPLANE_RGB); }, "RAW saver: could not open file"},
        {"sgi", ".rgb", [](ImageRecord* i, const char* p) { return WriteSgi(i, p, 24, 1); }, "SGI saver: could not open file"},
        {"pic", ".pic", [](ImageRecord* i, const char* p) { return WriteSoftimage(p, i); },
         "Softimage saver: could not open file"},
        {"rla", ".rla", [](ImageRecord* i, const char* p) { return WriteWavefrontRla(p, i); },
         "Wavefront saver: could not open file"},
        {"gif", ".gif", [](ImageRecord* i, const char* p) { return WriteGif87a(i, p, 0); }, "GIF saver: could not create file"},
    };
}

TEST_F(SaversTest, UnopenableFileIsReportedAndFails)
{
    ImageRecord* image = MakeImage(8, 8, Varied);
    for (const WriterCase& c : Writers()) {
        Slots.Errors.clear();
        // The folder is missing, so neither the target nor a temporary file beside it can be
        // created.
        EXPECT_EQ(c.Write(image, (std::string("/nonexistent-folder/x") + c.Suffix).c_str()), 1) << c.Name;
        ASSERT_EQ(Slots.Errors.size(), 1u) << c.Name;
        EXPECT_EQ(Slots.Errors[0], c.OpenText) << c.Name;
    }
    ImageDestroy(image);
}

TEST_F(SaversTest, WriteFailureKeepsTheOldFile)
{
    // The image has to be large enough for every format to pass the 4000-byte limit below, the
    // compressed ones included; a file that fitted would be saved and return 0.
    ImageRecord* image = MakeImage(400, 300, Varied);
    for (const WriterCase& c : Writers()) {
        std::string path = Temp(c.Suffix);
        WriteBytes(path, Bytes{'o', 'l', 'd'});
        Slots.Errors.clear();
        int rc = 0;
        WithFileSizeLimit(4000, [&] { rc = c.Write(image, path.c_str()); });
        EXPECT_EQ(rc, 1) << c.Name;
        EXPECT_EQ(Slots.Errors.size(), 1u) << c.Name;
        EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'l', 'd'})) << c.Name;
        // A failed save must also remove its temporary file, besides leaving the old one in place.
        EXPECT_FALSE(FileExists(SafeTempOf(path).c_str())) << c.Name;
    }
    ImageDestroy(image);
}

TEST_F(SaversTest, StoppedSavesKeepTheOldFileWithoutAnError)
{
    ImageRecord* image = MakeImage(20, 20, Varied);
    // Progress reaches this value partway through the save and asks it to stop. Such a stop
    // returns 1 like a failure but must leave the error list empty.
    Slots.StopAtValue = 5;
    std::vector<WriterCase> stoppable;
    for (const WriterCase& c : Writers())
        if (std::string("ppm raw sgi").find(c.Name) != std::string::npos) stoppable.push_back(c);
    // The names are matched as parts of a string, so this count catches a renamed or lost table
    // entry before the loop quietly tests fewer writers.
    ASSERT_EQ(stoppable.size(), 3u);
    for (const WriterCase& c : stoppable) {
        std::string path = Temp(c.Suffix);
        WriteBytes(path, Bytes{'o', 'l', 'd'});
        Slots.Errors.clear();
        EXPECT_EQ(c.Write(image, path.c_str()), 1) << c.Name;
        EXPECT_TRUE(Slots.Errors.empty()) << c.Name;
        EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'l', 'd'})) << c.Name;
    }
    ImageDestroy(image);
}

TEST_F(SaversTest, SizesTheFormatsCannotHoldAreRefused)
{
    // 32768 is one more than a signed 16-bit number can hold, and 65536 below is one more than an
    // unsigned one can. The pixels are left unfilled because both saves are to be refused.
    ImageRecord* wide = ImageCreate(32768, 1, "wide");
    std::string path = Temp(".rla");
    EXPECT_EQ(WriteWavefrontRla(path.c_str(), wide), 1);
    ASSERT_EQ(Slots.Errors.size(), 1u);
    EXPECT_EQ(Slots.Errors[0], "Wavefront saver: image too large for the format");
    ImageRecord* wider = ImageCreate(65536, 1, "wider");
    Slots.Errors.clear();
    EXPECT_EQ(WriteSgi(wider, Temp(".rgb").c_str(), 24, 0), 1);
    EXPECT_EQ(Slots.Errors.size(), 1u);   // message 26 through the error slot
    ImageDestroy(wide);
    ImageDestroy(wider);
}
