// GIF: files of ImageMagick and gifsicle read like Pillow decodes them; hand-made code streams
// for the edges of the LZW table; our single images and animations checked with gifsicle
// --info and decoded frame by frame by Pillow; failed writes keep the old file.
#include <cstdlib>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/image.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/gif.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "services/filmstate.h"
#include "tests/imagefiles/animtest.h"

class GifTest : public AnimTest {};

static ImageRecord* ReadGifPath(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    return f ? ReadGif(f) : nullptr;
}

// Pixels that differ: alpha everywhere, colour where opaque.
static size_t RgbaDifferences(const Bytes& ours, const Bytes& theirs)
{
    if (ours.size() != theirs.size()) return (size_t)-1;
    size_t bad = 0;
    for (size_t i = 0; i < ours.size(); i += 4) {
        bool alpha = ours[i + 3] != theirs[i + 3];
        bool colour = ours[i + 3] == 255 && memcmp(&ours[i], &theirs[i], 3) != 0;
        bad += alpha || colour;
    }
    return bad;
}

static std::string ToolOutput(const std::string& command)
{
    std::string text;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return text;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) text += buf;
    pclose(p);
    return text;
}

static size_t CountOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// ---- Files of the independent tools ----

static void CompareWithPillow(const std::string& gif, const char* name)
{
    int32_t w, h;
    Bytes pillow;
    ASSERT_TRUE(PillowRgba(gif, &w, &h, &pillow)) << name;
    ImageRecord* image = ReadGifPath(gif);
    ASSERT_NE(image, nullptr) << name;
    EXPECT_EQ(image->Width * 1000 + image->Height, w * 1000 + h) << name;
    EXPECT_EQ(RgbaDifferences(ImageRgba(image), pillow), 0u) << name;
    ImageDestroy(image);
}

TEST_F(GifTest, FilesOfImageMagickAndGifsicleReadLikePillowDecodesThem)
{
    if (!HaveTool("/usr/bin/convert") || !HaveTool("/usr/bin/gifsicle") || !HaveTool("/usr/bin/python3"))
        GTEST_SKIP() << "ImageMagick, gifsicle or Pillow missing";
    struct Case {
        const char* Name;
        std::string Command;   // %1 the pattern PPM, %2 the GIF
        bool Alpha;
    } cases[] = {
        {"ImageMagick", "/usr/bin/convert %1 %2", false},
        {"ImageMagick interlaced", "/usr/bin/convert %1 -interlace GIF %2", false},
        {"ImageMagick transparent", "/usr/bin/convert %1 -transparent black %2", true},
        {"gifsicle 64 colours", "/usr/bin/convert %1 %2.src.gif && gifsicle --colors 64 %2.src.gif > %2", false},
        {"gifsicle interlaced", "/usr/bin/convert %1 %2.src.gif && gifsicle -i %2.src.gif > %2", false},
    };
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 61, 23);   // pixel 0,0 is black
    for (const Case& c : cases) {
        std::string gif = Temp(".gif"), command = c.Command;
        for (size_t at; (at = command.find("%1")) != std::string::npos;) command.replace(at, 2, ppm);
        for (size_t at; (at = command.find("%2")) != std::string::npos;) command.replace(at, 2, gif);
        remove((gif + ".src.gif").c_str());
        ASSERT_EQ(RunTool(command), 0) << c.Name;
        CompareWithPillow(gif, c.Name);
        ImageRecord* image = ReadGifPath(gif);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->HasAlpha, c.Alpha ? 1 : 0) << c.Name;
        EXPECT_EQ(std::string(image->FormatName), "GIF");
        ImageDestroy(image);
        remove((gif + ".src.gif").c_str());
    }
}

// Skips sub-blocks from p; the position after the terminator.
static size_t SkipSubBlocks(const Bytes& g, size_t p)
{
    while (p < g.size() && g[p] != 0) p += g[p] + 1u;
    return p + 1;
}

// The file without its first image (and the extensions before it): the second image of a
// gifsicle animation, with its local colour table, becomes the first.
static Bytes DropFirstImage(const Bytes& g)
{
    size_t p = 13;
    if (g[10] & 0x80) p += 3u << ((g[10] & 7) + 1);
    size_t blocks = p;
    while (p < g.size()) {
        if (g[p] == 0x21) {
            p = SkipSubBlocks(g, p + 2);
            continue;
        }
        uint8_t packed = g[p + 9];
        p += 10;
        if (packed & 0x80) p += 3u << ((packed & 7) + 1);
        p = SkipSubBlocks(g, p + 1);
        break;
    }
    Bytes out(g.begin(), g.begin() + (long)blocks);
    out.insert(out.end(), g.begin() + (long)p, g.end());
    return out;
}

