// The FITS importer: astropy's and netpbm's files (each passed by fitsverify) read through
// the program's importer path match numpy's scaling of the stored samples exactly; the
// module's probe and load on their own for card values, hostile headers, short data and a
// stop, each leaving Dirty set when the image is not complete.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/image.h"
#include "imagefiles/filehooks.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/importers.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/moduleloader.h"
#include "plugins/fits/fits.h"
#include "scripting/plugins.h"
#include "tests/imagefiles/formattest.h"

// Exercises the FITS importer along two paths. LoadPath and ImportWithPlugins go through the
// importer list, as the program does; Probe and Load fill the shared Plug and call FitsPluginLoad
// directly. For the first path, FitsTest::SetUp links the entry point under FITS_MODULE_FILE, and
// FitsFolder reports that name as the one file in the importer folder. The small files are put
// together from Card, Header and FitsBytes, written to a temporary path and then read back by
// either path.
static void FitsFolder(const char* folder, const char* pattern, ModuleFileFound found, void* context)
{
    if (strcmp(folder, "c:\\importers\\") == 0 && strcmp(pattern, "*.lvp") == 0) found(FITS_MODULE_FILE, context);
}

class FitsTest : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        ModuleLoaderReset();
        // What start-up does in the native program: the importer linked in under its module's
        // file name, and importers called through the plug-in convention.
        ASSERT_EQ(ModuleLinkEntry(FITS_MODULE_FILE, "PluginLoad", (ModuleProc)FitsPluginLoad), 0);
        ImageFileHooks.CallPlugin = LoadPluginModule;
        ImportersReset();
        FitsFileReset();
        ModuleLoader.FindFiles = FitsFolder;
        // No closing backslash here, while FitsFolder answers only to the folder with one: the
        // separator is added before the finder is called.
        snprintf(ImporterPath, sizeof ImporterPath, "c:\\importers");
        // Must come last, as the search needs the linked entry, the hooks and the folder set
        // above.
        BuildImporterList();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the importers go before the loader they were found
        // through, the base fixture last.
        ImportersReset();
        ModuleLoaderReset();
        FormatTest::TearDown();
    }
};

// ---- Files of independent tools ----

TEST_F(FitsTest, ImporterIsListedUnderItsName)
{
    ASSERT_EQ(ImporterCount, 1);
    EXPECT_STREQ(ImporterPlug.Name, "NASA_FITS");
    EXPECT_EQ(ImporterPlug.DevKey, 0x01000001u);
}

TEST_F(FitsTest, AstropyAndNetpbmFilesMatchNumpyScaling)
{
    // Missing tools skip the test instead of failing it. The import is tried in a real run because
    // python3 can be there without the package.
    if (!HaveTool("/usr/bin/fitsverify") || RunTool("/usr/bin/python3 -c 'import astropy'") != 0)
        GTEST_SKIP() << "astropy or fitsverify missing";
    std::string folder = Temp("fits");
    std::string script = SourceDir() + "/tests/fits/make_fixtures.py";
    std::string list = folder + ".list";
    Made.push_back(list);
    // The script's standard output becomes the list, one "name width height" per file; the images
    // themselves go into the folder.
    ASSERT_EQ(RunTool("/usr/bin/python3 " + script + " " + folder + " > " + list), 0);
    std::istringstream lines(std::string((const char*)ReadBytes(list).data(), ReadBytes(list).size()));
    std::string name;
    int32_t width, height, count = 0;
    while (lines >> name >> width >> height) {
        count++;
        ImageRecord* image = LoadPath(folder + "/" + name + ".fits");
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->Width, width) << name;
        EXPECT_EQ(image->Height, height) << name;
        Bytes grey = ReadBytes(folder + "/" + name + ".grey");
        Bytes rgba = ImageRgba(image);
        // The .grey file has one byte per pixel and ImageRgba four, so the loop below may index
        // both only once the sizes agree.
        ASSERT_EQ(rgba.size(), grey.size() * 4) << name;
        // Wrong pixels are counted, so a bad file gives one failure with its name and not one for
        // each pixel.
        size_t wrong = 0;
        for (size_t i = 0; i < grey.size(); i++)
            if (rgba[4 * i] != grey[i] || rgba[4 * i + 1] != grey[i] || rgba[4 * i + 2] != grey[i] ||
                rgba[4 * i + 3] != 255)
                wrong++;
        EXPECT_EQ(wrong, 0u) << name;
        ImageDestroy(image);
        remove((folder + "/" + name + ".fits").c_str());
        remove((folder + "/" + name + ".grey").c_str());
    }
    // A directory can be removed only when empty, which is why the loop deletes both files of each
    // name.
    remove(folder.c_str());
    // Without this, an empty or cut list would pass, as the loop would simply run fewer times.
    EXPECT_EQ(count, 12);
}

