// The external format modules through the program's one-call binding (the module code linked
// in natively): JPEG and TIFF files of independent tools read like the tools decode them (TIFF
// of every orientation, depth, sample kind and colour kind), our files checked by identify,
// djpeg, tiffinfo and Pillow; missing modules and entries.
#include <glob.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <tiffio.h>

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

// ---- TIFF of every kind, against the judges ----

// How a judge decodes pictures to RGBA (the arguments: for each picture, how, the picture and
// the file for its bytes): "pillow", Pillow's own decode; "samples", Pillow's decoded grey
// samples over the depth the file names, floats clamped to 0..1 (Pillow leaves 12- and 32-bit
// grey and floats unscaled, and gives 32-bit samples signed); "magick", ImageMagick's decode,
// where Pillow cannot read the kind. Prints each width and height.
static const char* const JudgeScript = R"(import subprocess, sys
import numpy as np
from PIL import Image


def judged(how, path):
    if how == 'magick':
        size = subprocess.run(['/usr/bin/identify', '-format', '%w %h', path + '[0]'], capture_output=True, check=True)
        w, h = map(int, size.stdout.split())
        data = subprocess.run(['/usr/bin/convert', path + '[0]', '-colorspace', 'sRGB', '-depth', '8', 'rgba:-'],
                              capture_output=True, check=True).stdout
        return np.frombuffer(data, np.uint8).reshape(h, w, 4)
    im = Image.open(path)
    if how != 'samples':
        return np.array(im.convert('RGBA'))
    im.load()   # turned as its orientation asks before its shape is taken
    v = np.array(im)
    if v.dtype.kind == 'f':
        share = np.clip(v, 0, 1)
    else:
        share = (v.astype(np.int64) & 0xFFFFFFFF) / float(2 ** im.tag_v2[258][0] - 1)
    g = np.round(share * 255).astype(np.uint8)
    return np.dstack([g, g, g, np.full(g.shape, 255, np.uint8)])


for how, path, out in zip(sys.argv[1::3], sys.argv[2::3], sys.argv[3::3]):
    a = judged(how, path)
    open(out, 'wb').write(a.tobytes())
    print(a.shape[1], a.shape[0])
)";

