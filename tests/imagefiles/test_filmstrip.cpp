// Film-strip files: the worked bytes of the format, the film written and read back whole and
// frame by frame, the frame question, files cut at every length and hostile sizes, and writes
// that fail.
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "imagefiles/filmarray.h"
#include "imagefiles/filmstrip.h"
#include "imagefiles/flic.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/selectframe.h"
#include "tests/imagefiles/animtest.h"

namespace {

class FilmStripTest : public AnimTest {};

Bytes FilmHeader(uint32_t w, uint32_t h, uint32_t frames, const char* magic = "TFLM")
{
    Bytes b(magic, magic + 4);
    Put32(b, w);
    Put32(b, h);
    Put32(b, frames);
    return b;
}

// The RGB of an image with alpha 255, as a film frame stores it.
Bytes Opaque(ImageRecord* image)
{
    Bytes rgba = ImageRgba(image);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

}  // namespace

// A strip of 1 frame of 1 x 1 is 19 bytes; its frame is the three bytes as R, G, B.
TEST_F(FilmStripTest, OneFrameOfOnePixel)
{
    Bytes file = FilmHeader(1, 1, 1);
    file.insert(file.end(), {0x10, 0x20, 0x30});
    ASSERT_EQ(file.size(), 19u);
    std::string path = Temp(".flm");
    WriteBytes(path, file);
    ImageRecord* image = LoadPath(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageRgba(image), Bytes({0x10, 0x20, 0x30, 0xFF}));
    EXPECT_STREQ(image->FormatName, "FLM");
    EXPECT_EQ(image->FileType, FILETYPE_FILM);
    EXPECT_EQ(image->BitsPerPixel * 100 + image->AnimFrame, 2400);
    ImageDestroy(image);
}

// The writer's bytes: the header little-endian, each frame's red, green and blue planes, an
// empty slot as zeros. Read back whole, and each frame on its own (the last one is the last
// bytes of the file).
TEST_F(FilmStripTest, FilmRoundTripWholeAndFrameByFrame)
{
    const int32_t w = 5, h = 3, count = 3;
    ImageRecord** film = MakeWaveFilm(count, w, h, 1);
    std::string path = Temp(".flm");
    ASSERT_EQ(WriteFilmStripFile(path.c_str(), film), 0);
    Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), 16u + count * 3 * w * h);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 16), FilmHeader(w, h, count));
    Bytes frame0 = ImageRgba(film[0]);
    for (int32_t c = 0; c < 3; c++)
        for (int32_t i = 0; i < w * h; i++) ASSERT_EQ(file[16 + c * w * h + i], frame0[i * 4 + c]) << c << " " << i;
    EXPECT_EQ(Bytes(file.begin() + 16 + 45, file.begin() + 16 + 90), Bytes(45, 0)) << "the empty slot";

    int32_t n = 0, rw = 0, rh = 0;
    ImageRecord** back = ReadFilmStripFrames(path.c_str(), &n, &rw, &rh);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::vector<int32_t>({n, rw, rh}), std::vector<int32_t>({count, w, h}));
    Bytes black;
    for (int32_t i = 0; i < w * h; i++) black.insert(black.end(), {0, 0, 0, 255});
    for (int32_t t = 0; t < count; t++)
        EXPECT_EQ(ImageRgba(back[t]), t == 1 ? black : Opaque(film[t])) << "frame " << t;
    FilmFreeImageArray(back, n);

    for (int32_t t = 0; t < count; t++) {
        VideoFrameAnswer = t;
        ImageRecord* one = ReadFilmFrame(path.c_str());
        ASSERT_NE(one, nullptr) << t;
        EXPECT_EQ(one->AnimFrame, t);
        EXPECT_EQ(ImageRgba(one), t == 1 ? black : Opaque(film[t])) << "frame " << t;
        ImageDestroy(one);
    }
    VideoFrameAnswer = -1;
    EXPECT_EQ(ReadFilmFrame(path.c_str()), nullptr) << "the frame question cancelled";
    EXPECT_TRUE(MessagesShown().empty());
    FilmFreeImageArray(film, count);
}