TEST_F(GifTest, LocalColourTableOfGifsicleAndAPatchedAspectByte)
{
    if (!HaveTool("/usr/bin/convert") || !HaveTool("/usr/bin/gifsicle") || !HaveTool("/usr/bin/python3"))
        GTEST_SKIP() << "ImageMagick, gifsicle or Pillow missing";
    std::string a = Temp(".gif"), b = Temp(".gif"), both = Temp(".gif"), second = Temp(".gif");
    // Two pictures of 200 and more colours each: gifsicle gives the second its own table.
    ASSERT_EQ(RunTool("/usr/bin/convert -size 64x32 plasma:fractal -colors 230 " + a), 0);
    ASSERT_EQ(RunTool("/usr/bin/convert -size 64x32 gradient:red-blue -swirl 300 -colors 240 " + b), 0);
    ASSERT_EQ(RunTool("gifsicle --no-warnings " + a + " " + b + " > " + both), 0);
    std::string info = ToolOutput("gifsicle --info " + both);
    ASSERT_NE(info.find("local color table"), std::string::npos) << info;
    WriteBytes(second, DropFirstImage(ReadBytes(both)));
    ASSERT_NE(ToolOutput("gifsicle --info " + second).find("local color table"), std::string::npos);
    CompareWithPillow(second, "local colour table");

    // A pixel aspect byte is legal: the picture reads the same with it.
    Bytes patched = ReadBytes(a);
    patched[12] = 49;
    std::string aspect = Temp(".gif");
    WriteBytes(aspect, patched);
    ImageRecord* plain = ReadGifPath(a);
    ImageRecord* withAspect = ReadGifPath(aspect);
    ASSERT_TRUE(plain && withAspect);
    EXPECT_EQ(ImageRgba(plain), ImageRgba(withAspect));
    ImageDestroy(plain);
    ImageDestroy(withAspect);
    CompareWithPillow(aspect, "aspect byte");
}

// ---- Hand-made code streams ----

struct BitWriter {
    Bytes Out;
    uint32_t Bits = 0;
    int Count = 0;
    void Put(int32_t code, int width)
    {
        Bits |= (uint32_t)code << Count;
        for (Count += width; Count >= 8; Count -= 8, Bits >>= 8) Out.push_back((uint8_t)Bits);
    }
    Bytes Finish()
    {
        if (Count > 0) Out.push_back((uint8_t)Bits);
        return Out;
    }
};

// Codes of a plain LZW coder with the usual width steps. The table is frozen at 4096 codes
// (no clear code) when frozen is set, else cleared like our encoder does.
static Bytes LzwCodes(const Bytes& pixels, int minSize, bool frozen)
{
    int32_t clear = 1 << minSize, next = clear + 2, width = minSize + 1;
    std::map<std::pair<int32_t, int32_t>, int32_t> table;
    BitWriter w;
    auto out = [&](int32_t code) {
        w.Put(code, width);
        if (next > (1 << width) - 1 && width < 12) width++;
    };
    out(clear);
    int32_t prefix = pixels[0];
    for (size_t i = 1; i < pixels.size(); i++) {
        auto key = std::make_pair(prefix, (int32_t)pixels[i]);
        auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        out(prefix);
        if (next < 4096) {
            table[key] = next++;
        } else if (!frozen) {
            out(clear);
            table.clear();
            next = clear + 2;
            width = minSize + 1;
        }
        prefix = pixels[i];
    }
    out(prefix);
    out(clear + 1);
    return w.Finish();
}

static Bytes SubBlocks(const Bytes& data)
{
    Bytes out;
    for (size_t at = 0; at < data.size(); at += 255) {
        size_t n = data.size() - at < 255 ? data.size() - at : 255;
        out.push_back((uint8_t)n);
        out.insert(out.end(), data.begin() + (long)at, data.begin() + (long)(at + n));
    }
    out.push_back(0);
    return out;
}

// A GIF89a of one image: bits of the global table (0 none), an optional control extension
// with a transparent index (-1 none), the image's code data; the rectangle is the screen
// unless a screen size and position are given.
static Bytes GifOf(int w, int h, int tableBits, int transparent, bool interlace, int minSize, const Bytes& codes,
                   int screenW = 0, int screenH = 0, int left = 0, int top = 0)
{
    Bytes g = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(g, (uint32_t)(screenW ? screenW : w));
    Put16(g, (uint32_t)(screenH ? screenH : h));
    g.push_back((uint8_t)(tableBits ? 0x80 | (tableBits - 1) : 0));
    g.push_back(1);   // background index
    g.push_back(0);
    for (int i = 0; tableBits && i < (1 << tableBits); i++) {
        g.push_back((uint8_t)(i * 3));
        g.push_back((uint8_t)(255 - i));
        g.push_back((uint8_t)(i * 7));
    }
    if (transparent >= 0) {
        const uint8_t ext[8] = {0x21, 0xF9, 4, 1, 0, 0, (uint8_t)transparent, 0};
        g.insert(g.end(), ext, ext + 8);
    }
    g.push_back(0x2C);
    Put16(g, (uint32_t)left);
    Put16(g, (uint32_t)top);
    Put16(g, (uint32_t)w);
    Put16(g, (uint32_t)h);
    g.push_back(interlace ? 0x40 : 0);
    g.push_back((uint8_t)minSize);
    Bytes blocks = SubBlocks(codes);
    g.insert(g.end(), blocks.begin(), blocks.end());
    g.push_back(0x3B);
    return g;
}

static Bytes Noise(size_t n, int levels, uint32_t seed)
{
    Bytes p(n);
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        p[i] = (uint8_t)((seed >> 16) % (uint32_t)levels);
    }
    return p;
}