class TiffKindsTest : public ModulesTest {
public:
    struct Judged {
        int32_t Width, Height;
        Bytes Rgba;
    };

protected:
    void SetUp() override
    {
        ModulesTest::SetUp();
        Script = Temp(".py");
        FILE* f = fopen(Script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(JudgeScript, f);
        fclose(f);
    }
    bool HaveTools()
    {
        for (const char* tool : {"/usr/bin/convert", "/usr/bin/tiffcp", "/usr/bin/tiffset", "/usr/bin/python3"})
            if (!HaveTool(tool)) return false;
        return RunTool("/usr/bin/python3 -c 'import numpy, PIL'") == 0;
    }
    // The judge's RGBA of each picture (how, path) and its size, in one run; false when it could
    // not decode one.
    bool Judge(const std::vector<std::pair<std::string, std::string>>& pictures, std::vector<Judged>* judged)
    {
        std::string command = "/usr/bin/python3 '" + Script + "'";
        std::vector<std::string> raws;
        for (const auto& picture : pictures) {
            raws.push_back(Temp(".rgba"));
            command += " " + picture.first + " '" + picture.second + "' '" + raws.back() + "'";
        }
        std::string printed = Output(command);
        judged->assign(pictures.size(), Judged());
        const char* at = printed.c_str();
        for (size_t i = 0; i < pictures.size(); i++) {
            Judged& j = (*judged)[i];
            int used = 0;
            if (sscanf(at, "%d %d%n", &j.Width, &j.Height, &used) != 2) return false;
            at += used;
            j.Rgba = ReadBytes(raws[i]);
            if (j.Rgba.size() != (size_t)j.Width * j.Height * 4) return false;
        }
        return true;
    }
    // Runs a set-up command with {in} and {out} filled in; true when it made out. ImageMagick
    // ends with a warning on the float files it writes (it sets a tag libtiff's writer has not).
    bool Make(std::string command, const std::string& in, const std::string& out)
    {
        for (size_t at; (at = command.find("{in}")) != std::string::npos;) command.replace(at, 4, "'" + in + "'");
        for (size_t at; (at = command.find("{out}")) != std::string::npos;) command.replace(at, 5, "'" + out + "'");
        RunTool(command);
        return ReadBytes(out).size() > 8;
    }
    std::string Script;
};

// The largest difference of any channel; -1 when the sizes differ.
static int MostApart(const Bytes& a, const Bytes& b)
{
    if (a.size() != b.size()) return -1;
    int most = 0;
    for (size_t i = 0; i < a.size(); i++) most = std::max(most, abs(a[i] - b[i]));
    return most;
}

// A TIFF the module read against the judge: size, pixels within tolerance, and whether it has
// alpha.
static void ExpectAsJudged(ImageRecord* image, const TiffKindsTest::Judged& j, int tolerance, int alpha,
                           const std::string& what)
{
    ASSERT_NE(image, nullptr) << what << ": messages " << ::testing::PrintToString(MessagesShown());
    EXPECT_EQ(image->Width * 10000 + image->Height, j.Width * 10000 + j.Height) << what;
    int apart = MostApart(ImageRgba(image), j.Rgba);
    EXPECT_TRUE(apart >= 0 && apart <= tolerance) << what << ": " << apart << " levels apart";
    EXPECT_EQ(image->HasAlpha, alpha) << what;
    EXPECT_TRUE(MessagesShown().empty()) << what;
}

// The orientation tag turns the picture as Pillow turns it, whichever reader takes the file:
// 8-bit RGB in strips and tiles and 12-bit grey (ours), a palette and bilevel group 4 (libtiff's).
TEST_F(TiffKindsTest, EveryOrientationTurnsThePictureAsPillowDoes)
{
    if (!HaveTools()) GTEST_SKIP() << "tools missing";
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 41, 29);
    struct Kind {
        const char* What;
        const char* Make;
        const char* Judge;
    } kinds[] = {
        {"8-bit RGB", "/usr/bin/convert {in} -compress none {out}", "pillow"},
        {"8-bit RGB in tiles", "/usr/bin/convert {in} -compress none TIFF:{out}.t; tiffcp -t -w 16 -l 16 {out}.t {out}",
         "pillow"},
        {"12-bit grey", "/usr/bin/convert {in} -colorspace gray -depth 12 -compress none {out}", "samples"},
        {"palette", "/usr/bin/convert {in} -colors 40 -type Palette -compress none {out}", "pillow"},
        {"bilevel group 4", "/usr/bin/convert {in} -monochrome -compress group4 {out}", "pillow"},
    };
    for (const Kind& kind : kinds) {
        std::string base = Temp(".tif");
        Made.push_back(base + ".t");
        ASSERT_TRUE(Make(kind.Make, ppm, base)) << kind.What;
        std::vector<std::string> tifs;
        std::vector<std::pair<std::string, std::string>> pictures;
        for (int orientation = 1; orientation <= 8; orientation++) {
            tifs.push_back(Temp(".tif"));
            WriteBytes(tifs.back(), ReadBytes(base));
            ASSERT_EQ(RunTool("tiffset -s 274 " + std::to_string(orientation) + " '" + tifs.back() + "'"), 0);
            pictures.push_back({kind.Judge, tifs.back()});
        }
        std::vector<Judged> judged;
        ASSERT_TRUE(Judge(pictures, &judged)) << kind.What;
        for (int orientation = 1; orientation <= 8; orientation++) {
            std::string what = std::string(kind.What) + ", orientation " + std::to_string(orientation);
            const Judged& j = judged[orientation - 1];
            EXPECT_EQ(j.Width * 100 + j.Height, orientation <= 4 ? 4129 : 2941) << what;
            Recorded = HostRecord();
            ImageRecord* image = LoadWithFormatDll(tifs[orientation - 1].c_str(), FORMAT_MODULE_TIFF);
            ExpectAsJudged(image, j, 0, 0, what);
            ImageDestroy(image);
        }
    }
}

