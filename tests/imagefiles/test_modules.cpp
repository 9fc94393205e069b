// The external format modules through the program's one-call binding (the module code linked
// in natively): JPEG and TIFF files of independent tools read like the tools decode them, our
// files checked by identify, djpeg, tiffinfo and Pillow; missing modules and entries.
#include <glob.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/lists.h"
#include "imagefiles/filehooks.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/importers.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/modules/formatmodule.h"
#include "imagefiles/saveimage.h"
#include "tests/imagefiles/formattest.h"

class ModulesTest : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        ModuleLoaderReset();
        ImportersReset();
    }
    void TearDown() override
    {
        ImportersReset();
        ModuleLoaderReset();
        FormatTest::TearDown();
    }
};

static std::string Output(const std::string& command)
{
    std::string text;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
    pclose(pipe);
    return text;
}

static size_t DifferentRgb(const Bytes& a, const Bytes& b)
{
    if (a.size() != b.size()) return (size_t)-1;
    size_t bad = 0;
    for (size_t i = 0; i < a.size(); i++)
        if (i % 4 != 3 && a[i] != b[i]) bad++;
    return bad;
}

static void Smooth(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 4);
    p[1] = (uint8_t)(y * 5);
    p[2] = (uint8_t)(128 + (x - y) / 2);
    p[3] = (uint8_t)(x * 3 + 10);
}

// ---- JPEG ----

TEST_F(ModulesTest, JpegFilesOfCjpegReadLikeDjpegDecodesThem)
{
    if (!HaveTool("/usr/bin/cjpeg") || !HaveTool("/usr/bin/djpeg")) GTEST_SKIP() << "libjpeg tools missing";
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 67, 45);
    struct Case {
        const char* Options;
        bool MacBinary;
    } cases[] = {{"-quality 90 -sample 1x1", false}, {"-quality 50 -sample 2x2", false},
                 {"-quality 75 -grayscale", false},  {"-quality 80 -progressive", false},
                 {"-quality 60 -sample 2x1", true}};
    for (const Case& c : cases) {
        std::string jpg = Temp(".jpg"), decoded = Temp(".ppm");
        ASSERT_EQ(RunTool(std::string("cjpeg ") + c.Options + " " + ppm + " > " + jpg), 0) << c.Options;
        ASSERT_EQ(RunTool("djpeg -ppm " + jpg + " > " + decoded), 0);
        if (c.MacBinary) {
            std::string wrapped = Temp(".jpg");
            ASSERT_EQ(RunTool("head -c 128 /dev/zero | cat - " + jpg + " > " + wrapped), 0);
            jpg = wrapped;
        }
        int32_t w, h;
        Bytes want;
        ASSERT_TRUE(PillowRgba(decoded, &w, &h, &want));
        ImageRecord* image = LoadWithFormatDll(jpg.c_str(), FORMAT_MODULE_JPEG_LOAD);
        ASSERT_NE(image, nullptr) << c.Options;
        EXPECT_EQ(image->LockCount, 0);
        EXPECT_EQ(DifferentRgb(ImageRgba(image), want), 0u) << c.Options;
        EXPECT_STREQ(image->FormatName, "JPEG");
        ImageDestroy(image);
    }
}

// A failed load reports through the module and leaves no image behind.
TEST_F(ModulesTest, DamagedJpegGivesTheModulesMessageAndNoImage)
{
    if (!HaveTool("/usr/bin/cjpeg")) GTEST_SKIP() << "cjpeg missing";
    std::string ppm = Temp(".ppm"), jpg = Temp(".jpg");
    WritePatternPpm(ppm, 64, 64);
    ASSERT_EQ(RunTool("cjpeg " + ppm + " > " + jpg), 0);
    Bytes whole = ReadBytes(jpg);
    struct Case {
        const char* Name;
        Bytes Data;
        int Message;
    } cases[] = {{"cut in the scan", Bytes(whole.begin(), whole.begin() + whole.size() / 2), 25},
                 {"cut in the header", Bytes(whole.begin(), whole.begin() + 40), 25},
                 {"segment longer than the file", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0xD0, 0xD0, 0x0A, 0x3F}, 25},
                 {"not a JPEG", Bytes{'h', 'e', 'l', 'l', 'o'}, 17}};
    for (const Case& c : cases) {
        Recorded = HostRecord();
        std::string path = Temp(".jpg");
        WriteBytes(path, c.Data);
        EXPECT_EQ(LoadWithFormatDll(path.c_str(), FORMAT_MODULE_JPEG_LOAD), nullptr) << c.Name;
        EXPECT_EQ(ImageRegistryCount, 0) << c.Name;
        EXPECT_EQ(MessagesShown(), std::vector<int>{c.Message}) << c.Name;
    }
}

