// Multiple-selection results, the run-length coding of byte buffers (packets, limits and a
// sweep of round trips) and the two 4-bit grey picture readers.
#include <cstring>

#include "core/image.h"
#include "core/text.h"
#include "imagefiles/readers.h"
#include "imagefiles/smallfiles.h"
#include "tests/imagefiles/formattest.h"

// Tests the helpers for multiple-selection strings, the run-length coder for byte buffers and the
// two readers of 4-bit grey pictures. Pack and Unpack wrap the coder in temporary files, so a case
// can compare plain byte vectors in both directions and check how many packed bytes the decoder
// took. The picture test compares chosen pixels with the nibbles it wrote, then shortens the file
// and expects a refusal with one message.
class SmallFilesTest : public FormatTest {};

TEST_F(SmallFilesTest, SelectionResults)
{
    // A selection is a row of zero-ended strings closed by an empty one; the literal itself
    // supplies the last zero. A lone string is the whole path, otherwise the first is the
    // directory.
    static const char single[] = "c:\\pics\\a.bmp\0";
    static const char several[] = "c:\\pics\0a.bmp\0b.bmp\0";
    static const char rooted[] = "c:\\\0a.bmp\0";
    EXPECT_EQ(CountSelectedFiles(single), 1);
    EXPECT_EQ(CountSelectedFiles(several), 2);
    char out[QV_MAX_PATH] = "";
    EXPECT_EQ(GetSelectedFilePath(out, several, 1), 1);
    EXPECT_STREQ(out, "c:\\pics\\b.bmp");
    EXPECT_EQ(GetSelectedFilePath(out, rooted, 0), 0);
    EXPECT_STREQ(out, "c:\\a.bmp");
    snprintf(out, sizeof out, "unchanged");
    // An index past the end returns the number of files, 2 here, and leaves the buffer alone.
    EXPECT_EQ(GetSelectedFilePath(out, several, 5), 2);
    EXPECT_STREQ(out, "unchanged");
    char copy[QV_MAX_PATH];
    // The count includes the ending zero: five characters give 6.
    EXPECT_EQ(CopyCountString("a.bmp", copy), 6);
    EXPECT_STREQ(copy, "a.bmp");
    struct Name {
        const char* Text;
        int32_t Animation;
    } names[] = {{"x.AVI", 1}, {"clip.flc", 1}, {"a.Fli", 1}, {"m.mov", 1}, {"v.mpg", 1},
                 {"s.flm", 1}, {"x.bmp", 0},    {"avi", 0},   {"", 0}};
    for (const Name& n : names) EXPECT_EQ(IsAnimationFileName(n.Text), n.Animation) << n.Text;
}

static Bytes Pack(const Bytes& input)
{
    FILE* f = tmpfile();
    uint32_t written = PackBitsWrite(input.data(), (uint32_t)input.size(), f, 1);
    Bytes out(written);
    rewind(f);
    // An empty input writes nothing, and data() of an empty vector may be null, so the read is
    // skipped.
    size_t got = written ? fread(out.data(), 1, written, f) : 0;
    EXPECT_EQ(got, written);
    fclose(f);
    return out;
}

static Bytes Unpack(const Bytes& packed, uint32_t outCount, uint32_t* consumed)
{
    FILE* f = tmpfile();
    if (!packed.empty()) fwrite(packed.data(), 1, packed.size(), f);
    rewind(f);
    // Filling with 0xEE rather than 0 keeps an unwritten byte from passing as a decoded zero.
    Bytes out(outCount, 0xEE);
    *consumed = PackBitsRead(out.data(), outCount, (uint32_t)packed.size(), f, 1);
    fclose(f);
    return out;
}

TEST_F(SmallFilesTest, PackBitsPackets)
{
    Bytes distinct(300);
    for (size_t i = 0; i < distinct.size(); i++) distinct[i] = (uint8_t)i;
    Bytes expectDistinct;
    // A literal packet holds at most 127 bytes, so 300 become 127, 127 and 46.
    for (size_t start : {0, 127, 254}) {
        size_t n = start == 254 ? 46 : 127;
        expectDistinct.push_back((uint8_t)n);
        expectDistinct.insert(expectDistinct.end(), distinct.begin() + (long)start, distinct.begin() + (long)(start + n));
    }
    struct Case {
        const char* What;
        Bytes Input, Packed;
    } cases[] = {
        {"a run then a literal", {5, 5, 5, 7}, {0xFD, 5, 1, 7}},
        {"two equal bytes start a run", {1, 2, 2}, {1, 1, 0xFE, 2}},
        {"one byte", {9}, {1, 9}},
        {"nothing", {}, {}},
        {"300 distinct bytes", distinct, expectDistinct},
        {"a run of 127 is written at once", Bytes(127, 4), {0x81, 4}},
        // After a full run the next equal byte counts from 1; an empty run is never written.
        {"a run of 128", Bytes(128, 4), {0x81, 4, 0xFF, 4}},
        {"a run of 127 then another byte", [] { Bytes b(127, 4); b.push_back(8); return b; }(), {0x81, 4, 1, 8}},
    };
    // A control byte from 1 to 127 copies that many bytes; a negative one repeats the next byte,
    // 0xFD being -3 and 0x81 being -127.
    for (const Case& c : cases) {
        EXPECT_EQ(Pack(c.Input), c.Packed) << c.What;
        uint32_t consumed = 0;
        EXPECT_EQ(Unpack(c.Packed, (uint32_t)c.Input.size(), &consumed), c.Input) << c.What;
        EXPECT_EQ(consumed, c.Packed.size()) << c.What;
    }
}