// Depths and sample kinds read as the judges scale them to 8 bits: whole numbers over their
// range, signed ones from their lowest, floats from 0 to 1; CMYK through its inks; in strips,
// tiles and planes, compressed or not; a float picture's alpha as it stands.
TEST_F(TiffKindsTest, DepthsAndSampleKindsReadAsTheJudgesScaleThem)
{
    if (!HaveTools()) GTEST_SKIP() << "tools missing";
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 41, 29);
    const char* const magick = "/usr/bin/convert {in} -compress none ";
    struct Case {
        const char* What;
        std::string Make;
        const char* Judge;
        int Alpha;
    } cases[] = {
        {"12-bit grey", std::string(magick) + "-colorspace gray -depth 12 {out}", "samples", 0},
        {"12-bit grey in tiles, deflated",
         std::string(magick) + "-colorspace gray -depth 12 TIFF:{out}.t; tiffcp -t -w 16 -l 16 -c zip {out}.t {out}",
         "samples", 0},
        {"32-bit grey", std::string(magick) + "-colorspace gray -depth 32 {out}", "samples", 0},
        {"16-bit signed grey", std::string(magick) + "-colorspace gray -depth 16 -define quantum:format=signed {out}",
         "magick", 0},
        {"16-bit float grey",
         std::string(magick) + "-colorspace gray -depth 16 -define quantum:format=floating-point {out}", "magick", 0},
        {"32-bit float grey",
         std::string(magick) + "-colorspace gray -depth 32 -define quantum:format=floating-point {out}", "samples", 0},
        {"32-bit float grey, LZW with the float predictor",
         std::string(magick) + "-colorspace gray -depth 32 -define quantum:format=floating-point TIFF:{out}.t; "
                               "tiffcp -c lzw:3 {out}.t {out}",
         "samples", 0},
        {"64-bit float RGB", std::string(magick) + "-depth 64 -define quantum:format=floating-point {out}", "magick",
         0},
        {"32-bit float RGB with alpha",
         std::string(magick) + "-alpha set -channel A -fx 'i/w' +channel -depth 32 "
                               "-define quantum:format=floating-point {out}",
         "magick", 1},
        {"16-bit CMYK", std::string(magick) + "-colorspace cmyk -depth 16 {out}", "pillow", 0},
        {"8-bit CMYK in planes, LZW",
         std::string(magick) + "-colorspace cmyk -depth 8 TIFF:{out}.t; tiffcp -p separate -c lzw -r 7 {out}.t {out}",
         "magick", 0},
        {"4-bit palette in tiles",
         std::string(magick) + "-colors 12 -type Palette TIFF:{out}.t; tiffcp -t -w 16 -l 16 {out}.t {out}", "pillow",
         0},
        {"8-bit RGB in planes of tiles",
         std::string(magick) + "TIFF:{out}.t; tiffcp -p separate -t -w 16 -l 16 {out}.t {out}", "pillow", 0},
        {"8-bit CMYK, JPEG",
         std::string(magick) + "-colorspace cmyk -depth 8 TIFF:{out}.t; tiffcp -c jpeg {out}.t {out}",
         "pillow", 0},
        // Alpha of 1 to 7 levels leaves a 16-bit colour most of its bits and an 8-bit one few.
        {"16-bit RGB with associated alpha",
         std::string(magick) + "-alpha set -channel A -fx 'i < 16 ? (i % 8) / 255 : j / h' +channel -depth 16 "
                               "-define tiff:alpha=associated {out}",
         "magick", 1},
        {"16-bit RGB with unassociated alpha",
         std::string(magick) + "-alpha set -channel A -fx 'i < 16 ? (i % 8) / 255 : j / h' +channel -depth 16 {out}",
         "magick", 1},
        {"16-bit grey with associated alpha, LZW",
         std::string(magick) + "-colorspace gray -alpha set -channel A -fx 'i < 16 ? (i % 8) / 255 : j / h' "
                               "+channel -depth 16 -define tiff:alpha=associated TIFF:{out}.t; "
                               "tiffcp -c lzw {out}.t {out}",
         "magick", 1},
    };
    std::vector<std::pair<std::string, std::string>> pictures;
    for (const Case& c : cases) {
        pictures.push_back({c.Judge, Temp(".tif")});
        Made.push_back(pictures.back().second + ".t");
        ASSERT_TRUE(Make(c.Make, ppm, pictures.back().second)) << c.What;
    }
    std::vector<Judged> judged;
    ASSERT_TRUE(Judge(pictures, &judged));
    for (size_t i = 0; i < pictures.size(); i++) {
        Recorded = HostRecord();
        ImageRecord* image = LoadWithFormatDll(pictures[i].second.c_str(), FORMAT_MODULE_TIFF);
        ExpectAsJudged(image, judged[i], 1, cases[i].Alpha, cases[i].What);
        ImageDestroy(image);
    }
}

