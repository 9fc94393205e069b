// The film written as one GIF or MNG animation: the order of the frames with and without
// ponging, and empty slots (left out of a GIF, failing an MNG). The files are judged by
// gifsicle, Pillow, pngcheck and ImageMagick. The palette chosen from every frame's colours:
// test_filmpalette.cpp.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "animation/filmexport.h"
#include "animation/filmstore.h"
#include "animation/timeline.h"
#include "core/image.h"
#include "display/outputpalette.h"
#include "display/palette.h"
#include "display/quantise.h"
#include "display/rendercolors.h"
#include "services/progress.h"
#include "tests/animation/animmodel.h"
#include "tests/animation/filmframes.h"

namespace {

bool Have(const char* tool)
{
    return access(tool, X_OK) == 0;
}

size_t CountOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

class FilmExportTest : public FilmFixture<AnimModelTest> {
protected:
    std::vector<std::string> Temps;
    void SetUp() override
    {
        FilmFixture::SetUp();
        AnimFileDelay = 7, AnimFileLooping = 1, AnimFilePonging = 0, AnimFileCommonPalette = 0;
    }
    void TearDown() override
    {
        for (const std::string& t : Temps) remove(t.c_str());
        FilmFixture::TearDown();
    }
    std::string Temp(const char* suffix)
    {
        Temps.push_back(TempPath(suffix));
        return Temps.back();
    }
    // Pillow's frames: "R,G,B" of pixel (5, 5) of each, then the animation's duration and loop.
    static std::string PillowFrames(const std::string& path)
    {
        return CommandOutput("/usr/bin/python3 -c \"\nimport sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                             "out = []\nfor i in range(im.n_frames):\n    im.seek(i)\n"
                             "    out.append('%d,%d,%d' % im.convert('RGB').getpixel((5, 5)))\n"
                             "print(' '.join(out), im.info.get('duration'), im.info.get('loop'))\n\" '" +
                             path + "'");
    }
};

struct OrderCase {
    int32_t Count, Ponging;
    std::vector<int32_t> Order;
};

// The export parameters as the program starts with them: a delay of 1, looping, no ponging and
// one palette common to all frames.
TEST(FilmExportStart, ParametersStartLoopingWithACommonPalette)
{
    AnimFileDelay = 9, AnimFileLooping = 0, AnimFilePonging = 1, AnimFileCommonPalette = 0;
    FilmStoreReset();
    EXPECT_EQ(AnimFileDelay, 1);
    EXPECT_EQ(AnimFileLooping, 1);
    EXPECT_EQ(AnimFilePonging, 0);
    EXPECT_EQ(AnimFileCommonPalette, 1);
}

TEST_F(FilmExportTest, FramesRunForwardThenBackWhenPonging)
{
    const OrderCase cases[] = {
        {5, 1, {0, 1, 2, 3, 4, 3, 2, 1}},
        {5, 0, {0, 1, 2, 3, 4}},
        {3, 1, {0, 1, 2, 1}},
        {2, 1, {0, 1}},
        {1, 1, {0}},
    };
    for (const OrderCase& c : cases) {
        std::vector<int32_t> order(2 * (size_t)c.Count, -1);
        int32_t t = FilmExportOrder(c.Count, c.Ponging, order.data());
        order.resize((size_t)t);
        EXPECT_EQ(order, c.Order) << c.Count << " ponging " << c.Ponging;
    }
}

TEST_F(FilmExportTest, GifPongsFiveFramesWithTheDelayAndLoop)
{
    if (!Have("/usr/bin/gifsicle") || !Have("/usr/bin/python3")) GTEST_SKIP() << "gifsicle or Pillow missing";
    MakeColourFilm(5);
    AnimFilePonging = 1;
    std::string path = Temp(".gif");
    ASSERT_EQ(FilmExportGif(path.c_str()), 0);
    std::string info = CommandOutput("gifsicle --info '" + path + "'");
    EXPECT_NE(info.find("8 images"), std::string::npos) << info;
    EXPECT_NE(info.find("loop forever"), std::string::npos) << info;
    EXPECT_EQ(CountOf(info, "delay 0.07s"), 8u) << info;
    EXPECT_NE(info.find("logical screen 24x16"), std::string::npos) << info;

    // Frames 5, 6, 7 are frames 3, 2, 1 again; the first five differ and are near the film's.
    std::string seen = PillowFrames(path);
    std::vector<std::string> words;
    for (size_t at = 0, next; at < seen.size(); at = next + 1) {
        next = seen.find_first_of(" \n", at);
        if (next == std::string::npos) next = seen.size();
        words.push_back(seen.substr(at, next - at));
    }
    ASSERT_EQ(words.size(), 10u) << seen;
    EXPECT_EQ(words[8], "70");
    EXPECT_EQ(words[9], "0") << "loop 0 repeats without end";
    EXPECT_EQ(words[5], words[3]);
    EXPECT_EQ(words[6], words[2]);
    EXPECT_EQ(words[7], words[1]);
    for (int32_t k = 0; k < 5; k++) {
        int r = -1, g = -1, b = -1;
        ASSERT_EQ(sscanf(words[(size_t)k].c_str(), "%d,%d,%d", &r, &g, &b), 3) << seen;
        uint32_t c = FrameColour(k);
        EXPECT_NEAR(r, (int)(c & 0xFF), 48) << k;
        EXPECT_NEAR(g, (int)(c >> 8 & 0xFF), 48) << k;
        for (int32_t j = 0; j < k; j++) EXPECT_NE(words[(size_t)k], words[(size_t)j]) << k << " " << j;
    }
}

// Two frames pong as two, one frame as one, without ponging as many as there are; empty
// slots are left out of a GIF.
TEST_F(FilmExportTest, GifFrameCountsAndEmptySlotsLeftOut)
{
    if (!Have("/usr/bin/gifsicle")) GTEST_SKIP() << "gifsicle missing";
    struct Case {
        int32_t Count, Ponging;
        std::vector<int32_t> Empty;
        const char* Images;
    } cases[] = {
        {2, 1, {}, "2 images"},
        {1, 1, {}, "1 image"},
        {5, 0, {1, 3}, "3 images"},
        {5, 1, {4}, "7 images"},
    };
    for (const Case& c : cases) {
        MakeColourFilm(c.Count, c.Empty);
        AnimFilePonging = c.Ponging;
        std::string path = Temp(".gif");
        ASSERT_EQ(FilmExportGif(path.c_str()), 0) << c.Images;
        std::string info = CommandOutput("gifsicle --info '" + path + "'");
        EXPECT_NE(info.find(std::string("* ") + path + " " + c.Images), std::string::npos) << info;
        FilmFreeFrames();
    }
    EXPECT_TRUE(Recorded.Boxes.empty());
}

TEST_F(FilmExportTest, MngPongsFiveFramesAndEndsAfterTheLast)
{
    if (!Have("/usr/bin/pngcheck") || !Have("/usr/bin/convert")) GTEST_SKIP() << "pngcheck or ImageMagick missing";
    struct Case {
        int32_t Count, Ponging, Common;
        size_t Frames;
    } cases[] = {{5, 1, 0, 8}, {5, 1, 1, 8}, {5, 0, 1, 5}, {2, 1, 0, 2}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Count * 10 + c.Ponging);
        MakeColourFilm(c.Count);
        AnimFilePonging = c.Ponging;
        AnimFileCommonPalette = c.Common;
        std::string path = Temp(".mng");
        ASSERT_EQ(FilmExportMng(path.c_str()), 0);
        std::string check = CommandOutput("pngcheck -v '" + path + "' 2>&1");
        EXPECT_NE(check.find("No errors detected"), std::string::npos) << check;
        EXPECT_NE(check.find("MHDR"), std::string::npos) << check;
        EXPECT_NE(check.find("TERM"), std::string::npos) << check;
        EXPECT_NE(check.find("50 ticks per second"), std::string::npos) << check;
        EXPECT_EQ(CountOf(check, "IHDR"), c.Frames) << check;
        // ImageMagick splits it into as many pictures.
        std::string count = CommandOutput("/usr/bin/identify '" + path + "' 2>/dev/null | wc -l");
        EXPECT_EQ(atoi(count.c_str()), (int)c.Frames) << count;
        FilmFreeFrames();
    }
}

