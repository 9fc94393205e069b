// Tests of palette records and palette files: the default palette, the dispatcher's choice
// of kind, every reader's results on small hand-made files (broken and truncated ones
// included), and every writer read back through the dispatcher.
#include "display/palette.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/colormodel.h"
#include "core/text.h"
#include "services/log.h"
#include "tests/testutil.h"

// Builds palette files byte by byte, reads them through the dispatcher or a single reader, and
// compares result code, count, colours and the messages shown. The small byte helpers feed the
// file makers for IFF, RIFF and BMP, whose declared sizes can differ from what is really present.
// RunFileCases drives tables of such files, refilling the record and clearing the host recorder
// before each one so that untouched fields and stray messages show up. The writer tests go the
// other way: Distinct makes a record, a writer saves it, and the file is loaded back, compared
// byte by byte or cut short.
typedef std::vector<uint8_t> Bytes;

// ASSERT_NE returns from the enclosing function without a value, so this helper has to stay void.
// An empty vector still creates the file, with length zero.
static void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A file that cannot be opened gives the same empty vector as an empty file, so callers compare
// against contents they know.
static Bytes ReadFileBytes(const std::string& path)
{
    Bytes bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    // Held as an int so that a byte of 0xFF stays distinct from EOF.
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back((uint8_t)c);
    fclose(f);
    return bytes;
}

// Stops at the first zero byte and leaves the terminator out, so contents with zeros in them are
// built from Bytes lists instead.
static Bytes Text(const char* text)
{
    return Bytes(text, text + strlen(text));
}

static Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// count entries of 'width' bytes: entry i = its bytes (lead, i, 2i, 3i) cut to the width.
static Bytes Entries(int count, int width, bool leadingPad = false)
{
    Bytes bytes;
    for (int i = 0; i < count; i++) {
        // The padding byte has a value no reader should return as a colour here, so a reader that
        // is off by one byte gives itself away. Values wrap at 256: entry 255 is 255, 254, 253 and
        // entry 256 is 0, 0, 0 again.
        if (leadingPad) bytes.push_back(0xAA);
        bytes.push_back((uint8_t)i);
        bytes.push_back((uint8_t)(2 * i));
        bytes.push_back((uint8_t)(3 * i));
        if (width == 4 && !leadingPad) bytes.push_back(0xAA);
    }
    return bytes;
}

static Bytes Le16(uint32_t v) { return {(uint8_t)v, (uint8_t)(v >> 8)}; }
static Bytes Le32(uint32_t v) { return {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)}; }
static Bytes Be16(uint32_t v) { return {(uint8_t)(v >> 8), (uint8_t)v}; }
static Bytes Be32(uint32_t v) { return {(uint8_t)(v >> 24), (uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v}; }
static Bytes Zeros(size_t n) { return Bytes(n, 0); }
// n must not exceed the size, or the end iterator would lie past the vector.
static Bytes Head(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + n); }

// The length field is taken as given, apart from the bytes that follow, so a case can state a
// wrong length or leave colours out. Colour byte i is i * 7 cut to 8 bits, which makes entry 1 the
// bytes 3 to 5: 21, 28, 35.
static Bytes IffFile(const char* form, uint32_t length, const char* type, size_t colorBytes)
{
    Bytes colors;
    for (size_t i = 0; i < colorBytes; i++) colors.push_back((uint8_t)(i * 7));
    return Concat({Text(form), Be32(length), Text(type), colors});
}

// Both sizes follow the declared count, not the entries present. For 3 entries the outer size is
// 28, the file's 36 bytes less the first 8, and the data size is 16: version, count and 12 bytes
// of colours.
static Bytes RiffFile(uint32_t count, int present)
{
    return Concat({Text("RIFF"), Le32(4 * count + 16), Text("PAL data"), Le32(4 * count + 4), Le16(0x300), Le16(count),
                   Entries(present, 4)});
}

// A header size of 12 makes the core form with 3-byte entries and no field for the used colours;
// other sizes must be at least 40, because the rest is filled with headerSize - 40 zeros. The
// image offset is worked out after the table is built, and four zero bytes follow as the pixel
// row.
static Bytes BmpFile(uint32_t headerSize, uint32_t bits, uint32_t used, int present)
{
    Bytes info = headerSize == 12
                     ? Concat({Le32(12), Le16(1), Le16(1), Le16(1), Le16(bits)})
                     : Concat({Le32(headerSize), Le32(1), Le32(1), Le16(1), Le16(bits), Le32(0), Le32(4), Le32(0), Le32(0),
                               Le32(used), Le32(0), Zeros(headerSize - 40)});
    Bytes table = Entries(present, headerSize == 12 ? 3 : 4);
    uint32_t offset = (uint32_t)(14 + info.size() + table.size());
    return Concat({Text("BM"), Le32(offset + 4), Le16(0), Le16(0), Le32(offset), info, table, Zeros(4)});
}

