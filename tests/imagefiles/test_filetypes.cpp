// The file types of the image file dialogs: the filter lists and what each entry stands for,
// the default extensions, the colour depths each save format offers and the other rules of
// the save-options panel, the importers' entries and the name a dialog starts with.
#include <cstring>
#include <string>
#include <vector>

#include "core/lists.h"
#include "core/memory.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/filetypes.h"
#include "imagefiles/importers.h"
#include "imagefiles/loadimage.h"
#include "tests/testutil.h"

class FileTypesTest : public QvTest {
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        FileTypesReset();
        ImportersReset();
    }
    void TearDown() override
    {
        ImportersReset();
        FileTypesReset();
        QvTest::TearDown();
    }
};

// The entries of a NUL-separated list up to its closing empty entry.
static std::vector<std::string> Entries(const char* list)
{
    std::vector<std::string> out;
    for (const char* p = list; *p; p += strlen(p) + 1) out.push_back(p);
    return out;
}

static std::vector<std::string> ListOf(int32_t id, int32_t max)
{
    static char buffer[FILTER_BUFFER_SIZE];
    return Entries(FilterListOf(buffer, sizeof buffer, id, max));
}

TEST_F(FileTypesTest, SaveListPositionsAndFormatsMapBothWays)
{
    std::vector<std::string> save = ListOf(STR_SAVE_FILTERS, FILTER_BUFFER_SIZE);
    ASSERT_EQ(save.size(), 20u);
    struct Case {
        int32_t Index, Code;
        const char* Description;
    } cases[] = {{1, 0, "Bitmap (*.BMP)"}, {2, 2, "IFF/ILBM (*.IFF)"}, {3, 3, "JFIF/JPEG (*.JPG)"},
                 {4, 4, "Paint (*.PCX)"},  {5, 5, "Targa (*.TGA)"},    {6, 6, "TIFF (*.TIF)"},
                 {7, 7, "TRIM (*.TRM)"},   {8, 9, "Toaster FS (*.FS)"}, {9, 10, "GIF (*.GIF)"},
                 {10, 11, "PNG (*.PNG)"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FilterIndexToSaveFormat(c.Index), c.Code) << c.Index;
        EXPECT_EQ(SaveFormatToFilterIndex(c.Code), c.Index) << c.Code;
        EXPECT_EQ(save[2 * (c.Index - 1)], c.Description) << c.Index;
    }
    // Positions outside the list and formats it lacks fall back to JPEG.
    for (int32_t index : {0, -1, 11, 99}) EXPECT_EQ(FilterIndexToSaveFormat(index), FILETYPE_JPEG) << index;
    for (int32_t code : {1, 8, 12, 21, 22, 23, -1}) EXPECT_EQ(SaveFormatToFilterIndex(code), 3) << code;
}

TEST_F(FileTypesTest, OpenListEntryIMeansFileTypeIMinusTwo)
{
    std::vector<std::string> open = ListOf(STR_OPEN_FILTERS, OPEN_FILTER_MAX);
    ASSERT_EQ(open.size(), 2u * 23);
    EXPECT_EQ(open[0], "All Images (*.*)");
    EXPECT_EQ(open[1], "*.*");
    // Each entry's pattern is the extension of its FileTypeCode, in code order.
    const char* patterns[22] = {"*.BMP", "*.FLC", "*.IFF", "*.JPG", "*.PCX", "*.TGA", "*.TIF;*.TIFF", "*.TRM",
                                "*.AVI", "*.FS",  "*.GIF", "*.PNG", "*.FLM", "*.PPM", "*.RGB", "*.RAW",
                                "*.SGI", "*.PSD", "*.PIC", "*.RLA", "*.PIX", "*.ELF"};
    for (int32_t index = 2; index <= 23; index++) EXPECT_EQ(open[2 * index - 1], patterns[index - 2]) << index;
    EXPECT_EQ(open[2 * (6 - 1)], "Paint (*.PCX)");   // entry 6 is FileTypeCode 4
    EXPECT_EQ(open.back(), "*.ELF");
    EXPECT_EQ(open[open.size() - 2], "LV Layers (*ELF)");

    std::vector<std::string> sequence = ListOf(STR_SEQUENCE_FILTERS, FILTER_BUFFER_SIZE);
    ASSERT_EQ(sequence.size(), 26u);
    EXPECT_EQ(sequence[20], "MNG Anim(*.MNG)");
    EXPECT_EQ(sequence[24], "AVI Anim (*.AVI)");
}

