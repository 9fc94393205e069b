// The JPEG quality preview's core: the read-out figures and texts, the arrow steps and the
// scroll limits, the difference image, and one compression through the save front end into a
// temporary file of its own (removed on close, the source left looking unsaved), with the
// difference compared with numpy on djpeg's decoding of that file.
#include "imagefiles/jpegpreview.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/image.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/importers.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/saveimage.h"
#include "tests/imagefiles/formattest.h"
#include "tests/imagefiles/savesettingstext.h"

namespace {

class JpegPreviewTest : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        ModuleLoaderReset();
        ImportersReset();
        JpegPreviewReset();
        Folder = TempPath("-jpegpreview");
        mkdir(Folder.c_str(), 0700);
        const char* old = getenv("TEMP");
        OldTemp = old ? old : "";
        HadTemp = old != nullptr;
        setenv("TEMP", Folder.c_str(), 1);
    }
    void TearDown() override
    {
        JpegPreviewClose();
        JpegPreviewReset();
        if (HadTemp)
            setenv("TEMP", OldTemp.c_str(), 1);
        else
            unsetenv("TEMP");
        RunTool("rm -rf " + Folder);
        ImportersReset();
        ModuleLoaderReset();
        FormatTest::TearDown();
    }
    std::string Folder, OldTemp;
    bool HadTemp = false;
};

void Smooth(int32_t x, int32_t y, uint8_t* p)
{
    p[0] = (uint8_t)(x * 4);
    p[1] = (uint8_t)(y * 5);
    p[2] = (uint8_t)(128 + (x - y) / 2);
    p[3] = 255;
}

ImageRecord* Filled(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b)
{
    ImageRecord* image = ImageCreate(w, h, "fill");
    ImageLock(image);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    ImageUnlock(image);
    return image;
}

}  // namespace

TEST_F(JpegPreviewTest, FiguresTextsStepsAndScrolling)
{
    struct Case {
        int64_t Source, Compressed;
        int32_t Percent, Seconds;
    } cases[] = {{30000, 3000, 90, 0}, {30000, 11200, 63, 2}, {30000, 0, 100, 0}, {30000, 30000, 0, 5}};
    ImageRecord* source = Filled(100, 100, 1, 2, 3);
    for (const Case& c : cases) {
        JpegPreview.SourceSize = c.Source, JpegPreview.CompressedSize = c.Compressed;
        JpegPreviewFigures();
        EXPECT_EQ(JpegPreview.Percent, c.Percent) << c.Compressed;
        EXPECT_EQ(JpegPreview.Seconds, c.Seconds) << c.Compressed;
    }
    char sizes[128], time[128];
    JpegPreview.SourceSize = 30000, JpegPreview.CompressedSize = 3000;
    JpegPreviewFigures();
    JpegPreviewTexts(sizes, time);
    EXPECT_STREQ(sizes, "Orig: 30000 bytes");
    EXPECT_STREQ(time, "-");
    JpegPreview.Compressed = source;
    JpegPreviewTexts(sizes, time);
    EXPECT_STREQ(sizes, "Orig: 30000 bytes -- Comp: 3000 bytes (90% compressed)");
    EXPECT_STREQ(time, "0 secs. at 56k baud");
    JpegPreview.Compressed = nullptr;

    EXPECT_EQ(JpegPreviewArrowStep(0, 0, 0), 1);
    EXPECT_EQ(JpegPreviewArrowStep(1, 0, 0), 25);
    EXPECT_EQ(JpegPreviewArrowStep(1, 0, 1), 125);
    EXPECT_EQ(JpegPreviewArrowStep(1, 1, 1), 175);

    ImageRecord* wide = Filled(300, 200, 0, 0, 0);
    JpegPreview.Source = wide;
    JpegPreview.FrameWidth = 129, JpegPreview.FrameHeight = 97;
    JpegPreviewScroll(125, 125);
    EXPECT_EQ(JpegPreview.ScrollX, 125);
    EXPECT_EQ(JpegPreview.ScrollY, 103);
    JpegPreviewScroll(125, -1000);
    EXPECT_EQ(JpegPreview.ScrollX, 171);
    EXPECT_EQ(JpegPreview.ScrollY, 0);
    JpegPreviewScroll(INT32_MIN, INT32_MAX);
    EXPECT_EQ(JpegPreview.ScrollX, 0);
    EXPECT_EQ(JpegPreview.ScrollY, 103);
    // A picture smaller than its frame does not scroll.
    JpegPreview.Source = source;
    JpegPreview.FrameWidth = JpegPreview.FrameHeight = 200;
    JpegPreviewScroll(50, 50);
    EXPECT_EQ(JpegPreview.ScrollX, 0);
    EXPECT_EQ(JpegPreview.ScrollY, 0);
    JpegPreview.Source = nullptr;
    ImageDestroy(wide);
    ImageDestroy(source);
}

