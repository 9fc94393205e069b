// The PNG reader and writer: round trips at 24, 32 and palette depths, the text chunks and
// resolution written and read, libpng's failures ending in one message that names the file
// and the cause with nothing left behind, and fixtures of every colour type made by Pillow.
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/readers.h"
#include "tests/imagefiles/formattest.h"

class PngTest : public FormatTest {};

static void Colorful(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 31), p[1] = (uint8_t)(y * 17), p[2] = (uint8_t)(x ^ y), p[3] = (uint8_t)(200 + x);
}

static void Greys(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = p[1] = p[2] = (uint8_t)((x + y * 8) * 4), p[3] = 255;
}

// The colour type byte of the IHDR chunk.
static int ColorType(const Bytes& file)
{
    return file.size() > 25 ? file[25] : -1;
}

TEST_F(PngTest, RoundTripsAtEachWrittenDepth)
{
    struct Case {
        int32_t Bits;
        int16_t HasAlpha;
        int32_t Choose;        // ChooseColors for palette files
        int ColorType;
        void (*Pattern)(int32_t, int32_t, uint8_t*);
        bool KeepsAlpha;
    } cases[] = {
        {24, 1, 0, 2, Colorful, false}, {32, 1, 0, 6, Colorful, true}, {8, 0, 1, 3, Greys, false},
        {4, 0, 1, 3, Greys, false},     {16, 0, 1, 3, Greys, false},   {0, 0, 1, 3, Greys, false},
    };
    for (const Case& c : cases) {
        ChooseColors = c.Choose;
        ImageRecord* image = MakeImage(8, 6, c.Pattern);
        image->HasAlpha = c.HasAlpha;
        std::string path = Temp(".png");
        ASSERT_EQ(WritePng(image, path.c_str(), c.Bits, 1), 0) << c.Bits;
        EXPECT_EQ(ColorType(ReadBytes(path)), c.ColorType) << c.Bits;
        ImageRecord* back = LoadPath(path);
        ASSERT_NE(back, nullptr) << c.Bits;
        Bytes want = ImageRgba(image), got = ImageRgba(back);
        if (!c.KeepsAlpha)
            for (size_t i = 3; i < want.size(); i += 4) want[i] = 255;
        if (c.ColorType != 3) EXPECT_EQ(got, want) << c.Bits;
        for (size_t i = 0; c.ColorType == 3 && i < want.size(); i++)   // the nearest grey of the palette
            EXPECT_NEAR(got[i], want[i], 4) << c.Bits << " byte " << i;
        EXPECT_EQ(back->FileType, 11);
        EXPECT_STREQ(back->FormatName, "PNG");
        EXPECT_EQ(back->XResNum, 7200);
        EXPECT_EQ(back->XResDen, 100);
        EXPECT_EQ(back->HasAlpha, c.KeepsAlpha ? 1 : 0);
        EXPECT_EQ(image->LockCount, 0);
        ImageDestroy(back);
        ImageDestroy(image);
    }
}

TEST_F(PngTest, TextsAndResolutionAreCarried)
{
    ImageRecord* image = MakeImage(3, 2, Colorful);
    snprintf(image->Author, sizeof image->Author, "A. Painter");
    ASSERT_EQ(ImageAllocAnnotation(image, 64), 0);
    snprintf(image->Annotation, 64, "Harbour at dusk");
    image->XResNum = 300, image->XResDen = 1, image->YResNum = 150, image->YResDen = 2;
    std::string path = Temp(".png");
    ASSERT_EQ(WritePng(image, path.c_str(), 24, 0), 0);
    ImageRecord* back = LoadPath(path);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->Author, "A. Painter");
    ASSERT_NE(back->Annotation, nullptr);
    EXPECT_STREQ(back->Annotation, "Harbour at dusk");
    ImageDestroy(back);
    ImageDestroy(image);

    if (!HaveTool("/usr/bin/pngcheck")) GTEST_SKIP() << "pngcheck missing";
    std::string report = path + ".txt";
    RunTool("/usr/bin/pngcheck -v -t '" + path + "' > '" + report + "'");
    Bytes text = ReadBytes(report);
    remove(report.c_str());
    std::string out(text.begin(), text.end());
    EXPECT_NE(out.find("11811x2952 pixels/meter"), std::string::npos) << out;
    EXPECT_NE(out.find("Software"), std::string::npos) << out;
    EXPECT_NE(out.find("Lumivexor QV r7v50"), std::string::npos) << out;
    EXPECT_NE(out.find("Author"), std::string::npos) << out;
    EXPECT_NE(out.find("Description"), std::string::npos) << out;
    EXPECT_NE(out.find("No errors"), std::string::npos) << out;
    EXPECT_LT(out.find("Software"), out.find("Author"));
    EXPECT_LT(out.find("Author"), out.find("Description"));
}