TEST_F(FileTypesTest, FilterListsAreCutAndAlwaysClosed)
{
    char small[40];
    memset(small, 'x', sizeof small);
    FilterListOf(small, sizeof small, STR_SAVE_FILTERS, 1000);
    EXPECT_EQ(Entries(small), std::vector<std::string>({"Bitmap (*.BMP)", "*.BMP", "IFF/ILBM (*.IFF)"}));
    EXPECT_EQ(small[38], 0);
    EXPECT_EQ(small[39], 0);
    FilterListOf(small, sizeof small, STR_SAVE_FILTERS, 10);
    EXPECT_EQ(Entries(small), std::vector<std::string>({"Bitmap (*."}));
    FilterListOf(small, sizeof small, 4242, 1000);
    EXPECT_EQ(FilterListLength(small), 0);
    EXPECT_EQ(FileTypeText(4242), nullptr);
    EXPECT_STREQ(FileTypeText(STR_DEPTH_LABEL_FIRST + 7), "1-bit 2 colors");
}

TEST_F(FileTypesTest, DefaultExtensionOfEachSaveType)
{
    struct Case {
        int32_t Type;
        const char* Extension;
        int32_t TypeAfter;
    } cases[] = {{0, ".bmp", 0},  {1, ".flc", 1},  {2, ".iff", 2},  {3, ".jpg", 3},  {4, ".pcx", 4},
                 {5, ".tga", 5},  {6, ".tif", 6},  {7, ".trm", 7},  {8, ".avi", 8},  {9, ".fs", 9},
                 {10, ".gif", 10}, {11, ".png", 11}, {21, ".elf", 21}, {22, ".mng", 22}, {23, ".gif", 23},
                 {12, ".jpg", 3}, {17, ".jpg", 3}, {-1, ".jpg", 3}, {24, ".jpg", 3}};
    for (const Case& c : cases) {
        SaveType = c.Type;
        char out[5] = "????";
        FormatSaveExtension(out);
        EXPECT_STREQ(out, c.Extension) << c.Type;
        EXPECT_EQ(SaveType, c.TypeAfter) << c.Type;
    }
}

// The depth list of a format: its labels in code order.
static std::vector<std::string> DepthLabels(int32_t type)
{
    std::vector<std::string> labels;
    SetDepthAllowed(type);
    for (int32_t position = 0; OfferedDepthAt(position) >= 0; position++)
        labels.push_back(FileTypeText(STR_DEPTH_LABEL_FIRST + OfferedDepthAt(position)));
    return labels;
}

TEST_F(FileTypesTest, DepthsOfferedPerSaveFormat)
{
    struct Case {
        int32_t Type;
        std::vector<int32_t> Codes;
    } cases[] = {{0, {2, 4, 5, 6, 7}}, {1, {5}}, {2, {2}},    {3, {3}},  {4, {2, 5, 6, 7}}, {5, {0, 2}},
                 {6, {0, 2}},          {7, {0}}, {8, {2, 5}}, {9, {4}},  {10, {5}},         {11, {0, 2, 5}},
                 {22, {5}},            {23, {5}}};
    for (const Case& c : cases) {
        EXPECT_EQ(SetDepthAllowed(c.Type), 1) << c.Type;
        std::vector<int32_t> offered;
        for (int32_t position = 0; OfferedDepthAt(position) >= 0; position++) {
            offered.push_back(OfferedDepthAt(position));
            EXPECT_EQ(OfferedDepthPosition(OfferedDepthAt(position)), position) << c.Type;
        }
        EXPECT_EQ(offered, c.Codes) << c.Type;
    }
    // A format without a row keeps the flags of the one before.
    SetDepthAllowed(FILETYPE_PCX);
    EXPECT_EQ(SetDepthAllowed(FILETYPE_PSD), 0);
    EXPECT_EQ(DepthLabels(FILETYPE_PSD).size(), 4u);
    EXPECT_EQ(OfferedDepthPosition(3), -1);
    // From JPEG to PNG the list becomes the three PNG depths.
    EXPECT_EQ(DepthLabels(FILETYPE_JPEG), std::vector<std::string>({"Full color (lossy)"}));
    EXPECT_EQ(DepthLabels(FILETYPE_PNG),
              std::vector<std::string>({"24/32-bit with Alpha", "24-bit full color", "8-bit 256 colors"}));
}

