// Interop of the BMP and PNG code with independent tools: fixtures made by ImageMagick,
// netpbm, ffmpeg and Pillow are read by our readers and compared pixel for pixel with
// Pillow's decoding; files we write are decoded by bmptopnm and Pillow and compared with
// what we saved. The two command-line utilities are checked the same way.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "imagefiles/readers.h"
#include "tests/imagefiles/formattest.h"

// Two flat arrays of 8-bit RGBA bytes meet in ExpectSame: one from LoadPath and ImageRgba, the
// other from an outside decoder reached through PillowRgba, MagickRgba or NetpbmRgba. The first
// test gets its files from command lines in a table, the second builds them byte by byte, and the
// third saves them with WriteBmp and WritePng. The last test runs two built programs and compares
// their output directly. A file has to be complete on disk before either side decodes it, and
// tests whose main tools are absent are skipped.
class BmpPngInteropTest : public FormatTest {};

static std::string Replace(std::string text, const std::string& key, const std::string& value)
{
    // The search starts again from the beginning after each replacement, so the value must not
    // contain the key, or the loop would not end.
    for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

// Channels compared after dropping Shift low bits (5- and 4-bit channels are widened
// differently by different decoders); alpha only where the tool decodes it.
static void ExpectSame(const Bytes& ours, const Bytes& theirs, int shift, bool alpha, const char* what)
{
    // Equal sizes keep theirs[i] in range below. A failed ASSERT leaves only this helper, so the
    // calling test goes on to destroy its image.
    ASSERT_EQ(ours.size(), theirs.size()) << what;
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < ours.size(); i++) {
        if (i % 4 == 3 && !alpha) continue;
        // The counter is raised only for a differing channel, so first keeps the earliest one.
        // With a shift of 3, 0x84 and 0x87 both become 16 and match, while 0x88 becomes 17.
        if ((ours[i] >> shift) != (theirs[i] >> shift) && differ++ == 0) first = i;
    }
    // The streamed text is evaluated only on failure, when at least one byte differed, so
    // ours[first] is not touched for empty arrays.
    EXPECT_EQ(differ, 0u) << what << ": first at byte " << first << " ours " << (int)ours[first] << " theirs "
                          << (int)theirs[first];
}

// ImageMagick's decoding of a file as 8-bit RGBA.
static bool MagickRgba(const std::string& path, int32_t* width, int32_t* height, Bytes* rgba)
{
    std::string raw = path + ".rgba";
    FILE* pipe = popen(("/usr/bin/identify -format '%w %h' '" + path + "'").c_str(), "r");
    if (!pipe) return false;
    // The size has to come from identify, because the raw RGBA file written below has no header.
    int got = fscanf(pipe, "%d %d", width, height);
    pclose(pipe);
    int rc = RunTool("/usr/bin/convert '" + path + "' -depth 8 'rgba:" + raw + "'");
    *rgba = ReadBytes(raw);
    // The raw file is removed before the results are judged, so a failed conversion leaves none
    // behind.
    remove(raw.c_str());
    // The order matters: width and height are used only once both were read. A 37 x 23 picture
    // must give exactly 3404 bytes.
    return got == 2 && rc == 0 && rgba->size() == (size_t)*width * *height * 4;
}

// Flips a bottom-up BMP's rows in place and makes its height negative: the same picture, top-down.
static Bytes TopDown(Bytes file)
{
    // BMP numbers are little-endian. The top byte is widened to unsigned first, since shifting it
    // as an int could run into the sign bit.
    uint32_t offset = file[10] | file[11] << 8 | file[12] << 16 | (uint32_t)file[13] << 24;
    int32_t width = (int32_t)(file[18] | file[19] << 8 | file[20] << 16 | (uint32_t)file[21] << 24);
    int32_t height = (int32_t)(file[22] | file[23] << 8 | file[24] << 16 | (uint32_t)file[25] << 24);
    int bits = file[28];
    // Rows are padded to whole 32-bit words: 37 pixels of 24 bits are 888 bits, (888 + 31) / 32 is
    // 28 words, so 112 bytes with one of padding.
    size_t row = ((size_t)width * bits + 31) / 32 * 4;
    // Everything before the pixel data, a palette included, is kept as it is.
    Bytes flipped(file.begin(), file.begin() + offset);
    // The last stored row is the top of the picture, so it goes first. The height must be positive
    // on entry.
    for (int32_t y = height - 1; y >= 0; y--)
        flipped.insert(flipped.end(), file.begin() + (long)(offset + y * row), file.begin() + (long)(offset + (y + 1) * row));
    // Negating as two's complement turns a height of 23 into 0xFFFFFFE9, stored below as E9 FF FF
    // FF.
    uint32_t negative = (uint32_t)-height;
    for (int i = 0; i < 4; i++) flipped[22 + i] = (uint8_t)(negative >> (8 * i));
    return flipped;
}