// 32-bit signed samples, as Pillow writes its whole-number pictures, read over the range the
// picture takes, as tifffile's viewer scales them: a 16-bit grey picture and an 8-bit one kept
// in them read as those pictures do, and one holding negative samples goes from its lowest.
// The judge is ImageMagick's decode of the picture they were made from.
TEST_F(TiffKindsTest, SignedSamplesOf32BitsReadOverTheRangeThePictureTakes)
{
    if (!HaveTools()) GTEST_SKIP() << "tools missing";
    const char* const pillow = "/usr/bin/python3 -c \"import sys, numpy as np; from PIL import Image; "
                               "v = np.array(Image.open(sys.argv[1]), np.int32)";
    struct Case {
        const char* What;
        const char* Source;   // the picture, from ImageMagick
        std::string Make;     // the TIFF, from Pillow
    } cases[] = {
        {"16-bit grey", "/usr/bin/convert -size 37x23 gradient:white-black -depth 16 {out}",
         std::string(pillow) + "; Image.fromarray(v).save(sys.argv[2])\" {in} {out}"},
        {"8-bit grey", "/usr/bin/convert -size 37x23 gradient:black-white -depth 8 -type Grayscale {out}",
         std::string(pillow) + "; Image.fromarray(v).save(sys.argv[2])\" {in} {out}"},
        {"16-bit grey moved down by half its range",
         "/usr/bin/convert -size 37x23 gradient:white-black -depth 16 {out}",
         std::string(pillow) + " - 32768; Image.fromarray(v).save(sys.argv[2])\" {in} {out}"},
    };
    std::vector<std::string> tifs;
    std::vector<std::pair<std::string, std::string>> pictures;
    for (const Case& c : cases) {
        std::string png = Temp(".png");
        tifs.push_back(Temp(".tif"));
        ASSERT_TRUE(Make(c.Source, "", png)) << c.What;
        ASSERT_TRUE(Make(c.Make, png, tifs.back())) << c.What;
        ASSERT_NE(Output("tiffinfo '" + tifs.back() + "'").find("Sample Format: signed integer"), std::string::npos)
            << c.What;
        pictures.push_back({"magick", png});
    }
    std::vector<Judged> judged;
    ASSERT_TRUE(Judge(pictures, &judged));
    for (size_t i = 0; i < tifs.size(); i++) {
        Recorded = HostRecord();
        ImageRecord* image = LoadWithFormatDll(tifs[i].c_str(), FORMAT_MODULE_TIFF);
        ExpectAsJudged(image, judged[i], 1, 0, cases[i].What);
        ImageDestroy(image);
    }
}