TEST_F(FileTypesTest, SaveStartsAtTheLargestOfferedDepthNotAboveTheCurrent)
{
    struct Case {
        int32_t Type, Current, Chosen;
    } cases[] = {
        {FILETYPE_BMP, 3, 2},    // lossy is no BMP depth: 24-bit
        {FILETYPE_BMP, 7, 7},    // the 1-bit entry
        {FILETYPE_BMP, 0, 2},    // nothing offered at or below: the first offered
        {FILETYPE_BMP, 24, 2},   // a bit count left from older settings is its code
        {FILETYPE_PNG, 24, 2},
        {FILETYPE_PNG, 8, 5},
        {FILETYPE_PNG, 6, 5},
        {FILETYPE_PNG, 0, 0},
        {FILETYPE_JPEG, 2, 3},
        {FILETYPE_TRIM, 5, 0},
        {FILETYPE_FS, 1, 4},
    };
    for (const Case& c : cases) {
        SetDepthAllowed(c.Type);
        EXPECT_EQ(ChooseOfferedDepth(c.Current), c.Chosen) << c.Type << " " << c.Current;
    }
    memset(DepthAllowed, 0, sizeof DepthAllowed);
    EXPECT_EQ(ChooseOfferedDepth(2), -1);
}

// What Save Image As proposes: a picture's own type at its own depth when the save list
// writes that type, else the last save's type; a picture with alpha at the alpha depth, as
// PNG when the type cannot keep alpha (GIF keeps it as its transparent colour); none
// without alpha at the alpha depth.
TEST_F(FileTypesTest, SaveProposesThePicturesOwnTypeAndADepthThatKeepsItsAlpha)
{
    struct Case {
        const char* Picture;
        int32_t OwnType, Bits, Alpha;
        int32_t LastType, LastDepth;
        int32_t Type, Depth;
    } cases[] = {
        {"24-bit PNG", FILETYPE_PNG, 24, 0, FILETYPE_BMP, SAVEDEPTH_24, FILETYPE_PNG, SAVEDEPTH_24},
        {"8-bit PNG", FILETYPE_PNG, 8, 0, FILETYPE_JPEG, SAVEDEPTH_LOSSY, FILETYPE_PNG, SAVEDEPTH_8},
        {"PNG with alpha", FILETYPE_PNG, 32, 1, FILETYPE_BMP, SAVEDEPTH_24, FILETYPE_PNG, SAVEDEPTH_ALPHA},
        {"Targa with alpha", FILETYPE_TGA, 32, 1, FILETYPE_PNG, SAVEDEPTH_8, FILETYPE_TGA, SAVEDEPTH_ALPHA},
        {"JPEG", FILETYPE_JPEG, 24, 0, FILETYPE_PNG, SAVEDEPTH_ALPHA, FILETYPE_JPEG, SAVEDEPTH_24},
        {"JPEG given alpha", FILETYPE_JPEG, 24, 1, FILETYPE_BMP, SAVEDEPTH_24, FILETYPE_PNG, SAVEDEPTH_ALPHA},
        {"GIF with a clear colour", FILETYPE_GIF, 8, 1, FILETYPE_BMP, SAVEDEPTH_24, FILETYPE_GIF, SAVEDEPTH_ALPHA},
        {"Photoshop", FILETYPE_PSD, 24, 0, FILETYPE_TGA, SAVEDEPTH_LOSSY, FILETYPE_TGA, SAVEDEPTH_LOSSY},
        {"brush", -1, 32, 1, FILETYPE_BMP, SAVEDEPTH_24, FILETYPE_PNG, SAVEDEPTH_ALPHA},
        {"brush, Targa last", -1, 32, 1, FILETYPE_TGA, SAVEDEPTH_24, FILETYPE_TGA, SAVEDEPTH_ALPHA},
        {"new picture", -1, 24, 0, FILETYPE_BMP, SAVEDEPTH_8, FILETYPE_BMP, SAVEDEPTH_8},
        {"new picture, alpha last", -1, 24, 0, FILETYPE_PNG, SAVEDEPTH_ALPHA, FILETYPE_PNG, SAVEDEPTH_24},
    };
    for (const Case& c : cases) {
        SaveType = c.LastType, SaveDepth = c.LastDepth;
        ProposeSaveFormat(c.OwnType, c.Bits, c.Alpha);
        EXPECT_EQ(SaveType, c.Type) << c.Picture;
        EXPECT_EQ(SaveDepth, c.Depth) << c.Picture;
    }
}