// Damaged headers and hostile sizes: each gives its numbered message and no image, without
// reading past the file or allocating what the file cannot hold.
TEST_F(FilmStripTest, DamagedHeadersAndHostileSizes)
{
    Bytes pixels(3 * 4, 0x55);
    auto with = [&](Bytes head) {
        head.insert(head.end(), pixels.begin(), pixels.end());
        return head;
    };
    struct Case {
        const char* Name;
        Bytes File;
        int32_t Frame;
        int Message;
    } cases[] = {
        {"other magic, plausible sizes", with(FilmHeader(2, 2, 1, "TFLX")), 0, 17},
        {"short header", Bytes({'T', 'F', 'L', 'M', 1, 0}), 0, 24},
        {"width 0", with(FilmHeader(0, 2, 1)), 0, 80},
        {"sizes past 31 bits", with(FilmHeader(0xFFFFFFFF, 0xFFFFFFFF, 1)), 0, 22},
        {"frame larger than the file", with(FilmHeader(4000, 4000, 1)), 0, 25},
        {"many frames, one in the file", with(FilmHeader(2, 2, 0xFFFFFFFF)), 1, 25},
        {"no frames", FilmHeader(2, 2, 0), 0, 14},
    };
    for (const Case& c : cases) {
        std::string path = Temp(".flm");
        WriteBytes(path, c.File);
        Recorded = HostRecord();
        VideoFrameAnswer = c.Frame;
        EXPECT_EQ(ReadFilmFrame(path.c_str()), nullptr) << c.Name;
        EXPECT_EQ(MessagesShown(), std::vector<int>({c.Message})) << c.Name;
    }
    // A frame index the question clamps to the last frame still reads: only frames the file
    // holds are ever read.
    std::string path = Temp(".flm");
    WriteBytes(path, with(FilmHeader(2, 2, 1)));
    VideoFrameAnswer = 3;
    ImageRecord* last = ReadFilmFrame(path.c_str());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->AnimFrame, 0);
    ImageDestroy(last);
    WriteBytes(path, FilmHeader(2, 2, 0));
    Recorded = HostRecord();
    int32_t n, w, h;
    EXPECT_EQ(ReadFilmStripFrames(path.c_str(), &n, &w, &h), nullptr);
    EXPECT_EQ(MessagesShown(), std::vector<int>({92})) << "a film of no frames";
}

// The length cap of a whole film: the format's 4,096 frames, or the loader's lower cap when one
// is set. A film at the cap reads whole, frame by frame in order, and one past it gives
// message 92 and leaves no image behind.
TEST_F(FilmStripTest, FilmLengthCap)
{
    struct Case {
        int32_t Cap, Frames;
        bool Reads;
    } cases[] = {{0, FILM_MAX_FRAMES, true}, {0, FILM_MAX_FRAMES + 1, false}, {5000, FILM_MAX_FRAMES + 1, false},
                 {3, 3, true},                {3, 4, false},                 {1, 1, true}};
    std::string path = Temp(".flm");
    for (const Case& c : cases) {
        Bytes file = FilmHeader(1, 1, (uint32_t)c.Frames);
        for (int32_t t = 0; t < c.Frames; t++) file.insert(file.end(), {(uint8_t)t, (uint8_t)(t >> 8), 7});
        WriteBytes(path, file);
        LoaderMaxFilmFrames = c.Cap;
        Recorded = HostRecord();
        int32_t images = ImageRegistryCount, n = 0, w = 0, h = 0;
        ImageRecord** film = ReadFilmStripFrames(path.c_str(), &n, &w, &h);
        LoaderMaxFilmFrames = 0;
        ASSERT_EQ(film != nullptr, c.Reads) << c.Cap << " / " << c.Frames;
        if (!film) {
            EXPECT_EQ(MessagesShown(), std::vector<int>({92})) << c.Cap << " / " << c.Frames;
            EXPECT_EQ(ImageRegistryCount, images) << c.Cap << " / " << c.Frames;
            continue;
        }
        ASSERT_EQ(n, c.Frames);
        int32_t wrong = 0;
        for (int32_t t = 0; t < n; t++)
            wrong += ImageRgba(film[t]) != Bytes({(uint8_t)t, (uint8_t)(t >> 8), 7, 255});
        EXPECT_EQ(wrong, 0) << c.Cap << " / " << c.Frames;
        FilmFreeImageArray(film, n);
        EXPECT_EQ(ImageRegistryCount, images) << c.Cap << " / " << c.Frames;
    }
}