TEST_F(GifTest, CodeStreamsAtTheEdgesOfTheTable)
{
    std::string path = Temp(".gif");
    struct Case {
        const char* Name;
        int32_t Width, Height, Levels;
        bool Frozen;
    } cases[] = {
        {"4096 codes without a clear code", 300, 200, 256, true},
        {"cleared when full", 300, 200, 256, false},
        {"long runs", 640, 20, 2, true},
        {"two-bit codes", 33, 17, 4, true},
    };
    for (const Case& c : cases) {
        Bytes pixels = Noise((size_t)c.Width * c.Height, c.Levels, 7);
        if (c.Levels == 2)
            for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (uint8_t)((i / 700) & 1);
        int minSize = c.Levels <= 4 ? 2 : 8;
        WriteBytes(path, GifOf(c.Width, c.Height, 8, -1, false, minSize, LzwCodes(pixels, minSize, c.Frozen)));
        ImageRecord* image = ReadGifPath(path);
        ASSERT_NE(image, nullptr) << c.Name;
        Bytes rgba = ImageRgba(image);
        size_t bad = 0;
        for (size_t i = 0; i < pixels.size(); i++) bad += rgba[i * 4 + 1] != 255 - pixels[i];
        EXPECT_EQ(bad, 0u) << c.Name;
        ImageDestroy(image);
        if (HaveTool("/usr/bin/python3")) CompareWithPillow(path, c.Name);
    }
}

TEST_F(GifTest, InterlaceTransparencyAndFilesWithoutPixels)
{
    std::string path = Temp(".gif");
    // 1 x 10 interlaced: the rows come in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    const Bytes order = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    WriteBytes(path, GifOf(1, 10, 8, -1, true, 8, LzwCodes(order, 8, true)));
    ImageRecord* image = ReadGifPath(path);
    ASSERT_NE(image, nullptr);
    Bytes rgba = ImageRgba(image);
    for (int y = 0; y < 10; y++) EXPECT_EQ(rgba[y * 4 + 1], 255 - y) << y;
    ImageDestroy(image);

    // Index 2 transparent: alpha 0 there, opaque elsewhere.
    const Bytes pixels = {1, 2, 3, 2};
    WriteBytes(path, GifOf(2, 2, 2, 2, false, 2, LzwCodes(pixels, 2, true)));
    image = ReadGifPath(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->HasAlpha, 1);
    EXPECT_EQ(image->BitsPerPixel, 2);
    rgba = ImageRgba(image);
    for (int i = 0; i < 4; i++) EXPECT_EQ(rgba[i * 4 + 3], pixels[i] == 2 ? 0 : 255) << i;
    ImageDestroy(image);

    // An end code after the first pixel: the rest shows the background (index 1), opaque.
    BitWriter early;
    early.Put(4, 3);
    early.Put(3, 3);
    early.Put(5, 3);
    WriteBytes(path, GifOf(2, 2, 2, 1, false, 2, early.Finish()));
    image = ReadGifPath(path);
    ASSERT_NE(image, nullptr);
    rgba = ImageRgba(image);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(rgba[i * 4 + 1], i == 0 ? 252 : 254) << i;
        EXPECT_EQ(rgba[i * 4 + 3], 255) << i;
    }
    ImageDestroy(image);

    // Rectangles placed inside the screen and reaching past it: the background around them,
    // opaque; what falls outside the screen is not stored.
    struct Placed {
        int ScreenW, ScreenH, Left, Top, W, H;
        bool Interlace;
    } placements[] = {{5, 4, 2, 1, 2, 2, false},  {3, 2, 1, 1, 5, 4, false},          {3, 2, 1, 1, 5, 6, true},
                      {4, 4, 9, 0, 2, 2, false}, {4, 4, 0, 0, 65535, 65535, false}};
    for (const Placed& q : placements) {
        // The huge rectangle ends with an end code after its first pixel.
        Bytes inside(q.W > 100 ? 1 : (size_t)q.W * q.H);
        for (size_t i = 0; i < inside.size(); i++) inside[i] = (uint8_t)(2 + (i + i / q.W) % 2);
        Bytes stream;   // the rows in the order the file gives them
        const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < (q.Interlace ? 4 : 1); pass++)
            for (int v = q.Interlace ? starts[pass] : 0; v < q.H && stream.size() < inside.size();
                 v += q.Interlace ? steps[pass] : 1)
                stream.insert(stream.end(), inside.begin() + (long)v * q.W,
                              inside.begin() + (long)std::min(inside.size(), (size_t)(v + 1) * q.W));
        WriteBytes(path, GifOf(q.W, q.H, 2, -1, q.Interlace, 2, LzwCodes(stream, 2, true), q.ScreenW, q.ScreenH,
                               q.Left, q.Top));
        image = ReadGifPath(path);
        ASSERT_NE(image, nullptr) << q.Left;
        rgba = ImageRgba(image);
        for (int y = 0; y < q.ScreenH; y++)
            for (int x = 0; x < q.ScreenW; x++) {
                int u = x - q.Left, v = y - q.Top;
                size_t at = (size_t)v * q.W + u;
                int index = u >= 0 && v >= 0 && u < q.W && v < q.H && at < inside.size() ? inside[at] : 1;
                EXPECT_EQ(rgba[(y * q.ScreenW + x) * 4 + 1], 255 - index) << q.Left << ": " << x << "," << y;
                EXPECT_EQ(rgba[(y * q.ScreenW + x) * 4 + 3], 255);
            }
        ImageDestroy(image);
    }

    // No colour table at all: index i shows grey i.
    WriteBytes(path, GifOf(2, 2, 0, -1, false, 2, LzwCodes(pixels, 2, true)));
    image = ReadGifPath(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageRgba(image)[4], 2);
    ImageDestroy(image);

    // Only a header and the trailer: the image as it was made, no background fill.
    Bytes empty = {'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, 0x80, 1, 0, 9, 9, 9, 8, 8, 8, 0x3B};
    WriteBytes(path, empty);
    image = ReadGifPath(path);
    ASSERT_NE(image, nullptr);
    ImageRecord* made = ImageCreate(3, 2, "made");
    EXPECT_EQ(ImageRgba(image), ImageRgba(made));
    EXPECT_NE(ImageRgba(image)[0], 8);   // not the background colour
    ImageDestroy(made);
    ImageDestroy(image);
    EXPECT_TRUE(Recorded.Boxes.empty());
    EXPECT_TRUE(Recorded.Titles.empty());
}