// ---- The module on its own ----

// One header card: the keyword, "= " and the value right-justified to column 30.
static std::string Card(const char* keyword, const char* value)
{
    char card[81];
    // 8 columns of keyword, 2 of "= " and 20 of value make 30, so "16" lies in columns 29 and 30.
    // A null value, as for END, leaves out the "= " as well.
    if (value) snprintf(card, sizeof card, "%-8s= %20s", keyword, value);
    else snprintf(card, sizeof card, "%-8s", keyword);
    std::string text = card;
    text.resize(80, ' ');
    return text;
}

// A header of the cards padded to whole blocks, then data bytes.
static Bytes FitsBytes(const std::vector<std::string>& cards, size_t dataBytes, uint8_t fill = 0)
{
    std::string header;
    for (const std::string& c : cards) header += c;
    // Rounds up to a whole number of blocks: the six cards of Header are 480 bytes and become one
    // block, while an exact multiple stays as it is.
    header.resize((header.size() + FITS_BLOCK - 1) / FITS_BLOCK * FITS_BLOCK, ' ');
    Bytes bytes(header.begin(), header.end());
    // The data is not padded to a block, so a test can make a file that is a single byte short.
    bytes.resize(bytes.size() + dataBytes, fill);
    return bytes;
}

// Values are passed as text so that a test can misplace them: "8 " puts the digit in column 29.
static std::vector<std::string> Header(const char* bitpix, const char* naxis, const char* width, const char* height)
{
    return {Card("SIMPLE", "T"), Card("BITPIX", bitpix), Card("NAXIS", naxis), Card("NAXIS1", width),
            Card("NAXIS2", height), Card("END", nullptr)};
}

// The step at which StepStops asks for a stop; -1 matches no step.
static int32_t StopAt = -1;
static int QVAPI NoBegin(const char*, int32_t, int32_t)
{
    return 0;
}
// Answers nonzero for that one step and not for later ones, so a load that ignored the answer
// would run to its end and be noticed.
static int QVAPI StepStops(int32_t step)
{
    return step == StopAt;
}
static int QVAPI NoEnd(void)
{
    return 0;
}

static PlugStruct Plug;

static void Call(uint32_t mode)
{
    Plug.Mode = mode;
    FitsPluginLoad(nullptr, nullptr, NoBegin, NoBegin, StepStops, NoEnd, nullptr, nullptr, nullptr, nullptr, &Plug);
}

// Probes path; true when claimed (the size in *width, *height).
static bool Probe(const std::string& path, int32_t* width, int32_t* height)
{
    // Cleared first, so the 1 and 2 tested below can only have come from the module.
    memset(&Plug, 0, sizeof Plug);
    snprintf(Plug.Str2, sizeof Plug.Str2, "%s", path.c_str());
    Call(PLUGMODE_COMMAND);
    *width = Plug.RegionLeft;
    *height = Plug.RegionTop;
    // The size is copied out even when the file is refused; callers should use it only on true.
    return Plug.Dirty == 1 && Plug.CentreX == 2;
}

// Loads into a width x height buffer as the host would; Dirty after the call.
static int32_t Load(const std::string& path, int32_t width, int32_t height, std::vector<uint32_t>* pixels)
{
    memset(&Plug, 0, sizeof Plug);
    snprintf(Plug.Str2, sizeof Plug.Str2, "%s", path.c_str());
    // A fill that is neither grey nor opaque, so a pixel the module never wrote cannot pass for a
    // result.
    pixels->assign((size_t)width * height, 0x11223344u);
    PlugSetImage(&Plug, 1, 1, pixels->data(), width, height);
    // Dirty starts at 1 and the module has to clear it: a load that gives up early reports failure
    // without doing anything more.
    Plug.Dirty = 1;
    Call(PLUGMODE_EXECUTE);
    return Plug.Dirty;
}