// The members are public because RunFileCases, a free function, receives a pointer to Make, and
// the tests can take that pointer only from a public member.
class PaletteTest : public QvTest {
public:
    void SetUp() override
    {
        QvTest::SetUp();
        PaletteGlobalsReset();
        InstallHostRecorder();
        // The record starts with 0xEE in every colour and a count of 77, so a reader that fails
        // must leave these values visible.
        Fill(&Pal, 0xEE, 77);
    }
    void TearDown() override
    {
        for (const std::string& p : Made) remove(p.c_str());
        QvTest::TearDown();
    }
    std::string Make(const char* suffix, const Bytes& bytes)
    {
        std::string path = TempPath(suffix);
        WriteFileBytes(path, bytes);
        Made.push_back(path);
        return path;
    }
    // Registers the path before a writer creates the file; if none appears, the removal in
    // TearDown simply fails.
    std::string Name(const char* suffix)
    {
        Made.push_back(TempPath(suffix));
        return Made.back();
    }
    static void Fill(PaletteRecord* pal, uint8_t byte, uint32_t count)
    {
        // The whole record is overwritten first, so count and name have to be set after it.
        memset(pal, byte, sizeof *pal);
        pal->Count = count;
        strcpy(pal->Name, "keep.pal");
    }
    PaletteRecord Pal;
    std::vector<std::string> Made;
};

TEST_F(PaletteTest, RecordHasItsFixedLayout)
{
    // Three planes of 1024 one-byte entries come first, then the 4-byte count at 3072 and the name
    // at 3076, which leaves 60 bytes up to 3136.
    EXPECT_EQ(sizeof(PaletteRecord), 3136u);
    EXPECT_EQ(offsetof(PaletteRecord, Green), 1024u);
    EXPECT_EQ(offsetof(PaletteRecord, Blue), 2048u);
    EXPECT_EQ(offsetof(PaletteRecord, Count), 3072u);
    EXPECT_EQ(offsetof(PaletteRecord, Name), 3076u);
    EXPECT_EQ(SwapBytes32(0x11223344u), 0x44332211u);
    EXPECT_EQ(SwapBytes32(0x000000FFu), 0xFF000000u);
}

TEST_F(PaletteTest, DefaultPaletteIsCubeRampAndWhite)
{
    uint8_t r[256], g[256], b[256];
    EXPECT_EQ(FillDefaultPalettePlanes(r, g, b), 0);
    const uint8_t redLevels[7] = {0, 42, 85, 127, 170, 212, 255};
    const uint8_t greenLevels[8] = {0, 36, 72, 109, 145, 182, 218, 255};
    const uint8_t blueLevels[4] = {0, 85, 170, 255};
    const uint8_t greys[21] = {0, 12, 24, 36, 48, 60, 72, 85, 97, 109, 121, 133, 145, 157, 170, 182, 194, 206, 218, 230, 242};
    // The first 224 entries are a cube of 7 reds, 8 greens and 4 blues with blue changing fastest:
    // index = red * 32 + green * 4 + blue. Index 31 is red 0, green 7 and blue 3, which gives 0,
    // 255, 255.
    for (int i = 0; i < 224; i++) {
        EXPECT_EQ(r[i], redLevels[i / 32]) << i;
        EXPECT_EQ(g[i], greenLevels[i / 4 % 8]) << i;
        EXPECT_EQ(b[i], blueLevels[i % 4]) << i;
    }
    // Then come 21 greys that stop at 242; the remaining 11 entries, from 245 on, are white.
    for (int i = 224; i < 245; i++) {
        EXPECT_EQ(r[i], greys[i - 224]) << i;
        EXPECT_TRUE(r[i] == g[i] && g[i] == b[i]) << i;
    }
    for (int i = 245; i < 256; i++) EXPECT_TRUE(r[i] == 255 && g[i] == 255 && b[i] == 255) << i;
    struct Case {
        int Index;
        uint8_t R, G, B;
    } cases[] = {{31, 0, 255, 255}, {224, 0, 0, 0}, {244, 242, 242, 242}, {245, 255, 255, 255}, {223, 255, 255, 255}};
    for (const Case& c : cases) EXPECT_TRUE(r[c.Index] == c.R && g[c.Index] == c.G && b[c.Index] == c.B) << c.Index;
}