TEST_F(FilmExportTest, MngFailsAtAnEmptySlotAndKeepsTheOldFile)
{
    MakeColourFilm(5, {2});
    std::string path = Temp(".mng");
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("old", f);
    fclose(f);
    EXPECT_EQ(FilmExportMng(path.c_str()), 1);
    EXPECT_EQ(FileText(path), "old");
    ASSERT_FALSE(Recorded.Boxes.empty());
    EXPECT_EQ(Recorded.Boxes.back(), "Unable to write MNG animation frame");
}

// The user's Stop, pressed once the export's second frame is under way.
int StopOnSecondFrame(void)
{
    if (ProgressState.OverallStep >= 1) RequestProgressAbort();
    return 0;
}

// Stop during an export ends it as a failure that leaves the old file as it was and says so;
// the program takes work again.
TEST_F(FilmExportTest, AStoppedExportKeepsTheOldFileAndSaysSo)
{
    struct Case {
        const char* What;
        int (*Export)(const char* fileName);
        const char* Suffix;
    } cases[] = {{"GIF", FilmExportGif, ".gif"}, {"MNG", FilmExportMng, ".mng"}};
    Host.ProgressPump = StopOnSecondFrame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MakeColourFilm(4);
        std::string path = Temp(c.Suffix);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("old", f);
        fclose(f);
        Recorded = HostRecord{};
        EXPECT_EQ(c.Export(path.c_str()), 1);
        EXPECT_TRUE(FileText(path) == "old") << "the old file was replaced";
        EXPECT_EQ(FileText(SafeTempOf(path)), "") << "a temporary file was left";
        EXPECT_EQ(MessagesShown(), std::vector<int>{114});
        if (!Recorded.Details.empty()) EXPECT_EQ(Recorded.Details.back(), path);
        EXPECT_TRUE(Recorded.Boxes.empty()) << Recorded.Boxes.front();
        EXPECT_FALSE(IsProgressActive());
        EXPECT_EQ(ProgressStopRequested, 0);
        FilmFreeFrames();
    }
}

}  // namespace
