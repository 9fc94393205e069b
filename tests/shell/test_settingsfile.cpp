// Op-settings and project files: every registered operation round-trips through a file,
// the bytes of small blocks equal what coreutils printf and awk make with the same formats,
// the reader's fixtures (magic, line ends, names that begin alike, colour tables, profiles,
// texts, trends by parameter id) and a project of three images with its time line.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "animation/timeline.h"
#include "animation/timelinefile.h"
#include "animation/trends.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/imagelist.h"
#include "display/palette.h"
#include "display/viewhost.h"
#include "display/viewtable.h"
#include "display/views.h"
#include "imagefiles/readers.h"
#include "opframework/opregistry.h"
#include "opframework/opstate.h"
#include "opframework/opstrings.h"
#include "execution/settingsfile.h"
#include "ops/colour/blur.h"
#include "ops/colour/colourops.h"
#include "ops/generators/generatorops.h"
#include "ops/geometry/geometryops.h"
#include "ops/starttables.h"
#include "services/filmstate.h"
#include "tests/testutil.h"

// The bytes a row's variable holds, by kind.
static size_t RowBytes(const OperationDescriptor& d, int32_t r)
{
    int32_t kind = d.ParamKind[r];
    if (kind == PARAM_PALETTE1 || kind == PARAM_PALETTE2) return sizeof(PaletteRecord);
    if (kind >= PARAM_PROFILE0 && kind <= PARAM_PROFILE11) return OP_PROFILE_POINTS * sizeof(int16_t);
    if (kind == PARAM_TEXT1 || kind == PARAM_TEXT2 || kind == PARAM_TEXT3)
        return strnlen((const char*)d.ParamValue[r], OP_TEXT_PARAM_SIZE) + 1;
    return 4;
}

// What a file keeps of an operation: every kept row's contents (texts up to their end).
static std::string Kept(int32_t index)
{
    const OperationDescriptor& d = OpTable[index];
    std::string out;
    for (int32_t r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++) {
        if (!d.ParamValue[r] || !OpParamRowIsKept(index, r)) continue;
        const char* p = (const char*)d.ParamValue[r];
        if (d.ParamKind[r] == PARAM_PALETTE1 || d.ParamKind[r] == PARAM_PALETTE2) {
            const PaletteRecord* t = (const PaletteRecord*)p;
            out += std::to_string(t->Count) + ":";
            for (uint32_t e = 0; e < t->Count && e < PALETTE_MAX_ENTRIES; e++)
                out += std::string{(char)t->Red[e], (char)t->Green[e], (char)t->Blue[e]};
        } else {
            out.append(p, RowBytes(d, r));
        }
        out += "|";
    }
    return out;
}

class OpSettingsTest : public TempFileTest {
protected:
    void SetUp() override
    {
        TempFileTest::SetUp();
        InstallHostRecorder();
        OpSettingsReset();
        ASSERT_EQ(InitGlobalTables(), 0);
        // Every operation's variables, put back afterwards: they are the program's globals.
        for (int32_t i = 0; i < OpCount; i++) {
            const OperationDescriptor& d = OpTable[i];
            for (int32_t r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++) {
                if (!d.ParamValue[r]) continue;
                size_t n = d.ParamKind[r] >= PARAM_TEXT1 && d.ParamKind[r] != PARAM_PLAIN ? 200 : RowBytes(d, r);
                Saved.push_back({d.ParamValue[r], std::string((const char*)d.ParamValue[r], n)});
            }
        }
        SavedOp = CurrentOpId;
    }
    void TearDown() override
    {
        for (auto it = Saved.rbegin(); it != Saved.rend(); ++it) memcpy(it->first, it->second.data(), it->second.size());
        CurrentOpId = SavedOp;
        while (ImageCount > 0) {
            ImageRecord* image = ImageList[ImageCount - 1];
            ImageListRemove(image);
            ImageDestroy(image);
        }
        SourceImage = BrushImage = ActionImage = nullptr;
        TrendsFreeAll();
        TimeLineFreeAll();
        FreeGlobalTables();
        TempFileTest::TearDown();
    }
    std::string Fixture(const std::string& text) { return FileOf(".qvs", text); }
    std::string SavedSettings(int32_t opId)
    {
        std::string path = Path(".qvs");
        CurrentOpId = opId;
        EXPECT_EQ(WriteOpSettingsFile(path.c_str()), 0);
        return path;
    }
    static int32_t Index(int32_t opId) { return FindOpIndex(opId); }
    // The operation's first colour table.
    static PaletteRecord* Table(int32_t opId)
    {
        const OperationDescriptor& d = OpTable[FindOpIndex(opId)];
        for (int32_t r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++)
            if (d.ParamKind[r] == PARAM_PALETTE1) return (PaletteRecord*)d.ParamValue[r];
        return nullptr;
    }
    std::vector<std::pair<void*, std::string>> Saved;
    int32_t SavedOp = 0;
};