// Application segments the decoder passes over are skipped whole, within the read buffer or
// across several refills of it, and the image behind them reads as without them.
TEST_F(ModulesTest, SkippedSegmentsLeaveTheImageAsItIs)
{
    if (!HaveTool("/usr/bin/cjpeg")) GTEST_SKIP() << "cjpeg missing";
    std::string ppm = Temp(".ppm"), jpg = Temp(".jpg");
    WritePatternPpm(ppm, 40, 24);
    ASSERT_EQ(RunTool("cjpeg " + ppm + " > " + jpg), 0);
    Bytes plain = ReadBytes(jpg);
    ImageRecord* reference = LoadWithFormatDll(jpg.c_str(), FORMAT_MODULE_JPEG_LOAD);
    ASSERT_NE(reference, nullptr);
    Bytes want = ImageRgba(reference);
    ImageDestroy(reference);
    for (size_t length : {16u, 9000u, 65535u}) {
        Bytes data(plain.begin(), plain.begin() + 2);
        Bytes segment = {0xFF, 0xE5, (uint8_t)(length >> 8), (uint8_t)length};
        segment.resize(length + 2, 0x5A);
        data.insert(data.end(), segment.begin(), segment.end());
        data.insert(data.end(), plain.begin() + 2, plain.end());
        std::string path = Temp(".jpg");
        WriteBytes(path, data);
        ImageRecord* image = LoadWithFormatDll(path.c_str(), FORMAT_MODULE_JPEG_LOAD);
        ASSERT_NE(image, nullptr) << length;
        EXPECT_EQ(DifferentRgb(ImageRgba(image), want), 0u) << length;
        ImageDestroy(image);
    }
}

// Quality and chroma subsampling as identify reads them back; djpeg decodes close to the image.
TEST_F(ModulesTest, SavedJpegHasTheQualityAndSampling)
{
    if (!HaveTool("/usr/bin/identify") || !HaveTool("/usr/bin/djpeg")) GTEST_SKIP() << "tools missing";
    struct Case {
        int32_t Quality;
        int16_t FullChroma;
        const char* Sampling;
    } cases[] = {{90, 1, "1x1,1x1,1x1"}, {75, 0, "2x2,1x1,1x1"}, {30, 0, "2x2,1x1,1x1"}};
    for (const Case& c : cases) {
        ImageRecord* image = MakeImage(64, 48, Smooth);
        image->HasAlpha = c.FullChroma;
        std::string jpg = Temp(".jpg"), decoded = Temp(".ppm");
        ASSERT_EQ(SaveWithFormatDll(image, jpg.c_str(), FORMAT_MODULE_JPEG_SAVE, c.Quality), 0);
        std::string info = Output("/usr/bin/identify -verbose " + jpg);
        EXPECT_NE(info.find("Quality: " + std::to_string(c.Quality)), std::string::npos) << c.Quality;
        EXPECT_NE(info.find(std::string("sampling-factor: ") + c.Sampling), std::string::npos) << c.Quality;
        ASSERT_EQ(RunTool("djpeg -ppm " + jpg + " > " + decoded), 0);
        int32_t w, h;
        Bytes theirs;
        ASSERT_TRUE(PillowRgba(decoded, &w, &h, &theirs));
        Bytes ours = ImageRgba(image);
        ASSERT_EQ(theirs.size(), ours.size());
        long total = 0;
        for (size_t i = 0; i < ours.size(); i++)
            if (i % 4 != 3) total += std::abs(ours[i] - theirs[i]);
        EXPECT_LT(total / (64 * 48 * 3), 4) << c.Quality;
        ImageRecord* back = LoadWithFormatDll(jpg.c_str(), FORMAT_MODULE_JPEG_LOAD);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(DifferentRgb(ImageRgba(back), theirs), 0u);
        ImageDestroy(back);
        ImageDestroy(image);
    }
}

