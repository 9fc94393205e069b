// The thumbnail cache: the "vozavevo" folder layout and its ".bad" markers, the cached JPEG
// (checked with identify for its exact size and quality), when the cache is used, made or
// left alone, cleaning stale entries, the sampling with its backdrop and checkerboard, and
// the quiet preview of a damaged file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/gausskernel.h"
#include "core/image.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/modules/formatmodule.h"
#include "imagefiles/readers.h"
#include "imagefiles/selectframe.h"
#include "imagefiles/thumbcache.h"
#include "services/log.h"
#include "tests/imagefiles/formattest.h"
#include "tests/imagefiles/savesettingstext.h"

// What the preview panel was handed.
static int PreviewCalls, PreviewFailed;
static int32_t PreviewWidth, PreviewHeight;

static void RecordPreview(void*, int failed, ImageRecord* image)
{
    PreviewCalls++;
    PreviewFailed = failed;
    PreviewWidth = image ? image->Width : 0;
    PreviewHeight = image ? image->Height : 0;
    if (image) ImageDestroy(image);
}

class ThumbCacheTest : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        ThumbCacheReset();
        ModuleLoaderReset();
        PreviewCalls = PreviewFailed = 0;
        PreviewWidth = PreviewHeight = 0;
        Folder = TempPath("-thumbs");
        ASSERT_EQ(mkdir(Folder.c_str(), 0777), 0);
    }
    void TearDown() override
    {
        RunTool("rm -rf '" + Folder + "'");
        ThumbCacheReset();
        ModuleLoaderReset();
        FormatTest::TearDown();
    }
    // An image file of the folder, written as a BMP.
    std::string Picture(const char* name, int32_t width, int32_t height)
    {
        ImageRecord* image = MakeImage(width, height, Gradient);
        std::string path = Folder + "/" + name;
        EXPECT_EQ(WriteBmp(image, path.c_str(), 24), 0);
        ImageDestroy(image);
        return path;
    }
    void Select(const char* name)
    {
        snprintf(LastFileFolder, sizeof LastFileFolder, "%s", Folder.c_str());
        snprintf(LastFileName, sizeof LastFileName, "%s", name);
    }
    std::string Cached(const char* name, const char* suffix) { return Folder + "/vozavevo/" + name + suffix; }
    static void Gradient(int32_t x, int32_t y, uint8_t* p)
    {
        p[0] = (uint8_t)x, p[1] = (uint8_t)y, p[2] = (uint8_t)(x ^ y), p[3] = 255;
    }
    std::string Folder;
    int Panel = 0;   // stands for the preview panel's window
};

static bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

static std::string Identify(const std::string& path)
{
    std::string text;
    FILE* pipe = popen(("/usr/bin/identify -format '%m %w %h %Q' '" + path + "' 2>/dev/null").c_str(), "r");
    if (!pipe) return text;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
    pclose(pipe);
    return text;
}