TEST_F(PaletteTest, KindIsChosenByFirstBytesThenName)
{
    // PALKIND_COUNT serves as the answer for no known kind. Size is given apart from the text
    // because some heads hold a zero byte, and because a head can be too short: seven letters of
    // the eight in "ColorSet" do not match. ".act" counts anywhere in the name and goes before
    // "BM", but after the RIFF and counted heads.
    struct Case {
        const char* Head;
        uint32_t Size;
        const char* Name;
        int Kind;
    } cases[] = {
        {"FORM", 4, "a.pal", PALKIND_IFF},
        {"form", 4, "a.pal", PALKIND_IFF},             // case ignored here, not by the reader
        {"ColorSet", 8, "a.pal", PALKIND_COLORSET},
        {"COLORSE", 7, "a.pal", PALKIND_COUNT},
        {"riff", 4, "a.act", PALKIND_RIFF},            // bytes win over the name
        {"\x02\x00\x01\x03", 4, "a.pal", PALKIND_COUNTED},
        {"\x02\x00\x01\x03", 4, "a.act", PALKIND_COUNTED},
        {"xyz", 3, "sunset.act.bak", PALKIND_ACT},
        {"BM", 2, "SUNSET.ACT", PALKIND_ACT},
        {"BM", 2, "SUNSET.Act", PALKIND_BMP},          // neither ".act" nor ".ACT"
        {"C\x1C", 2, "a.pal", PALKIND_CTAG},
        {"c\x1C", 2, "a.pal", PALKIND_COUNT},
        {"BM", 2, "a.pal", PALKIND_BMP},
        {"bm", 2, "a.pal", PALKIND_COUNT},
        {"B", 1, "a.pal", PALKIND_COUNT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaletteKindOf((const uint8_t*)c.Head, c.Size, c.Name), c.Kind) << c.Head << " " << c.Name;
}

// One hand-made file: the result, the count afterwards (77 = unchanged), entries to check
// (index, R, G, B), the diagnostic box shown (empty: none) and the numbered message shown
// with the file's name (0: none).
struct FileCase {
    const char* What;
    // Part of the case, not just decoration: the dispatcher looks for ".act" in the name when the
    // first bytes do not decide.
    const char* Suffix;
    Bytes Content;
    int Result;
    uint32_t Count;
    std::vector<std::vector<int>> Checks;
    const char* Diagnostic;
    // The default lets rows without a numbered message end at the diagnostic.
    int Message = 0;
};

// Runs each case against a freshly filled record, so that neither colours nor count can be left
// over from the case before. Results are compared with EXPECT and carry the case's label; a wrong
// number of diagnostic boxes ends the whole run, since the box is indexed next.
static void RunFileCases(PaletteTest* test, const std::vector<FileCase>& cases,
                         int (*read)(const char*, PaletteRecord*), PaletteRecord* pal,
                         std::string (PaletteTest::*make)(const char*, const Bytes&))
{
    for (const FileCase& c : cases) {
        memset(pal, 0xEE, sizeof *pal);
        pal->Count = 77;
        strcpy(pal->Name, "keep.pal");
        // Boxes and messages pile up in the recorder, so it is emptied before each read.
        Recorded = HostRecord();
        std::string path = (test->*make)(c.Suffix, c.Content);
        EXPECT_EQ(read(path.c_str(), pal), c.Result) << c.What;
        EXPECT_EQ(pal->Count, c.Count) << c.What;
        // Readers fill in colours and count; the name belongs to the caller and must survive
        // success and failure alike.
        EXPECT_STREQ(pal->Name, "keep.pal") << c.What;
        for (const std::vector<int>& e : c.Checks)
            EXPECT_TRUE(pal->Red[e[0]] == e[1] && pal->Green[e[0]] == e[2] && pal->Blue[e[0]] == e[3])
                << c.What << " entry " << e[0] << " = " << (int)pal->Red[e[0]] << "," << (int)pal->Green[e[0]] << ","
                << (int)pal->Blue[e[0]];
        // The text is dereferenced here, so a case without a box needs an empty string, not a null
        // pointer.
        if (*c.Diagnostic) {
            ASSERT_EQ(Recorded.Boxes.size(), 1u) << c.What;
            EXPECT_EQ(Recorded.Boxes[0], c.Diagnostic) << c.What;
            EXPECT_EQ(Recorded.Captions[0], "DIAG") << c.What;
        } else {
            EXPECT_TRUE(Recorded.Boxes.empty()) << c.What;
        }
        // Compares the complete list, so a second message or an unexpected one fails as well.
        EXPECT_EQ(MessagesShown(), c.Message ? std::vector<int>{c.Message} : std::vector<int>{}) << c.What;
        if (c.Message) EXPECT_EQ(Recorded.Details, std::vector<std::string>{path}) << c.What;
    }
}

// Usable just inside a PaletteTest body, since it takes this and Pal from there. Reading goes
// through the dispatcher, so each case also tests the choice of reader.
#define RUN_FILE_CASES(cases) RunFileCases(this, cases, LoadPaletteFile, &Pal, &PaletteTest::Make)

TEST_F(PaletteTest, DispatcherAndIffForms)
{
    // The failures follow the order of reading: form, length, type, colours. A lower-case "form"
    // gets past the dispatcher and is then refused by the reader. With 767 of the 768 colour bytes
    // entry 0 still holds 0xEE, so nothing is stored before the block is complete; bytes after a
    // whole form are ignored.
    std::vector<FileCase> cases = {
        {"empty file", ".pal", {}, PALFILE_NO_FILE, 77, {}, "couldn't read file header"},
        {"unknown bytes", ".pal", Text("hello palette"), PALFILE_UNKNOWN, 77, {}, "Unknown palette type"},
        {"form in lower case", ".pa8", IffFile("form", 780, "PLT8", 768), PALFILE_UNKNOWN, 77, {}, "Not a PA8"},
        {"length cut off", ".pa8", Concat({Text("FORM"), Bytes{0, 0}}), PALFILE_NO_LENGTH, 77, {}, "couldn't read length"},
        {"length 781", ".pa8", IffFile("FORM", 781, "PLT8", 768), PALFILE_BAD_LENGTH, 77, {}, "incorrect length"},
        {"type cut off", ".pa8", Concat({Text("FORM"), Be32(780), Text("PL")}), PALFILE_SHORT, 77, {},
         "couldn't read file type"},
        {"type PLT9", ".pa8", IffFile("FORM", 780, "PLT9", 768), PALFILE_BAD_TYPE, 77, {}, "wrong file type"},
        {"no colours", ".pa8", IffFile("FORM", 780, "PLT8", 0), PALFILE_NO_COLORS, 77, {}, "couldn't read colors"},
        {"colours cut short", ".pa8", IffFile("FORM", 780, "PLT8", 767), PALFILE_NO_COLORS, 77, {{0, 0xEE, 0xEE, 0xEE}},
         "couldn't read colors"},
        {"whole form", ".pa8", Concat({IffFile("FORM", 780, "PLT8", 768), Text("whatever")}), PALFILE_OK, 256,
         {{0, 0, 7, 14}, {1, 21, 28, 35}, {255, (765 * 7) & 255, (766 * 7) & 255, (767 * 7) & 255}}, ""},
    };
    RUN_FILE_CASES(cases);

    // A file that cannot be opened is named in the box.
    Recorded = HostRecord();
    std::string missing = TempPath(".missing");
    EXPECT_EQ(LoadPaletteFile(missing.c_str(), &Pal), PALFILE_NO_FILE);
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0], "Could not open\n" + missing);
    Recorded = HostRecord();
    // Called without the dispatcher, the reader meets the failed open itself and must show the
    // same box.
    EXPECT_EQ(ReadIffPalette(missing.c_str(), &Pal), PALFILE_NO_FILE);
    EXPECT_EQ(Recorded.Boxes, std::vector<std::string>{"Could not open\n" + missing});
}