TEST_F(GifTest, DamagedFilesKeepWhatTheyHoldWithTheirMessage)
{
    Bytes good = GifOf(40, 30, 8, -1, false, 8, LzwCodes(Noise(1200, 256, 3), 8, true));
    BitWriter beyond;   // clear, a root, then code 300 while 259 is the next free code
    beyond.Put(256, 9);
    beyond.Put(5, 9);
    beyond.Put(300, 9);
    BitWriter afterClear;   // the code about to be defined right after a clear code
    afterClear.Put(256, 9);
    afterClear.Put(258, 9);
    Bytes narrow = good, noData = good, badMin = good;
    narrow[6] = narrow[7] = 0;   // a screen 0 pixels wide
    size_t minAt = 13 + 768 + 9;
    badMin[minAt + 1] = 12;   // minimum code size 12
    noData.resize(minAt + 2);
    noData.push_back(0);      // a zero-length block where the data should start
    struct Case {
        const char* Name;
        Bytes Data;
        const char* Box;       // the note shown, or null for a numbered message / none
        int Message;
        int Kept;              // the image is kept with this many decoded pixels; -1 none
    } cases[] = {
        {"code beyond the table", GifOf(4, 4, 8, -1, false, 8, beyond.Finish()), "Invalid GIF format", 0, 1},
        {"undefined code after a clear", GifOf(4, 4, 8, -1, false, 8, afterClear.Finish()), "Invalid GIF format", 0, 0},
        {"minimum code size 12", badMin, "Invalid GIF format", 0, 0},
        {"no data blocks", noData, nullptr, 0, -1},   // not even the first row's worth: refused
        {"cut after the colours", Bytes(good.begin(), good.begin() + 13 + 768), nullptr, 25, 0},
        {"cut in the descriptor", Bytes(good.begin(), good.begin() + 13 + 768 + 5), nullptr, 25, 0},
        {"not a GIF", Bytes(good.begin() + 1, good.end()), "Not GIF file", 0, -1},
        {"0 pixels wide", narrow, nullptr, 0, -1},
        {"header cut", Bytes(good.begin(), good.begin() + 11), nullptr, 25, -1},
        {"colours cut", Bytes(good.begin(), good.begin() + 13 + 700), nullptr, 25, -1},
        // A side above 99999 is refused, but a 16-bit field holds 65535 at most: the widest
        // screen a file can give reads.
        {"65535 wide", GifOf(1, 1, 8, -1, false, 8, LzwCodes({5}, 8, true), 65535, 1), nullptr, 0, 1},
    };
    std::string path = Temp(".gif");
    for (const Case& c : cases) {
        Recorded = HostRecord();
        WriteBytes(path, c.Data);
        ImageRecord* image = ReadGifPath(path);
        EXPECT_EQ(image != nullptr, c.Kept >= 0) << c.Name;
        if (image) {
            // The pixels not decoded show background entry 1, opaque.
            Bytes rgba = ImageRgba(image);
            const uint8_t background[4] = {3, 254, 7, 255};
            size_t shown = 0;
            for (size_t i = 0; i < rgba.size(); i += 4) shown += memcmp(&rgba[i], background, 4) != 0;
            if (c.Message != 25) EXPECT_EQ(shown, (size_t)c.Kept) << c.Name;
            ImageDestroy(image);
        }
        EXPECT_EQ(ImageRegistryCount, 0) << c.Name;
        if (c.Box) EXPECT_EQ(Recorded.Boxes, std::vector<std::string>{c.Box}) << c.Name;
        if (!c.Box) EXPECT_TRUE(Recorded.Boxes.empty()) << c.Name;
        EXPECT_EQ(MessagesShown(), c.Message ? std::vector<int>{c.Message} : std::vector<int>{}) << c.Name;
    }
    // Every cut inside the image data keeps the pixels decoded before it, exactly, and shows
    // the background after them; a later cut keeps at least as much.
    WriteBytes(path, good);
    ImageRecord* whole = ReadGifPath(path);
    ASSERT_NE(whole, nullptr);
    Bytes full = ImageRgba(whole);
    ImageDestroy(whole);
    const uint8_t background[4] = {3, 254, 7, 255};
    size_t kept = 0;
    // (Cuts that leave fewer bytes than the first row can take are refused, as above.)
    for (size_t cut = minAt + 2 + 14; cut < good.size(); cut += 7) {
        Recorded = HostRecord();
        WriteBytes(path, Bytes(good.begin(), good.begin() + (long)cut));
        ImageRecord* image = ReadGifPath(path);
        ASSERT_NE(image, nullptr) << cut;
        Bytes rgba = ImageRgba(image);
        ImageDestroy(image);
        size_t same = 0;
        while (same < rgba.size() && memcmp(&rgba[same], &full[same], 4) == 0) same += 4;
        for (size_t i = same; i < rgba.size(); i += 4) ASSERT_EQ(memcmp(&rgba[i], background, 4), 0) << cut << " " << i;
        EXPECT_GE(same, kept) << cut;
        kept = same;
        // Told once when pixels are missing; a file that lacks only its last bytes is whole.
        EXPECT_EQ(Recorded.Boxes.size() + MessagesShown().size(), same < full.size() ? 1u : 0u) << cut;
        EXPECT_EQ(ImageRegistryCount, 0) << cut;
    }
    EXPECT_GT(kept, full.size() / 2);
}