// LogLuv as libtiff's encoder writes it in 24 bits, through its API (no tool of it writes
// SGILog24): XYZ over a gradient.
static bool WriteLogLuv24(const std::string& path)
{
    const uint32_t w = 19, h = 11;
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 32);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_LOGLUV);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_SGILOG24);
    TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
    bool ok = true;
    std::vector<float> row(w * 3);
    for (uint32_t y = 0; y < h && ok; y++) {
        for (uint32_t x = 0; x < w; x++) {
            row[x * 3] = 0.95f * (float)x / w;
            row[x * 3 + 1] = (float)(y + 1) / h;
            row[x * 3 + 2] = 1.08f * (float)(x + y) / (w + h);
        }
        ok = TIFFWriteScanline(tif, row.data(), y, 0) >= 0;
    }
    TIFFClose(tif);
    return ok;
}

// LogLuv and LogL read as libtiff's RGBA reader gives them (its tool tiff2rgba is the judge):
// LogLuv and LogL of 32-bit float pictures as tiffcp codes them with SGILog, and LogLuv in
// SGILog24 from libtiff's encoder.
TEST_F(TiffKindsTest, LogLuvAndLogLReadAsLibtiffsRgbaReaderGivesThem)
{
    if (!HaveTools() || !HaveTool("/usr/bin/tiff2rgba")) GTEST_SKIP() << "tools missing";
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 41, 29);
    const char* const floats = "/usr/bin/convert {in} -depth 32 -define quantum:format=floating-point -compress none ";
    struct Case {
        const char* What;
        std::string Make;   // "" for the libtiff encoder's file
    } cases[] = {
        {"LogLuv, SGILog", std::string(floats) + "TIFF:{out}.t; tiffcp -c sgilog {out}.t {out}"},
        {"LogL, SGILog", std::string(floats) + "-colorspace gray TIFF:{out}.t; tiffcp -c sgilog {out}.t {out}"},
        {"LogLuv, SGILog24", ""},
    };
    for (const Case& c : cases) {
        std::string tif = Temp(".tif"), judged = Temp(".tif");
        Made.push_back(tif + ".t");
        if (c.Make.empty())
            ASSERT_TRUE(WriteLogLuv24(tif)) << c.What;
        else
            ASSERT_TRUE(Make(c.Make, ppm, tif)) << c.What;
        ASSERT_EQ(RunTool("tiff2rgba -n '" + tif + "' '" + judged + "'"), 0) << c.What;
        Judged j;
        ASSERT_TRUE(PillowRgba(judged, &j.Width, &j.Height, &j.Rgba)) << c.What;
        Recorded = HostRecord();
        ImageRecord* image = LoadWithFormatDll(tif.c_str(), FORMAT_MODULE_TIFF);
        ExpectAsJudged(image, j, 0, 0, c.What);
        ImageDestroy(image);
    }
}