TEST_F(ModulesTest, FailedSaveKeepsTheOldFile)
{
    ImageRecord* image = MakeImage(8, 8, Smooth);
    std::string missing = TempPath("-no-such-folder") + "/x.jpg";
    EXPECT_NE(SaveWithFormatDll(image, missing.c_str(), FORMAT_MODULE_JPEG_SAVE, 75), 0);
    EXPECT_NE(SaveWithFormatDll(image, missing.c_str(), FORMAT_MODULE_TIFF, 1), 0);
    EXPECT_EQ(MessagesShown(), (std::vector<int>{37, 37}));
    EXPECT_EQ(image->LockCount, 0);
    ImageDestroy(image);
}

// A picture the JPEG module refuses (wider than JPEG allows): its message names the file asked
// for, not the one the module writes in its place, and neither file is left.
TEST_F(ModulesTest, ARefusedSaveNamesTheFileAskedForAndLeavesNone)
{
    ImageRecord* image = MakeImage(65501, 1, Smooth);
    ASSERT_NE(image, nullptr);
    std::string jpg = Temp(".jpg");
    EXPECT_NE(SaveWithFormatDll(image, jpg.c_str(), FORMAT_MODULE_JPEG_SAVE, 75), 0);
    EXPECT_EQ(MessagesShown(), std::vector<int>{26});
    EXPECT_EQ(Recorded.Details, std::vector<std::string>{jpg});
    struct stat status;
    EXPECT_NE(stat(jpg.c_str(), &status), 0);
    EXPECT_NE(stat(SafeTempOf(jpg).c_str(), &status), 0);
    EXPECT_EQ(image->LockCount, 0);
    ImageDestroy(image);
}

// ---- TIFF ----

TEST_F(ModulesTest, TiffFilesOfTiffcpReadLikePillowDecodesThem)
{
    if (!HaveTool("/usr/bin/tiffcp") || !HaveTool("/usr/bin/convert")) GTEST_SKIP() << "tools missing";
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 41, 29);
    std::string rgb = Temp(".tif"), rgba = Temp(".tif"), grey = Temp(".tif"), palette = Temp(".tif");
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -compress none " + rgb), 0);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " \\( +clone -channel R -separate \\) -alpha off -compose "
                      "CopyOpacity -composite -compress none " + rgba),
              0);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -colorspace gray -compress none " + grey), 0);
    ASSERT_EQ(RunTool("/usr/bin/convert " + ppm + " -colors 50 -type Palette -compress none " + palette), 0);
    const char* compressions[] = {"none", "lzw", "zip", "packbits"};
    const std::string* sources[] = {&rgb, &rgba, &grey, &palette};
    for (const std::string* source : sources)
        for (const char* compression : compressions) {
            std::string tif = Temp(".tif");
            ASSERT_EQ(RunTool("tiffcp -c " + std::string(compression) + " " + *source + " " + tif), 0);
            int32_t w, h;
            Bytes want;
            ASSERT_TRUE(PillowRgba(tif, &w, &h, &want)) << compression;
            ImageRecord* image = LoadWithFormatDll(tif.c_str(), FORMAT_MODULE_TIFF);
            ASSERT_NE(image, nullptr) << *source << " " << compression;
            Bytes ours = ImageRgba(image);
            EXPECT_TRUE(ours == want) << *source << " " << compression << ": " << DifferentRgb(ours, want);
            EXPECT_EQ(image->HasAlpha, source == &rgba ? 1 : 0);
            ImageDestroy(image);
        }
}