// ---- Encoder ----

static Bytes Captured;
static int CaptureByte(int32_t b)
{
    Captured.push_back((uint8_t)b);
    return 0;
}
static Bytes Source;
static size_t SourceAt;
static int32_t SourcePixel(void)
{
    return SourceAt < Source.size() ? Source[SourceAt++] : -1;
}
static int FailingByte(int32_t)
{
    return Captured.size() > 100 ? -3 : (Captured.push_back(0), 0);
}

// Reads our encoder's codes back: the widths at which clear codes came, and the pixels.
static Bytes DecodeOurCodes(const Bytes& stream, std::vector<int>* clearWidths)
{
    Bytes data;
    for (size_t p = 1; p < stream.size() && stream[p]; p += stream[p] + 1u)
        data.insert(data.end(), stream.begin() + (long)p + 1, stream.begin() + (long)p + 1 + stream[p]);
    int minSize = stream[0], clear = 1 << minSize, width = minSize + 1, next = clear + 2;
    std::vector<Bytes> table(4096);
    Bytes out, previous;
    size_t bit = 0;
    for (;;) {
        int32_t code = 0;
        for (int i = 0; i < width; i++, bit++) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
        if (code == clear) {
            clearWidths->push_back(width);
            width = minSize + 1;
            next = clear + 2;
            for (int i = 0; i < clear; i++) table[i] = Bytes(1, (uint8_t)i);
            previous.clear();
            continue;
        }
        if (code == clear + 1) return out;
        Bytes entry = code < next ? table[code] : previous;
        if (code >= next) entry.push_back(previous[0]);
        if (!previous.empty() && next < 4096) {
            table[next] = previous;
            table[next++].push_back(entry[0]);
            if (next == (1 << width) && width < 12) width++;
        }
        out.insert(out.end(), entry.begin(), entry.end());
        previous = entry;
    }
}

TEST_F(GifTest, LzwEncoderCodesAndFailures)
{
    // 1 x 1: clear 256, the pixel, end 257, nine bits each: one sub-block of 4 bytes.
    Captured.clear();
    Source = {0x41};
    SourceAt = 0;
    ASSERT_EQ(LzwEncode(8, SourcePixel, CaptureByte), 0);
    BitWriter w;
    w.Put(256, 9);
    w.Put(0x41, 9);
    w.Put(257, 9);
    Bytes expected = {8, 4};
    Bytes codes = w.Finish();
    expected.insert(expected.end(), codes.begin(), codes.end());
    expected.push_back(0);
    EXPECT_EQ(Captured, expected);

    // Noise fills the table: a clear code goes out at 12 bits and coding starts again at 9.
    Captured.clear();
    Source = Noise(200000, 256, 11);
    SourceAt = 0;
    ASSERT_EQ(LzwEncode(8, SourcePixel, CaptureByte), 0);
    std::vector<int> clears;
    EXPECT_EQ(DecodeOurCodes(Captured, &clears), Source);
    ASSERT_GT(clears.size(), 2u);
    EXPECT_EQ(clears[0], 9);
    for (size_t i = 1; i < clears.size(); i++) EXPECT_EQ(clears[i], 12) << i;

    // Minimum code sizes: outside 1..9 refused, 1 raised to 2.
    EXPECT_EQ(LzwEncode(0, SourcePixel, CaptureByte), -3);
    EXPECT_EQ(LzwEncode(10, SourcePixel, CaptureByte), -3);
    Captured.clear();
    Source = {1, 0, 1};
    SourceAt = 0;
    ASSERT_EQ(LzwEncode(1, SourcePixel, CaptureByte), 0);
    EXPECT_EQ(Captured[0], 2);
    // A failing sink ends the coding with its result.
    Captured.clear();
    Source = Noise(5000, 256, 5);
    SourceAt = 0;
    EXPECT_EQ(LzwEncode(8, SourcePixel, FailingByte), -3);
}

// ---- Writing ----