// Cut at every length, a two-frame strip gives "Could not get the file header." or "File is
// truncated." for one frame, and message 92 for the whole film; nothing else.
TEST_F(FilmStripTest, TruncatedAtEveryLength)
{
    ImageRecord** film = MakeWaveFilm(2, 3, 2);
    std::string path = Temp(".flm"), cut = Temp(".flm");
    ASSERT_EQ(WriteFilmStripFile(path.c_str(), film), 0);
    FilmFreeImageArray(film, 2);
    Bytes whole = ReadBytes(path);
    int32_t images = ImageRegistryCount;
    for (size_t n = 0; n < whole.size(); n++) {
        WriteBytes(cut, Bytes(whole.begin(), whole.begin() + (long)n));
        int expect = n < 16 ? 24 : 25;
        Recorded = HostRecord();
        VideoFrameAnswer = 1;
        ASSERT_EQ(ReadFilmFrame(cut.c_str()), nullptr) << n;
        int32_t count, w, h;
        ASSERT_EQ(ReadFilmStripFrames(cut.c_str(), &count, &w, &h), nullptr) << n;
        ASSERT_EQ(MessagesShown(), std::vector<int>({expect, 92})) << n;
        ASSERT_EQ(ImageRegistryCount, images) << n;
    }
}

// A frame of another size, no film and a full disk: 1 with the message, the old file kept.
TEST_F(FilmStripTest, FailedWritesKeepTheOldFile)
{
    ImageRecord** film = MakeWaveFilm(3, 40, 30);
    ImageRecord** odd = MakeWaveFilm(3, 40, 30);
    ImageDestroy(odd[2]);
    odd[2] = MakeWaveFrame(41, 30, 2);
    std::string path = Temp(".flm");
    struct Case {
        const char* Name;
        ImageRecord** Film;
        long Limit;   // bytes a file may grow to; 0 no limit
        int Message;
    } cases[] = {
        {"a frame of another size", odd, 0, 51},
        {"no film", nullptr, 0, 19},
        {"a full disk", film, 2000, 26},
    };
    for (const Case& c : cases) {
        WriteBytes(path, {'o', 'l', 'd'});
        Recorded = HostRecord();
        int rc = 0;
        if (c.Limit)
            WithFileSizeLimit(c.Limit, [&] { rc = WriteFilmStripFile(path.c_str(), c.Film); });
        else
            rc = WriteFilmStripFile(path.c_str(), c.Film);
        EXPECT_EQ(rc, 1) << c.Name;
        EXPECT_EQ(ReadBytes(path), Bytes({'o', 'l', 'd'})) << c.Name;
        EXPECT_EQ(MessagesShown(), std::vector<int>({c.Message})) << c.Name;
    }
    FilmFreeImageArray(film, 3);
    FilmFreeImageArray(odd, 3);
}

// Small strips for the fuzz target's corpus.
TEST_F(FilmStripTest, SeedsForTheFuzzTarget)
{
    std::string folder = BuildDir() + "/fuzz-corpus/fuzz_flm";
    if (RunTool("mkdir -p '" + folder + "'")) GTEST_SKIP() << "no corpus folder";
    ImageRecord** film = MakeWaveFilm(3, 3, 2, 1);
    ASSERT_EQ(WriteFilmStripFile((folder + "/three.flm").c_str(), film), 0);
    FilmFreeImageArray(film, 3);
}
