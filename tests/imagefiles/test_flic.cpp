// FLIC: hand-made chunk-level files (no Debian tool encodes FLIC) checked with Pillow and
// ffmpeg before our reader is held to them; our FLC output, ring frame included, decoded by
// both; the encoders round-tripped over many widths; damaged and hostile files.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/memory.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/filmarray.h"
#include "imagefiles/flic.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/selectframe.h"
#include "services/filmstate.h"
#include "tests/imagefiles/animtest.h"

class FlicTest : public AnimTest {};

// ---- Building files by hand ----

static void Append(Bytes& b, const Bytes& more)
{
    b.insert(b.end(), more.begin(), more.end());
}

static Bytes Chunk(uint16_t type, const Bytes& data)
{
    Bytes b;
    Put32(b, (uint32_t)data.size() + 6);
    Put16(b, type);
    Append(b, data);
    return b;
}

static Bytes Frame(const std::vector<Bytes>& chunks)
{
    Bytes body;
    for (const Bytes& c : chunks) Append(body, c);
    Bytes b;
    Put32(b, (uint32_t)body.size() + 16);
    Put16(b, 0xF1FA);
    Put16(b, (uint32_t)chunks.size());
    b.resize(b.size() + 8, 0);
    Append(b, body);
    return b;
}

static Bytes Flic(uint16_t magic, uint16_t frames, uint16_t w, uint16_t h, uint32_t speed,
                  const std::vector<Bytes>& frameList)
{
    Bytes b;
    Put32(b, 0);
    Put16(b, magic);
    Put16(b, frames);
    Put16(b, w);
    Put16(b, h);
    Put16(b, 8);
    Put16(b, 0);
    Put32(b, speed);
    b.resize(80, 0);
    Put32(b, 128);
    Put32(b, 128 + (uint32_t)frameList[0].size());
    b.resize(128, 0);
    for (const Bytes& f : frameList) Append(b, f);
    uint32_t size = (uint32_t)b.size();
    memcpy(b.data(), &size, 4);
    return b;
}

static Bytes Data(std::initializer_list<int> values)
{
    Bytes b;
    for (int v : values) b.push_back((uint8_t)v);
    return b;
}

// Colour chunk data: entries 0..15 and 32..47 in two packets (the first skips 0, the second 16).
static Bytes TwoPacketPalette(void)
{
    Bytes d;
    Put16(d, 2);
    d.push_back(0);
    d.push_back(16);
    for (int i = 0; i < 16; i++) Append(d, Data({i * 16, 255 - i * 16, 40 + i * 5}));
    d.push_back(16);
    d.push_back(16);
    for (int j = 0; j < 16; j++) Append(d, Data({j * 8 + 100, j * 12, 200 - j * 10}));
    return d;
}

// 8 x 4 rows: a run of 3, a literal of 3, a run of 2.
static Bytes ByteRunRows(void)
{
    Bytes d;
    for (int y = 0; y < 4; y++) Append(d, Data({3, 3, 5, 0xFD, 33 + y, 34, 35, 2, 40 + y}));
    return d;
}

// Skip a line, two packets (a literal word, a run of two words), skip a line, four words.
static Bytes WordDelta8x4(void)
{
    Bytes d;
    Put16(d, 2);
    Put16(d, 0xFFFF);
    Put16(d, 2);
    Append(d, Data({2, 1, 7, 8, 0, 0xFE, 44, 45}));
    Put16(d, 0xFFFF);
    Put16(d, 1);
    Append(d, Data({0, 4, 1, 2, 3, 4, 32, 33, 34, 35}));
    return d;
}

// Lines 1 and 2: a copy of two bytes at column 3, a run of four bytes at column 0.
static Bytes ByteDelta8x4(void)
{
    Bytes d;
    Put16(d, 1);
    Put16(d, 2);
    Append(d, Data({1, 3, 2, 10, 11, 1, 0, 0xFC, 9}));
    return d;
}

static Bytes Indices(int n, int first)
{
    Bytes d;
    for (int i = 0; i < n; i++) d.push_back((uint8_t)(first + (i % 16)));
    return d;
}

// Five frames: byte run with colours, word delta, byte delta, clear (Pillow wants another
// chunk after a bare clear chunk), raw copy.
static Bytes FixtureChunkTypes(void)
{
    return Flic(0xAF12, 5, 8, 4, 100,
                {Frame({Chunk(4, TwoPacketPalette()), Chunk(15, ByteRunRows())}), Frame({Chunk(7, WordDelta8x4())}),
                 Frame({Chunk(12, ByteDelta8x4())}), Frame({Chunk(13, {}), Chunk(12, ByteDelta8x4())}),
                 Frame({Chunk(16, Indices(32, 32))})});
}

// FLI: 64-level colours, byte run, byte delta; speed in seventieths.
static Bytes FixtureFli(void)
{
    Bytes colours;
    Put16(colours, 1);
    Append(colours, Data({0, 48}));
    for (int i = 0; i < 48; i++) Append(colours, Data({i, 63 - i, (i * 5) & 63}));
    return Flic(0xAF11, 2, 8, 4, 7, {Frame({Chunk(11, colours), Chunk(15, ByteRunRows())}), Frame({Chunk(12, ByteDelta8x4())})});
}

// Two frames and the ring frame, a raw copy of frame 0, after them.
static Bytes FixtureRing(void)
{
    Bytes first = {5, 5, 5, 33, 34, 35, 40, 40, 5, 5, 5, 34, 34, 35, 41, 41,
                   5, 5, 5, 35, 34, 35, 42, 42, 5, 5, 5, 36, 34, 35, 43, 43};
    return Flic(0xAF12, 2, 8, 4, 50,
                {Frame({Chunk(4, TwoPacketPalette()), Chunk(15, ByteRunRows())}), Frame({Chunk(16, Indices(32, 0))}),
                 Frame({Chunk(16, first)})});
}