TEST_F(GifTest, SingleImagesDecodeInPillowAndGifsicleSeesTheirBlocks)
{
    GifTransparentIndex = 5;
    ImageRecord* image = MakeWaveFrame(57, 31, 2);
    std::string path = Temp(".gif");
    // Without alpha, and with alpha whose pixels are all opaque: no transparency either way.
    for (int16_t alpha : {0, 1}) {
        image->HasAlpha = alpha;
        ASSERT_EQ(WriteGif(image, path.c_str()), 0);
        Bytes file = ReadBytes(path);
        const uint8_t ext[8] = {0x21, 0xF9, 4, 0, 0, 0, 0, 0};
        EXPECT_EQ(Bytes(file.begin() + 781, file.begin() + 789), Bytes(ext, ext + 8));
        EXPECT_EQ(file.back(), 0x3B);
        ImageRecord* back = ReadGifPath(path);
        ASSERT_NE(back, nullptr);
        Bytes expected = ReducedRgb(image, 0);
        EXPECT_EQ(RgbDifferences(ImageRgba(back), 4, expected, 3), 0u);
        EXPECT_EQ(back->HasAlpha, 0);
        ImageDestroy(back);
        if (HaveTool("/usr/bin/python3")) {
            int32_t w, h;
            std::vector<Bytes> frames;
            ASSERT_TRUE(PillowFrames(path, 0, &w, &h, &frames));
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(RgbDifferences(frames[0], 4, expected, 3), 0u);
        }
        if (HaveTool("/usr/bin/gifsicle")) {
            std::string info = ToolOutput("gifsicle --info " + path);
            EXPECT_NE(info.find("global color table [256]"), std::string::npos) << info;
            EXPECT_EQ(info.find("loop"), std::string::npos) << info;
            EXPECT_EQ(info.find("transparent"), std::string::npos) << info;
        }
    }
    // Through the save front end and the load dispatcher.
    SaveType = FILETYPE_GIF;
    char name[QV_MAX_PATH];
    std::string stem = Temp(".gif");
    snprintf(name, sizeof name, "%s", stem.substr(0, stem.size() - 4).c_str());
    ASSERT_EQ(SaveImageFile(image, name), 0);
    ImageRecord* loaded = LoadPath(name);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->FileType, FILETYPE_GIF);
    ImageDestroy(loaded);
    ImageDestroy(image);
}

// The alpha of every pixel as Pillow shows it, or empty when Pillow is missing.
static Bytes PillowAlpha(const std::string& gif)
{
    int32_t w, h;
    Bytes rgba, alpha;
    if (!PillowRgba(gif, &w, &h, &rgba)) return alpha;
    for (size_t i = 3; i < rgba.size(); i += 4) alpha.push_back(rgba[i]);
    return alpha;
}

// What a GIF can show of an image's alpha: 0 stays 0, anything else is opaque.
static Bytes ShownAlpha(ImageRecord* image)
{
    Bytes rgba = ImageRgba(image), alpha;
    for (size_t i = 3; i < rgba.size(); i += 4) alpha.push_back(image->HasAlpha && rgba[i] == 0 ? 0 : 255);
    return alpha;
}

// An image with transparent pixels (black and coloured), opaque black ones, half-transparent
// ones and colours.
static ImageRecord* MakeAlphaImage(int32_t w, int32_t h)
{
    ImageRecord* image = MakeWaveFrame(w, h, 5);
    image->HasAlpha = 1;
    ImageLock(image);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            if ((x + y) % 5 == 0) p[3] = 0;
            if (x % 7 == 3) p[0] = p[1] = p[2] = 0;     // black, some of it transparent
            if (y % 6 == 1 && p[3]) p[3] = 128;        // half transparent: shown opaque
        }
    ImageUnlock(image);
    return image;
}

TEST_F(GifTest, TransparencyLandsOnExactlyThePixelsOfAlphaZero)
{
    if (!HaveTool("/usr/bin/gifsicle") || !HaveTool("/usr/bin/python3") || !HaveTool("/usr/bin/convert"))
        GTEST_SKIP() << "gifsicle, Pillow or ImageMagick missing";
    ImageRecord* image = MakeAlphaImage(45, 29);
    Bytes want = ShownAlpha(image);
    std::string path = Temp(".gif");
    struct Case {
        int32_t Choose, Index;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {0, 200}, {2, 77}};
    for (const Case& c : cases) {
        ChooseColors = c.Choose;
        GifTransparentIndex = c.Index;
        ASSERT_EQ(WriteGif(image, path.c_str()), 0);
        std::string info = ToolOutput("gifsicle --info " + path);
        EXPECT_NE(info.find("transparent " + std::to_string(c.Index)), std::string::npos) << c.Choose << info;
        EXPECT_EQ(PillowAlpha(path), want) << "palette " << c.Choose << " entry " << c.Index;
        // Opaque black stays black where it shows (grey 1 in the grey ramp, whose black is
        // the kept entry).
        int32_t w, h;
        Bytes rgba;
        ASSERT_TRUE(PillowRgba(path, &w, &h, &rgba));
        ImageRecord* back = ReadGifPath(path);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(ShownAlpha(back), want);
        ImageLock(image);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                const uint8_t* p = ImagePixel(image, x, y);
                const uint8_t* q = &rgba[((size_t)y * w + x) * 4];
                if (p[3] && !(p[0] | p[1] | p[2]))
                    ASSERT_LE(q[0] | q[1] | q[2], c.Choose == 1 && c.Index == 0 ? 1 : 0) << c.Choose << " " << x << "," << y;
            }
        ImageUnlock(image);
        ImageDestroy(back);
    }
    // A transparent GIF of ImageMagick keeps its transparent pixels through a load and a save.
    std::string ppm = Temp(".ppm"), theirs = Temp(".gif");
    WritePatternPpm(ppm, 61, 23);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -transparent black " + theirs), 0);
    ImageRecord* loaded = ReadGifPath(theirs);
    ASSERT_NE(loaded, nullptr);
    ChooseColors = 0;
    GifTransparentIndex = 0;
    ASSERT_EQ(WriteGif(loaded, path.c_str()), 0);
    Bytes before = PillowAlpha(theirs);
    ASSERT_NE(std::count(before.begin(), before.end(), 0), 0);
    EXPECT_EQ(PillowAlpha(path), before);
    ImageDestroy(loaded);

    // An animation: the frame with transparent pixels alone names its entry.
    ImageRecord* plain = MakeWaveFrame(45, 29, 1);
    ASSERT_EQ(GifAnimOpen(3, 45, 29, path.c_str(), 5, 1), 0);
    ASSERT_EQ(GifAnimWriteFrame(plain, 0), 0);
    ASSERT_EQ(GifAnimWriteFrame(image, 1), 0);
    ASSERT_EQ(GifAnimWriteFrame(plain, 2), 0);
    ASSERT_EQ(GifAnimClose(), 0);
    std::string info = ToolOutput("gifsicle --info " + path);
    EXPECT_EQ(CountOf(info, "transparent 0"), 1u) << info;
    std::string second = Temp(".gif");
    ASSERT_EQ(RunTool("gifsicle '" + path + "' '#1' > '" + second + "'"), 0);
    EXPECT_EQ(PillowAlpha(second), want);
    remove(second.c_str());
    ImageDestroy(plain);
    ImageDestroy(image);
}