TEST_F(PngTest, BrokenFilesEndInTheReadersMessage)
{
    ImageRecord* image = MakeImage(40, 30, Colorful);
    std::string good = Temp(".png");
    ASSERT_EQ(WritePng(image, good.c_str(), 32, 0), 0);
    ImageDestroy(image);
    Bytes file = ReadBytes(good);
    Bytes badCrc = file;
    badCrc[29] ^= 0xFF;   // the IHDR checksum
    Bytes badData = file;
    for (size_t i = file.size() / 2; i < file.size() / 2 + 40; i++) badData[i] ^= 0x5A;
    // A text chunk claiming 2 GB right after the header: refused before anything is allocated.
    Bytes hugeChunk(file.begin(), file.begin() + 33);
    Bytes claim = {0x7F, 0, 0, 0, 't', 'E', 'X', 't', 'A', 'u', 't', 'h', 'o', 'r', 0, 'x'};
    hugeChunk.insert(hugeChunk.end(), claim.begin(), claim.end());
    hugeChunk.insert(hugeChunk.end(), file.begin() + 33, file.end());
    // One numbered message with the file's name (or the picture's, in memory) says what is
    // wrong: cut short, damaged in the chunks that describe the picture, or in its compressed
    // rows; libpng's own words go to the log.
    struct Case {
        const char* What;
        Bytes Content;
        int Message;
        const char* Cause;   // part of libpng's text in the log
    } cases[] = {
        {"chunk longer than the file", hugeChunk, 25, ""},
        {"cut in the image data", Bytes(file.begin(), file.begin() + (long)file.size() / 2), 25, ""},
        {"cut after the header", Bytes(file.begin(), file.begin() + 40), 25, ""},
        {"header checksum", badCrc, 24, "CRC error"},
        {"corrupt image data", badData, 45, ""},
    };
    LogToTempFile();
    int32_t places = MemPlacesInUse;
    for (const Case& c : cases) {
        std::string path = Temp(".png");
        WriteBytes(path, c.Content);
        for (const std::string& name : {path, std::string("clip")}) {
            Recorded = HostRecord();
            InstallHostRecorder();
            // The same bytes held in memory, as the clipboard holds a picture.
            ImageRecord* read =
                name == path ? LoadPath(path) : ReadPngMemory(c.Content.data(), c.Content.size(), "clip");
            EXPECT_EQ(read, nullptr) << c.What;
            EXPECT_TRUE(Recorded.Boxes.empty()) << c.What;
            EXPECT_EQ(MessagesShown(), std::vector<int>{c.Message}) << c.What << " " << name;
            EXPECT_EQ(Recorded.Details, std::vector<std::string>{name}) << c.What;
            EXPECT_EQ(ImageRegistryCount, 0) << c.What;
            EXPECT_EQ(MemPlacesInUse, places) << c.What;
        }
        EXPECT_NE(LogText().find(c.Cause), std::string::npos) << c.What;
    }
}

// A PNG in memory reads as the same file does, alpha and texts with it.
TEST_F(PngTest, APngHeldInMemoryReadsAsItsFile)
{
    ImageRecord* image = MakeImage(9, 7, Colorful);
    image->HasAlpha = 1;
    snprintf(image->Author, sizeof image->Author, "%s", "memory");
    std::string path = Temp(".png");
    ASSERT_EQ(WritePng(image, path.c_str(), 32, 1), 0);
    Bytes file = ReadBytes(path);
    ImageRecord* back = ReadPngMemory(file.data(), file.size(), "clip");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ImageRgba(back), ImageRgba(image));
    EXPECT_EQ(back->HasAlpha, 1);
    EXPECT_STREQ(back->Author, "memory");
    EXPECT_EQ(back->LockCount, 0);
    ImageDestroy(back);
    ImageDestroy(image);
    EXPECT_EQ(ReadPngMemory(nullptr, 100, "clip"), nullptr);
}