// An odd width: the word delta sets the last byte of row 0 with a 10 word.
static Bytes FixtureOddWidth(void)
{
    Bytes delta;
    Put16(delta, 1);
    Put16(delta, 0x8000 | 47);
    Put16(delta, 1);
    Append(delta, Data({2, 1, 33, 34}));
    return Flic(0xAF12, 2, 7, 3, 100,
                {Frame({Chunk(4, TwoPacketPalette()), Chunk(16, Indices(21, 0))}), Frame({Chunk(7, delta)})});
}

static ImageRecord* ReadFrame(const std::string& path, int32_t index)
{
    VideoFrameAnswer = index;
    return ReadFlic(path.c_str());
}

struct FlicFixture {
    const char* Name;
    Bytes Data;
    int32_t Width, Height, Frames, Ring;
    bool Ffmpeg;      // ffmpeg skips raw frames of an odd width ("incorrect size")
    uint8_t Bits;     // bits of each component ffmpeg and Pillow agree on: ffmpeg stretches
                      // 64-level colours to the full range, Pillow shifts them
};

static size_t TopBitsDifferences(const Bytes& a, const Bytes& b, uint8_t mask)
{
    if (a.size() / 4 != b.size() / 3) return (size_t)-1;
    size_t bad = 0;
    for (size_t i = 0; i < a.size() / 4; i++)
        for (int c = 0; c < 3; c++) bad += (a[i * 4 + c] & mask) != (b[i * 3 + c] & mask);
    return bad;
}

TEST_F(FlicTest, HandMadeFilesDecodeAlikeInPillowFfmpegAndOurs)
{
    if (!HaveTool("/usr/bin/python3") || !HaveTool("/usr/bin/ffmpeg")) GTEST_SKIP() << "Pillow or ffmpeg missing";
    const FlicFixture fixtures[] = {
        {"chunk types", FixtureChunkTypes(), 8, 4, 5, 0, true, 0xFF},
        {"FLI", FixtureFli(), 8, 4, 2, 0, true, 0xFC},
        {"ring frame", FixtureRing(), 8, 4, 2, 1, true, 0xFF},
        {"odd width", FixtureOddWidth(), 7, 3, 2, 0, false, 0xFF},
    };
    for (const FlicFixture& f : fixtures) {
        std::string path = Temp(".flc");
        WriteBytes(path, f.Data);
        int32_t w, h;
        std::vector<Bytes> pillow, ffmpeg;
        ASSERT_TRUE(PillowFrames(path, f.Ring, &w, &h, &pillow)) << f.Name;
        ASSERT_EQ(w * 1000 + h, f.Width * 1000 + f.Height) << f.Name;
        ASSERT_EQ((int)pillow.size(), f.Frames + f.Ring) << f.Name;
        if (f.Ffmpeg) {
            ASSERT_TRUE(FfmpegFrames(path, w, h, &ffmpeg)) << f.Name;
            ASSERT_EQ(ffmpeg.size(), pillow.size()) << f.Name;
            for (size_t i = 0; i < pillow.size(); i++)
                EXPECT_EQ(TopBitsDifferences(pillow[i], ffmpeg[i], f.Bits), 0u) << f.Name << " frame " << i;
        }
        if (f.Ring) EXPECT_EQ(RgbDifferences(pillow.back(), 4, pillow[0], 4), 0u) << f.Name;
        for (int32_t i = 0; i < f.Frames; i++) {
            ImageRecord* image = ReadFrame(path, i);
            ASSERT_NE(image, nullptr) << f.Name << " frame " << i;
            Bytes rgba = ImageRgba(image);
            EXPECT_EQ(RgbDifferences(rgba, 4, pillow[i], 4), 0u) << f.Name << " frame " << i;
            for (size_t a = 3; a < rgba.size(); a += 4) ASSERT_EQ(rgba[a], 255) << f.Name << " alpha at " << a;
            EXPECT_EQ(image->AnimFrame, i);
            ImageDestroy(image);
        }
    }
}

TEST_F(FlicTest, ColoursSpeedAndLineSkipsByHand)
{
    std::string path = Temp(".flc");
    WriteBytes(path, FixtureChunkTypes());
    ImageRecord* image = ReadFrame(path, 0);
    ASSERT_NE(image, nullptr);
    // Two packets set entries 0..15 and 32..47; entry 16 keeps the grey of a file without colours.
    EXPECT_EQ(FlicPalette.Red[15], 240);
    EXPECT_EQ(FlicPalette.Red[16], 16);
    EXPECT_EQ(FlicPalette.Red[32], 100);
    EXPECT_EQ(FlicPalette.Blue[47], 50);
    EXPECT_EQ(VideoFrameCountAsked, 5);
    EXPECT_DOUBLE_EQ(VideoFrameSecondsAsked, 0.1);   // FLC: milliseconds
    EXPECT_EQ(std::string(image->FormatName), "FLI/FLC");
    ImageDestroy(image);

    WriteBytes(path, FixtureFli());
    image = ReadFrame(path, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_DOUBLE_EQ(VideoFrameSecondsAsked, 0.1);   // FLI: 7 seventieths
    EXPECT_EQ(FlicPalette.Green[0], 252);           // 63 << 2
    ImageDestroy(image);

    // A line count of 1 whose line starts with a skip of -5 changes line 5 only.
    Bytes delta;
    Put16(delta, 1);
    Put16(delta, 0xFFFB);
    Put16(delta, 1);
    Append(delta, Data({0, 1, 9, 9}));
    WriteBytes(path, Flic(0xAF12, 2, 4, 8, 70, {Frame({Chunk(4, TwoPacketPalette()), Chunk(16, Bytes(32, 0))}),
                                               Frame({Chunk(7, delta)})}));
    image = ReadFrame(path, 1);
    ASSERT_NE(image, nullptr);
    Bytes rgba = ImageRgba(image);
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 4; x++) {
            int index = y == 5 && x < 2 ? 9 : 0;
            EXPECT_EQ(rgba[(y * 4 + x) * 4], index * 16) << x << "," << y;
        }
    ImageDestroy(image);

    // Cancelling the frame question gives no image and no message.
    VideoFrameAnswer = -1;
    EXPECT_EQ(ReadFlic(path.c_str()), nullptr);
    EXPECT_TRUE(Recorded.Titles.empty());
}