// A name typed with the extension of a format the save list writes is saved in that format;
// any other name in the format of the list's entry. Depth and compression then follow the
// typed format's offer: BMP at 1 bit becomes PNG at 8 bits, BMP at 24 bits stays 24.
TEST_F(FileTypesTest, ATypedImageExtensionChoosesTheSaveFormat)
{
    struct Case {
        const char* Typed;
        int32_t Chosen, Depth, Compress;
        int32_t Type, DepthAfter, CompressAfter;
    } cases[] = {
        {"C:\\maps\\terrain.png", FILETYPE_BMP, SAVEDEPTH_24, 0, FILETYPE_PNG, SAVEDEPTH_24, 0},
        {"terrain.PNG", FILETYPE_BMP, SAVEDEPTH_1, 0, FILETYPE_PNG, SAVEDEPTH_8, 0},
        {"terrain.png", FILETYPE_PNG, SAVEDEPTH_ALPHA, 0, FILETYPE_PNG, SAVEDEPTH_ALPHA, 0},
        {"shot.tga", FILETYPE_BMP, SAVEDEPTH_24, 0, FILETYPE_TGA, SAVEDEPTH_24, 0},
        {"shot.Jpg", FILETYPE_PNG, SAVEDEPTH_ALPHA, 0, FILETYPE_JPEG, SAVEDEPTH_LOSSY, 0},
        {"shot.jpeg", FILETYPE_BMP, SAVEDEPTH_24, 0, FILETYPE_JPEG, SAVEDEPTH_LOSSY, 0},
        {"scan.tiff", FILETYPE_BMP, SAVEDEPTH_24, 0, FILETYPE_TIFF, SAVEDEPTH_24, 0},
        {"scan.tif", FILETYPE_TIFF, SAVEDEPTH_24, 1, FILETYPE_TIFF, SAVEDEPTH_24, 1},
        {"still.fs", FILETYPE_GIF, SAVEDEPTH_8, 0, FILETYPE_FS, SAVEDEPTH_16, 0},
        {"a.iff", FILETYPE_BMP, SAVEDEPTH_24, 0, FILETYPE_IFF, SAVEDEPTH_24, 0},
        {"a.trm", FILETYPE_BMP, SAVEDEPTH_24, 0, FILETYPE_TRIM, SAVEDEPTH_ALPHA, 0},
        {"a.pcx", FILETYPE_BMP, SAVEDEPTH_4, 0, FILETYPE_PCX, SAVEDEPTH_4, 0},
        {"a.gif", FILETYPE_BMP, SAVEDEPTH_24, 0, FILETYPE_GIF, SAVEDEPTH_8, 0},
        {"notes.txt", FILETYPE_BMP, SAVEDEPTH_24, 0, FILETYPE_BMP, SAVEDEPTH_24, 0},
        {"terrain", FILETYPE_BMP, SAVEDEPTH_24, 0, FILETYPE_BMP, SAVEDEPTH_24, 0},
        {"terrain.png.x", FILETYPE_BMP, SAVEDEPTH_24, 0, FILETYPE_BMP, SAVEDEPTH_24, 0},
        {".png", FILETYPE_BMP, SAVEDEPTH_24, 0, FILETYPE_BMP, SAVEDEPTH_24, 0},   // no name before it
        {"movie.avi", FILETYPE_BMP, SAVEDEPTH_24, 0, FILETYPE_BMP, SAVEDEPTH_24, 0},   // not in the list
    };
    for (const Case& c : cases) {
        SetDepthAllowed(c.Chosen);
        SaveType = FILETYPE_GIF;   // whatever the panel last showed
        SaveDepth = c.Depth;
        SaveCompress = c.Compress;
        TakeChosenSaveFormat(c.Typed, c.Chosen);
        EXPECT_EQ(SaveType, c.Type) << c.Typed;
        EXPECT_EQ(SaveDepth, c.DepthAfter) << c.Typed;
        EXPECT_EQ(SaveCompress, c.CompressAfter) << c.Typed;
    }
}

TEST_F(FileTypesTest, CompressionAndQualityControlsPerFormat)
{
    struct Case {
        int32_t Type;
        int32_t Choosable, KeepsCompress, Quality;
    } cases[] = {{0, 1, 0, 0},  {1, 0, 0, 0}, {2, 1, 0, 0}, {3, 0, 0, 1}, {4, 0, 0, 0}, {5, 1, 0, 0},
                 {6, 1, 1, 0},  {7, 0, 0, 0}, {8, 0, 0, 0}, {9, 1, 0, 0}, {10, 0, 0, 0}, {11, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CompressChoosable(c.Type), c.Choosable) << c.Type;
        EXPECT_EQ(CompressForSaveType(c.Type, 1), c.KeepsCompress) << c.Type;
        EXPECT_EQ(CompressForSaveType(c.Type, 0), 0) << c.Type;
        EXPECT_EQ(JpegQualityApplies(c.Type), c.Quality) << c.Type;
    }
}