// Two numbered messages are told apart here: 25 goes with data that ends too early, and 102 with a
// table of a single entry in the RIFF and C-tag forms. In both cases the count stays at 77.
TEST_F(PaletteTest, RiffCountedActAndCTagFiles)
{
    // 257 entries of 3 bytes make 771, and one more byte makes 772. The reader divides the length
    // by 3 and drops the odd byte, so 257 entries come back.
    Bytes act772 = Entries(257, 3);
    act772.push_back(9);
    // A C-tag file has 50 bytes before its colours, so 162 bytes mean (162 - 50) / 4 = 28 entries.
    // At that size the stored order is interleaved: stored entry 1 goes to 14, stored 2 to 1,
    // stored 26 to 13 and stored 27 stays at 27. With 29 entries the order is kept. A RIFF count
    // of 5000 is held to 1024, and a counted file's last count byte of 0 means 256.
    std::vector<FileCase> cases = {
        {"riff of 3", ".pal", RiffFile(3, 3), PALFILE_OK, 3, {{0, 0, 0, 0}, {2, 2, 4, 6}, {3, 0xEE, 0xEE, 0xEE}}, ""},
        {"riff count 1", ".pal", RiffFile(1, 1), PALFILE_BAD_TYPE, 77, {}, "", 102},
        {"riff count 5000", ".pal", RiffFile(5000, 1024), PALFILE_OK, 1024, {{1023, 255, 254, 253}}, ""},
        {"riff entries cut short", ".pal", Concat({RiffFile(4, 3), Bytes{1, 2}}), PALFILE_SHORT, 77,
         {{0, 0xEE, 0xEE, 0xEE}}, "", 25},
        {"riff header cut short", ".pal", Head(RiffFile(4, 0), 20), PALFILE_SHORT, 77,
         {}, "", 25},
        {"counted, 3 entries", ".pal",
         Concat({Bytes{2, 0, 1, 3}, Be16(5), Be16(0), Zeros(5), Zeros(3), Bytes{3}, Entries(3, 4, true)}), PALFILE_OK, 3,
         {{2, 2, 4, 6}}, ""},
        {"counted, count 0 is 256, empty block", ".pal",
         Concat({Bytes{2, 0, 1, 3}, Be16(0), Be16(0), Zeros(3), Bytes{0}, Entries(256, 4, true)}), PALFILE_OK, 256,
         {{255, 255, 254, 253}}, ""},
        {"counted, entries cut short", ".pal",
         Concat({Bytes{2, 0, 1, 3}, Be16(2), Be16(0), Zeros(2), Zeros(3), Bytes{3}, Entries(2, 4, true)}), PALFILE_SHORT,
         77, {}, "", 25},
        {"counted, block longer than the file", ".pal", Concat({Bytes{2, 0, 1, 3}, Be16(60000), Be16(0), Zeros(10)}),
         PALFILE_SHORT, 77, {}, "", 25},
        {"act of 772 bytes", "-sunset.act.bak", act772, PALFILE_OK, 257, {{256, 0, 0, 0}, {255, 255, 254, 253}}, ""},
        {"act of 3000 bytes", ".ACT", Entries(1000, 3), PALFILE_OK, 1000, {{999, 999 & 255, 1998 & 255, 2997 & 255}},
         ""},
        {"act of 2 bytes", ".act", Bytes{1, 2}, PALFILE_SHORT, 77, {}, "", 25},
        {"c-tag of 162 bytes", ".pal", Concat({Bytes{'C', 0x1C}, Zeros(48), Entries(28, 4)}), PALFILE_OK, 28,
         {{0, 0, 0, 0}, {14, 1, 2, 3}, {1, 2, 4, 6}, {27, 27, 54, 81}, {13, 26, 52, 78}}, ""},
        {"c-tag of 166 bytes", ".pal", Concat({Bytes{'C', 0x1C}, Zeros(48), Entries(29, 4)}), PALFILE_OK, 29,
         {{14, 14, 28, 42}, {1, 1, 2, 3}}, ""},
        {"c-tag of one entry", ".pal", Concat({Bytes{'C', 0x1C}, Zeros(48), Entries(1, 4)}), PALFILE_BAD_TYPE, 77, {}, "", 102},
        {"c-tag header cut short", ".pal", Concat({Bytes{'C', 0x1C}, Zeros(30)}), PALFILE_SHORT, 77, {}, "", 25},
    };
    RUN_FILE_CASES(cases);
}