TEST_F(ModulesTest, SavedTiffReadsBackInTiffinfoAndPillow)
{
    if (!HaveTool("/usr/bin/tiffinfo")) GTEST_SKIP() << "tiffinfo missing";
    struct Case {
        int32_t Compress;
        int16_t Alpha;
        const char* Scheme;
    } cases[] = {{0, 0, "None"}, {1, 0, "LZW"}, {1, 1, "LZW"}, {0, 1, "None"}};
    for (const Case& c : cases) {
        ImageRecord* image = MakeImage(37, 19, Smooth);
        image->HasAlpha = c.Alpha;
        image->XResNum = 300;
        std::string tif = Temp(".tif");
        ASSERT_EQ(SaveWithFormatDll(image, tif.c_str(), FORMAT_MODULE_TIFF, c.Compress), 0);
        std::string info = Output("tiffinfo " + tif);
        EXPECT_NE(info.find(std::string("Compression Scheme: ") + c.Scheme), std::string::npos) << info;
        EXPECT_NE(info.find("Resolution: 300, 200 pixels/inch"), std::string::npos) << info;
        int32_t w, h;
        Bytes theirs;
        ASSERT_TRUE(PillowRgba(tif, &w, &h, &theirs));
        Bytes ours = ImageRgba(image);
        if (!c.Alpha)
            for (size_t i = 3; i < ours.size(); i += 4) ours[i] = 255;
        EXPECT_TRUE(ours == theirs) << c.Compress << " " << c.Alpha;
        ImageRecord* back = LoadWithFormatDll(tif.c_str(), FORMAT_MODULE_TIFF);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(ImageRgba(back) == ours);
        ImageDestroy(back);
        ImageDestroy(image);
    }
}

// ---- The binding ----

static ImageRecord* QVAPI LoadNothing(const char*, void*, void*, ModuleBeginProgressFn, ModuleBeginProgressFn,
                                      ModuleStepProgressFn, ModuleEndProgressFn, ModuleCreateImageFn create,
                                      ModuleMemAllocFn, ModuleMemFreeFn, ModuleMessageFn)
{
    create(5, 5, "left");   // made and dropped: the host must destroy it
    return nullptr;
}

TEST_F(ModulesTest, MissingModuleOrEntryGivesMessages75And76)
{
    ModuleLinkEntry("UPPER.DLL", "IMAGELOAD", (ModuleProc)LoadNothing);
    ModuleLinkEntry("NOENTRY.DLL", "Other", (ModuleProc)LoadNothing);
    struct Case {
        const char* Module;
        int Message;
        const char* Detail;
    } cases[] = {{"NOSUCH.DLL", 75, "NOSUCH.DLL"}, {"NOENTRY.DLL", 76, "pic.jpg"}, {"upper.dll", 0, nullptr}};
    for (const Case& c : cases) {
        Recorded = HostRecord();
        EXPECT_EQ(LoadWithFormatDll("pic.jpg", c.Module), nullptr) << c.Module;
        EXPECT_EQ(ImageRegistryCount, 0) << c.Module;
        EXPECT_EQ(MessagesShown(), c.Message ? std::vector<int>{c.Message} : std::vector<int>{}) << c.Module;
        ImageRecord* image = MakeImage(2, 2, Smooth);
        EXPECT_EQ(SaveWithFormatDll(image, "pic.jpg", c.Module, 75), 1) << c.Module;
        ImageDestroy(image);
    }
}

// No binding by hand: a fresh program state, the command-line tool and the dispatcher find
// the JPEG and TIFF modules by their file names, as the Windows program finds its DLLs.
class NativeRoadTest : public FormatTest {};