TEST_F(SmallFilesTest, PackBitsRoundTripSweep)
{
    uint32_t state = 12345;
    for (int trial = 0; trial < 200; trial++) {
        Bytes input(state % 700);
        for (uint8_t& b : input) {
            // The fixed seed gives the same inputs on every run; the last state also sets the next
            // length, the first being 12345 % 700 = 445.
            state = state * 1103515245 + 12345;
            b = (uint8_t)((state >> 16) % (trial % 5 + 2));   // few values: many runs
        }
        uint32_t consumed = 0;
        Bytes packed = Pack(input);
        EXPECT_EQ(Unpack(packed, (uint32_t)input.size(), &consumed), input) << trial;
        EXPECT_EQ(consumed, packed.size()) << trial;
    }
}

TEST_F(SmallFilesTest, PackBitsReadLimits)
{
    uint32_t consumed = 0;
    // -128 repeats 128 times; 0 is an empty packet; the output limit cuts a run.
    Bytes out = Unpack({0x80, 3, 0, 2, 9, 9}, 130, &consumed);
    EXPECT_EQ(out, [] { Bytes b(128, 3); b.push_back(9); b.push_back(9); return b; }());
    EXPECT_EQ(consumed, 6u);
    // 0xF0 is -16, but only 5 bytes fit; decoding stops after this packet, so 2 bytes are consumed
    // and the literal stays unread.
    out = Unpack({0xF0, 1, 3, 1, 2, 3}, 5, &consumed);
    EXPECT_EQ(out, (Bytes{1, 1, 1, 1, 1}));
    EXPECT_EQ(consumed, 2u);
    out = Unpack({5, 1, 2}, 5, &consumed);   // a short literal ends the decoding
    EXPECT_EQ(consumed, 1u);
}

TEST_F(SmallFilesTest, FourBitGreyPictures)
{
    struct Case {
        const char* Suffix;
        // Two pixels share a byte: 128 * 128 / 2 is 8192 and 256 * 256 / 2 is 32768.
        uint32_t Bytes;
        int32_t Side;
        uint16_t Bits;
        ImageRecord* (*Read)(const char*);
    } cases[] = {{".pix", 8192, 128, 4, ReadPix4Bit}, {".pdx", 32768, 256, 24, ReadPdx4Bit}};
    for (const Case& c : cases) {
        Bytes data(c.Bytes);
        for (size_t i = 0; i < data.size(); i++) data[i] = (uint8_t)(i * 0x13);
        std::string path = Temp(c.Suffix);
        WriteBytes(path, data);
        ImageRecord* image = LoadPath(path);
        ASSERT_NE(image, nullptr) << c.Suffix;
        EXPECT_EQ(image->Width, c.Side);
        EXPECT_EQ(image->Height, c.Side);
        EXPECT_EQ(image->BitsPerPixel, c.Bits);
        EXPECT_EQ(image->FileType, 5);
        Bytes px = ImageRgba(image);
        // Covers both halves of the first byte, an odd pixel further in and the last one. Pixel
        // 777 is the low nibble of byte 388, which is 0xCC, so 12 * 17 = 204 is expected.
        for (size_t i : {(size_t)0, (size_t)1, (size_t)777, px.size() / 4 - 1}) {
            uint8_t nibble = (uint8_t)(i & 1 ? data[i / 2] & 15 : data[i / 2] >> 4);
            EXPECT_EQ(px[i * 4], nibble * 17) << c.Suffix << " pixel " << i;
            EXPECT_EQ(px[i * 4 + 2], nibble * 17);
            EXPECT_EQ(px[i * 4 + 3], 255);
        }
        ImageDestroy(image);

        data.resize(c.Bytes - 1);
        WriteBytes(path, data);
        // Clears what the host recorded so far, so that the message list below comes from this
        // read alone.
        Recorded = HostRecord();
        EXPECT_EQ(c.Read(path.c_str()), nullptr);
        EXPECT_EQ(MessagesShown(), std::vector<int>{25});
        EXPECT_EQ(ImageRegistryCount, 0);
    }
    std::string pix = Temp(".pix");
    WriteBytes(pix, Bytes(8192, 0x80));
    ImageRecord* image = ReadPix4Bit(pix.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageRgba(image)[0], 136);   // nibble 8
    ImageDestroy(image);
}