TEST_F(PaletteTest, BmpColourTables)
{
    // Stored entries run blue, green, red, so entry 15 with bytes 15, 30, 45 reads back as 45, 30,
    // 15. When no used count is given, the bit depth sets it: 4 bits make 16 entries and 1 bit
    // makes 2. The cut at 54 + 60 leaves 15 of 16 entries, and even entry 0 must stay untouched.
    std::vector<FileCase> cases = {
        {"8 bits, 16 used", ".bmp", BmpFile(40, 8, 16, 16), PALFILE_OK, 16, {{15, 45, 30, 15}, {16, 0xEE, 0xEE, 0xEE}}, ""},
        {"4 bits, none used", ".bmp", BmpFile(40, 4, 0, 16), PALFILE_OK, 16, {{1, 3, 2, 1}}, ""},
        {"core header, 1 bit", ".bmp", BmpFile(12, 1, 0, 2), PALFILE_OK, 2, {{1, 3, 2, 1}}, ""},
        {"108-byte header, table after it", ".bmp", BmpFile(108, 8, 3, 3), PALFILE_OK, 3, {{2, 6, 4, 2}}, ""},
        {"24 bits, 2000 used", ".bmp", BmpFile(40, 24, 2000, 1100), PALFILE_OK, 1024, {{1023, 253, 254, 255}}, ""},
        {"table cut short", ".bmp", Head(BmpFile(40, 8, 16, 16), 54 + 60),
         PALFILE_SHORT, 77, {{0, 0xEE, 0xEE, 0xEE}}, ""},
        {"info header cut short", ".bmp", Head(BmpFile(40, 8, 16, 16), 30),
         PALFILE_NO_FILE, 77, {}, ""},
    };
    RUN_FILE_CASES(cases);
}

TEST_F(PaletteTest, BmpWithoutTableShowsMessage102AndLogs)
{
    // Logging has to be redirected before the first read, because LogText is searched for lines
    // written during it.
    LogToTempFile();
    // 24 bits and no used colours mean no table at all: the headers take 14 + 40 = 54 bytes and
    // the pixel row 4, which are the 54 and 58 in the logged line.
    std::string path = Make(".bmp", BmpFile(40, 24, 0, 0));
    EXPECT_EQ(LoadPaletteFile(path.c_str(), &Pal), PALFILE_NO_FILE);
    EXPECT_EQ(Pal.Count, 77u);
    ASSERT_EQ(Recorded.Titles.size(), 1u);
    EXPECT_EQ(Recorded.Titles[0], "Message 102");
    EXPECT_EQ(Recorded.Texts[0], "Image file contains no palette.");
    EXPECT_NE(LogText().find("Type: BM File size: 58  Reserved: 0 , 0 Image at: 54\n"), std::string::npos) << LogText();

    std::string notBmp = Make(".bmp", Text("BX and more bytes than a header"));
    EXPECT_EQ(ReadBmpPalette(notBmp.c_str(), &Pal), PALFILE_NO_FILE);
    EXPECT_NE(LogText().find("Image file header not recognized\n"), std::string::npos);
    // 16 bytes hold the 14-byte file header and half of the 4-byte info size, so it is the size
    // that cannot be read.
    std::string shortInfo = Make(".bmp", Head(BmpFile(40, 8, 2, 2), 16));
    EXPECT_EQ(ReadBmpPalette(shortInfo.c_str(), &Pal), PALFILE_NO_FILE);
    EXPECT_NE(LogText().find("BMP Info size read failed\n"), std::string::npos);
}