// A PNG made in memory (as Copy offers one) is a whole file that Pillow decodes to the
// picture: RGBA with the alpha when the picture has one, RGB (opaque) when not.
TEST_F(PngTest, APngMadeInMemoryIsTheWholePicture)
{
    for (int16_t alpha : {1, 0}) {
        ImageRecord* image = MakeImage(9, 7, Colorful);
        image->HasAlpha = alpha;
        uint8_t* bytes = nullptr;
        uint64_t size = 0;
        ASSERT_EQ(WritePngMemory(image, &bytes, &size), 0);
        ASSERT_NE(bytes, nullptr);
        std::string path = Temp(".png");
        WriteBytes(path, Bytes(bytes, bytes + size));
        free(bytes);
        EXPECT_EQ(ColorType(ReadBytes(path)), alpha ? 6 : 2);
        int32_t w = 0, h = 0;
        Bytes decoded;
        ASSERT_TRUE(PillowRgba(path, &w, &h, &decoded));
        EXPECT_EQ(w * 1000 + h, 9007);
        Bytes want = ImageRgba(image);
        if (!alpha)
            for (size_t i = 3; i < want.size(); i += 4) want[i] = 255;
        EXPECT_EQ(decoded, want) << "alpha " << alpha;
        EXPECT_EQ(image->LockCount, 0);
        ImageDestroy(image);
    }
}

TEST_F(PngTest, FailedSaveKeepsTheOldFile)
{
    ImageRecord* image = MakeImage(5, 5, Colorful);
    std::string path = Temp(".png");
    WriteBytes(path, {'o', 'l', 'd'});
    MemFailAfter = 0;   // no row table
    EXPECT_EQ(WritePng(image, path.c_str(), 24, 0), 1);
    MemFailAfter = -1;
    EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'l', 'd'}));
    std::string nowhere = Temp("-missing") + "/x.png";
    EXPECT_EQ(WritePng(image, nowhere.c_str(), 24, 0), 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>{37});
    EXPECT_EQ(image->LockCount, 0);
    ImageDestroy(image);
}

static void Noise(int32_t x, int32_t y, uint8_t* p)
{
    uint32_t v = (uint32_t)(x * 2654435761u) ^ (uint32_t)(y * 40503u) * 2246822519u;
    p[0] = (uint8_t)v, p[1] = (uint8_t)(v >> 8), p[2] = (uint8_t)(v >> 16), p[3] = 255;
}

// A disk that fills while libpng writes: the message names the file and the system's reason, and
// the old file stays. The file size limit stands in for the full disk.
TEST_F(PngTest, AWriteThatFailsSaysWhichFileAndWhy)
{
    ImageRecord* image = MakeImage(200, 200, Noise);
    std::string path = Temp(".png");
    WriteBytes(path, {'o', 'l', 'd'});
    InstallHostRecorder();
    struct rlimit kept;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
    void (*oldSignal)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = kept;
    small.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int rc = WritePng(image, path.c_str(), 24, 0);
    setrlimit(RLIMIT_FSIZE, &kept);
    signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(Recorded.Boxes.empty());
    EXPECT_EQ(MessagesShown(), std::vector<int>{26});
    EXPECT_EQ(Recorded.Details, std::vector<std::string>{path + " (" + strerror(EFBIG) + ")"});
    EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'l', 'd'}));
    ImageDestroy(image);
}