// ---- Damaged and hostile files ----

// ---- Encoders ----

TEST_F(FlicTest, ByteRunOfOnePixelAndNoChangeDelta)
{
    const uint8_t pixel = 0x42;
    int32_t size = 0;
    uint8_t* run = FlicEncodeByteRun(&pixel, 1, 1, &size);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(Bytes(run, run + size), Data({0x01, 0xFF, 0x42}));
    MemFree(run);
    const uint8_t frame[4] = {7, 8, 9, 10};
    uint8_t* delta = FlicEncodeWordDelta(frame, frame, 2, 2, &size);
    ASSERT_NE(delta, nullptr);
    EXPECT_EQ(Bytes(delta, delta + size), Data({1, 0, 1, 0, 0, 1, 7, 8}));
    MemFree(delta);
}

// The packet choices at the edges of the counts: a literal of 126 bytes or 127 words, a run
// of 127, and a skip of 127 words, which the round trip alone cannot tell from other choices.
static Bytes Series(int n, int first)
{
    Bytes b;
    for (int i = 0; i < n; i++) b.push_back((uint8_t)(first + i));
    return b;
}

static Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts) Append(b, p);
    return b;
}

TEST_F(FlicTest, PacketsAtTheCountLimitsByteForByte)
{
    struct RunCase {
        const char* Name;
        Bytes Row, Want;
    } runs[] = {
        {"126 different", Series(126, 0), Concat({Data({1, 0x82}), Series(126, 0)})},
        {"127 different", Series(127, 0), Concat({Data({2, 0x82}), Series(126, 0), Data({0xFF, 126})})},
        {"128 different", Series(128, 0), Concat({Data({2, 0x82}), Series(126, 0), Data({0xFE, 126, 127})})},
        {"126 equal", Bytes(126, 5), Data({1, 126, 5})},
        {"127 equal", Bytes(127, 5), Data({1, 127, 5})},
        {"128 equal", Bytes(128, 5), Data({2, 127, 5, 0xFF, 5})},
        {"129 equal", Bytes(129, 5), Data({2, 127, 5, 2, 5})},
        {"literal then run", Data({1, 2, 3, 3, 3}), Data({2, 0xFE, 1, 2, 3, 3})},
    };
    for (const RunCase& c : runs) {
        int32_t size = 0;
        uint8_t* out = FlicEncodeByteRun(c.Row.data(), (int32_t)c.Row.size(), 1, &size);
        ASSERT_NE(out, nullptr) << c.Name;
        EXPECT_EQ(Bytes(out, out + size), c.Want) << c.Name;
        MemFree(out);
    }

    // Word deltas against a row of zeros: words are the row's byte pairs.
    Bytes distinct;
    for (int i = 0; i < 129; i++) Append(distinct, Data({i + 1, 0x10}));
    Bytes same;
    for (int i = 0; i < 129; i++) Append(same, Data({2, 1}));
    auto words = [](const Bytes& row, int from, int n) { return Bytes(row.begin() + 2 * from, row.begin() + 2 * (from + n)); };
    Bytes skipThenOne(2 * 128, 0);
    skipThenOne[254] = 1, skipThenOne[255] = 2;
    Bytes skip126(2 * 128, 0);
    skip126[252] = 7, skip126[253] = 8;
    struct DeltaCase {
        const char* Name;
        Bytes Row;
        int32_t Words;      // words compared, the last one changed
        Bytes Want;
        int32_t Packets;
    } deltas[] = {
        {"literal of 127", distinct, 127, Concat({Data({0, 127}), words(distinct, 0, 127)}), 1},
        {"literal of 128", distinct, 128, Concat({Data({0, 127}), words(distinct, 0, 127), Data({0, 1}), words(distinct, 127, 1)}), 2},
        {"literal of 129", distinct, 129, Concat({Data({0, 127}), words(distinct, 0, 127), Data({0, 2}), words(distinct, 127, 2)}), 2},
        {"run of 127", same, 127, Data({0, 0x81, 2, 1}), 1},
        {"run of 128", same, 128, Data({0, 0x81, 2, 1, 0, 0xFF, 2, 1}), 2},
        {"run of 129", same, 129, Data({0, 0x81, 2, 1, 0, 0xFE, 2, 1}), 2},
        {"skip of 127", skipThenOne, 128, Data({254, 0, 0, 1, 1, 2}), 2},
        {"skip of 126", skip126, 127, Data({252, 1, 7, 8}), 1},
    };
    for (const DeltaCase& c : deltas) {
        Bytes previous(c.Row.size(), 0), out(4 * c.Row.size() + 16);
        int32_t packets = -1;
        int32_t size = FlicPackDeltaLine(previous.data(), c.Row.data(), out.data(), &packets, 2 * c.Words, 0, c.Words - 1);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + size), c.Want) << c.Name;
        EXPECT_EQ(packets, c.Packets) << c.Name;
    }
}

// Rows that need every packet kind: long runs, long literals, long skips, single words.
static void FillPattern(Bytes& row, int kind, int salt)
{
    for (size_t x = 0; x < row.size(); x++) {
        switch (kind) {
        case 0: row[x] = (uint8_t)(x * 7 + salt); break;                   // all different
        case 1: row[x] = (uint8_t)(salt & 3); break;                       // one long run
        case 2: row[x] = (uint8_t)((x / 300) + salt); break;               // runs longer than 127 words
        case 3: row[x] = (uint8_t)(x % 5 == 0 ? salt : 1); break;          // scattered changes
        case 4: row[x] = (uint8_t)((x & 2) ? salt : x); break;             // pairs
        default: row[x] = (uint8_t)(x + 3 < row.size() ? 1 : salt); break;  // a change after a long skip
        }
    }
}