// The colour of HslToRgb for hue, saturation, lightness.
static std::vector<int> Hsl(int index, int h, int s, int l)
{
    // The first three fields are the red, green and blue that HslToRgb fills in. The arguments go
    // hue, saturation, lightness, so an HLS line of 200, 40, 80 is checked as 200, 80, 40.
    HueColor c = {0, 0, 0, (int16_t)h, (int16_t)s, (int16_t)l};
    HslToRgb(&c);
    return {index, c.Red & 255, c.Green & 255, c.Blue & 255};
}

TEST_F(PaletteTest, ColorsetLinesInEveryModel)
{
    // Lines reuse what came before. The unknown model "Lab" and the blank line repeat the previous
    // colour. "b, , 4" keeps the model RGB and the last two fields of "a", giving 4, 2, 3. RGB
    // values are cut to 8 bits: 300 becomes 44, -1 becomes 255 and 256 becomes 0.
    const char* text =
        "colorset written by hand\n"
        "* a comment, RGB, 9, 9, 9\n"
        "Sky, HLS, 200, 40, 80\n"
        "x, CMYK2, 0, 255, 255, 0\n"
        "y, cmyk, 0, 100, 100, 0\n"
        "z, Lab, 1, 2, 3\n"
        "\n"
        "a, RGB, 1, 2, 3\n"
        "b, , 4\n"
        "c,RGB,300,-1,256\n"
        "d,HSV,120,100,100\n"
        "e,CMY,50,0,100\n"
        "f,YIQ,100,50,50\n"
        "g,HSL,0,100,50\n"
        "h, R G B, 1 0, 2 0, 3 0\r\n"
        "i,HSL,-60,100,50\n"
        "j,RGB,,,x7\n";
    // Entry 13 has a hue of -60, which yields no colour, so the one before it stays. Its raw
    // fields are still remembered: entry 14 leaves two fields empty and gets -60 cut to 196, then
    // 100, and "x7" reads as 0. Blanks inside fields are dropped, so "1 0" is 10. A file of two
    // colour lines stores both colours but leaves the count at 77.
    std::vector<FileCase> cases = {
        {"models", ".pal", Text(text), PALFILE_OK, 15,
         {Hsl(0, 200, 80, 40), {1, 255, 0, 0}, {2, 255, 0, 0}, {3, 255, 0, 0}, {4, 255, 0, 0}, {5, 1, 2, 3}, {6, 4, 2, 3},
          {7, 44, 255, 0}, {8, 0, 255, 0}, {9, 128, 255, 0}, {10, 255, 255, 255}, {11, 255, 0, 0}, {12, 10, 20, 30},
          {13, 10, 20, 30}, {14, 196, 100, 0}, {15, 0xEE, 0xEE, 0xEE}},
         ""},
        {"two colour lines keep the count", ".pal", Text("COLORSET\nA,RGB,1,2,3\nB,RGB,4,5,6\n"), PALFILE_OK, 77,
         {{0, 1, 2, 3}, {1, 4, 5, 6}, {2, 0xEE, 0xEE, 0xEE}}, ""},
        {"unknown model first is black", ".pal", Text("COLORSET\nA,XYZ,1,2,3\nB,RGB,4,5,6\nC,RGB,7,8,9\n"), PALFILE_OK, 3,
         {{0, 0, 0, 0}}, ""},
        // A line's CR LF ends it: an empty last field keeps the previous line's value.
        {"CR LF line ends", ".pal", Text("COLORSET\r\na,RGB,1,2,3\r\ne, , 4, 5,\r\nf,RGB,7,8,\r\n"), PALFILE_OK, 3,
         {{0, 1, 2, 3}, {1, 4, 5, 3}, {2, 7, 8, 3}}, ""},
    };
    RUN_FILE_CASES(cases);
}

TEST_F(PaletteTest, ColorsetLimitsAndFirstLine)
{
    std::string text = "COLORSET\n";
    for (int i = 0; i < 1030; i++) text += "n,RGB," + std::to_string(i) + ",0,0\n";
    std::string path = Make(".pal", Text(text.c_str()));
    EXPECT_EQ(LoadPaletteFile(path.c_str(), &Pal), PALFILE_OK);
    EXPECT_EQ(Pal.Count, 1024u);
    EXPECT_EQ(Pal.Red[1023], 1023 & 255);

    // A line of more than 199 characters arrives as several lines.
    std::string longLine = "COLORSET\nA,RGB,1,2,3\n" + std::string(198, 'x') + ",RGB,4,5,6\nB,RGB,7,8,9\n";
    path = Make(".pal", Text(longLine.c_str()));
    EXPECT_EQ(LoadPaletteFile(path.c_str(), &Pal), PALFILE_OK);
    // One entry for A, two for the pieces of the long line and one for B.
    EXPECT_EQ(Pal.Count, 4u);
    EXPECT_EQ(Pal.Red[1], 1);    // the first 199 characters: a name and an empty model
    EXPECT_EQ(Pal.Red[2], 1);    // the rest, "RGB,4,5,6": the model "4" is unknown
    EXPECT_EQ(Pal.Red[3], 7);

    // The reader is called directly, because the dispatcher would not choose it for this first
    // line.
    path = Make(".pal", Text("COLOURSET\nA,RGB,1,2,3\n"));
    EXPECT_EQ(ReadColorsetPalette(path.c_str(), &Pal), PALFILE_NO_FILE);
    EXPECT_EQ(ReadColorsetPalette(TempPath(".missing").c_str(), &Pal), PALFILE_NO_FILE);
}