TEST_F(ThumbCacheTest, CachePathsAndPlainNames)
{
    struct Case {
        const char* Folder;
        const char* File;
        const char* Suffix;
        const char* Path;
    } cases[] = {
        {"/pics", "a.png", ".jpg", "/pics/vozavevo/a.png.jpg"},
        {"/pics/", "a.png", ".bad", "/pics/vozavevo/a.png.bad"},
        {"c:\\pics\\", "b.tga", ".jpg", "c:\\pics\\vozavevo/b.tga.jpg"},
    };
    for (const Case& c : cases) {
        char out[QV_MAX_PATH];
        ASSERT_EQ(ThumbCacheFile(out, c.Folder, c.File, c.Suffix), 0) << c.Folder;
        EXPECT_STREQ(out, c.Path);
    }
    char out[QV_MAX_PATH];
    ASSERT_EQ(ThumbCacheFolder(out, "/pics"), 0);
    EXPECT_STREQ(out, "/pics/vozavevo");
    std::string longName(250, 'n');
    EXPECT_EQ(ThumbCacheFile(out, "/pics", longName.c_str(), ".jpg"), 1);
    EXPECT_STREQ(out, "");

    struct Name {
        const char* Text;
        int Plain;
    } names[] = {{"a.png", 1}, {"..", 0}, {".", 0}, {"", 0}, {"../a.png", 0}, {"sub\\a.png", 0},
                 {"c:a.png", 0}, {"..a.png", 1}, {nullptr, 0}};
    for (const Name& n : names) EXPECT_EQ(ThumbPlainFileName(n.Text), n.Plain) << (n.Text ? n.Text : "null");

    ThumbSetLastFile("c:\\pics\\holiday\\sea.png");
    EXPECT_STREQ(LastFileFolder, "c:\\pics\\holiday");
    EXPECT_STREQ(LastFileName, "sea.png");
    ThumbSetLastFile("/tmp/x/sea.png");
    EXPECT_STREQ(LastFileFolder, "/tmp/x");
    // A path the folder cannot hold would leave part of a folder name to put the cache in.
    std::string folder259 = "/" + std::string(QV_MAX_PATH - 10, 'f');
    std::string folder300 = "/" + std::string(290, 'f');
    struct Last {
        std::string Path, Folder, Name;
    } lasts[] = {
        {folder259 + "/a.png", folder259, "a.png"},
        {folder300 + "/a.png", "", ""},
        {folder259 + "/" + std::string(40, 'n'), "", ""},
    };
    for (const Last& l : lasts) {
        ThumbSetLastFile(l.Path.c_str());
        EXPECT_EQ(LastFileFolder, l.Folder) << l.Path.size();
        EXPECT_EQ(LastFileName, l.Name) << l.Path.size();
    }
    snprintf(LastFileFolder, sizeof LastFileFolder, "ab");
    snprintf(LastFileName, sizeof LastFileName, "abc");
    CutFileNameFromLastPath();
    EXPECT_STREQ(LastFileFolder, "ab");   // too short: left as it is
}

TEST_F(ThumbCacheTest, FastThumbsWriteAJpegOfExactlyThumbSizeAtThumbQuality)
{
    if (!HaveTool("/usr/bin/identify")) GTEST_SKIP() << "identify checks the thumbnails";
    Picture("wide.bmp", 300, 100);
    Picture("tall.bmp", 40, 90);
    struct Case {
        const char* Name;
        int32_t X, Y, Q, Prop, AA;
        const char* Identified;
    } cases[] = {
        {"wide.bmp", 128, 128, 75, 1, 0, "JPEG 128 128 75"},
        {"wide.bmp", 256, 64, 60, 0, 0, "JPEG 256 64 60"},
        {"tall.bmp", 64, 192, 90, 1, 1, "JPEG 64 192 90"},
        {"tall.bmp", 100, 50, 40, 0, 1, "JPEG 100 50 40"},    // the manager's custom sizes, 16..512
        {"tall.bmp", 8, 600, 40, 0, 0, "JPEG 128 128 40"},    // anything else is 128
    };
    FastThumbs = 1;
    SaveType = FILETYPE_PNG, SaveDepth = 5, SaveCompress = 1, JPEGQuality = 33, JPEGChromaSS = 44;
    const std::string users = SaveSettingsText();
    for (const Case& c : cases) {
        ThumbX = c.X, ThumbY = c.Y, ThumbQ = c.Q, ThumbProp = c.Prop, AAThumbs = c.AA;
        Select(c.Name);
        MakeThumbnail(nullptr);
        EXPECT_EQ(Identify(Cached(c.Name, ".jpg")), c.Identified) << c.Name << " " << c.X;
        EXPECT_FALSE(Exists(Cached(c.Name, ".bad"))) << c.Name;
        EXPECT_FALSE(Exists(SafeTempOf(Cached(c.Name, ".jpg")))) << c.Name;
    }
    EXPECT_EQ(SaveSettingsText(), users);   // the save settings are the user's again
    EXPECT_EQ(ImageRegistryCount, 0);
    EXPECT_TRUE(MessagesShown().empty());
}