// Sets every row of the operation to a value of its own (seed) inside what it may hold.
static void SetRows(int32_t index, int32_t seed)
{
    const OperationDescriptor& d = OpTable[index];
    for (int32_t r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++) {
        void* v = d.ParamValue[r];
        if (!v) continue;
        int32_t kind = d.ParamKind[r];
        if (kind == PARAM_INT || kind == PARAM_PLAIN) {
            int32_t low = d.ParamEntryMin[r], high = d.ParamEntryMax[r];
            int32_t value = low < high ? low + (seed + r) % (high - low + 1) : seed * 7 + r;
            memcpy(v, &value, 4);
        } else if (kind == PARAM_FLOAT) {
            float f = 0.25f * (float)(seed + r);
            memcpy(v, &f, 4);
        } else if (kind == PARAM_COLOR) {
            uint8_t rgba[4] = {(uint8_t)(seed * 3), (uint8_t)(r + 40), (uint8_t)(200 - seed), (uint8_t)seed};
            memcpy(v, rgba, 4);
        } else if (kind == PARAM_PALETTE1 || kind == PARAM_PALETTE2) {
            PaletteRecord* t = (PaletteRecord*)v;
            t->Count = (uint32_t)(3 + seed % 5);
            for (uint32_t e = 0; e < t->Count; e++) {
                t->Red[e] = (uint8_t)(e * 40 + seed);
                t->Green[e] = (uint8_t)(255 - e - seed);
                t->Blue[e] = (uint8_t)(r + seed);
            }
        } else if (kind == PARAM_TEXT1 || kind == PARAM_TEXT2 || kind == PARAM_TEXT3) {
            // Blanks, a caret, quotes and a tab survive; the plug-in's strings hold 200 bytes.
            snprintf((char*)v, 150, "D:\\other dir %d\\^a \"q\"\tz%d", seed, r);
        }
    }
}

TEST_F(OpSettingsTest, EveryOperationRoundTripsAndDefaultsStayAsTheyAre)
{
    ASSERT_EQ(OpCount, OP_CATALOGUE_COUNT);
    for (int32_t i = 0; i < OpCount; i++) {
        int32_t opId = OpTable[i].OpId;
        std::string defaults = Kept(i);
        std::string path = SavedSettings(opId);
        SetRows(i, 11);
        ASSERT_EQ(LoadSettingsFile(path.c_str()), 0);
        EXPECT_EQ(Kept(i), defaults) << OpStringText(opId) << ": the defaults read back unchanged";
        EXPECT_EQ(LoadedOpId, opId);
        SetRows(i, 5);
        std::string set = Kept(i);
        path = SavedSettings(opId);
        SetRows(i, 2);
        ASSERT_EQ(LoadSettingsFile(path.c_str()), 0);
        EXPECT_EQ(Kept(i), set) << OpStringText(opId);
        EXPECT_EQ(CurrentOpId, opId);
    }
    EXPECT_TRUE(MessagesShown().empty());
    EXPECT_TRUE(Recorded.Boxes.empty()) << "every line written is understood: " << Recorded.Boxes[0];
}

TEST_F(OpSettingsTest, ThePasswordIsNeverWrittenNorRead)
{
    int32_t index = Index(3227);
    snprintf(EncryptPassword, OP_TEXT_PARAM_SIZE, "Sesame42");
    std::string text = FileText(SavedSettings(3227));
    EXPECT_EQ(text.find("Sesame"), std::string::npos) << text;
    EXPECT_EQ(text, std::string(OPSET_MAGIC "\r\n\r\nencrypt image: 0\r\n"));
    // A file that carries one anyway leaves the password as it was.
    std::string path = Fixture("QVOPSET\r\nencrypt image: 1701995859\r\nText1[17369] \"Opened\"\r\n");
    ASSERT_EQ(LoadSettingsFile(path.c_str()), 0);
    EXPECT_STREQ(EncryptPassword, "Sesame42");
    EXPECT_EQ(OpParamRowIsKept(index, 0), 0);
    // Nor does a project hold it.
    std::string project = Path(".qvp");
    ASSERT_EQ(WriteProjectFile(project.c_str(), nullptr), 0);
    EXPECT_EQ(FileText(project).find("Sesame"), std::string::npos);
}