TEST_F(FileTypesTest, SubstringsAndDialogTitles)
{
    struct Find {
        const char* Text;
        const char* Pattern;
        int Exact;
        int32_t At;
    } finds[] = {{"FITS images,*.fit", ",", 1, 11}, {"abcABC", "ABC", 1, 3}, {"abcABC", "ABC", 0, 0},
                 {"abc", "abcd", 0, -1},            {"", "a", 0, -1},       {"abc", "", 1, -1},
                 {"NASA_FITS", ",", 1, -1}};
    for (const Find& f : finds) EXPECT_EQ(FindSubstring(f.Text, f.Pattern, f.Exact), f.At) << f.Text;
    struct Title {
        const char* Text;
        int Save;
    } titles[] = {{"Save Image As...", 1}, {"SAVE", 1}, {"sa", 1},  {"Specify Output File", 0},
                  {"Load Image", 0},       {"S", 0},    {"", 0},    {nullptr, 0}};
    for (const Title& t : titles) EXPECT_EQ(IsSaveDialogTitle(t.Text), t.Save) << (t.Text ? t.Text : "null");
}

TEST_F(FileTypesTest, InitialFileTextOfTheDialog)
{
    struct Case {
        const char* Name;
        const char* Extension;
        const char* Text;
    } cases[] = {
        {"sky", ".png", "sky.png"},          {"sky.png", ".bmp", "sky.bmp"},   {"sky", "png", "sky.png"},
        {"", ".png", ""},                    {"frame", "", "frame"},           {"abc", "png.bmp", "abc.png"},
        {"ab", "tga.jpg", "ab.tga"},         {"abcd", "tga", "abcd.tga"},      {"abcdefgh", ".png", "abcdefgh.png"},
        {nullptr, ".jpg", ""},
    };
    for (const Case& c : cases) {
        char out[QV_MAX_PATH];
        DialogInitialFileText(out, c.Name, c.Extension);
        EXPECT_STREQ(out, c.Text) << (c.Name ? c.Name : "null") << c.Extension;
    }
}

// Importer entries as the importer list holds them.
static void AddImporter(const char* name)
{
    if (!ImporterList) ASSERT_EQ(ListCreate(&ImporterList, "import_list", nullptr, nullptr, 0), 0);
    ImporterEntry* entry = (ImporterEntry*)MemAlloc(sizeof(ImporterEntry), "pifn");
    ASSERT_NE(entry, nullptr);
    snprintf(entry->Name, sizeof entry->Name, "%s", name);
    ListNode* node = ListAppend(ImporterList);
    ASSERT_NE(node, nullptr);
    node->Data = (uintptr_t)entry;
    ImporterCount++;
}

TEST_F(FileTypesTest, ImportersAddTheirTypesToTheOpenList)
{
    AddImporter("FITS images,*.fit");
    AddImporter("NASA_FITS");
    AddImporter(",*.xyz");
    AddImporter("Raw camera,*.crw;*.cr2");
    char list[FILTER_BUFFER_SIZE], filter[FILTER_BUFFER_SIZE];
    FilterListOf(list, sizeof list, STR_SAVE_FILTERS, FILTER_BUFFER_SIZE);
    std::vector<std::string> plain = Entries(list);

    ASSERT_EQ(BuildDialogFilter(filter, sizeof filter, list), 0);
    EXPECT_EQ(Entries(filter), plain);

    AddImporterFilters = 1;
    ASSERT_EQ(BuildDialogFilter(filter, sizeof filter, list), 0);
    std::vector<std::string> with = plain;
    for (const char* s : {"FITS images", "*.fit", "Raw camera", "*.crw;*.cr2"}) with.push_back(s);
    EXPECT_EQ(Entries(filter), with);

    // Entries that do not fit whole are left out; the list stays closed.
    char tight[40];
    memset(tight, 'x', sizeof tight);
    EXPECT_EQ(AppendImporterFilters(tight, 30), 19);
    EXPECT_EQ(Entries(tight), std::vector<std::string>({"FITS images", "*.fit"}));
    EXPECT_EQ(AppendImporterFilters(tight, 18), 1);
    EXPECT_EQ(tight[0], 0);
    // A list longer than the buffer is refused.
    EXPECT_EQ(BuildDialogFilter(tight, sizeof tight, list), 1);
}