// Pillow's GIFs of 9, 30 and 256 colours (one with transparent pixels), opened and saved at
// 256 colours with the default palette or chosen colours, read back in Pillow as they were:
// a picture whose colours fit keeps them. One of 257 colours is reduced as before.
TEST_F(GifTest, OpenedGifsThatFitSaveWithTheirOwnColours)
{
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "Pillow makes and decodes the fixtures";
    std::string ppm = Temp(".ppm"), path = Temp(".gif");
    WritePatternPpm(ppm, 61, 37);
    struct Case {
        int32_t Colours;
        bool Transparent;   // palette entry 0 is transparent
    } cases[] = {{9, false}, {30, false}, {256, false}, {9, true}};
    for (const Case& c : cases) {
        std::string theirs = Temp(".gif");
        std::string made = ToolOutput("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                                      "im = Image.open(sys.argv[1]).quantize(int(sys.argv[3])); "
                                      "im.save(sys.argv[2], **({'transparency': 0} if sys.argv[4] == '1' else {})); "
                                      "print(len(im.convert('RGB').getcolors(1000)))\" " +
                                      ppm + " " + theirs + " " + std::to_string(c.Colours) + " " +
                                      (c.Transparent ? "1" : "0"));
        int held = atoi(made.c_str());   // Pillow may give one colour twice
        ASSERT_TRUE(held <= c.Colours && held >= c.Colours * 9 / 10) << made;
        int32_t w, h;
        Bytes before;
        ASSERT_TRUE(PillowRgba(theirs, &w, &h, &before));
        for (int32_t choose : {0, 2}) {
            SCOPED_TRACE(std::to_string(c.Colours) + " colours, palette " + std::to_string(choose) +
                         (c.Transparent ? ", transparent" : ""));
            ChooseColors = choose;
            GifTransparentIndex = 0;
            ImageRecord* loaded = ReadGifPath(theirs);
            ASSERT_NE(loaded, nullptr);
            ASSERT_EQ(WriteGif(loaded, path.c_str()), 0);
            ImageDestroy(loaded);
            Bytes after;
            ASSERT_TRUE(PillowRgba(path, &w, &h, &after));
            ASSERT_EQ(after.size(), before.size());
            size_t differ = 0;
            for (size_t i = 0; i < before.size(); i += 4)
                differ += before[i + 3] != after[i + 3] || (before[i + 3] && memcmp(&before[i], &after[i], 3));
            EXPECT_EQ(differ, 0u);
        }
    }
    // An animation of two frames of their own few colours: each keeps them, the second in a
    // table of its own.
    ImageRecord* frames[2];
    for (int f = 0; f < 2; f++) {
        frames[f] = ImageCreate(13, 5, "few");
        ImageLock(frames[f]);
        for (int32_t y = 0; y < 5; y++)
            for (int32_t x = 0; x < 13; x++) {
                uint8_t* p = ImagePixel(frames[f], x, y);
                p[0] = (uint8_t)(40 * ((x + y) % 5) + f), p[1] = (uint8_t)(90 + 50 * f), p[2] = (uint8_t)(x % 3 * 77);
            }
        ImageUnlock(frames[f]);
    }
    ChooseColors = 0;
    ASSERT_EQ(GifAnimOpen(2, 13, 5, path.c_str(), 5, 0), 0);
    for (int f = 0; f < 2; f++) ASSERT_EQ(GifAnimWriteFrame(frames[f], f), 0);
    ASSERT_EQ(GifAnimClose(), 0);
    int32_t w, h;
    std::vector<Bytes> shown;
    ASSERT_TRUE(PillowFrames(path, 0, &w, &h, &shown));
    ASSERT_EQ(shown.size(), 2u);
    for (int f = 0; f < 2; f++) {
        EXPECT_EQ(shown[f], ImageRgba(frames[f])) << "frame " << f;
        ImageDestroy(frames[f]);
    }
    // 257 colours do not fit: the default palette's reduction as before.
    ImageRecord* many = ImageCreate(257, 1, "many");
    ImageLock(many);
    for (int32_t x = 0; x < 257; x++) {
        uint8_t* p = ImagePixel(many, x, 0);
        p[0] = (uint8_t)x, p[1] = (uint8_t)(x >> 1), p[2] = (uint8_t)(x * 7);
    }
    ImageUnlock(many);
    ChooseColors = 0;
    ASSERT_EQ(WriteGif(many, path.c_str()), 0);
    ImageRecord* back = ReadGifPath(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(RgbDifferences(ImageRgba(back), 4, ReducedRgb(many, 0), 3), 0u);
    ImageDestroy(back);
    ImageDestroy(many);
}

struct AnimCase {
    const char* Name;
    int32_t Choose, Lock, Loop, FirstFrame;
    size_t LocalTables;
};

TEST_F(GifTest, AnimationsDecodeFrameByFrameWithTheirOwnColours)
{
    if (!HaveTool("/usr/bin/gifsicle") || !HaveTool("/usr/bin/python3")) GTEST_SKIP() << "gifsicle or Pillow missing";
    const AnimCase cases[] = {
        {"default palette, looping", 0, 0, 1, 1, 0},
        {"palette per frame", 2, 0, 0, 1, 3},
        {"palette locked after the first frame", 2, 1, 1, 1, 0},
        {"time line begins at frame 3", 0, 0, 1, 3, 0},
    };
    const int32_t count = 4, width = 50, height = 28;
    for (const AnimCase& c : cases) {
        ChooseColors = c.Choose;
        LockAfterFirst = c.Lock;
        TimeLineModel.FirstFrame = c.FirstFrame;
        std::string path = Temp(".gif");
        std::vector<ImageRecord*> frames;
        for (int32_t t = 0; t < count; t++) frames.push_back(MakeWaveFrame(width, height, t * 3));
        ASSERT_EQ(GifAnimOpen(count, width, height, path.c_str(), 7, c.Loop), 0) << c.Name;
        for (int32_t t = 0; t < count; t++) ASSERT_EQ(GifAnimWriteFrame(frames[t], t), 0) << c.Name << " " << t;
        EXPECT_EQ(GifAnimWriteFrame(nullptr, count), 0);
        ASSERT_EQ(GifAnimClose(), 0) << c.Name;
        std::string info = ToolOutput("gifsicle --info " + path);
        EXPECT_NE(info.find(std::to_string(count) + " images"), std::string::npos) << c.Name << info;
        EXPECT_EQ(info.find("loop forever") != std::string::npos, c.Loop == 1) << c.Name << info;
        EXPECT_EQ(CountOf(info, "delay 0.07s"), (size_t)count) << c.Name << info;
        EXPECT_EQ(CountOf(info, "local color table"), c.LocalTables) << c.Name << info;
        EXPECT_NE(info.find("global color table [256]"), std::string::npos) << c.Name;
        int32_t w, h;
        std::vector<Bytes> decoded;
        ASSERT_TRUE(PillowFrames(path, 0, &w, &h, &decoded)) << c.Name;
        ASSERT_EQ(decoded.size(), (size_t)count) << c.Name;
        for (int32_t t = 0; t < count; t++) {
            int32_t choice = c.Lock && t > 0 ? 3 : c.Choose;
            EXPECT_EQ(RgbDifferences(decoded[t], 4, ReducedRgb(frames[t], choice), 3), 0u) << c.Name << " " << t;
        }
        for (ImageRecord* f : frames) ImageDestroy(f);
    }
}

TEST_F(GifTest, AnimationFailuresKeepTheOldFile)
{
    std::string path = Temp(".gif");
    ImageRecord* small = MakeWaveFrame(4, 4, 0);
    EXPECT_EQ(GifAnimWriteFrame(small, 0), 1);   // nothing open
    ImageDestroy(small);
    WriteBytes(path, Bytes(10, 'x'));
    Bytes old = ReadBytes(path);
    ImageRecord* frame = MakeWaveFrame(300, 200, 0);
    ImageRecord* other = MakeWaveFrame(30, 20, 0);
    struct Case {
        const char* Name;
        long Limit;            // file size limit, 0 none
        ImageRecord* Image;
        int Result;
    } cases[] = {
        {"a frame of another size", 0, other, 2},
        {"a full disk", 3000, frame, 4},
    };
    for (const Case& c : cases) {
        Recorded = HostRecord();
        ASSERT_EQ(GifAnimOpen(2, 300, 200, path.c_str(), 5, 1), 0);
        int rc = -1, closed = -1;
        auto write = [&] {
            rc = GifAnimWriteFrame(c.Image, 0);
            closed = GifAnimClose();
        };
        if (c.Limit)
            WithFileSizeLimit(c.Limit, write);
        else
            write();
        EXPECT_EQ(rc, c.Result) << c.Name;
        EXPECT_EQ(closed, 1) << c.Name;
        EXPECT_EQ(ReadBytes(path), old) << c.Name;
    }
    Recorded = HostRecord();
    WithFileSizeLimit(3000, [&] { EXPECT_EQ(WriteGif(frame, path.c_str()), 1); });
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(MessagesShown(), std::vector<int>{26});
    // A close without any frame writes nothing.
    ASSERT_EQ(GifAnimOpen(2, 300, 200, path.c_str(), 5, 1), 0);
    EXPECT_EQ(GifAnimClose(), 1);
    EXPECT_EQ(ReadBytes(path), old);
    // A folder that is not there: the box says which file could not be made.
    std::string nowhere = Temp("-missing") + "/x.gif";
    Recorded = HostRecord();
    EXPECT_EQ(WriteGif(other, nowhere.c_str()), 1);
    EXPECT_EQ(GifAnimOpen(2, 30, 20, nowhere.c_str(), 5, 1), 1);
    EXPECT_EQ(Recorded.Boxes, std::vector<std::string>(2, "Unable to open output file.\n" + nowhere));
    ImageDestroy(frame);
    ImageDestroy(other);
}