TEST_F(OpSettingsTest, BytesEqualPrintfWithTheSameFormats)
{
    ShineWidth = 5, ShineHeight = -20, ShineAmount = 100, ShineThreshold = 80;
    std::string ours = FileText(SavedSettings(3114));
    std::string theirs = CommandOutput("/usr/bin/printf '%s\\r\\n\\r\\n%s: %ld %ld %ld %ld\\r\\n' '" OPSET_MAGIC
                                       "' Shine 5 -20 100 80");
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(ours, theirs);
    // A profile block: header, ten lines of twenty points and a last one of one point. The
    // rows of the other eleven curves are emptied so the file holds this one alone.
    for (int32_t kind = PARAM_PROFILE0 + 1; kind <= PARAM_PROFILE11; kind++) OpBindProfile(3113, kind, nullptr);
    int16_t* curve = (int16_t*)MemAlloc(OP_PROFILE_POINTS * 2, "prof");
    for (int32_t i = 0; i < OP_PROFILE_POINTS; i++) curve[i] = (int16_t)(i * 3 - 100);
    OpBindProfile(3113, PARAM_PROFILE0, curve);
    RefractRotation = 33;
    std::string refract = FileText(SavedSettings(3113));
    theirs = CommandOutput("awk 'BEGIN { printf \"%s\\r\\n\\r\\nRefract: %ld 0 0 0 0 0 0 0 0 0 0 0 0\\r\\n\", \"" OPSET_MAGIC
                           "\", 33; printf \"%s %ld %ld %ld %ld\\r\\n\", \"CcH\", 0, 200, 0, 360;"
                           " for (i = 0; i <= 200; i++) { printf \" %d\", i * 3 - 100; if (i % 20 == 19) printf \"\\r\\n\" }"
                           " printf \"\\r\\n\" }'");
    EXPECT_EQ(refract, theirs);
    int lines = 0;
    for (char c : refract) lines += c == '\n';
    EXPECT_EQ(lines, 3 + 12);
    // Trend lines by parameter id, and text lines quoted with their carets doubled.
    TimeLineModel.FrameCount = 7;
    TrendRecord* t = TrendCreate(&ShineWidth, 10410, 0, 50, 0);
    ASSERT_NE(t, nullptr);
    TrendSetPoint(t, 3, 9);
    std::string trended = FileText(SavedSettings(3114));
    theirs = CommandOutput("/usr/bin/printf '%s\\r\\n\\r\\n%s: %ld %ld %ld %ld\\r\\n' '" OPSET_MAGIC "' Shine 5 -20 100 80;"
                           "/usr/bin/printf 'Trend[%s] %ld %ld %ld %d\\r\\n' 10410 7 0 50 0; /usr/bin/printf ' %d,%d,' 0 5 3 9 6 5;"
                           "/usr/bin/printf '\\r\\n'; /usr/bin/printf 'NoTrend[%s]\\r\\n' 10420 10430 10440");
    EXPECT_EQ(trended, theirs);
    snprintf(TransitionFolder, OP_TEXT_PARAM_SIZE, "D:\\a b\\^x");
    std::string transition = FileText(SavedSettings(3231));
    EXPECT_NE(transition.find("\r\nText1[17370] \"D:\\a b\\^^x\"\r\n"), std::string::npos) << transition;
}

TEST_F(OpSettingsTest, HeaderAndLineEnds)
{
    ShineWidth = 1;
    struct Case {
        const char* Text;
        int Result;
        int32_t Width;
        int Message;
    } cases[] = {
        {"qvopset lumivexor\nShine: 7\n", 0, 7, 0},       // lower-case magic, LF
        {"QVOPSET\r\nShine: 8 20\r\n", 0, 8, 0},           // CR LF
        {"zavive\nshine: 9\n", 0, 9, 0},                   // a project's magic, names without case
        {"", 1, 1, 42},                                    // empty
        {"QVOPSE\nShine: 7\n", 1, 1, 42},                  // another file
        {"\nQVOPSET\nShine: 7\n", 1, 1, 42},               // the magic must come first
    };
    for (const Case& c : cases) {
        ShineWidth = 1;
        Recorded = HostRecord();
        InstallHostRecorder();
        EXPECT_EQ(LoadSettingsFile(Fixture(c.Text).c_str()), c.Result) << c.Text;
        EXPECT_EQ(ShineWidth, c.Width) << c.Text;
        std::vector<int> shown = MessagesShown();
        EXPECT_EQ(shown.empty() ? 0 : shown[0], c.Message) << c.Text;
    }
    EXPECT_EQ(LoadSettingsFile(Path(".missing").c_str()), 1);
    EXPECT_EQ(MessagesShown().back(), 71);
    // unix2dos turns a file of ours into LF and back: both read the same.
    ShineWidth = 13;
    std::string path = SavedSettings(3114);
    ASSERT_EQ(CommandOutput("dos2unix -q '" + path + "' && grep -c $'\\r' '" + path + "' ; true"), "0\n");
    ShineWidth = 1;
    ASSERT_EQ(LoadSettingsFile(path.c_str()), 0);
    EXPECT_EQ(ShineWidth, 13);
}