// A record of count distinct colours (count 0 means 256).
static void Distinct(PaletteRecord* pal, uint32_t count)
{
    // Entries past the count get colours as well, so a writer that runs beyond the count would put
    // a recognisable colour where zero is expected.
    memset(pal, 0x5A, sizeof *pal);
    for (int i = 0; i < PALETTE_MAX_ENTRIES; i++) {
        pal->Red[i] = (uint8_t)(i * 37 + 11);
        pal->Green[i] = (uint8_t)(i * 91 + 5);
        // Red and green repeat every 256 entries, so blue tells the blocks apart: the product is
        // worked out before the XOR, and entry 256 gets 0 ^ 77 where entry 0 has 0.
        pal->Blue[i] = (uint8_t)(i ^ (i >> 8) * 77);
    }
    pal->Count = count;
    strcpy(pal->Name, "source.pal");
}

TEST_F(PaletteTest, EveryKindReadsBackWhatItsWriterWrote)
{
    struct Case {
        int Kind;
        const char* Suffix;
        uint32_t Count;
        uint32_t ReadCount;   // what the file gives back
    } cases[] = {
        {PALKIND_IFF, ".pa8", 256, 256},      {PALKIND_IFF, ".pa8", 0, 256},        {PALKIND_IFF, ".pa8", 16, 256},
        {PALKIND_COLORSET, ".pal", 3, 3},     {PALKIND_COLORSET, ".pal", 1024, 1024},
        {PALKIND_RIFF, ".pal", 2, 2},         {PALKIND_RIFF, ".pal", 256, 256},     {PALKIND_RIFF, ".pal", 1024, 1024},
        {PALKIND_COUNTED, ".pal", 1, 1},      {PALKIND_COUNTED, ".pal", 255, 255},  {PALKIND_COUNTED, ".pal", 256, 256},
        {PALKIND_ACT, ".act", 1, 1},          {PALKIND_ACT, ".act", 256, 256},      {PALKIND_ACT, ".ACT", 1024, 1024},
        {PALKIND_CTAG, ".pal", 2, 2},         {PALKIND_CTAG, ".pal", 28, 28},       {PALKIND_CTAG, ".pal", 1024, 1024},
        {PALKIND_BMP, ".bmp", 2, 2},          {PALKIND_BMP, ".bmp", 256, 256},      {PALKIND_BMP, ".bmp", 1024, 1024},
    };
    const std::string corpus = BuildDir();
    for (const Case& c : cases) {
        PaletteRecord source, back;
        Distinct(&source, c.Count);
        std::string path = Name(c.Suffix);
        ASSERT_EQ(SavePaletteFile(path.c_str(), &source, c.Kind), 0) << c.Kind << " " << c.Count;
        Fill(&back, 0xEE, 77);
        // Loading through the dispatcher also shows that the written file is recognised. ACT files
        // have no mark of their own, so their suffix must contain ".act" or ".ACT".
        ASSERT_EQ(LoadPaletteFile(path.c_str(), &back), 0) << c.Kind << " " << c.Count;
        EXPECT_EQ(back.Count, c.ReadCount) << c.Kind << " " << c.Count;
        EXPECT_STREQ(back.Name, "keep.pal");
        uint32_t written = c.Count ? c.Count : 256;
        for (uint32_t i = 0; i < c.ReadCount; i++) {
            bool inRecord = i < written;
            ASSERT_EQ(back.Red[i], inRecord ? source.Red[i] : 0) << c.Kind << " entry " << i;
            ASSERT_EQ(back.Green[i], inRecord ? source.Green[i] : 0) << c.Kind << " entry " << i;
            ASSERT_EQ(back.Blue[i], inRecord ? source.Blue[i] : 0) << c.Kind << " entry " << i;
        }
        EXPECT_TRUE(Recorded.Boxes.empty());
        // Writers work through a temporary file beside the target, and a successful save must not
        // leave it behind.
        EXPECT_FALSE(FileExists(SafeTempOf(path).c_str()));
        // Small files seed the palette fuzz target.
        if (c.Count <= 28) {
            std::string dir = corpus + "/fuzz-corpus/fuzz_palette";
            // Kind and count make the file name, so each case has its own seed and a later run
            // replaces it instead of adding more.
            std::string command = "mkdir -p '" + dir + "' && cp '" + path + "' '" + dir + "/written-" +
                                  std::to_string(c.Kind) + "-" + std::to_string(c.Count) + "'";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
    }
}

TEST_F(PaletteTest, RiffFileHasTheLibraryLayout)
{
    PaletteRecord source;
    Distinct(&source, 16);
    std::string path = Name(".pal");
    ASSERT_EQ(WriteRiffPalette(path.c_str(), &source), 0);
    Bytes bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 88u);
    // For 16 entries the file is 24 + 64 = 88 bytes; the outer size is 88 - 8 = 80 and the data
    // size 64 + 4 = 68.
    Bytes expected = Concat({Text("RIFF"), Le32(80), Text("PAL data"), Le32(68), Le16(0x300), Le16(16)});
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 24), expected);
    EXPECT_EQ(bytes[24 + 4 * 15], source.Red[15]);
    // The fourth byte of an entry is written as zero.
    EXPECT_EQ(bytes[24 + 4 * 15 + 3], 0);
}