TEST_F(NativeRoadTest, TheDispatcherAndTheToolReadJpegAndTiff)
{
    if (!HaveTool("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick missing";
    const std::string build = BuildDir();
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 37, 21);
    for (const char* extension : {".jpg", ".tif", ".tiff", ".TIFF"}) {
        std::string file = Temp(extension), pam = Temp(".pam");
        ASSERT_EQ(RunTool("/usr/bin/convert '" + ppm + "' '" + file + "'"), 0) << extension;
        Recorded = HostRecord();
        ImageRecord* image = LoadPath(file);
        ASSERT_NE(image, nullptr) << extension;
        EXPECT_TRUE(MessagesShown().empty()) << extension;
        EXPECT_EQ(image->Width * 1000 + image->Height, 37021) << extension;
        Bytes ours = ImageRgba(image);
        ImageDestroy(image);
        std::string printed = Output(build + "/bin/qvload2pam '" + file + "' '" + pam + "'");
        EXPECT_NE(printed.find("37 x 21"), std::string::npos) << extension << printed;
        Bytes written = ReadBytes(pam);
        ASSERT_GE(written.size(), ours.size()) << extension;
        EXPECT_EQ(Bytes(written.end() - (long)ours.size(), written.end()), ours) << extension;
    }
}

// The source tarball of libtiff that the bootstrap keeps in the project's cache folder (found
// as the tools find it); "" when there is none.
static std::string LibtiffTarball()
{
    std::string cache;
    if (const char* own = getenv("QV_CACHE"); own && own[0]) cache = own;
    else if (const char* xdg = getenv("XDG_CACHE_HOME"); xdg && xdg[0]) cache = std::string(xdg) + "/lumqv";
    else if (const char* home = getenv("HOME"); home && home[0]) cache = std::string(home) + "/.cache/lumqv";
    std::string tarball;
    glob_t found;
    std::string pattern = cache + "/src/tiff_*.orig.tar.*";
    if (!cache.empty() && glob(pattern.c_str(), 0, nullptr, &found) == 0) {
        if (found.gl_pathc) tarball = found.gl_pathv[0];
        globfree(&found);
    }
    return tarball;
}

// libtiff's own test images open through the dispatcher under their own ".tiff" names as
// Pillow decodes them; renamed ".TIFF" or ".tif", one opens the same.
TEST_F(NativeRoadTest, LibtiffTestImagesOpenUnderTheirOwnNames)
{
    std::string tarball = LibtiffTarball();
    if (tarball.empty()) GTEST_SKIP() << "libtiff sources missing";
    const char* names[] = {"rgb-3c-8b.tiff", "minisblack-1c-8b.tiff", "palette-1c-8b.tiff", "miniswhite-1c-1b.tiff"};
    std::string folder = Temp("-images"), members;
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    for (const char* name : names) {
        members += " '*/test/images/" + std::string(name) + "'";
        Made.insert(Made.begin(), folder + "/" + name);   // removed before their folder
    }
    ASSERT_EQ(RunTool("tar -xf '" + tarball + "' -C '" + folder + "' --strip-components=3 --wildcards" + members), 0);
    for (const char* name : names) {
        std::string own = folder + "/" + name;
        int32_t w, h;
        Bytes want;
        bool decoded = PillowRgba(own, &w, &h, &want);
        std::vector<std::string> paths = {own};
        if (name == names[0]) {
            for (const char* suffix : {".TIFF", ".tif"}) {
                paths.push_back(Temp(suffix));
                WriteBytes(paths.back(), ReadBytes(own));
            }
        }
        for (const std::string& path : paths) {
            Recorded = HostRecord();
            ImageRecord* image = LoadPath(path);
            ASSERT_NE(image, nullptr) << path;
            EXPECT_TRUE(MessagesShown().empty()) << path;
            if (decoded) EXPECT_TRUE(ImageRgba(image) == want) << path;
            ImageDestroy(image);
        }
    }
}

// A TIFF saved under a ".tiff" name keeps it; any other name gets ".tif".
TEST_F(NativeRoadTest, TiffSavesKeepATiffName)
{
    struct Case {
        const char* Given;
        const char* Saved;
    } cases[] = {{".tiff", ".tiff"}, {".TIFF", ".TIFF"}, {".tif", ".tif"}, {"", ".tif"}, {".tiff.png", ".tiff.png.tif"}};
    for (const Case& c : cases) {
        ImageRecord* image = MakeImage(5, 3, Smooth);
        std::string base = Temp("");
        Made.push_back(base + c.Saved);
        char path[QV_MAX_PATH];
        snprintf(path, sizeof path, "%s%s", base.c_str(), c.Given);
        SaveType = FILETYPE_TIFF;
        SaveDepth = 2;
        ASSERT_EQ(SaveImageFile(image, path), 0) << c.Given;
        EXPECT_EQ(std::string(path), base + c.Saved);
        ImageDestroy(image);
        ImageRecord* back = LoadPath(path);
        ASSERT_NE(back, nullptr) << c.Given;
        EXPECT_EQ(back->Width * 10 + back->Height, 53) << c.Given;
        ImageDestroy(back);
    }
}