// An RLE4 file with encoded and absolute runs that stay inside their rows (absolute runs of
// even length: Pillow drops the last pixel of an odd one).
static Bytes HandMadeRle4(void)
{
    Bytes data;
    for (int y = 0; y < 6; y++) {
        // The row fills its 12 pixels as 5 + 4 + 3. The first run alternates two nibbles, so 0x12
        // gives 1 2 1 2 1. The absolute run packs four pixels into two bytes, which is already an
        // even count and needs no padding byte. In the last run y * 17 repeats one index in both
        // nibbles: 5 gives 0x55.
        Bytes runs = {5, (uint8_t)(0x12 + y), 0, 4, (uint8_t)(0x34 + y), 0x56, 3, (uint8_t)(y * 17)};
        data.insert(data.end(), runs.begin(), runs.end());
        // The pair 0 0 ends a row; 0 1 after the loop ends the bitmap.
        data.push_back(0), data.push_back(0);
    }
    data.push_back(0), data.push_back(1);
    Bytes b = {'B', 'M'};
    // Total size, reserved word and pixel offset. The offset is 118: a 14-byte file header, a
    // 40-byte info header and 16 palette entries of 4 bytes.
    Put32(b, 14 + 40 + 64 + (uint32_t)data.size()), Put32(b, 0), Put32(b, 14 + 40 + 64);
    // The info header: its own size, 12 x 6 pixels, one plane, 4 bits, compression 2 for RLE4, and
    // the length of the compressed data.
    Put32(b, 40), Put32(b, 12), Put32(b, 6), Put16(b, 1), Put16(b, 4), Put32(b, 2), Put32(b, (uint32_t)data.size());
    Put32(b, 0), Put32(b, 0), Put32(b, 16), Put32(b, 0);
    // Entries lie as blue, green, red and a zero byte, so entry 3 is blue 48, green 207, red 15.
    for (int i = 0; i < 16; i++) Put32(b, (uint32_t)(i * 16) | (uint32_t)(255 - i * 16) << 8 | (uint32_t)(i * 5) << 16);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// One PPM goes through each command, and our reading of the result is held against the outside
// decoding. The commands cover palettes, RLE, OS/2 headers, 16-bit pixels, alpha and interlacing.
TEST_F(BmpPngInteropTest, ToolFixturesReadLikeTheToolsDecodeThem)
{
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "python3 with Pillow is needed to decode fixtures";
    struct Case {
        const char* Tool;      // must exist
        const char* Command;   // $IN: a 37 x 23 PPM, $OUT: the fixture
        const char* Suffix;
        // Zero compares whole bytes. The 555 and 565 rows use 3 and so compare the top five bits;
        // the 444 row uses 4.
        int Shift;
        bool Alpha;
        bool ImDecodes = false;   // Pillow does not take the file: ImageMagick decodes it
    } cases[] = {
        {"/usr/bin/convert", "/usr/bin/convert $IN BMP3:$OUT", ".bmp", 0, true},
        {"/usr/bin/convert", "/usr/bin/convert $IN -type Palette -colors 16 BMP3:$OUT", ".bmp", 0, true},
        {"/usr/bin/convert", "/usr/bin/convert $IN -type Palette -colors 2 BMP3:$OUT", ".bmp", 0, true},
        {"/usr/bin/convert", "/usr/bin/convert $IN -type Palette -colors 200 -compress RLE BMP3:$OUT", ".bmp", 0, true},
        {"/usr/bin/convert", "/usr/bin/convert $IN BMP2:$OUT", ".bmp", 0, true},
        {"/usr/bin/convert", "/usr/bin/convert $IN -type Palette -colors 16 BMP2:$OUT", ".bmp", 0, true},
        {"/usr/bin/convert", "/usr/bin/convert $IN BMP:$OUT", ".bmp", 0, true},
        {"/usr/bin/convert", "/usr/bin/convert $IN -alpha set -channel A -fx 'i/w' BMP:$OUT", ".bmp", 0, true},
        {"/usr/bin/ppmtobmp", "ppmtobmp -bpp 24 $IN > $OUT", ".bmp", 0, true},
        {"/usr/bin/ppmtobmp", "pnmquant 256 $IN | ppmtobmp -bpp 8 > $OUT", ".bmp", 0, true},
        {"/usr/bin/ppmtobmp", "pnmquant 16 $IN | ppmtobmp -bpp 4 > $OUT", ".bmp", 0, true},
        {"/usr/bin/ppmtobmp", "pnmquant 2 $IN | ppmtobmp -bpp 1 > $OUT", ".bmp", 0, true},
        {"/usr/bin/ppmtobmp", "ppmtobmp -os2 -bpp 24 $IN > $OUT", ".bmp", 0, true},
        {"/usr/bin/ppmtobmp", "pnmquant 16 $IN | ppmtobmp -os2 -bpp 4 > $OUT", ".bmp", 0, true},
        {"/usr/bin/ffmpeg", "ffmpeg -y -loglevel error -i $IN -c:v bmp -pix_fmt rgb555le $OUT", ".bmp", 3, true},
        {"/usr/bin/ffmpeg", "ffmpeg -y -loglevel error -i $IN -c:v bmp -pix_fmt rgb565le $OUT", ".bmp", 3, true},
        {"/usr/bin/ffmpeg", "ffmpeg -y -loglevel error -i $IN -c:v bmp -pix_fmt rgb444le $OUT", ".bmp", 4, true, true},
        {"/usr/bin/ffmpeg", "ffmpeg -y -loglevel error -i $IN -c:v bmp -pix_fmt pal8 $OUT", ".bmp", 0, true},
        {"/usr/bin/ffmpeg", "ffmpeg -y -loglevel error -i $IN -c:v bmp -pix_fmt monob $OUT", ".bmp", 0, true},
        {"/usr/bin/ffmpeg", "ffmpeg -y -loglevel error -i $IN -c:v bmp -pix_fmt rgb4_byte $OUT", ".bmp", 0, true},
        {"/usr/bin/ffmpeg", "ffmpeg -y -loglevel error -i $IN -c:v bmp -pix_fmt bgra $OUT", ".bmp", 0, false},
        {"/usr/bin/python3", "/usr/bin/python3 -c \"from PIL import Image; Image.open('$IN').save('$OUT')\"", ".bmp", 0, true},
        {"/usr/bin/python3", "/usr/bin/python3 -c \"from PIL import Image; Image.open('$IN').convert('P').save('$OUT')\"", ".bmp", 0, true},
        {"/usr/bin/python3", "/usr/bin/python3 -c \"from PIL import Image; Image.open('$IN').convert('1').save('$OUT')\"", ".bmp", 0, true},
        {"/usr/bin/python3", "/usr/bin/python3 -c \"from PIL import Image; Image.open('$IN').convert('RGBA').save('$OUT')\"", ".bmp", 0, false},
        {"/usr/bin/convert", "/usr/bin/convert $IN PNG8:$OUT", ".png", 0, true},
        {"/usr/bin/convert", "/usr/bin/convert $IN PNG24:$OUT", ".png", 0, true},
        {"/usr/bin/convert", "/usr/bin/convert $IN -alpha set -channel A -fx 'j/h' PNG32:$OUT", ".png", 0, true},
        {"/usr/bin/convert", "/usr/bin/convert $IN PNG48:$OUT", ".png", 0, true},
        {"/usr/bin/convert", "/usr/bin/convert $IN -alpha set -channel A -fx 'i/w' PNG64:$OUT", ".png", 0, true},
        {"/usr/bin/convert", "/usr/bin/convert $IN -colorspace Gray -alpha set -channel A -fx 'i/w' $OUT", ".png", 0, true},
        {"/usr/bin/convert", "/usr/bin/convert $IN -type Palette -colors 8 -transparent black PNG8:$OUT", ".png", 0, true},
        {"/usr/bin/pnmtopng", "pnmtopng -interlace $IN > $OUT", ".png", 0, true},
    };
    std::string source = Temp(".ppm");
    // A width of 37 leaves partly filled bytes at 1 and 4 bits and needs row padding at 24 bits,
    // so mistakes in the row length show up.
    WritePatternPpm(source, 37, 23);
    for (const Case& c : cases) {
        // A missing converter counts as a failure, not a skip, but the remaining cases still run.
        if (!HaveTool(c.Tool)) {
            ADD_FAILURE() << c.Tool << " missing: the bootstrap installs it";
            continue;
        }
        std::string out = Temp(c.Suffix);
        std::string command = Replace(Replace(c.Command, "$IN", source), "$OUT", out);
        ASSERT_EQ(RunTool(command), 0) << command;
        int32_t w, h;
        Bytes theirs;
        ASSERT_TRUE(c.ImDecodes ? MagickRgba(out, &w, &h, &theirs) : PillowRgba(out, &w, &h, &theirs)) << command;
        ImageRecord* image = LoadPath(out);
        ASSERT_NE(image, nullptr) << command;
        // Checked apart from the pixels, because swapped width and height would give the same byte
        // count.
        EXPECT_EQ(image->Width, w);
        EXPECT_EQ(image->Height, h);
        ExpectSame(ImageRgba(image), theirs, c.Shift, c.Alpha, c.Command);
        ImageDestroy(image);
    }
}

TEST_F(BmpPngInteropTest, TopDownAndRle4FilesMadeHere)
{
    if (!HaveTool("/usr/bin/python3") || !HaveTool("/usr/bin/convert")) GTEST_SKIP() << "Pillow or ImageMagick missing";
    std::string source = Temp(".ppm");
    WritePatternPpm(source, 37, 23);
    std::string bottomUp = Temp(".bmp");
    // This must succeed before the table below is built: TopDown reads header bytes up to index 28
    // without checking the length.
    ASSERT_EQ(RunTool("/usr/bin/convert " + source + " BMP3:" + bottomUp), 0);
    struct Case {
        const char* What;
        Bytes File;
    } cases[] = {{"top-down 24 bit", TopDown(ReadBytes(bottomUp))}, {"RLE4", HandMadeRle4()}};
    for (const Case& c : cases) {
        std::string path = Temp(".bmp");
        WriteBytes(path, c.File);
        int32_t w, h;
        Bytes theirs;
        ASSERT_TRUE(PillowRgba(path, &w, &h, &theirs)) << c.What;
        ImageRecord* image = LoadPath(path);
        ASSERT_NE(image, nullptr) << c.What;
        ExpectSame(ImageRgba(image), theirs, 0, true, c.What);
        ImageDestroy(image);
    }
}

static void Pattern(int32_t x, int32_t y, uint8_t* p)
{
    // The casts keep the low 8 bits. At x 28, y 16 the product 448 becomes 0x195 after the XOR and
    // is stored as 149. Alpha runs from 0 to 240 over the 29 x 17 image, so a lost alpha channel
    // is noticed.
    p[0] = (uint8_t)(x * 9), p[1] = (uint8_t)(y * 11), p[2] = (uint8_t)((x * y) ^ 0x55), p[3] = (uint8_t)(x * 8 + y);
}

// The pixels bmptopnm decodes (PBM, PGM or PPM, maxval 255) as RGBA with alpha 255.
static bool NetpbmRgba(const std::string& bmp, Bytes* rgba)
{
    std::string pnm = bmp + ".pnm";
    int rc = RunTool("/usr/bin/bmptopnm '" + bmp + "' > '" + pnm + "'");
    Bytes file = ReadBytes(pnm);
    remove(pnm.c_str());
    if (rc != 0 || file.size() < 2 || file[0] != 'P') return false;
    char kind = (char)file[1];
    size_t at = 2;
    int values[3] = {0, 0, 0};
    // A PBM header (P4) holds only width and height; the other kinds add the maximum value.
    for (int i = 0; i < (kind == '4' ? 2 : 3); i++) {
        while (at < file.size() && isspace(file[at])) at++;
        for (; at < file.size() && isdigit(file[at]); at++) values[i] = values[i] * 10 + (file[at] - '0');
    }
    // Filled in so that a PBM passes the final check on the maximum value.
    if (kind == '4') values[2] = 255;
    at++;   // the one whitespace byte before the pixels
    int32_t width = values[0], height = values[1];
    rgba->clear();
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            uint8_t r, g, b;
            if (kind == '4') {
                // PBM rows start on a byte boundary, so 29 pixels take 4 bytes. Pixel 10 is in
                // byte 1, at bit 5 counted from the low end.
                size_t byte = at + (size_t)y * ((width + 7) / 8) + x / 8;
                if (byte >= file.size()) return false;
                // In PBM a set bit means black.
                r = g = b = (file[byte] >> (7 - x % 8)) & 1 ? 0 : 255;
            } else {
                size_t i = at + ((size_t)y * width + x) * (kind == '5' ? 1 : 3);
                // The last byte needed is i itself for grey and i + 2 for colour, so a short file
                // is refused before it is read.
                if (i + (kind == '5' ? 0 : 2) >= file.size()) return false;
                r = file[i], g = kind == '5' ? r : file[i + 1], b = kind == '5' ? r : file[i + 2];
            }
            rgba->insert(rgba->end(), {r, g, b, 255});
        }
    // Samples are copied without scaling, which is right only for a maximum of 255.
    return values[2] == 255;
}