TEST(FitsCard, ValueEndsInColumnThirty)
{
    // Columns count from 1: "BITPIX  =" takes nine, then 19 blanks and "16" end in column 30. Text
    // that is no number gives 0, the same as a real zero, and a plus sign is not accepted. The
    // 12-digit case needs a 64-bit result.
    struct Case {
        const char* Card;
        int64_t Value;
    } cases[] = {
        {"BITPIX  =                   16", 16},
        {"BITPIX  =                  -64", -64},
        {"BITPIX  =                  16 ", 0},   // ends in column 29
        {"NAXIS1  = 12345678901234567890", 0},   // no blank before column 10: not a number
        {"NAXIS1  =         100000000000", 100000000000},
        {"NAXIS1  =                 +7", 0},
        {"NAXIS1  =                   1x", 0},
        {"NAXIS1  =                    =", 0},
        {"NAXIS1  =                    -", 0},
    };
    for (const Case& c : cases) {
        std::string card = c.Card;
        card.resize(80, ' ');
        EXPECT_EQ(FitsCardValue(card.c_str()), c.Value) << c.Card;
    }
}

TEST_F(FitsTest, ProbeClaimsOnlyKnownTypesAndUsableSizes)
{
    // Data is the byte count after the header: 4 x 3 samples of 2 bytes are 24, of 4 bytes 48.
    // "header only" is claimed because the probe does not ask for the samples. 4294967297 is 2^32
    // + 1, which cut to 32 bits would be 1 and look like a usable width. A NAXIS2 behind END must
    // not count.
    struct Case {
        const char* Name;
        std::vector<std::string> Cards;
        size_t Data;
        bool Claimed;
    } cases[] = {
        {"plain", Header("16", "2", "4", "3"), 24, true},
        {"cube", Header("-32", "3", "4", "3"), 48, true},
        {"header only", Header("8", "2", "4", "3"), 0, true},
        {"simple F", {Card("SIMPLE", "F"), Card("BITPIX", "8"), Card("NAXIS", "2"), Card("NAXIS1", "2"),
                      Card("NAXIS2", "2"), Card("END", nullptr)}, 4, false},
        {"naxis 1", Header("8", "1", "4", "3"), 12, false},
        {"bitpix 12", Header("12", "2", "4", "3"), 24, false},
        {"bitpix in column 29", Header("8 ", "2", "4", "3"), 12, false},
        {"width 0", Header("8", "2", "0", "3"), 0, false},
        {"width -5", Header("8", "2", "-5", "3"), 0, false},
        {"huge", Header("-64", "2", "100000000", "100000000"), 0, false},
        {"too wide for 32 bits", Header("8", "2", "4294967297", "1"), 0, false},
        {"END before NAXIS2", {Card("SIMPLE", "T"), Card("BITPIX", "8"), Card("NAXIS", "2"), Card("NAXIS1", "2"),
                               Card("END", nullptr), Card("NAXIS2", "2")}, 4, false},
    };
    for (const Case& c : cases) {
        std::string path = Temp(".fits");
        WriteBytes(path, FitsBytes(c.Cards, c.Data));
        int32_t width = 0, height = 0;
        EXPECT_EQ(Probe(path, &width, &height), c.Claimed) << c.Name;
        if (c.Claimed) {
            EXPECT_EQ(width, 4) << c.Name;
            EXPECT_EQ(height, 3) << c.Name;
        }
    }
    std::string shortFile = Temp(".fits");
    Bytes bytes = FitsBytes(Header("8", "2", "4", "3"), 12);
    // All six cards, END included, still fit in what is left, yet the file is refused: a header
    // block has to be complete.
    bytes.resize(FITS_BLOCK - 1);
    WriteBytes(shortFile, bytes);
    int32_t width, height;
    EXPECT_FALSE(Probe(shortFile, &width, &height));
    EXPECT_FALSE(Probe(Temp(".missing"), &width, &height));
}