// CIE Lab over the white its file names (D50 where it names none): greys read as ImageMagick
// reads them, whichever white, and colours as the picture the tool wrote them from. Pillow's
// own decode of Lab goes through an 8-bit colour transform that is 2 levels off near white,
// and ImageMagick writes 8-bit Lab greys with a* = b* = -2: neither judges those.
TEST_F(TiffKindsTest, LabReadsOverItsWhite)
{
    if (!HaveTools()) GTEST_SKIP() << "tools missing";
    std::string ppm = Temp(".ppm"), moderate = Temp(".ppm");
    WritePatternPpm(ppm, 41, 29);
    ASSERT_EQ(RunTool("/usr/bin/convert '" + ppm + "' +level 25%,75% '" + moderate + "'"), 0);
    struct Case {
        const char* What;
        const char* Make;
        bool FromSource;   // judged by the picture it was made from, not by the file
        int Tolerance;
    } cases[] = {
        {"8-bit greys, no white named (Pillow)",
         "/usr/bin/python3 -c \"import sys, numpy as np; from PIL import Image; r = np.zeros((2, 256, 3), np.uint8); "
         "r[..., 0] = np.arange(256); Image.frombytes('LAB', (256, 2), r.tobytes()).save(sys.argv[1])\" {out}",
         false, 1},
        {"16-bit greys over D65 (ImageMagick)",
         "/usr/bin/convert -size 3x256 gradient:white-black -colorspace Lab -depth 16 -compress none {out}", false, 1},
        {"16-bit colours over D65 (ImageMagick)",
         "/usr/bin/convert {in} -colorspace Lab -depth 16 -compress none {out}", true, 1},
        // 8-bit a* and b* steps move a colour by up to 3 levels (6 in Pillow's own decode).
        {"8-bit colours, no white named (Pillow's ICC transform)",
         "/usr/bin/python3 -c \"import sys; from PIL import Image, ImageCms; "
         "t = ImageCms.buildTransform(ImageCms.createProfile('sRGB'), ImageCms.createProfile('LAB'), 'RGB', 'LAB'); "
         "ImageCms.applyTransform(Image.open(sys.argv[1]), t).save(sys.argv[2])\" {in} {out}",
         true, 3},
    };
    std::vector<std::string> tifs;
    std::vector<std::pair<std::string, std::string>> pictures;
    for (const Case& c : cases) {
        tifs.push_back(Temp(".tif"));
        ASSERT_TRUE(Make(c.Make, moderate, tifs.back())) << c.What;
        pictures.push_back({c.FromSource ? "pillow" : "magick", c.FromSource ? moderate : tifs.back()});
    }
    std::vector<Judged> judged;
    ASSERT_TRUE(Judge(pictures, &judged));
    for (size_t i = 0; i < tifs.size(); i++) {
        Recorded = HostRecord();
        ImageRecord* image = LoadWithFormatDll(tifs[i].c_str(), FORMAT_MODULE_TIFF);
        ExpectAsJudged(image, judged[i], cases[i].Tolerance, 0, cases[i].What);
        ImageDestroy(image);
    }
}

// A complete file that no reader takes names its kind (message 18, the kind first); data that
// is all there but does not decode is damaged (45); only a file cut short is truncated (25).
TEST_F(TiffKindsTest, AFileNoReaderTakesNamesItsKind)
{
    if (!HaveTools()) GTEST_SKIP() << "tools missing";
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 41, 29);
    std::string plain = Temp(".tif"), deflated = Temp(".tif"), grey12 = Temp(".tif");
    ASSERT_EQ(RunTool("/usr/bin/convert '" + ppm + "' -compress none '" + plain + "'"), 0);
    ASSERT_EQ(RunTool("tiffcp -c zip -r 4 '" + plain + "' '" + deflated + "'"), 0);
    ASSERT_EQ(RunTool("/usr/bin/convert '" + ppm + "' -colorspace gray -depth 12 -compress none '" + grey12 + "'"), 0);
    Bytes damaged = ReadBytes(deflated), cut = ReadBytes(grey12);
    // A strip in the middle: the first rows are decoded before the picture is made, and the
    // directory comes after the strips.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; i++) damaged[i] = (uint8_t)(damaged[i] * 7 + 1);
    cut.resize(cut.size() / 2);
    struct Case {
        const char* What;
        const char* Make;   // from the pattern, or "" for the bytes below
        Bytes Data;
        int Message;
        const char* Kind;   // the detail's start, before the path; "" where the detail is the path
    } cases[] = {
        {"24-bit float RGB",
         "/usr/bin/convert {in} -depth 24 -define quantum:format=floating-point -compress none {out}",
         {}, 18, "24-bit float RGB TIFF: "},
        {"inks other than CMYK",
         "/usr/bin/convert {in} -colorspace cmyk -depth 8 -compress none {out}; tiffset -s 332 2 {out}", {}, 18,
         "8-bit multi-ink TIFF: "},
        {"a compression libtiff does not know",
         "/usr/bin/convert {in} -compress none {out}; tiffset -s 259 34712 {out}", {}, 18,
         "8-bit RGB TIFF, compression 34712: "},
        {"deflated data damaged", "", damaged, 45, ""},
        {"12-bit grey cut short", "", cut, 25, ""},
    };
    for (const Case& c : cases) {
        std::string tif = Temp(".tif");
        if (c.Make[0])
            ASSERT_TRUE(Make(c.Make, ppm, tif)) << c.What;
        else
            WriteBytes(tif, c.Data);
        Recorded = HostRecord();
        EXPECT_EQ(LoadWithFormatDll(tif.c_str(), FORMAT_MODULE_TIFF), nullptr) << c.What;
        EXPECT_EQ(ImageRegistryCount, 0) << c.What;
        EXPECT_EQ(MessagesShown(), std::vector<int>{c.Message}) << c.What;
        EXPECT_EQ(Recorded.Details, std::vector<std::string>{c.Kind + tif}) << c.What;
    }
}