TEST_F(ThumbCacheTest, AFailedLoadLeavesItsMarkerAndIsNotTriedAgain)
{
    std::string bad = Folder + "/broken.png";
    WriteBytes(bad, Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    FastThumbs = 1;
    Select("broken.png");
    MakeThumbnail(nullptr);
    EXPECT_EQ(ReadBytes(Cached("broken.png", ".bad")), Bytes{'X'});
    EXPECT_FALSE(Exists(Cached("broken.png", ".jpg")));
    EXPECT_TRUE(MessagesShown().empty());   // thumbnails are made without messages

    LogToTempFile();
    ThumbPreviewShow = RecordPreview;
    MakeThumbnail(&Panel);
    EXPECT_EQ(PreviewCalls, 1);
    EXPECT_EQ(PreviewFailed, 1);
    EXPECT_EQ(LogText().find("Loading image"), std::string::npos);
    // Without fast thumbnails the marker stops the attempt too.
    FastThumbs = 0;
    MakeThumbnail(&Panel);
    EXPECT_EQ(PreviewCalls, 2);
    EXPECT_EQ(PreviewFailed, 1);
    EXPECT_EQ(LogText().find("Loading image"), std::string::npos);
}

static int FramesAsked;

// The open dialog previews the file last chosen every time it opens: a damaged one shows no
// box, no frame chooser and no preview, however often it is previewed. An animation's
// preview is its first frame, taken without asking.
TEST_F(ThumbCacheTest, ThePreviewOfADamagedFileIsQuiet)
{
    ImageRecord* image = MakeImage(30, 20, Gradient);
    std::string png = Folder + "/cut.png", bmp = Folder + "/cut.bmp";
    ASSERT_EQ(WritePng(image, png.c_str(), 24, 0), 0);
    ASSERT_EQ(WriteBmp(image, bmp.c_str(), 24), 0);
    ASSERT_EQ(WriteFlicFrame(image, (Folder + "/frames.flc").c_str(), 0), 0);
    ImageDestroy(image);
    for (const std::string& path : {png, bmp}) {
        Bytes whole = ReadBytes(path);
        WriteBytes(path, Bytes(whole.begin(), whole.begin() + (long)whole.size() / 2));
    }
    Bytes avi = {'R', 'I', 'F', 'F', 0, 1, 0, 0, 'A', 'V', 'I', ' ', 'L', 'I', 'S', 'T'};
    avi.resize(64, 0);
    WriteBytes(Folder + "/clip.avi", avi);
    ThumbPreviewShow = RecordPreview;
    SelectFrameHook = [](int32_t, double, const char*) { return ++FramesAsked, 0; };
    FramesAsked = 0;
    struct Case {
        const char* Name;
        int Failed;
    } cases[] = {{"cut.png", 1}, {"cut.bmp", 1}, {"clip.avi", 1}, {"frames.flc", 0}};
    for (const Case& c : cases)
        for (int time = 0; time < 2; time++) {
            Select(c.Name);
            Recorded = HostRecord();
            InstallHostRecorder();
            PreviewCalls = 0;
            MakeThumbnail(&Panel);
            EXPECT_EQ(Recorded.Titles, std::vector<std::string>{}) << c.Name;
            EXPECT_EQ(Recorded.Boxes, std::vector<std::string>{}) << c.Name;
            EXPECT_EQ(PreviewCalls, 1) << c.Name;
            EXPECT_EQ(PreviewFailed, c.Failed) << c.Name;
        }
    EXPECT_EQ(FramesAsked, 0);
    EXPECT_EQ(ImageRegistryCount, 0);
}

TEST_F(ThumbCacheTest, WhenThePreviewUsesTheCacheAndWhenItWrites)
{
    Picture("sea.bmp", 50, 30);
    ThumbPreviewShow = RecordPreview;
    Select("sea.bmp");
    // No fast thumbnails and no cache yet: the preview comes from the image, nothing is written.
    FastThumbs = 0;
    MakeThumbnail(&Panel);
    EXPECT_EQ(PreviewCalls, 1);
    EXPECT_EQ(PreviewFailed, 0);
    EXPECT_EQ(PreviewWidth * 1000 + PreviewHeight, 128 * 1000 + 128);
    EXPECT_FALSE(Exists(Folder + "/vozavevo"));
    // Without a panel and without fast thumbnails nothing at all happens.
    MakeThumbnail(nullptr);
    EXPECT_EQ(PreviewCalls, 1);
    EXPECT_FALSE(Exists(Folder + "/vozavevo"));
    // Fast thumbnails make the cache and the entry; the preview then reads the entry.
    FastThumbs = 1;
    ThumbX = 64, ThumbY = 64;
    MakeThumbnail(&Panel);
    EXPECT_TRUE(Exists(Cached("sea.bmp", ".jpg")));
    EXPECT_EQ(PreviewWidth, 64);
    ThumbX = 192, ThumbY = 192;
    FastThumbs = 0;
    LogToTempFile();
    MakeThumbnail(&Panel);
    EXPECT_NE(LogText().find("vozavevo"), std::string::npos);   // loaded from the cache
    EXPECT_EQ(PreviewWidth, 192);
    // With neither previews nor the cache the preview gives up.
    ShowThumbs = 0, UseFThumbs = 0;
    MakeThumbnail(&Panel);
    EXPECT_EQ(PreviewFailed, 1);
    // A file that is gone clears the name and shows nothing.
    ShowThumbs = UseFThumbs = 1;
    Select("gone.bmp");
    int calls = PreviewCalls;
    MakeThumbnail(&Panel);
    EXPECT_EQ(PreviewCalls, calls);
    EXPECT_STREQ(LastFileName, "");
    EXPECT_EQ(ImageRegistryCount, 0);
}

TEST_F(ThumbCacheTest, NetworkFoldersGetNoCacheUnlessThumbOLan)
{
    char here[1024];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(Folder.c_str()), 0);
    // A folder named like a network share, relative to the working folder.
    ASSERT_EQ(mkdir("\\\\server", 0777), 0);
    ImageRecord* image = MakeImage(20, 20, Gradient);
    EXPECT_EQ(WriteBmp(image, "\\\\server/a.bmp", 24), 0);
    ImageDestroy(image);
    snprintf(LastFileFolder, sizeof LastFileFolder, "\\\\server");
    snprintf(LastFileName, sizeof LastFileName, "a.bmp");
    FastThumbs = 1;
    MakeThumbnail(nullptr);
    bool madeWithout = Exists("\\\\server/vozavevo");
    ThumbOLan = 1;
    MakeThumbnail(nullptr);
    bool madeWith = Exists("\\\\server/vozavevo/a.bmp.jpg");
    ASSERT_EQ(chdir(here), 0);
    EXPECT_FALSE(madeWithout);
    EXPECT_TRUE(madeWith);
}