TEST_F(FitsTest, LoadFailsWithDirtySetAndTheProgramKeepsNothing)
{
    // The short cases lack one byte: 4 x 3 x 2 is 24 against 23, and 4 x 3 x 8 is 96 against 95.
    // "no END" has a right size but runs through a second block to the end of the file without an
    // END card.
    struct Case {
        const char* Name;
        std::vector<std::string> Cards;
        size_t Data;
    } cases[] = {
        {"no data", Header("8", "2", "4", "3"), 0},
        {"short data", Header("16", "2", "4", "3"), 23},
        {"short double data", Header("-64", "2", "4", "3"), 95},
        {"no END", {Card("SIMPLE", "T"), Card("BITPIX", "8"), Card("NAXIS", "2"), Card("NAXIS1", "4"),
                    Card("NAXIS2", "3")}, 2880},
    };
    for (const Case& c : cases) {
        std::string path = Temp(".fits");
        WriteBytes(path, FitsBytes(c.Cards, c.Data));
        std::vector<uint32_t> pixels;
        EXPECT_EQ(Load(path, 4, 3, &pixels), 1) << c.Name;
        // The same file through the importer list: an image made for it on the way must be gone
        // from the registry again.
        EXPECT_EQ(ImportWithPlugins(path.c_str()), nullptr) << c.Name;
        EXPECT_EQ(ImageRegistryCount, 0) << c.Name;
    }
    // A header whose size is not the image the host made is not read into it.
    std::string path = Temp(".fits");
    WriteBytes(path, FitsBytes(Header("8", "2", "4", "3"), 12, 9));
    std::vector<uint32_t> pixels;
    EXPECT_EQ(Load(path, 3, 3, &pixels), 1);
    EXPECT_EQ(Load(path, 4, 3, &pixels), 0);
    // The last of the 12 pixels. The samples are all 9 and come out as 9, so bytes are taken as
    // they are and not stretched over their own range, which would be flat here.
    EXPECT_EQ(pixels[11], 0xFF090909u);
}

TEST_F(FitsTest, StopInEitherPassLeavesDirtySet)
{
    std::string path = Temp(".fits");
    WriteBytes(path, FitsBytes(Header("16", "2", "4", "3"), 24, 1));
    // Three rows in two passes give steps 0 to 5: 0 and 2 fall in the first pass, 3 and 5 in the
    // second. Even a stop at the very last step counts as incomplete.
    struct Case {
        int32_t StopAt;
        int32_t Dirty;
    } cases[] = {{-1, 0}, {0, 1}, {2, 1}, {3, 1}, {5, 1}};
    for (const Case& c : cases) {
        StopAt = c.StopAt;
        std::vector<uint32_t> pixels;
        EXPECT_EQ(Load(path, 4, 3, &pixels), c.Dirty) << c.StopAt;
    }
    // StopAt outlives the test, and a value left here would stop loads in later ones. The checks
    // above are EXPECTs, so a failure still gets to this line.
    StopAt = -1;
}

TEST_F(FitsTest, FlatAndNonFiniteSamplesGiveBlack)
{
    // Two rows of doubles: NaN, +inf, -inf and 3 and 3 again (a flat finite range).
    const uint8_t nan[8] = {0x7F, 0xF8, 0, 0, 0, 0, 0, 0}, inf[8] = {0x7F, 0xF0, 0, 0, 0, 0, 0, 0},
                  ninf[8] = {0xFF, 0xF0, 0, 0, 0, 0, 0, 0}, three[8] = {0x40, 0x08, 0, 0, 0, 0, 0, 0};
    Bytes file = FitsBytes(Header("-64", "2", "3", "2"), 0);
    // Samples are stored high byte first, in row order: NaN, +inf, -inf, then 3, 3, NaN.
    for (const uint8_t* v : {nan, inf, ninf, three, three, nan}) file.insert(file.end(), v, v + 8);
    std::string path = Temp(".fits");
    WriteBytes(path, file);
    std::vector<uint32_t> pixels;
    ASSERT_EQ(Load(path, 3, 2, &pixels), 0);
    // The finite range runs from 3 to 3, so its width is 0 and cannot be divided by; the result
    // has to be opaque black.
    for (uint32_t p : pixels) EXPECT_EQ(p, 0xFF000000u);
}

TEST_F(FitsTest, LoadedImageIsAnnotatedWithItsDepth)
{
    struct Case {
        const char* Bitpix;
        const char* Annotation;
    } cases[] = {{"8", "NASA FITS image, depth = 8"}, {"-64", "NASA FITS image, depth = -64"}};
    for (const Case& c : cases) {
        // 32 bytes are enough for both depths: the 2 x 1 image needs 2 bytes at 8 bits and 16 at
        // -64, and the surplus does no harm.
        Bytes file = FitsBytes(Header(c.Bitpix, "2", "2", "1"), 32);
        std::string path = Temp(".fits");
        WriteBytes(path, file);
        ImageRecord* image = LoadPath(path);
        ASSERT_NE(image, nullptr) << c.Bitpix;
        ASSERT_NE(image->Annotation, nullptr);
        EXPECT_STREQ(image->Annotation, c.Annotation);
        ImageDestroy(image);
    }
}