TEST_F(JpegPreviewTest, DifferenceIsTheSumOfTheChannelsTimesTheGain)
{
    struct Case {
        uint8_t R, G, B;
        int32_t Gain;
        uint8_t Delta;
    } cases[] = {{10, 20, 30, 0, 0}, {128, 0, 0, 2, 255}, {10, 0, 3, 2, 26}, {100, 100, 100, 1, 255}, {1, 1, 1, 100, 255}};
    for (const Case& c : cases) {
        JpegPreview.Source = Filled(3, 2, 0, 0, 0);
        JpegPreview.Compressed = Filled(3, 2, c.R, c.G, c.B);
        JpegPreview.Delta = Filled(3, 2, 7, 7, 7);
        JpegPreview.Gain = c.Gain;
        ASSERT_EQ(JpegPreviewDelta(), 0);
        ImageLock(JpegPreview.Delta);
        const uint8_t* d = ImagePixel(JpegPreview.Delta, 2, 1);
        EXPECT_TRUE(d[0] == c.Delta && d[1] == c.Delta && d[2] == c.Delta && d[3] == 255) << (int)c.R << " gain " << c.Gain;
        ImageUnlock(JpegPreview.Delta);
        ImageDestroy(JpegPreview.Source);
        JpegPreview.Source = nullptr;
        JpegPreviewClose();
    }
    // Missing or mismatched images leave the difference alone.
    JpegPreview.Source = Filled(3, 2, 0, 0, 0);
    JpegPreview.Delta = Filled(3, 2, 7, 7, 7);
    EXPECT_EQ(JpegPreviewDelta(), 1);
    JpegPreview.Compressed = Filled(2, 2, 0, 0, 0);
    EXPECT_EQ(JpegPreviewDelta(), 1);
    ImageDestroy(JpegPreview.Source);
    JpegPreview.Source = nullptr;
}