TEST_F(ThumbCacheTest, NamesOutsideTheFolderAreNeverThumbnailed)
{
    Picture("a.bmp", 10, 10);
    ASSERT_EQ(mkdir((Folder + "/sub").c_str(), 0777), 0);
    FastThumbs = 1;
    ThumbPreviewShow = RecordPreview;
    for (const char* name : {"../a.bmp", "sub/../a.bmp", "..", "c:a.bmp"}) {
        snprintf(LastFileFolder, sizeof LastFileFolder, "%s/sub", Folder.c_str());
        snprintf(LastFileName, sizeof LastFileName, "%s", name);
        MakeThumbnail(&Panel);
        EXPECT_FALSE(Exists(Folder + "/sub/vozavevo")) << name;
        EXPECT_FALSE(Exists(Folder + "/vozavevo")) << name;
    }
    EXPECT_EQ(PreviewCalls, 0);
}

TEST_F(ThumbCacheTest, CleanOldThumbsKeepsEntriesWhoseImageIsThere)
{
    std::string a = Picture("a.png", 8, 8);
    Picture("b.png", 8, 8);
    FastThumbs = 1;
    for (const char* name : {"a.png", "b.png"}) {
        Select(name);
        MakeThumbnail(nullptr);
    }
    WriteBytes(Cached("c.png", ".bad"), Bytes{'X'});
    WriteBytes(Folder + "/vozavevo/odd", Bytes{1});
    ASSERT_EQ(remove((Folder + "/b.png").c_str()), 0);
    Select("");
    DeleteFolderThumbnails();
    EXPECT_TRUE(Exists(Cached("a.png", ".jpg")));
    EXPECT_FALSE(Exists(Cached("b.png", ".jpg")));
    EXPECT_FALSE(Exists(Cached("c.png", ".bad")));
    EXPECT_FALSE(Exists(Folder + "/vozavevo/odd"));
    ASSERT_EQ(remove(a.c_str()), 0);
    DeleteFolderThumbnails();
    EXPECT_FALSE(Exists(Cached("a.png", ".jpg")));
    EXPECT_TRUE(Exists(Folder + "/vozavevo"));
}