// The fuzz target's corpus gains a small file of each layout our own reader takes: bit-packed
// and float samples, tiles, planes, Lab, CMYK, a palette, a turned picture.
TEST_F(TiffKindsTest, SeedsForTheFuzzTarget)
{
    if (!HaveTools()) GTEST_SKIP() << "tools missing";
    std::string folder = BuildDir() + "/fuzz-corpus/fuzz_tiffmodule";
    if (RunTool("mkdir -p '" + folder + "'")) GTEST_SKIP() << "no corpus folder";
    std::string ppm = Temp(".ppm");
    WritePatternPpm(ppm, 9, 7);
    const char* const magick = "/usr/bin/convert {in} -compress none ";
    struct Seed {
        const char* Name;
        std::string Make;
    } seeds[] = {
        {"grey12-tiles-side.tif", std::string(magick) + "-colorspace gray -depth 12 TIFF:{out}.t; "
                                  "tiffcp -t -w 16 -l 16 -c zip {out}.t {out}; tiffset -s 274 6 {out}"},
        {"float32-lzw3.tif", std::string(magick) + "-depth 32 -define quantum:format=floating-point TIFF:{out}.t; "
                             "tiffcp -c lzw:3 {out}.t {out}"},
        {"lab16.tif", std::string(magick) + "-colorspace Lab -depth 16 {out}"},
        {"cmyk16.tif", std::string(magick) + "-colorspace cmyk -depth 16 {out}"},
        {"rgb-planes-tiles.tif",
         std::string(magick) + "TIFF:{out}.t; tiffcp -p separate -t -w 16 -l 16 {out}.t {out}"},
        {"palette-tiles.tif",
         std::string(magick) + "-colors 5 -type Palette TIFF:{out}.t; tiffcp -t -w 16 -l 16 {out}.t {out}"},
        {"rgba16-assoc.tif", std::string(magick) + "-alpha set -channel A -fx 'i/w' +channel -depth 16 "
                                                   "-define tiff:alpha=associated {out}"},
        {"logluv.tif", std::string(magick) + "-depth 32 -define quantum:format=floating-point TIFF:{out}.t; "
                                             "tiffcp -c sgilog {out}.t {out}"},
        {"int32.tif", "/usr/bin/python3 -c \"import sys, numpy as np; from PIL import Image; "
                      "Image.fromarray(np.array(Image.open(sys.argv[1]).convert('L'), np.int32) * 257).save(sys.argv[2])\" "
                      "{in} {out}"},
    };
    for (const Seed& seed : seeds) {
        std::string tif = folder + "/" + seed.Name;
        Made.push_back(tif + ".t");
        EXPECT_TRUE(Make(seed.Make, ppm, tif)) << seed.Name;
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