TEST_F(FlicTest, EncodersRoundTripThroughTheReaderForManyWidths)
{
    const int32_t widths[] = {1, 2, 3, 7, 8, 17, 300, 601};
    const int32_t height = 5;
    std::string path = Temp(".flc");
    for (int32_t w : widths)
        for (int kindA = 0; kindA < 6; kindA++)
            for (int kindB = 0; kindB < 6; kindB++) {
                Bytes before((size_t)w * height), after((size_t)w * height), row((size_t)w);
                for (int y = 0; y < height; y++) {
                    FillPattern(row, kindA, y);
                    memcpy(&before[(size_t)y * w], row.data(), (size_t)w);
                    if (y == 1 || y == 3) continue;   // unchanged rows between changed ones
                    FillPattern(row, kindB, y + 1);
                    memcpy(&after[(size_t)y * w], row.data(), (size_t)w);
                }
                for (int y : {1, 3}) memcpy(&after[(size_t)y * w], &before[(size_t)y * w], (size_t)w);
                int32_t runSize = 0, deltaSize = 0;
                uint8_t* run = FlicEncodeByteRun(before.data(), w, height, &runSize);
                uint8_t* delta = FlicEncodeWordDelta(before.data(), after.data(), w, height, &deltaSize);
                ASSERT_TRUE(run && delta);
                WriteBytes(path, Flic(0xAF12, 2, (uint16_t)w, height, 70,
                                      {Frame({Chunk(15, Bytes(run, run + runSize))}),
                                       Frame({Chunk(7, Bytes(delta, delta + deltaSize))})}));
                MemFree(run);
                MemFree(delta);
                for (int32_t f = 0; f < 2; f++) {
                    ImageRecord* image = ReadFrame(path, f);
                    ASSERT_NE(image, nullptr) << w << " " << kindA << kindB;
                    Bytes rgba = ImageRgba(image), want = f ? after : before;
                    size_t bad = 0;
                    for (size_t i = 0; i < want.size(); i++) bad += rgba[i * 4] != want[i];   // grey palette
                    EXPECT_EQ(bad, 0u) << "width " << w << " kinds " << kindA << kindB << " frame " << f;
                    ImageDestroy(image);
                }
            }
}

// ---- Writing ----

static std::vector<ImageRecord*> WaveFrames(int32_t count, int32_t w, int32_t h)
{
    std::vector<ImageRecord*> frames;
    for (int32_t t = 0; t < count; t++) frames.push_back(MakeWaveFrame(w, h, t));
    return frames;
}

static void DestroyAll(std::vector<ImageRecord*>& frames)
{
    for (ImageRecord* f : frames) ImageDestroy(f);
    frames.clear();
}

static uint16_t Le16(const Bytes& b, size_t at)
{
    return (uint16_t)(b[at] | b[at + 1] << 8);
}