// A file is read whole or not at all: the first line no rule understood is named (message
// 111) and no setting, image or trend changes; lines of an operation this program lacks are
// skipped and said once (112); a file of ours reads without a word.
TEST_F(OpSettingsTest, FilesAreReadWholeOrRefusedAtTheirFirstLineNotUnderstood)
{
    struct Case {
        const char* Name;
        std::string Text;
        int Result;
        int32_t Width, Rotation;   // Shine's width and Refract's rotation afterwards
        const char* Detail;        // of the one message after the file's name; "" none
    } cases[] = {
        {"header then garbage", "QVOPSET\n\x01\x7f#garbage%\nmore garbage\nShine: 7\n", 1, 1, 5, ", line 2: ??#garbage%"},
        {"a bad line in the middle", "QVOPSET\nShine: 7\nzz garbage\nRefract: 8\n", 1, 1, 5, ", line 3: zz garbage"},
        {"a profile block whose count lies", "QVOPSET\nCcS 0 40 0 255\n 1 2\nRefract: 77\nShine: 7\n", 1, 1, 5,
         ", line 4: Refract: 77"},
        {"a trend point line that is none", "QVOPSET\nPerspective: 0\nTrend[11310] 10 0 360 0\n 0,40, 9\nShine: 7\n", 1, 1,
         5, ", line 4:  0,40, 9"},
        {"a project's images are not loaded", "ZAVIVE\nTARGET: \"" + Path(".bmp") + "\"\nShine: 7\nzz\n", 1, 1, 5,
         ", line 4: zz"},
        {"an operation this program lacks",
         "ZAVIVE\n\nNoSuchOperation: 1 2\nnosuchpal 1 2 3 4\nText1[99] \"x\"\nTrend[98] 10 0 9 0\n 0,1, 9,2,\nNoTrend[97]\n"
         "Shine: 8\n",
         0, 8, 5, ", line 3 and 4 more: NoSuchOperation: 1 2"},
        {"a trend of a row the operation lacks", "QVOPSET\nRefract: 9\nTrend[Rad] 10 0 200 0\n 0,5,\nShine: 8\n", 0, 8, 9,
         ", line 3: Trend[Rad] 10 0 200 0"},
        {"blank lines", "QVOPSET\n\n  \nShine: 9\n\n", 0, 9, 5, ""},
        // Lines the reader cannot complete: the file ends inside one, or a quoted name runs on.
        {"a file cut inside its last line", "QVOPSET\nShine: 7\nRefract: 8", 1, 1, 5, ", line 3: Refract: 8"},
        {"a project's image name not closed", "ZAVIVE\nTARGET: \"C:\\pictures\\a.bmp\nShine: 7\n", 1, 1, 5,
         ", line 2: TARGET: \"C:\\pictures\\a.bmp"},
        {"a project's time line name not closed", "ZAVIVE\nShine: 7\nTIMELINE: \"C:\\a.tml\n", 1, 1, 5,
         ", line 3: TIMELINE: \"C:\\a.tml"},
        {"a text not closed", "QVOPSET\nTransition: 0\nText1[17370] \"D:\\cut\nShine: 7\n", 1, 1, 5,
         ", line 3: Text1[17370] \"D:\\cut"},
        {"a text without quotes", "QVOPSET\nShine: 7\nTransition: 0\nText1[17370] D:\\bare\n", 1, 1, 5,
         ", line 4: Text1[17370] D:\\bare"},
        {"a text of a row the operation lacks", "QVOPSET\nTransition: 0\nText1[99] \"x\"\nText2[17370] \"y\"\nShine: 8\n",
         0, 8, 5, ", line 3 and 1 more: Text1[99] \"x\""},
        {"blanks without a line break after the last line", "QVOPSET\nShine: 9\n  ", 0, 9, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ShineWidth = 1;
        RefractRotation = 5;
        TrendsFreeAll();
        Recorded = HostRecord();
        InstallHostRecorder();
        std::string path = Fixture(c.Text);
        EXPECT_EQ(LoadSettingsFile(path.c_str()), c.Result);
        EXPECT_EQ(ShineWidth, c.Width);
        EXPECT_EQ(RefractRotation, c.Rotation);
        EXPECT_EQ(ImageCount, 0);
        if (c.Result) EXPECT_EQ(TrendCount, 0);
        std::string detail = c.Detail[0] ? path.substr(path.rfind('/') + 1) + c.Detail : "";
        EXPECT_EQ(MessagesShown(), detail.empty() ? std::vector<int>{} : std::vector<int>{c.Result ? 111 : 112});
        EXPECT_EQ(Recorded.Details, detail.empty() ? std::vector<std::string>{} : std::vector<std::string>{detail});
    }
}

TEST_F(OpSettingsTest, ValuesLinesAreTakenByTheWholeNameAndItsColon)
{
    int32_t sharpen = Index(3154), shave = Index(3157), shaveAlpha = Index(3197);
    int32_t* sharpenFirst = (int32_t*)OpTable[sharpen].ParamValue[0];
    int32_t* shaveFirst = (int32_t*)OpTable[shave].ParamValue[0];
    int32_t* shaveAlphaFirst = (int32_t*)OpTable[shaveAlpha].ParamValue[0];
    ASSERT_NE(shaveFirst, shaveAlphaFirst);
    *sharpenFirst = *shaveFirst = *shaveAlphaFirst = 1;
    PaletteRecord* cen = Table(3147);
    PaletteRecord* rad = Table(3148);
    ASSERT_TRUE(cen && rad);
    ASSERT_NE(cen, rad);
    rad->Count = 2;
    std::string path = Fixture("QVOPSET\n\nSharpen: 3\nShave Alpha: 4\nconcentric: 0\ncenpal 1 7 8 9\n"
                               "Shape 0 200\n 5 6\n");
    ASSERT_EQ(LoadSettingsFile(path.c_str()), 0);
    EXPECT_EQ(*sharpenFirst, 3) << "\"Sharpen:\" is a values line, not the Shape block";
    EXPECT_EQ(*shaveAlphaFirst, 4);
    EXPECT_EQ(*shaveFirst, 1) << "\"Shave:\" is not \"Shave Alpha:\"";
    EXPECT_EQ(cen->Count, 1u);
    EXPECT_EQ(cen->Red[0], 7);
    EXPECT_EQ(rad->Count, 2u) << "the table line belongs to Concentric's block only";
    EXPECT_EQ(LoadedOpId, 3147);
    // Fewer words than rows change the rows given; a word that is no number leaves its row.
    int32_t* second = (int32_t*)OpTable[sharpen].ParamValue[1];
    *second = 2;
    ASSERT_EQ(LoadSettingsFile(Fixture("QVOPSET\nSharpen: x\n").c_str()), 0);
    EXPECT_EQ(*sharpenFirst, 3);
    EXPECT_EQ(*second, 2);
    // A number beyond 32 bits leaves its row; the rows after it are still read.
    ShineAmount = 1;
    ASSERT_EQ(LoadSettingsFile(Fixture("QVOPSET\nShine: 999999 -5 4000000000 -2147483648\n").c_str()), 0);
    EXPECT_EQ(ShineWidth, 999999);
    EXPECT_EQ(ShineHeight, -5);
    EXPECT_EQ(ShineAmount, 1);
    EXPECT_EQ(ShineThreshold, INT32_MIN);
}

TEST_F(OpSettingsTest, ColourTables)
{
    PaletteRecord* cen = Table(3147);
    ASSERT_NE(cen, nullptr);
    struct Case {
        const char* Line;
        uint32_t Count;
        uint8_t Red0, Red1;
        int Result = 0;
    } cases[] = {
        {"cenpal 2 1 2 3 4 5 6", 2, 1, 4},
        {"cenpal 0", 0, 1, 4},                 // count 0, entries left
        {"cenpal 1025 9 9 9", 0, 1, 4},        // too many: unchanged
        {"cenpal", 0, 1, 4, 1},                // no count: no table line, the file is not read
        {"cenpal 2 7 7 7 256 0 0", 2, 7, 4},   // a value above 255 ends the table
        {"cenpal 3 8 8 8 -1 0 0", 3, 8, 4},    // and so does one below 0
        {"cenpalx 1 0 0 0", 3, 8, 4, 1},       // another name: the file is not read
    };
    for (const Case& c : cases) {
        ASSERT_EQ(LoadSettingsFile(Fixture(std::string("QVOPSET\nConcentric: 0\n") + c.Line + "\n").c_str()), c.Result);
        EXPECT_EQ(cen->Count, c.Count) << c.Line;
        EXPECT_EQ(cen->Red[0], c.Red0) << c.Line;
        EXPECT_EQ(cen->Red[1], c.Red1) << c.Line;
    }
    // A table of 1024 entries is written and read; one of 1025 is not written.
    cen->Count = 1024;
    for (int e = 0; e < 1024; e++) cen->Red[e] = cen->Green[e] = cen->Blue[e] = (uint8_t)(e * 7);
    std::string path = SavedSettings(3147);
    cen->Count = 0;
    ASSERT_EQ(LoadSettingsFile(path.c_str()), 0);
    EXPECT_EQ(cen->Count, 1024u);
    EXPECT_EQ(cen->Blue[1023], (uint8_t)(1023 * 7));
    cen->Count = 1025;
    EXPECT_EQ(FileText(SavedSettings(3147)).find("cenpal"), std::string::npos);
}

TEST_F(OpSettingsTest, ConcentricAndRadiatingKeepTheirOwnPalettes)
{
    PaletteRecord* cen = Table(3147);
    PaletteRecord* rad = Table(3148);
    ASSERT_NE(cen, nullptr);
    ASSERT_NE(rad, nullptr);
    ASSERT_NE(cen, rad);
    cen->Count = 3, cen->Red[0] = 11, cen->Red[2] = 13;
    rad->Count = 2, rad->Red[0] = 91, rad->Red[1] = 92;
    const std::string project = Path(".qvp");
    ASSERT_EQ(WriteProjectFile(project.c_str(), nullptr), 0);
    const std::string text = FileText(project);
    EXPECT_NE(text.find("\nradpal 2 91"), std::string::npos);
    EXPECT_NE(text.find("\ncenpal 3 11"), std::string::npos);
    cen->Count = rad->Count = 0;
    cen->Red[0] = rad->Red[0] = 0;
    ASSERT_EQ(LoadSettingsFile(project.c_str()), 0);
    EXPECT_EQ(cen->Count, 3u);
    EXPECT_EQ(cen->Red[0], 11);
    EXPECT_EQ(cen->Red[2], 13);
    EXPECT_EQ(rad->Count, 2u);
    EXPECT_EQ(rad->Red[0], 91);
    EXPECT_EQ(rad->Red[1], 92);
    // Files written when Radiating's table was also called "cenpal" still fill its own palette.
    ASSERT_EQ(LoadSettingsFile(Fixture("QVOPSET\nRadiating: 0\ncenpal 2 5 5 5 6 6 6\n").c_str()), 0);
    EXPECT_EQ(rad->Count, 2u);
    EXPECT_EQ(rad->Red[0], 5);
    EXPECT_EQ(rad->Red[1], 6);
    EXPECT_EQ(cen->Count, 3u);
    EXPECT_EQ(cen->Red[0], 11);
}

// A colour-table line names its table, so it is read wherever it stands: before any values
// line, or after another operation's.
TEST_F(OpSettingsTest, ColourTablesAreFoundWhereverTheyStand)
{
    PaletteRecord* cen = Table(3147);
    PaletteRecord* lin = Table(3146);
    PaletteRecord* rad = Table(3148);
    ASSERT_TRUE(cen && lin && rad);
    struct Case {
        const char* Text;
        PaletteRecord* Table;
        uint8_t Red0;
    } cases[] = {
        {"QVOPSET\ncenpal 2 1 2 3 4 5 6\n", cen, 1},                  // before any values line
        {"QVOPSET\nBlur: 20\nlinearpal 2 7 0 0 8 0 0\n", lin, 7},    // after another operation's
        {"QVOPSET\nConcentric: 0\nradpal 2 9 0 0 9 0 0\n", rad, 9},  // after a neighbour's
    };
    for (const Case& c : cases) {
        c.Table->Count = 0, c.Table->Red[0] = 0;
        ASSERT_EQ(LoadSettingsFile(Fixture(c.Text).c_str()), 0) << c.Text;
        EXPECT_EQ(c.Table->Count, 2u) << c.Text;
        EXPECT_EQ(c.Table->Red[0], c.Red0) << c.Text;
    }
}

TEST_F(OpSettingsTest, ProfileBlocks)
{
    // A Refract curve that does not exist (its start-up allocation failed) is made by the
    // block and kept by its row.
    int32_t refract = Index(3113);
    ASSERT_EQ(OpTable[refract].ParamKind[2], PARAM_PROFILE0 + 1);
    OpBindProfile(3113, PARAM_PROFILE0 + 1, nullptr);
    std::string five(" 1 2 3 4 5\n");
    ASSERT_EQ(LoadSettingsFile(Fixture("QVOPSET\nCcS 0 4 0 255\n" + five + "Refract: 77\n").c_str()), 0);
    int16_t* curve = (int16_t*)OpTable[refract].ParamValue[2];
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve[4], 5);
    EXPECT_EQ(RefractRotation, 77) << "the line after the block is read";
    // A last index of 5000 fills the 201 points and no more; its 251 lines are all taken.
    std::string text = "QVOPSET\nccs 0 5000 0 255\n";
    for (int i = 0; i <= 5000; i++) text += " " + std::to_string(i % 300) + (i % 20 == 19 ? "\n" : "");
    text += "\nRefract: 12\n";
    ASSERT_EQ(LoadSettingsFile(Fixture(text).c_str()), 0);
    EXPECT_EQ(curve[200], 200);
    EXPECT_EQ(curve[199], 199);
    EXPECT_EQ(RefractRotation, 12);
    // Values beyond 16 bits are held at its ends; a header without numbers takes 201 points.
    text = "QVOPSET\nCcS\n 70000 -70000\n";
    ASSERT_EQ(LoadSettingsFile(Fixture(text).c_str()), 0);
    EXPECT_EQ(curve[0], 32767);
    EXPECT_EQ(curve[1], -32768);
    // A whole curve round-trips with its operation's block.
    for (int i = 0; i < OP_PROFILE_POINTS; i++) curve[i] = (int16_t)(i * i % 997 - 300);
    std::vector<int16_t> before(curve, curve + OP_PROFILE_POINTS);
    std::string path = SavedSettings(3113);
    memset(curve, 0, OP_PROFILE_POINTS * 2);
    ASSERT_EQ(LoadSettingsFile(path.c_str()), 0);
    EXPECT_EQ(std::vector<int16_t>(curve, curve + OP_PROFILE_POINTS), before);
    // Asterize's arm block is read though the generators do not make the curve yet.
    ASSERT_EQ(LoadSettingsFile(Fixture("QVOPSET\nArm 0 2\n 9 8 7\n").c_str()), 0);
    const int16_t* arm = (const int16_t*)OpTable[Index(3111)].ParamValue[10];
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm[2], 7);
}