// Each saved file is read by our reader and by outside ones. Comparing with the original image as
// well catches an error that our writer and reader share.
TEST_F(BmpPngInteropTest, FilesWeWriteDecodeTheSameElsewhere)
{
    if (!HaveTool("/usr/bin/python3") || !HaveTool("/usr/bin/bmptopnm")) GTEST_SKIP() << "Pillow or netpbm missing";
    struct Case {
        const char* Suffix;
        int32_t Bits;
        bool Png;
        bool Exact;   // the file holds the image's own colours (else a reduced palette)
        bool Alpha;
    } cases[] = {
        {".bmp", 24, false, true, false}, {".bmp", 32, false, true, false}, {".bmp", 8, false, false, false},
        {".bmp", 4, false, false, false}, {".bmp", 1, false, false, false}, {".png", 24, true, true, false},
        {".png", 32, true, true, true},   {".png", 8, true, false, false},
    };
    for (const Case& c : cases) {
        ImageRecord* image = MakeImage(29, 17, Pattern);
        image->HasAlpha = 1;
        std::string path = Temp(c.Suffix);
        ASSERT_EQ(c.Png ? WritePng(image, path.c_str(), c.Bits, 1) : WriteBmp(image, path.c_str(), c.Bits), 0);
        int32_t w, h;
        Bytes pillow;
        ASSERT_TRUE(PillowRgba(path, &w, &h, &pillow)) << path;
        ImageRecord* back = LoadPath(path);
        ASSERT_NE(back, nullptr);
        Bytes ours = ImageRgba(back);
        ExpectSame(ours, pillow, 0, c.Alpha, c.Suffix);
        // Reduced palettes change the colours, so for them only the agreement between the decoders
        // can be checked.
        if (c.Exact) ExpectSame(ImageRgba(image), pillow, 0, c.Alpha, "the image itself");
        Bytes netpbm;
        // bmptopnm takes BMP files only, and NetpbmRgba fills in alpha 255, so alpha is left out
        // of this comparison.
        if (!c.Png) {
            ASSERT_TRUE(NetpbmRgba(path, &netpbm)) << path << " at " << c.Bits;
            ExpectSame(ours, netpbm, 0, false, "bmptopnm");
        }
        ImageDestroy(back);
        ImageDestroy(image);
    }
}