TEST_F(PaletteTest, WritersRefuseWhatTheirFormCannotHoldAndKeepTheOldFile)
{
    struct Case {
        int Kind;
        uint32_t Count;
    } cases[] = {
        {PALKIND_IFF, 257}, {PALKIND_COUNTED, 300}, {PALKIND_CTAG, 1}, {PALKIND_COLORSET, 2}, {PALKIND_COLORSET, 1},
        {-1, 16}, {PALKIND_COUNT, 16},
    };
    for (const Case& c : cases) {
        std::string path = Make(".pal", Text("old contents"));
        PaletteRecord source;
        Distinct(&source, c.Count);
        EXPECT_NE(SavePaletteFile(path.c_str(), &source, c.Kind), 0) << c.Kind << " " << c.Count;
        // The old bytes must be intact, so a refusal has to come before the existing file is
        // replaced.
        EXPECT_EQ(ReadFileBytes(path), Text("old contents")) << c.Kind << " " << c.Count;
    }
    PaletteRecord source;
    Distinct(&source, 16);
    // The parent folder does not exist, so creating the file fails for every kind.
    std::string inMissingFolder = TempPath("-missing") + "/x.pal";
    for (int kind = 0; kind < PALKIND_COUNT; kind++) {
        Recorded = HostRecord();
        EXPECT_NE(SavePaletteFile(inMissingFolder.c_str(), &source, kind), 0) << kind;
        EXPECT_FALSE(FileExists(inMissingFolder.c_str())) << kind;
    }
    // The RIFF writer is the palette library's and says why.
    EXPECT_EQ(WriteRiffPalette(inMissingFolder.c_str(), &source), 1);
    // The recorder is not cleared between the loop's last save and the direct call, so a single
    // box also means that the last kind showed none.
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0], "Could not create File");
    EXPECT_EQ(Recorded.Captions[0], "Note!");
}

// ACT and C-tag tables take their count from the file length: a cut file is a shorter table.
TEST_F(PaletteTest, ReadersWithAStoredCountFailOnEveryTruncation)
{
    struct Case {
        int Kind;
        const char* Suffix;
        int (*Read)(const char*, PaletteRecord*);
    } cases[] = {
        {PALKIND_IFF, ".pa8", ReadIffPalette},          {PALKIND_RIFF, ".pal", ReadRiffPalette},
        {PALKIND_COUNTED, ".pal", ReadCountedPalette},  {PALKIND_BMP, ".bmp", ReadBmpPalette},
    };
    for (const Case& c : cases) {
        PaletteRecord source;
        Distinct(&source, 4);
        std::string path = Name(c.Suffix);
        ASSERT_EQ(SavePaletteFile(path.c_str(), &source, c.Kind), 0);
        Bytes whole = ReadFileBytes(path);
        // Everything after the last colour may be cut: only the BMP's pixel row and the IFF's trailer follow.
        size_t needed = c.Kind == PALKIND_BMP ? whole.size() - 4 : c.Kind == PALKIND_IFF ? whole.size() - 8 : whole.size();
        // Tries every shorter length from the empty file up to one byte less than needed, so each
        // field of the header is cut at each of its bytes.
        for (size_t cut = 0; cut < needed; cut++) {
            std::string part = Make(c.Suffix, Bytes(whole.begin(), whole.begin() + cut));
            Fill(&Pal, 0xEE, 77);
            EXPECT_NE(c.Read(part.c_str(), &Pal), 0) << c.Kind << " cut at " << cut;
            EXPECT_EQ(Pal.Count, 77u) << c.Kind << " cut at " << cut;
            // The source's first red is 11, so a table stored before it was fully read would show
            // here.
            EXPECT_EQ(Pal.Red[0], 0xEE) << c.Kind << " cut at " << cut;
        }
    }
}