TEST_F(OpSettingsTest, TextLines)
{
    snprintf(TransitionFolder, OP_TEXT_PARAM_SIZE, "C:\\keep");
    struct Case {
        const char* Lines;
        const char* Folder;
        int Result = 0;
    } cases[] = {
        {"Transition: 0\nText1[17370] \"D:\\other\"\n", "D:\\other"},
        {"Transition: 0\nText1[17370] \"a \"quoted\" ^^^I\"\n", "a \"quoted\" ^\t"},
        {"Transition: 0\nText1[17370] unquoted\n", "a \"quoted\" ^\t", 1},   // no text: refused
        {"Transition: 0\nText2[17370] \"wrong kind\"\n", "a \"quoted\" ^\t"},
        {"Text1[17370] \"before any values line\"\n", "a \"quoted\" ^\t", 1},   // belongs to nothing
        {"Transition: 0\nText1[17370] \"\"\n", ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(LoadSettingsFile(Fixture(std::string("QVOPSET\n") + c.Lines).c_str()), c.Result);
        EXPECT_STREQ(TransitionFolder, c.Folder) << c.Lines;
    }
    // A text longer than the buffer is cut inside it.
    std::string longText(2000, 'x');
    ASSERT_EQ(LoadSettingsFile(Fixture("QVOPSET\nTransition: 0\nText1[17370] \"" + longText + "\"\n").c_str()), 0);
    EXPECT_EQ(strlen(TransitionFolder), (size_t)OP_TEXT_PARAM_SIZE - 1);
}

TEST_F(OpSettingsTest, TrendsByParameterId)
{
    // Perspective's X Rot, X Dist and X Mag shared one key before; Key In's Red and Red Range too.
    TimeLineModel.FrameCount = 10;
    TrendRecord* rot = TrendCreate(&PerspectiveRotX, 11310, 0, 360, 0);
    TrendRecord* dist = TrendCreate(&PerspectiveDistX, 11340, -500, 500, 0);
    ASSERT_TRUE(rot && dist);
    TrendSetPoint(rot, 4, 90);
    TrendSetPoint(dist, 7, -250);
    std::string path = SavedSettings(3136);
    std::string text = FileText(path);
    EXPECT_NE(text.find("Trend[11310] 10 0 360 0\r\n"), std::string::npos);
    EXPECT_NE(text.find("Trend[11340] 10 -500 500 0\r\n"), std::string::npos);
    EXPECT_NE(text.find("NoTrend[11370]\r\n"), std::string::npos);
    TrendsFreeAll();
    TrendRecord* mag = TrendCreate(&PerspectiveMagH, 11370, 0, 1000, 0);
    ASSERT_NE(mag, nullptr);
    ASSERT_EQ(LoadSettingsFile(path.c_str()), 0);
    EXPECT_EQ(TrendFindForVariable(&PerspectiveMagH), nullptr) << "its NoTrend line";
    rot = TrendFindForVariable(&PerspectiveRotX);
    dist = TrendFindForVariable(&PerspectiveDistX);
    ASSERT_TRUE(rot && dist);
    EXPECT_EQ(rot->FrameValues[4], 90);
    EXPECT_EQ(dist->FrameValues[7], -250);
    EXPECT_EQ(dist->Lower, -500);
    // Read on a one-frame time line a trend takes its first point's value.
    TimeLineModel.FrameCount = 1;
    TrendsFreeAll();
    ASSERT_EQ(LoadSettingsFile(Fixture("QVOPSET\nPerspective: 0\nTrend[11310] 10 0 360 0\n 0,40, 9,300,\n").c_str()), 0);
    rot = TrendFindForVariable(&PerspectiveRotX);
    ASSERT_NE(rot, nullptr);
    EXPECT_EQ(rot->FrameValues[0], 40);
    // A trend line of a row that is no integer, or of another op's id, is passed over.
    TrendsFreeAll();
    ASSERT_EQ(LoadSettingsFile(Fixture("QVOPSET\nPerspective: 0\nTrend[13840] 1 0 9 0\n 0,1,\n").c_str()), 0);
    EXPECT_EQ(TrendCount, 0);
}

// Trend lines may name their row by its caption key (the caption's first four characters, or
// its first when the second is a blank), wherever in the block they stand: Blur's "Radius /10"
// is "Radi". A key that several rows share (Perspective's "X Rot", "X Dist", "X Mag" are all
// "X") names none of them.
TEST_F(OpSettingsTest, TrendsByCaptionKey)
{
    TimeLineModel.FrameCount = 10;
    TrendsFreeAll();
    ASSERT_EQ(LoadSettingsFile(Fixture("QVOPSET\nBlur: 20\nlinearpal 0\nTrend[Radi] 10 0 200 0\n 0,5, 9,50,\n").c_str()), 0);
    TrendRecord* radius = TrendFindForVariable(&BlurRadius);
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(radius->FrameValues[0], 5);
    EXPECT_EQ(radius->FrameValues[9], 50);
    EXPECT_EQ(radius->Upper, 200);
    ASSERT_EQ(LoadSettingsFile(Fixture("QVOPSET\nBlur: 20\nnotrend[radi]\n").c_str()), 0);
    EXPECT_EQ(TrendFindForVariable(&BlurRadius), nullptr);
    TrendsFreeAll();
    ASSERT_EQ(LoadSettingsFile(Fixture("QVOPSET\nPerspective: 0\nTrend[X] 10 0 360 0\n 0,40, 9,300,\n").c_str()), 0);
    EXPECT_EQ(TrendCount, 0);
    // A key that is only the start of one names nothing either.
    ASSERT_EQ(LoadSettingsFile(Fixture("QVOPSET\nBlur: 20\nTrend[Rad] 10 0 200 0\n 0,5,\n").c_str()), 0);
    EXPECT_EQ(TrendCount, 0);
}

TEST_F(OpSettingsTest, ProjectOfThreeImagesAndItsTimeLine)
{
    std::string folder = TempPath(" with blanks");
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    std::vector<std::string> names = {folder + "/target one.bmp", TempPath("-source.bmp"), TempPath("-other.bmp")};
    ViewHostReset();
    ViewTablesReset();
    ASSERT_EQ(ViewTablesAlloc(), 0);
    for (size_t k = 0; k < names.size(); k++) {
        ImageRecord* image = ImageCreate(8 + (int32_t)k, 6, "pic");
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(WriteBmp(image, names[k].c_str(), 24), 0);
        snprintf(image->FileName, sizeof image->FileName, "%s", names[k].c_str());
        ASSERT_EQ(ImageAddAndView(image, 1), 0);
    }
    ActionImage = ImageList[0];
    SourceImage = ImageList[1];
    ShineAmount = 321;
    std::string tml = Path(".tml");
    TimeLineModel.FrameCount = 9;
    ASSERT_EQ(TimeLineWrite(tml.c_str()), 0);
    std::string project = Path(".qvp");
    ASSERT_EQ(WriteProjectFile(project.c_str(), TimeLineFileName), 0);
    std::string text = FileText(project);
    EXPECT_EQ(text.find(PROJECT_MAGIC "\r\n\r\nTARGET: \"" + names[0] + "\"\r\nSOURCE: \"" + names[1] +
                        "\"\r\nIMAGE: \"" + names[2] + "\"\r\nAsterize:"),
              0u)
        << text.substr(0, 400);
    EXPECT_NE(text.find("\r\nTIMELINE: \"" + tml + "\"\r\n"), std::string::npos);
    size_t blocks = 0;
    for (int32_t i = 0; i < OpCount; i++)
        blocks += text.find(std::string("\n") + OpStringText(OpTable[i].OpId) + ":") != std::string::npos;
    EXPECT_EQ(blocks, (size_t)OpCount);
    // Without a saved time line there is no TIMELINE line.
    std::string bare = Path(".qvp");
    ASSERT_EQ(WriteProjectFile(bare.c_str(), nullptr), 0);
    EXPECT_EQ(FileText(bare).find("TIMELINE"), std::string::npos);

    while (ImageCount > 0) {
        ImageRecord* image = ImageList[ImageCount - 1];
        ImageListRemove(image);
        ImageDestroy(image);
    }
    ActionImage = SourceImage = nullptr;
    ShineAmount = 1;
    TimeLineModel.FrameCount = 3;
    static int opened;
    opened = 0;
    OpSettingsHost.TimeLineOpen = [] { return ++opened, 0; };
    ASSERT_EQ(LoadSettingsFile(project.c_str()), 0);
    ASSERT_EQ(ImageCount, 3);
    for (size_t k = 0; k < names.size(); k++) EXPECT_EQ(ImageList[k]->Width, 8 + (int32_t)k);
    EXPECT_EQ(ActionImage, ImageList[0]);
    EXPECT_EQ(SourceImage, ImageList[1]);
    EXPECT_EQ(ShineAmount, 321);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(TimeLineModel.FrameCount, 9) << "the time line came back";
    EXPECT_TRUE(Recorded.Boxes.empty()) << "a project of ours is understood line by line: " << Recorded.Boxes[0];
    // A missing image is skipped and the lines after it still load.
    ShineAmount = 1;
    std::string missing = Fixture("ZAVIVEECT\n\nIMAGE: \"" + folder + "/none.bmp\"\nShine: 5 20 77\n");
    ASSERT_EQ(LoadSettingsFile(missing.c_str()), 0);
    EXPECT_EQ(ShineAmount, 77);
    EXPECT_EQ(ImageCount, 3);
    ViewTablesFree();
    ViewTablesReset();
    remove(names[0].c_str());
    rmdir(folder.c_str());
    remove(names[1].c_str());
    remove(names[2].c_str());
}

TEST_F(OpSettingsTest, AFileThatCannotBeMadeIsToldAndTheOldOneStays)
{
    EXPECT_EQ(WriteOpSettingsFile("/nonexistent-folder/x.qvs"), 1);
    EXPECT_EQ(MessagesShown().back(), 71);
    std::string path = SavedSettings(3114);
    std::string before = FileText(path);
    EXPECT_EQ(WriteProjectFile("/nonexistent-folder/x.qvp", nullptr), 1);
    EXPECT_EQ(FileText(path), before);
}