// Fixtures of every colour type made by Pillow, read and compared with Pillow's own decoding.
TEST_F(PngTest, PillowFixturesOfEveryColorType)
{
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    struct Case {
        const char* Make;   // Python making image im, saved with the options in Save
        uint16_t Bits;
        int16_t HasAlpha;
        const char* Save;
    } cases[] = {
        {"im = Image.new('RGB', (9, 7)); im.putdata([(x * 28, y * 36, x * y) for y in range(7) for x in range(9)])", 24, 0, ""},
        {"im = Image.new('RGBA', (9, 7)); im.putdata([(x * 28, y * 36, 5, x * 25) for y in range(7) for x in range(9)])", 32, 1, ""},
        {"im = Image.new('L', (9, 7)); im.putdata([x * 28 for y in range(7) for x in range(9)])", 8, 0, ""},
        {"im = Image.new('1', (9, 7)); im.putdata([255 * ((x + y) % 2) for y in range(7) for x in range(9)])", 1, 0, ""},
        {"im = Image.new('LA', (9, 7)); im.putdata([(x * 28, y * 30) for y in range(7) for x in range(9)])", 16, 1, ""},
        {"im = Image.new('P', (9, 7)); im.putpalette([i for i in range(256)] * 3); im.putdata([x + y for y in range(7) for x in range(9)]); im.info['transparency'] = 3", 8, 1, ", transparency=3"},
        {"im = Image.new('RGB', (9, 7)); im.putdata([(x * 28, y * 36, x * y) for y in range(7) for x in range(9)]); im = im.convert('P', palette=Image.ADAPTIVE, colors=4)", 2, 0, ", bits=2"},
    };
    for (const Case& c : cases) {
        std::string path = Temp(".png");
        std::string script = std::string("from PIL import Image; ") + c.Make + "; im.save('" + path + "'" + c.Save + ")";
        ASSERT_EQ(RunTool("/usr/bin/python3 -c \"" + script + "\""), 0) << c.Make;
        int32_t w, h;
        Bytes want;
        ASSERT_TRUE(PillowRgba(path, &w, &h, &want));
        ImageRecord* image = LoadPath(path);
        ASSERT_NE(image, nullptr) << c.Make;
        EXPECT_EQ(ImageRgba(image), want) << c.Make;
        EXPECT_EQ(image->BitsPerPixel, c.Bits) << c.Make;
        EXPECT_EQ(image->HasAlpha, c.HasAlpha) << c.Make;
        ImageDestroy(image);
    }
}

// Rows of every width to 17 in the colour types without alpha, whose rows are read as RGB and
// spread to four bytes a pixel: each width meets the four-pixel steps with its own remainder.
TEST_F(PngTest, EveryRowWidthOfTheTypesWithoutAlphaReadsAsPillowDecodesIt)
{
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    const std::string base = Temp("");
    const char* modes[] = {"RGB", "L", "P"};
    std::string script = "from PIL import Image\n"
                         "for mode in ('RGB', 'L', 'P'):\n"
                         "  for w in range(1, 18):\n"
                         "    im = Image.new('RGB', (w, 5))\n"
                         "    im.putdata([(x * 41 % 256, y * 53 + x, (x * y * 29) % 256) for y in range(5) for x in range(w)])\n"
                         "    im.convert(mode).save('" + base + "-%s-%d.png' % (mode, w))\n";
    ASSERT_EQ(RunTool("/usr/bin/python3 -c \"" + script + "\""), 0);
    for (const char* mode : modes)
        for (int32_t width = 1; width <= 17; width++) {
            const std::string path = base + "-" + mode + "-" + std::to_string(width) + ".png";
            int32_t w, h;
            Bytes want;
            ASSERT_TRUE(PillowRgba(path, &w, &h, &want)) << path;
            ImageRecord* image = LoadPath(path);
            ASSERT_NE(image, nullptr) << path;
            EXPECT_EQ(ImageRgba(image), want) << mode << " " << width;
            EXPECT_EQ(image->HasAlpha, 0) << mode << " " << width;
            ImageDestroy(image);
            remove(path.c_str());
        }
}

TEST_F(PngTest, SixteenBitAndLongTexts)
{
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    std::string path = Temp(".png");
    std::string author(150, 'q');
    // A 16-bit RGBA file written chunk by chunk, with a 150-character author.
    std::string script = "import zlib, struct\n"
                         "def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))\n"
                         "rows = b''.join(b'\\0' + b''.join(struct.pack('>HHHH', x * 9000, y * 20000, 65535, x * 16000) for x in range(4)) for y in range(3))\n"
                         "png = b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 3, 16, 6, 0, 0, 0))\n"
                         "png += chunk(b'tEXt', b'Author\\0' + b'" + author + "') + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b'')\n"
                         "open('" + path + "', 'wb').write(png)\n";
    std::string scriptPath = Temp(".py");
    WriteBytes(scriptPath, Bytes(script.begin(), script.end()));
    ASSERT_EQ(RunTool("/usr/bin/python3 '" + scriptPath + "'"), 0);
    ImageRecord* image = LoadPath(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->BitsPerPixel, 56);
    EXPECT_EQ(image->HasAlpha, 1);
    EXPECT_EQ(std::string(image->Author), std::string(99, 'q'));
    Bytes px = ImageRgba(image);
    EXPECT_EQ(px[4 * 5 + 0], 9000 * 1 >> 8);   // x 1, y 1: the high byte of each sample
    EXPECT_EQ(px[4 * 5 + 1], 20000 >> 8);
    EXPECT_EQ(px[4 * 5 + 3], 16000 >> 8);
    ImageDestroy(image);
}