static uint32_t Le32(const Bytes& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// Offsets of the frame chunks after the header.
static std::vector<size_t> FrameOffsets(const Bytes& file)
{
    std::vector<size_t> at;
    for (size_t p = 128; p + 16 <= file.size() && Le32(file, p) >= 16; p += Le32(file, p)) at.push_back(p);
    return at;
}

// ---- Damaged files ----

// The image of a file as it reads whole: frame index, or -1 for a frame never decoded.
static Bytes FrameRgba(const Bytes& file, int32_t index, const std::string& path)
{
    if (index < 0) {
        ImageRecord* made = ImageCreate(Le16(file, 8), Le16(file, 10), "made");
        Bytes rgba = ImageRgba(made);
        ImageDestroy(made);
        return rgba;
    }
    WriteBytes(path, file);
    ImageRecord* image = ReadFrame(path, index);
    Bytes rgba = image ? ImageRgba(image) : Bytes();
    ImageDestroy(image);
    return rgba;
}

// The frames and chunks of file that end at or before cut, as a whole file: the frame that
// the cut falls in keeps the chunks before it (its size and count rewritten) and a postage
// stamp, which both decoders skip (Pillow wants ten bytes after a chunk header), and the
// header's frame count is the frames kept.
static Bytes WholeChunksBefore(const Bytes& file, size_t cut)
{
    Bytes out(file.begin(), file.begin() + 128);
    uint16_t frames = 0;
    for (size_t at : FrameOffsets(file)) {
        size_t end = at + Le32(file, at);
        if (at + 16 > cut) break;
        frames++;
        if (end <= cut) {
            out.insert(out.end(), file.begin() + (long)at, file.begin() + (long)end);
            continue;
        }
        Bytes frame(file.begin() + (long)at, file.begin() + (long)at + 16);
        uint16_t chunks = 0;
        for (size_t c = at + 16; c + 6 <= cut && c + Le32(file, c) <= cut; c += Le32(file, c), chunks++)
            frame.insert(frame.end(), file.begin() + (long)c, file.begin() + (long)(c + Le32(file, c)));
        Append(frame, Chunk(18, Data({1, 1, 0, 0})));
        chunks++;
        uint32_t size = (uint32_t)frame.size();
        memcpy(frame.data(), &size, 4);
        memcpy(frame.data() + 6, &chunks, 2);
        out.insert(out.end(), frame.begin(), frame.end());
        break;
    }
    memcpy(out.data() + 6, &frames, 2);
    return out;
}

// Pillow's last frame of the file, or the picture of a file with no frame (never decoded).
static Bytes PillowLastFrame(const Bytes& file, const std::string& path)
{
    if (Le16(file, 6) == 0) return FrameRgba(file, -1, path);
    WriteBytes(path, file);
    int32_t w, h;
    std::vector<Bytes> frames;
    if (!PillowFrames(path, 0, &w, &h, &frames) || frames.empty()) return Bytes();
    return frames.back();
}

TEST_F(FlicTest, DamagedFilesShowTheirMessageAndKeepWhatDecoded)
{
    Bytes palette = TwoPacketPalette();
    Bytes overrun = palette;
    overrun[2 + 2 + 48] = 250;   // the second packet skips to entry 266
    Bytes wideRun = ByteRunRows();
    wideRun[7] = 9;              // a run of 9 in an 8-wide row
    Bytes tallDelta = ByteDelta8x4();
    tallDelta[2] = 4;            // lines 1..4 of 4
    Bytes badWord = WordDelta8x4();
    badWord[3] = 0x40;           // top bits 01
    Bytes frame0 = Frame({Chunk(4, palette), Chunk(15, ByteRunRows())});
    Bytes tinyChunk = frame0;
    tinyChunk[16] = 3;           // a sub-chunk of 3 bytes
    Bytes longChunk = frame0;
    longChunk[16 + 3] = 0x7F;    // a sub-chunk past the frame
    Bytes tinyFrame = Frame({});
    tinyFrame[0] = 4;            // a frame smaller than its header
    Bytes zeroSkip = Frame({Chunk(4, palette)});
    zeroSkip[0] = 0;             // a chunk of size 0 that is not a frame
    zeroSkip[4] = 0x34;
    Bytes hugeFrame = frame0;
    hugeFrame[3] = 0xFF;
    Bytes good2 = Flic(0xAF12, 2, 8, 4, 70, {frame0, Frame({Chunk(7, WordDelta8x4())})});
    struct Case {
        const char* Name;
        Bytes Data;
        int Message;
        int32_t Same;    // the frame of good2 the result equals; -2: not compared
    } cases[] = {
        {"palette over-run", Flic(0xAF12, 1, 8, 4, 70, {Frame({Chunk(4, overrun)})}), 45, -2},
        {"byte run past the row", Flic(0xAF12, 1, 8, 4, 70, {Frame({Chunk(15, wideRun)})}), 45, -2},
        {"byte delta past the height", Flic(0xAF12, 2, 8, 4, 70, {frame0, Frame({Chunk(12, tallDelta)})}), 45, 0},
        {"word delta packet type 01", Flic(0xAF12, 2, 8, 4, 70, {frame0, Frame({Chunk(7, badWord)})}), 45, 0},
        {"sub-chunk of 3 bytes", Flic(0xAF12, 1, 8, 4, 70, {tinyChunk}), 45, -1},
        {"sub-chunk past its frame", Flic(0xAF12, 1, 8, 4, 70, {longChunk}), 45, -1},
        {"frame of 4 bytes", Flic(0xAF12, 1, 8, 4, 70, {tinyFrame}), 45, -1},
        {"chunk of 0 bytes", Flic(0xAF12, 1, 8, 4, 70, {zeroSkip}), 45, -1},
        {"frame of 4 GB", Flic(0xAF12, 1, 8, 4, 70, {hugeFrame}), 0, 0},
        {"byte run cut short", Flic(0xAF12, 1, 8, 4, 70, {Frame({Chunk(15, Data({3, 3, 5}))})}), 25, -2},
        {"no frames at all", Flic(0xAF12, 1, 8, 4, 70, {Bytes()}), 25, -1},
        {"frame 1 cut short", Bytes(good2.begin(), good2.end() - 3), 25, 0},
    };
    std::string path = Temp(".flc");
    int32_t places = MemPlacesInUse;
    for (const Case& c : cases) {
        Bytes want = c.Same == -2 ? Bytes() : FrameRgba(good2, c.Same, path);
        Recorded = HostRecord();
        WriteBytes(path, c.Data);
        ImageRecord* image = ReadFrame(path, 9);
        ASSERT_NE(image, nullptr) << c.Name;
        EXPECT_EQ(MessagesShown(), c.Message ? std::vector<int>{c.Message} : std::vector<int>{}) << c.Name;
        if (c.Same != -2) EXPECT_EQ(ImageRgba(image), want) << c.Name;
        ImageDestroy(image);
        EXPECT_EQ(ImageRegistryCount, 0) << c.Name;
        EXPECT_EQ(MemPlacesInUse, places) << c.Name;
    }
    // Every cut of a good file keeps every chunk that lies whole before the cut: the image is
    // what Pillow decodes of the file rebuilt of those chunks alone, and the user is told the
    // file is truncated. A cut header leaves nothing to keep.
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "Pillow missing";
    Bytes good = FixtureChunkTypes();
    std::map<size_t, Bytes> kept;   // by the bytes the rebuilt file keeps
    for (size_t cut = 0; cut < good.size(); cut++) {
        Recorded = HostRecord();
        WriteBytes(path, Bytes(good.begin(), good.begin() + (long)cut));
        ImageRecord* image = ReadFrame(path, 4);
        if (cut < 128) {
            EXPECT_EQ(image, nullptr) << cut;
            continue;
        }
        ASSERT_NE(image, nullptr) << cut;
        Bytes rebuilt = WholeChunksBefore(good, cut);
        if (!kept.count(rebuilt.size())) kept[rebuilt.size()] = PillowLastFrame(rebuilt, Temp(".flc"));
        EXPECT_EQ(ImageRgba(image), kept[rebuilt.size()]) << cut;
        EXPECT_EQ(MessagesShown(), std::vector<int>{25}) << cut;
        ImageDestroy(image);
        EXPECT_EQ(ImageRegistryCount, 0) << cut;
    }
    // An unknown chunk and a postage stamp are skipped.
    WriteBytes(path, Flic(0xAF12, 1, 8, 4, 70, {Frame({Chunk(0x55, Data({1, 2, 3})), Chunk(18, Bytes(40, 7)),
                                                       Chunk(4, palette), Chunk(15, ByteRunRows())})}));
    ImageRecord* image = ReadFrame(path, 0);
    EXPECT_NE(image, nullptr);
    ImageDestroy(image);
}

// A word-delta packet that runs past its row ends that row only: the words that fit are
// stored, the message shows once, and the other rows and the later frames decode.
TEST_F(FlicTest, WordDeltaOverRunEndsOnlyItsRow)
{
    Bytes wide = WordDelta8x4();
    wide[6] = 6;      // line 1: the literal word lands at column 6, the run after it at 8
    Bytes twice = wide;
    twice[18] = 7;    // line 3: four words from column 7, of which half the first fits
    // What each decodes to, written without the over-runs.
    Bytes wideAsRead, twiceAsRead;
    Put16(wideAsRead, 2);
    Put16(wideAsRead, 0xFFFF);
    Put16(wideAsRead, 1);
    Append(wideAsRead, Data({6, 1, 7, 8}));
    twiceAsRead = wideAsRead;
    Put16(wideAsRead, 0xFFFF);
    Put16(wideAsRead, 1);
    Append(wideAsRead, Data({0, 4, 1, 2, 3, 4, 32, 33, 34, 35}));
    Put16(twiceAsRead, 0xFFFF);
    Put16(twiceAsRead, 0x8000 | 1);   // the last byte of the row
    Put16(twiceAsRead, 0);
    Bytes frame0 = Frame({Chunk(4, TwoPacketPalette()), Chunk(15, ByteRunRows())});
    Bytes frame2 = Frame({Chunk(12, ByteDelta8x4())});
    std::string path = Temp(".flc");
    const std::pair<Bytes, Bytes> cases[] = {{wide, wideAsRead}, {twice, twiceAsRead}};
    for (const auto& c : cases) {
        Bytes expected = Flic(0xAF12, 3, 8, 4, 70, {frame0, Frame({Chunk(7, c.second)}), frame2});
        Bytes want1 = FrameRgba(expected, 1, path), want2 = FrameRgba(expected, 2, path);
        Recorded = HostRecord();
        WriteBytes(path, Flic(0xAF12, 3, 8, 4, 70, {frame0, Frame({Chunk(7, c.first)}), frame2}));
        ImageRecord* image = ReadFrame(path, 1);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(ImageRgba(image), want1);
        EXPECT_EQ(MessagesShown(), std::vector<int>{45});
        ImageDestroy(image);
        image = ReadFrame(path, 2);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(ImageRgba(image), want2);
        ImageDestroy(image);
    }
}

// A film of many frames cut or damaged near its end keeps every frame before the damage.
TEST_F(FlicTest, FilmOfADamagedFileKeepsTheFramesBeforeTheDamage)
{
    const int32_t count = 12;
    std::vector<ImageRecord*> frames = WaveFrames(count, 64, 40);
    std::string path = Temp(".flc");
    TimeLineModel.FrameCount = count;
    for (int32_t t = 0; t < count; t++) ASSERT_EQ(WriteFlicFrame(frames[t], path.c_str(), t), 0) << t;
    DestroyAll(frames);
    Bytes good = ReadBytes(path);
    std::vector<size_t> at = FrameOffsets(good);
    ASSERT_EQ(at.size(), (size_t)count + 1);
    ImageRecord** film = LoadFlicIntoFilm(path.c_str(), count);
    ASSERT_NE(film, nullptr);
    std::vector<Bytes> whole;
    for (int32_t i = 0; i < count; i++) whole.push_back(ImageRgba(film[i]));
    FilmFreeImageArray(film, count);
    ImageRecord* made = ImageCreate(64, 40, "made");
    Bytes black = ImageRgba(made);
    ImageDestroy(made);

    struct Case {
        const char* Name;
        Bytes Data;
        int32_t Kept;    // frames decoded before the damage
    } cases[] = {
        {"cut in frame 9", Bytes(good.begin(), good.begin() + (long)at[9] + 40), 9},
        {"cut before frame 11", Bytes(good.begin(), good.begin() + (long)at[11]), 11},
        {"frame 10 larger than the file", good, 11},
    };
    cases[2].Data[at[10] + 3] = 0x40;
    for (const Case& c : cases) {
        Recorded = HostRecord();
        WriteBytes(path, c.Data);
        TimeLineModel.FrameCount = count;
        film = LoadFlicIntoFilm(path.c_str(), count);
        ASSERT_NE(film, nullptr) << c.Name;
        EXPECT_EQ(TimeLineModel.FrameCount, count) << c.Name;
        EXPECT_EQ(MessagesShown(), std::vector<int>{25}) << c.Name;
        for (int32_t i = 0; i < count; i++)
            EXPECT_EQ(ImageRgba(film[i]), i < c.Kept ? whole[i] : black) << c.Name << " frame " << i;
        FilmFreeImageArray(film, count);
        ImageRecord* last = ReadFrame(path, count - 1);
        ASSERT_NE(last, nullptr) << c.Name;
        EXPECT_EQ(ImageRgba(last), whole[c.Kept - 1]) << c.Name;
        ImageDestroy(last);
        EXPECT_EQ(ImageRegistryCount, 0) << c.Name;
    }
}

// A last frame whose size counts the pad byte its writer left out (an odd frame, the file
// ending one byte before the frame's declared end) decodes whole and without a message, as
// Pillow has it, for one frame and the film; a frame appended after it starts where that size
// says, so both decoders find it.
TEST_F(FlicTest, LastFrameClaimingItsPadByteDecodesLikePillowAndTakesAnAppend)
{
    if (!HaveTool("/usr/bin/python3")) GTEST_SKIP() << "Pillow missing";
    Bytes odd = Frame({Chunk(12, ByteDelta8x4())});
    ASSERT_EQ(odd.size() % 2, 1u);
    Bytes file = Flic(0xAF12, 3, 8, 4, 70,
                      {Frame({Chunk(4, TwoPacketPalette()), Chunk(15, ByteRunRows())}), Frame({Chunk(7, WordDelta8x4())}), odd});
    file[FrameOffsets(file).back()]++;
    std::string path = Temp(".flc");
    WriteBytes(path, file);
    int32_t w, h;
    std::vector<Bytes> pillow;
    ASSERT_TRUE(PillowFrames(path, 0, &w, &h, &pillow));
    ASSERT_EQ(pillow.size(), 3u);
    for (int32_t i = 0; i < 3; i++) {
        Recorded = HostRecord();
        ImageRecord* image = ReadFrame(path, i);
        ASSERT_NE(image, nullptr) << i;
        EXPECT_EQ(ImageRgba(image), pillow[i]) << i;
        EXPECT_TRUE(MessagesShown().empty()) << i;
        ImageDestroy(image);
    }
    Recorded = HostRecord();
    TimeLineModel.FrameCount = 3;
    ImageRecord** film = LoadFlicIntoFilm(path.c_str(), 3);
    ASSERT_NE(film, nullptr);
    for (int32_t i = 0; i < 3; i++) EXPECT_EQ(RgbDifferences(ImageRgba(film[i]), 4, pillow[i], 4), 0u) << i;
    EXPECT_TRUE(MessagesShown().empty());
    FilmFreeImageArray(film, 3);

    TimeLineModel.FrameCount = 5;   // no ring frame yet
    ImageRecord* next = MakeWaveFrame(8, 4, 1);
    ASSERT_EQ(WriteFlicFrame(next, path.c_str(), 3), 0);
    ImageDestroy(next);
    // Pillow keeps the first frame's colours for all frames: ffmpeg judges the new frame's.
    std::vector<Bytes> appended, ffmpeg;
    ASSERT_TRUE(PillowFrames(path, 0, &w, &h, &appended));
    ASSERT_EQ(appended.size(), 4u);
    for (int32_t i = 0; i < 3; i++) EXPECT_EQ(appended[i], pillow[i]) << i;
    if (!HaveTool("/usr/bin/ffmpeg")) return;
    ASSERT_TRUE(FfmpegFrames(path, 8, 4, &ffmpeg));
    ASSERT_EQ(ffmpeg.size(), 4u);
    for (int32_t i = 0; i < 4; i++) {
        ImageRecord* image = ReadFrame(path, i);
        ASSERT_NE(image, nullptr) << i;
        EXPECT_EQ(RgbDifferences(ImageRgba(image), 4, ffmpeg[i], 3), 0u) << i;
        ImageDestroy(image);
    }
}

struct WriteCase {
    const char* Name;
    int32_t Choose;   // ChooseColors
    int32_t Width, Height, Frames;
    bool Pillow;      // Pillow keeps the first frame's colours for all frames
};

TEST_F(FlicTest, OurFlcDecodesFrameByFrameInPillowAndFfmpegWithTheRingFrame)
{
    if (!HaveTool("/usr/bin/python3") || !HaveTool("/usr/bin/ffmpeg")) GTEST_SKIP() << "Pillow or ffmpeg missing";
    const WriteCase cases[] = {
        {"default palette", 0, 64, 40, 4, true},
        {"palette per frame", 2, 48, 30, 3, false},
    };
    for (const WriteCase& c : cases) {
        ChooseColors = c.Choose;
        TimeLineModel.FrameCount = c.Frames;
        AnimMillis = 40;
        std::string path = Temp(".flc");
        std::vector<ImageRecord*> frames = WaveFrames(c.Frames, c.Width, c.Height);
        std::vector<Bytes> expected;
        for (int32_t t = 0; t < c.Frames; t++) {
            expected.push_back(ReducedRgb(frames[t], c.Choose));
            ASSERT_EQ(WriteFlicFrame(frames[t], path.c_str(), t), 0) << c.Name << " " << t;
        }
        Bytes file = ReadBytes(path);
        EXPECT_EQ(Le32(file, 0), file.size()) << c.Name;
        EXPECT_EQ(file[6] | file[7] << 8, c.Frames) << c.Name;
        EXPECT_EQ(Le32(file, 16), 40u) << c.Name;   // milliseconds
        EXPECT_EQ(FrameOffsets(file).size(), (size_t)c.Frames + 1) << c.Name;
        for (int32_t t = 0; t < c.Frames; t++) {
            ImageRecord* back = ReadFrame(path, t);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(RgbDifferences(ImageRgba(back), 4, expected[t], 3), 0u) << c.Name << " ours " << t;
            ImageDestroy(back);
        }
        std::vector<Bytes> theirs;
        ASSERT_TRUE(FfmpegFrames(path, c.Width, c.Height, &theirs)) << c.Name;
        ASSERT_EQ(theirs.size(), (size_t)c.Frames + 1) << c.Name;
        for (int32_t t = 0; t <= c.Frames; t++)
            EXPECT_EQ(RgbDifferences(theirs[t], 3, expected[t % c.Frames], 3), 0u) << c.Name << " ffmpeg " << t;
        if (c.Pillow) {
            int32_t w, h;
            ASSERT_TRUE(PillowFrames(path, 1, &w, &h, &theirs)) << c.Name;
            ASSERT_EQ(theirs.size(), (size_t)c.Frames + 1) << c.Name;
            for (int32_t t = 0; t <= c.Frames; t++)
                EXPECT_EQ(RgbDifferences(theirs[t], 4, expected[t % c.Frames], 3), 0u) << c.Name << " Pillow " << t;
        }
        if (HaveTool("/usr/bin/ffprobe")) {
            FILE* p = popen(("/usr/bin/ffprobe -v error -show_entries stream=r_frame_rate -of csv=p=0 '" + path + "'")
                                .c_str(),
                            "r");
            char rate[32] = {0};
            ASSERT_TRUE(p && fgets(rate, sizeof rate, p));
            pclose(p);
            EXPECT_EQ(std::string(rate), "25/1\n") << c.Name;
        }
        DestroyAll(frames);
    }
}

TEST_F(FlicTest, AppendingReplacesWhatFollowsAndRefusesOtherSizes)
{
    std::string path = Temp(".flc");
    std::vector<ImageRecord*> frames = WaveFrames(3, 20, 10);
    TimeLineModel.FrameCount = 2;
    ASSERT_EQ(WriteFlicFrame(frames[0], path.c_str(), 0), 0);
    EXPECT_EQ(FrameOffsets(ReadBytes(path)).size(), 1u);   // no ring after frame 0
    ASSERT_EQ(WriteFlicFrame(frames[1], path.c_str(), 1), 0);
    EXPECT_EQ(FrameOffsets(ReadBytes(path)).size(), 3u);   // frame 1 and the ring frame
    // Frame 1 again: written over the old frame 1 and ring frame.
    ASSERT_EQ(WriteFlicFrame(frames[2], path.c_str(), 1), 0);
    Bytes file = ReadBytes(path);
    EXPECT_EQ(FrameOffsets(file).size(), 3u);
    ImageRecord* back = ReadFrame(path, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(RgbDifferences(ImageRgba(back), 4, ReducedRgb(frames[2], 0), 3), 0u);
    ImageDestroy(back);
    // Two identical frames: the second is the one-line delta.
    TimeLineModel.FrameCount = 5;
    ASSERT_EQ(WriteFlicFrame(frames[2], path.c_str(), 2), 0);
    file = ReadBytes(path);
    std::vector<size_t> at = FrameOffsets(file);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(Le32(file, at[2]), 16u + 6 + 8);
    EXPECT_EQ(Bytes(file.begin() + (long)at[2] + 20, file.begin() + (long)at[2] + 26), Data({7, 0, 1, 0, 1, 0}));

    struct Case {
        const char* Name;
        ImageRecord* Image;
        int32_t Index;
        int Message;          // numbered message, or 0 for a note box
    } cases[] = {
        {"another size", MakeWaveFrame(21, 10, 0), 3, 51},
        {"past the frames in the file", MakeWaveFrame(20, 10, 0), 9, 0},
    };
    for (const Case& c : cases) {
        Recorded = HostRecord();
        EXPECT_EQ(WriteFlicFrame(c.Image, path.c_str(), c.Index), 1) << c.Name;
        EXPECT_EQ(ReadBytes(path), file) << c.Name;
        if (c.Message) EXPECT_EQ(MessagesShown(), std::vector<int>{c.Message}) << c.Name;
        if (!c.Message) EXPECT_EQ(Recorded.Boxes, std::vector<std::string>{"Problem positioning FLICK"}) << c.Name;
        ImageDestroy(c.Image);
    }
    DestroyAll(frames);
}

TEST_F(FlicTest, FailedWritesKeepTheOldFile)
{
    std::string path = Temp(".flc");
    std::vector<ImageRecord*> frames = WaveFrames(2, 120, 90);
    ASSERT_EQ(WriteFlicFrame(frames[0], path.c_str(), 0), 0);
    Bytes old = ReadBytes(path);
    // A full disk: every write past the limit fails, at creation and while appending.
    WithFileSizeLimit((long)old.size() + 500, [&] {
        EXPECT_EQ(WriteFlicFrame(frames[1], path.c_str(), 1), 1);
        EXPECT_EQ(ReadBytes(path), old);
    });
    WithFileSizeLimit(2000, [&] {
        EXPECT_EQ(WriteFlicFrame(frames[1], path.c_str(), 0), 1);
        EXPECT_EQ(ReadBytes(path), old);
    });
    EXPECT_EQ(WriteFlicFrame(frames[0], (path + "/no/such/folder.flc").c_str(), 0), 1);
    DestroyAll(frames);
}

TEST_F(FlicTest, DispatcherFilmLoadAndFilmSave)
{
    std::string path = Temp(".flc");
    WriteBytes(path, FixtureChunkTypes());
    ImageRecord* image = LoadPath(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->FileType, FILETYPE_FLC);
    EXPECT_EQ(std::string(image->FormatName), "FLC");
    ImageDestroy(image);

    // The film comes at the animation's size; the program's count and film size are the
    // filmstrip's to change.
    TimeLineModel.FrameCount = 7;
    FilmStore.FrameWidth = 96;
    ImageRecord** film = LoadFlicIntoFilm(path.c_str(), 3);
    ASSERT_NE(film, nullptr);
    EXPECT_EQ(TimeLineModel.FrameCount, 7);
    EXPECT_EQ(FilmStore.FrameWidth, 96);
    EXPECT_EQ(FlicHeader.Width * 1000 + FlicHeader.Height, 8004);
    TimeLineModel.FrameCount = 3;
    EXPECT_EQ(film[3], nullptr);
    for (int32_t i = 0; i < 3; i++) {
        ImageRecord* one = ReadFrame(path, i);
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(RgbDifferences(ImageRgba(film[i]), 4, ImageRgba(one), 4), 0u) << i;
        ImageDestroy(one);
    }
    // The film written back holds its frames as the reduction gives them.
    std::string copy = Temp(".flc");
    ASSERT_EQ(SaveFilmAsFlic(copy.c_str(), film), 0);
    EXPECT_EQ(FrameOffsets(ReadBytes(copy)).size(), 4u);
    for (int32_t i = 0; i < 3; i++) {
        ImageRecord* one = ReadFrame(copy, i);
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(RgbDifferences(ReducedRgb(film[i], 0), 3, ImageRgba(one), 4), 0u) << i;
        ImageDestroy(one);
    }
    FilmFreeImageArray(film, 3);

    // A file that cannot be opened changes neither the frame count nor the film size.
    TimeLineModel.FrameCount = 5;
    EXPECT_EQ(LoadFlicIntoFilm((path + ".missing").c_str(), 5), nullptr);
    EXPECT_EQ(TimeLineModel.FrameCount, 5);
    EXPECT_EQ(ImageRegistryCount, 0);
}

// The header's frame count is 16 bits: a frame appended past 65535 frames is refused.
TEST_F(FlicTest, AppendingPastTheLargestFrameCountKeepsTheOldFile)
{
    std::vector<Bytes> empty(65535, Frame({}));
    Bytes full = Flic(0xAF12, 65535, 2, 2, 50, empty);
    std::string path = Temp(".flc");
    ImageRecord* image = MakeWaveFrame(2, 2, 0);
    struct Case {
        int32_t Index;
        int Result;
        int Frames;   // the count in the header afterwards
    } cases[] = {
        {65534, 0, 65535},
        {65535, 1, 65535},
    };
    for (const Case& c : cases) {
        Recorded = HostRecord();
        WriteBytes(path, full);
        EXPECT_EQ(WriteFlicFrame(image, path.c_str(), c.Index), c.Result) << c.Index;
        Bytes file = ReadBytes(path);
        ASSERT_GE(file.size(), 8u) << c.Index;
        EXPECT_EQ(file[6] | file[7] << 8, c.Frames) << c.Index;
        EXPECT_EQ(Le32(file, 0), (uint32_t)file.size()) << c.Index;
        if (c.Result) {
            EXPECT_EQ(file, full) << c.Index;
            EXPECT_EQ(MessagesShown(), std::vector<int>({26})) << c.Index;
        }
        EXPECT_TRUE(ReadBytes(SafeTempOf(path)).empty()) << c.Index;
    }
    ImageDestroy(image);
}