// A source whose pixel (x, y) says where it came from.
static void Where(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x & 255), p[1] = (uint8_t)(y & 255), p[2] = (uint8_t)(x >> 8), p[3] = 255;
}

TEST_F(ThumbCacheTest, SamplingKeepsProportionsOnTheBackdrop)
{
    ThumbBackDrop[0] = 9, ThumbBackDrop[1] = 8, ThumbBackDrop[2] = 7;
    ImageRecord* thumb = ImageCreate(128, 128, "thumb");
    ASSERT_EQ(ImageLock(thumb), 0);
    struct Case {
        int32_t W, H, Prop;
        int32_t FirstImageRow, LastImageRow, FirstImageColumn, LastImageColumn;
    } cases[] = {
        {300, 100, 1, 43, 85, 0, 127},   // a band of rows centred on the backdrop
        {100, 300, 1, 0, 127, 43, 85},   // a band of columns
        {300, 100, 0, 0, 127, 0, 127},   // stretched over the whole thumbnail
        {64, 64, 1, 0, 127, 0, 127},     // square sources fill it
    };
    for (const Case& c : cases) {
        ThumbProp = c.Prop;
        ImageRecord* source = MakeImage(c.W, c.H, Where);
        ASSERT_EQ(ImageLock(source), 0);
        ThumbSample(source, thumb);
        for (int32_t y = 0; y < 128; y++)
            for (int32_t x = 0; x < 128; x++) {
                const uint8_t* p = ImagePixel(thumb, x, y);
                bool inside = y >= c.FirstImageRow && y <= c.LastImageRow && x >= c.FirstImageColumn &&
                              x <= c.LastImageColumn;
                bool backdrop = p[0] == 9 && p[1] == 8 && p[2] == 7;
                ASSERT_EQ(!backdrop, inside) << c.W << "x" << c.H << " at " << x << "," << y;
            }
        // The corners of the image part are the source's corners.
        const uint8_t* first = ImagePixel(thumb, c.FirstImageColumn, c.FirstImageRow);
        const uint8_t* last = ImagePixel(thumb, c.LastImageColumn, c.LastImageRow);
        EXPECT_EQ(first[0] + 256 * first[2], 0) << c.W;
        EXPECT_EQ(first[1], 0) << c.W;
        int32_t lastX = last[0] + 256 * last[2];
        EXPECT_TRUE(lastX == c.W - 1 || lastX == c.W - 2) << c.W << " " << lastX;
        if (!c.Prop || c.W == c.H) EXPECT_EQ(last[1], (c.H - 1) & 255) << c.W;
        ImageDestroy(source);
    }
    ImageDestroy(thumb);
}

TEST_F(ThumbCacheTest, TransparentPixelsShowTheCheckerboard)
{
    AlphaColor[0] = 0, AlphaColor[1] = 0, AlphaColor[2] = 255;
    AlphaCheck[0] = AlphaCheck[1] = AlphaCheck[2] = 127;
    ImageRecord* thumb = ImageCreate(8, 8, "thumb");
    ASSERT_EQ(ImageLock(thumb), 0);
    struct Case {
        int32_t X, Y;
        uint8_t R, G, B, A;
        uint8_t Out[3];
    } cases[] = {
        {0, 0, 200, 100, 50, 0, {0, 0, 255}},        // AlphaColor where (x ^ y) & 4 is 0
        {4, 0, 200, 100, 50, 0, {127, 127, 127}},    // AlphaCheck elsewhere
        {4, 4, 200, 100, 50, 0, {0, 0, 255}},
        {1, 1, 200, 100, 50, 255, {200, 100, 50}},   // opaque pixels stay
        {5, 1, 200, 100, 50, 128, {163, 113, 88}},   // (c * a + k * (255 - a)) / 255
    };
    for (const Case& c : cases) {
        uint8_t* p = ImagePixel(thumb, c.X, c.Y);
        p[0] = c.R, p[1] = c.G, p[2] = c.B, p[3] = c.A;
    }
    ThumbOverChecker(thumb);
    for (const Case& c : cases) {
        const uint8_t* p = ImagePixel(thumb, c.X, c.Y);
        EXPECT_EQ(p[0] * 65536 + p[1] * 256 + p[2], c.Out[0] * 65536 + c.Out[1] * 256 + c.Out[2]) << c.X << "," << c.Y;
    }
    ImageDestroy(thumb);
}