// The utilities: qvsave writes what a PAM holds, qvload2pam writes what a file holds.
TEST_F(BmpPngInteropTest, CommandLineUtilities)
{
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "Pillow missing";
    std::string bin = BuildDir() + "/bin/";
    std::string pam = Temp(".pam"), png = Temp(".png"), back = Temp(".pam");
    Bytes file;
    // The spelling and order of these lines matter: the PAM that qvload2pam writes is compared
    // with this file byte for byte.
    const char header[] = "P7\nWIDTH 5\nHEIGHT 3\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    // strlen leaves out the terminating zero, which would otherwise shift the pixels by one byte.
    file.insert(file.end(), header, header + strlen(header));
    Bytes pixels;
    // Fifteen pixels fill 5 x 3. Alpha falls from 255 to 241, so an exact match needs it kept
    // through the PNG.
    for (int i = 0; i < 15; i++) pixels.insert(pixels.end(), {(uint8_t)(i * 17), (uint8_t)(i * 3), 200, (uint8_t)(255 - i)});
    file.insert(file.end(), pixels.begin(), pixels.end());
    WriteBytes(pam, file);
    ASSERT_EQ(RunTool(bin + "qvsave '" + pam + "' '" + png + "' 11 0"), 0);
    int32_t w, h;
    Bytes pillow;
    ASSERT_TRUE(PillowRgba(png, &w, &h, &pillow));
    EXPECT_EQ(pillow, pixels);
    ASSERT_EQ(RunTool(bin + "qvload2pam '" + png + "' '" + back + "'"), 0);
    EXPECT_EQ(ReadBytes(back), file);
    // A missing input has to show in the exit status.
    EXPECT_NE(RunTool(bin + "qvload2pam '" + pam + ".missing' '" + back + "'"), 0);
}