TEST_F(JpegPreviewTest, CompressionWritesItsOwnTemporaryFileAndRemovesItOnClose)
{
    if (!HaveTool("/usr/bin/djpeg") || RunTool("/usr/bin/python3 -c 'import numpy'") != 0) GTEST_SKIP() << "djpeg or numpy missing";
    ImageRecord* source = MakeImage(64, 48, Smooth);
    snprintf(source->FileName, sizeof source->FileName, "%s", "");
    source->ChangeCount = 3;
    // Someone's file of the name the preview would take first is not touched.
    std::string theirs = Folder + "/qvjpgtfi0.jpg";
    WriteBytes(theirs, Bytes{'m', 'i', 'n', 'e'});
    SaveType = FILETYPE_PNG, SaveDepth = SAVEDEPTH_ALPHA, SaveCompress = 1, JPEGQuality = 40, JPEGChromaSS = 44;
    const std::string users = SaveSettingsText();
    JpegPreview.Source = source;
    JpegPreview.SourceSize = 64 * 48 * 3;
    JpegPreview.SavedQuality = 40;
    JpegPreview.Gain = 3;
    ASSERT_EQ(JpegPreviewCompress(), 0);
    std::string ours = Folder + "/qvjpgtfi1.jpg";
    EXPECT_EQ(std::string(JpegPreview.TempName), ours);
    EXPECT_EQ(std::string(JpegPreview.Created), ours);
    EXPECT_EQ(ReadBytes(theirs), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_EQ(JpegPreview.CompressedSize, (int64_t)ReadBytes(ours).size());
    EXPECT_EQ(JpegPreview.Percent, 100 - (int32_t)(JpegPreview.CompressedSize / (9216 / 100.0)));
    // The save leaves the source as it was and the save settings as they were.
    EXPECT_EQ(source->ChangeCount, 3);
    EXPECT_STREQ(source->FileName, "");
    EXPECT_EQ(SaveSettingsText(), users);
    ASSERT_NE(JpegPreview.Compressed, nullptr);
    ASSERT_NE(JpegPreview.Delta, nullptr);
    EXPECT_EQ(JpegPreview.Delta->Width, 64);
    EXPECT_EQ(JpegPreview.Delta->Height, 48);

    // The difference as numpy makes it from the source and djpeg's decoding of the file.
    std::string ppm = Temp(".ppm"), decoded = Temp(".ppm"), expected = Temp(".raw");
    Bytes header;
    const char* head = "P6\n64 48\n255\n";
    header.insert(header.end(), head, head + strlen(head));
    Bytes rgba = ImageRgba(source);
    for (size_t i = 0; i < rgba.size(); i++)
        if (i % 4 != 3) header.push_back(rgba[i]);
    WriteBytes(ppm, header);
    ASSERT_EQ(RunTool("djpeg -ppm " + ours + " > " + decoded), 0);
    std::string script =
        "import numpy as np,sys\n"
        "def r(p):\n"
        "  d=open(p,'rb').read().split(b'\\n',3)\n"
        "  return np.frombuffer(d[3],np.uint8).astype(np.int64).reshape(48,64,3)\n"
        "a,b=r(sys.argv[1]),r(sys.argv[2])\n"
        "open(sys.argv[3],'wb').write(np.minimum(np.abs(a-b).sum(axis=2)*3,255).astype(np.uint8).tobytes())\n";
    std::string py = Temp(".py");
    WriteBytes(py, Bytes(script.begin(), script.end()));
    ASSERT_EQ(RunTool("/usr/bin/python3 " + py + " " + ppm + " " + decoded + " " + expected), 0);
    Bytes want = ReadBytes(expected), got;
    Bytes delta = ImageRgba(JpegPreview.Delta);
    for (size_t i = 0; i < delta.size(); i += 4) got.push_back(delta[i]);
    EXPECT_EQ(got, want);

    // A second compression reuses the file; closing removes it and puts the quality back.
    JPEGQuality = 90;
    ASSERT_EQ(JpegPreviewCompress(), 0);
    EXPECT_EQ(std::string(JpegPreview.Created), ours);
    JpegPreviewClose();
    struct stat gone;
    EXPECT_NE(stat(ours.c_str(), &gone), 0);
    EXPECT_EQ(JpegPreview.PreviewQuality, 90);
    EXPECT_EQ(JPEGQuality, 40);
    EXPECT_EQ(ReadBytes(theirs), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_EQ(JpegPreview.Compressed, nullptr);
    EXPECT_EQ(JpegPreview.Delta, nullptr);
    JpegPreview.Source = nullptr;
    ImageDestroy(source);
}

TEST_F(JpegPreviewTest, TypedNamesAreAskedForBeforeAnotherFileIsReplaced)
{
    char path[QV_MAX_PATH];
    std::string typed = Folder + "/mine";
    snprintf(JpegPreview.TempName, sizeof JpegPreview.TempName, "%s", typed.c_str());
    EXPECT_EQ(JpegPreviewTempTarget(path), JPEGTEMP_WRITE);
    EXPECT_EQ(std::string(path), typed + ".jpg");
    WriteBytes(typed + ".jpg", Bytes{1});
    EXPECT_EQ(JpegPreviewTempTarget(path), JPEGTEMP_ASK);
    snprintf(JpegPreview.Allowed, sizeof JpegPreview.Allowed, "%s", path);
    EXPECT_EQ(JpegPreviewTempTarget(path), JPEGTEMP_WRITE);

    // A save that fails leaves no compressed image and the read-out without sizes.
    ImageRecord* source = Filled(8, 8, 9, 9, 9);
    JpegPreview.Source = source;
    JpegPreview.SourceSize = 192;
    std::string missing = Folder + "/no-such-folder/x.jpg";
    snprintf(JpegPreview.TempName, sizeof JpegPreview.TempName, "%s", missing.c_str());
    EXPECT_EQ(JpegPreviewCompress(), 1);
    EXPECT_EQ(JpegPreview.Compressed, nullptr);
    EXPECT_EQ(JpegPreview.CompressedSize, 0);
    EXPECT_STREQ(JpegPreview.Created, "");
    char sizes[128], time[128];
    JpegPreviewTexts(sizes, time);
    EXPECT_STREQ(sizes, "Orig: 192 bytes");
    EXPECT_STREQ(time, "-");
    JpegPreview.Source = nullptr;
    ImageDestroy(source);
}