TEST_F(ThumbCacheTest, SharpeningRadiusAndWidthFollowTheAmount)
{
    ImageRecord* image = MakeImage(8, 8, Where);
    ASSERT_EQ(ImageLock(image), 0);
    struct Case {
        int32_t Amount, Radius;
        float Width;
    } cases[] = {{15, 2, 1.5f}, {1, 1, 0.1f}, {30, 3, 3.0f}, {31, 4, 3.1f},
                 {INT32_MAX, INT32_MAX / 10 + 1, (float)INT32_MAX / 10.0f}};   // a setting's extreme
    for (const Case& c : cases) {
        SharpenThumbnail(c.Amount, image);
        EXPECT_EQ(GaussKernelRadius, c.Radius) << c.Amount;
        EXPECT_FLOAT_EQ(GaussKernelReach, c.Width) << c.Amount;
        EXPECT_EQ(GaussKernel, nullptr) << c.Amount;   // freed after use
    }
    GaussKernelRadius = -1;
    EXPECT_EQ(SharpenThumbnail(0, image), 0);
    EXPECT_EQ(GaussKernelRadius, -1);   // below 1 nothing is done
    ImageDestroy(image);
}

// The preview's thumbnail kept for a look at its pixels.
static ImageRecord* KeptPreview;

static void KeepPreview(void*, int, ImageRecord* image)
{
    if (KeptPreview) ImageDestroy(KeptPreview);
    KeptPreview = image;
}

TEST_F(ThumbCacheTest, ReThumbTurnsTheLoadedImageWithNothingAboveInstalled)
{
    // A 40 x 90 picture: a tall band of columns unturned, a wide band of rows turned a quarter.
    // Each pixel holds its own column and row (Gradient), so the image part's top-left corner
    // tells which source corner the turn brought there.
    Picture("tall.bmp", 40, 90);
    ThumbBackDrop[0] = 200, ThumbBackDrop[1] = 201, ThumbBackDrop[2] = 202;   // no pixel's value
    struct Case {
        int32_t Turns;
        int Wide;             // the image part is a band of rows
        int32_t CornerX, CornerY;
    } cases[] = {
        {0, 0, 0, 0},
        {1, 1, 0, 89},
        {2, 0, 39, 89},
        {3, 1, 39, 0},
    };
    ThumbPreviewShow = KeepPreview;
    Select("tall.bmp");
    for (const Case& c : cases) {
        ThumbRotation = c.Turns;
        MakeThumbnail(&Panel);
        ASSERT_NE(KeptPreview, nullptr) << c.Turns;
        ASSERT_EQ(ImageLock(KeptPreview), 0);
        ASSERT_EQ(KeptPreview->Width * 1000 + KeptPreview->Height, 128 * 1000 + 128);
        // The middle of the top row is backdrop for a band of rows, image for a band of columns.
        const uint8_t* top = ImagePixel(KeptPreview, 64, 0);
        EXPECT_EQ(top[0] == 200, c.Wide == 1) << c.Turns;
        int32_t x = 0, y = 0;
        while (x < 128 && ImagePixel(KeptPreview, x, 64)[0] == 200) x++;
        while (y < 128 && ImagePixel(KeptPreview, 64, y)[0] == 200) y++;
        ASSERT_LT(x, 128);
        ASSERT_LT(y, 128);
        const uint8_t* corner = ImagePixel(KeptPreview, x, y);
        EXPECT_EQ(corner[0], c.CornerX) << c.Turns;
        EXPECT_EQ(corner[1], c.CornerY) << c.Turns;
        ImageUnlock(KeptPreview);
    }
    ImageDestroy(KeptPreview);
    KeptPreview = nullptr;
    EXPECT_EQ(ImageRegistryCount, 0);
    EXPECT_TRUE(MessagesShown().empty());
}
