// The film store: fitting a frame into the film (bands, pixel shapes, alpha blending, zero
// resolutions), rotating, resizing and rescaling (all frames or none), extracting a frame,
// and whole films taken over from files and FLICs; film files judged by ImageMagick, and
// films ImageMagick made read by us.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "animation/animhost.h"
#include "animation/animwindows.h"
#include "animation/filmexport.h"
#include "animation/filmstore.h"
#include "animation/sheet.h"
#include "animation/trends.h"
#include "core/image.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "imagefiles/filehooks.h"
#include "imagefiles/filmarray.h"
#include "imagefiles/filmstrip.h"
#include "imagefiles/flic.h"
#include "services/filmstate.h"
#include "services/settings.h"
#include "tests/animation/animmodel.h"

namespace {

// An image whose pixel (x, y) is (x, y, x + y) with alpha a.
ImageRecord* Ramp(int32_t w, int32_t h, uint8_t a = 255)
{
    ImageRecord* image = ImageCreate(w, h, "ramp");
    ImageLock(image);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = (uint8_t)x, p[1] = (uint8_t)y, p[2] = (uint8_t)(x + y), p[3] = a;
        }
    ImageUnlock(image);
    return image;
}

// The frame's pixels as rows of '#' (content) and '.' (BackColor bands), to see the box.
std::vector<std::string> Shape(ImageRecord* frame)
{
    std::vector<std::string> rows;
    ImageLock(frame);
    for (int32_t y = 0; y < frame->Height; y++) {
        std::string row;
        for (int32_t x = 0; x < frame->Width; x++) {
            const uint8_t* p = ImagePixel(frame, x, y);
            row += memcmp(p, BackColor, 3) == 0 && p[3] == 255 ? '.' : '#';
        }
        rows.push_back(row);
    }
    ImageUnlock(frame);
    return rows;
}

// First and last row and column of the content.
struct Box {
    int32_t Top = -1, Bottom = -1, Left = -1, Right = -1;
};
Box ContentBox(ImageRecord* frame)
{
    Box b;
    std::vector<std::string> rows = Shape(frame);
    for (int32_t y = 0; y < (int32_t)rows.size(); y++) {
        size_t first = rows[y].find('#'), last = rows[y].rfind('#');
        if (first == std::string::npos) continue;
        if (b.Top < 0) b.Top = y;
        b.Bottom = y;
        b.Left = (int32_t)first, b.Right = (int32_t)last;
    }
    return b;
}

bool HaveConvert(void)
{
    return access("/usr/bin/convert", X_OK) == 0;
}

// R, G, B of every pixel of an image.
std::string Rgb(ImageRecord* image)
{
    std::string out;
    ImageLock(image);
    for (int32_t i = 0; i < image->Width * image->Height; i++) out.append((const char*)image->Pixels + i * 4, 3);
    ImageUnlock(image);
    return out;
}

class FilmStoreTest : public AnimModelTest {
protected:
    void SetUp() override
    {
        AnimModelTest::SetUp();
        FilmStore = {96, 72};
        BackColor[0] = 7, BackColor[1] = 250, BackColor[2] = 1;   // no ramp pixel has it
        PreferenceTable[PREF_FILM_BLEND_ALPHA].Value = 1;
        ImageFileHooks.InstallFilm = FilmInstallFrames;   // a film read from a file, as start-up hands it on
        ASSERT_EQ(FilmStoreAllocate(), 0);
    }
    std::vector<std::string> Temps;
    std::string Temp(const char* suffix)
    {
        Temps.push_back(TempPath(suffix));
        return Temps.back();
    }
    void TearDown() override
    {
        for (const std::string& t : Temps) remove(t.c_str());
        ImageFileHooksReset();
        AnimModelTest::TearDown();
    }
};

}  // namespace

TEST_F(FilmStoreTest, AFrameIsFittedWithItsShapeAndBanded)
{
    struct Case {
        const char* Name;
        int32_t W, H, XNum, XDen, YNum, YDen;
        int32_t Top, Bottom, Left, Right;
    } cases[] = {
        {"200 x 100", 200, 100, 200, 1, 200, 1, 12, 59, 0, 95},
        {"100 x 200", 100, 200, 200, 1, 200, 1, 0, 71, 30, 65},
        {"pixels twice as tall", 200, 100, 400, 1, 200, 1, 0, 71, 12, 83},
        {"a horizontal numerator of 0", 200, 100, 0, 1, 200, 1, 35, 35, 0, 95},
        {"a vertical numerator of 0", 200, 100, 200, 1, 0, 1, 0, 71, 47, 47},
        {"zero denominators", 200, 100, 200, 0, 200, 0, 12, 59, 0, 95},
    };
    for (const Case& c : cases) {
        ImageRecord* image = Ramp(c.W, c.H);
        image->XResNum = c.XNum, image->XResDen = c.XDen, image->YResNum = c.YNum, image->YResDen = c.YDen;
        ASSERT_EQ(StoreFilmFrame(image, FilmFrames, 2), 0) << c.Name;
        Box b = ContentBox(FilmFrames[2]);
        EXPECT_EQ(b.Top, c.Top) << c.Name;
        EXPECT_EQ(b.Bottom, c.Bottom) << c.Name;
        EXPECT_EQ(b.Left, c.Left) << c.Name;
        EXPECT_EQ(b.Right, c.Right) << c.Name;
        ImageDestroy(image);
    }
    // Nearest neighbour: the last content column takes source column 199 x 95 / 96 ... of the row.
    ImageRecord* image = Ramp(200, 100);
    StoreFilmFrame(image, FilmFrames, 0);
    ImageLock(FilmFrames[0]);
    const uint8_t* p = ImagePixel(FilmFrames[0], 95, 59);
    EXPECT_EQ(p[0], 95 * 200 / 96);
    EXPECT_EQ(p[1], 47 * 100 / 48);
    ImageUnlock(FilmFrames[0]);
    EXPECT_EQ(StoreFilmFrame(image, FilmFrames, 7), 0) << "a slot beyond the frames: nothing";
    EXPECT_EQ(FilmFrames[7], nullptr);
    ImageDestroy(image);
}

TEST_F(FilmStoreTest, AlphaBlendsIntoTheFilmBlendColourWhenAsked)
{
    FilmBlendColor[0] = 200, FilmBlendColor[1] = 100, FilmBlendColor[2] = 50;
    struct Case {
        uint8_t Alpha;
        int Preference;
        int16_t HasAlpha;
        uint8_t Expect[3];   // of source pixel (10, 20, 30)
    } cases[] = {
        {0, 1, 1, {200, 100, 50}},
        {255, 1, 1, {10, 20, 30}},
        {128, 1, 1, {(10 * 128 + 200 * 127) / 255, (20 * 128 + 100 * 127) / 255, (30 * 128 + 50 * 127) / 255}},
        {0, 0, 1, {10, 20, 30}},
        {0, 1, 0, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        ImageRecord* image = ImageCreate(96, 72, "a");
        ImageLock(image);
        for (int32_t i = 0; i < 96 * 72; i++) {
            uint8_t* q = image->Pixels + i * 4;
            q[0] = 10, q[1] = 20, q[2] = 30, q[3] = c.Alpha;
        }
        ImageUnlock(image);
        image->HasAlpha = c.HasAlpha;
        PreferenceTable[PREF_FILM_BLEND_ALPHA].Value = c.Preference;
        ASSERT_EQ(StoreFilmFrame(image, FilmFrames, 1), 0);
        ImageLock(FilmFrames[1]);
        EXPECT_EQ(memcmp(ImagePixel(FilmFrames[1], 50, 50), c.Expect, 3), 0) << (int)c.Alpha << " " << c.Preference;
        ImageUnlock(FilmFrames[1]);
        ImageDestroy(image);
    }
}

TEST_F(FilmStoreTest, StoringFailsCleanlyWithoutMemory)
{
    ImageRecord* image = Ramp(20, 20);
    MemFailAfter = 0;
    EXPECT_EQ(StoreFilmFrame(image, FilmFrames, 3), 1);
    MemFailAfter = -1;
    EXPECT_EQ(FilmFrames[3], nullptr);
    EXPECT_EQ(MessagesShown(), std::vector<int>({50}));
    EXPECT_EQ(image->LockCount, 0) << "unlocked again";
    // A frame left at another film size is made again rather than overrun.
    ASSERT_EQ(StoreFilmFrame(image, FilmFrames, 3), 0);
    FilmStore = {40, 30};
    ASSERT_EQ(StoreFilmFrame(image, FilmFrames, 3), 0);
    EXPECT_EQ(FilmFrames[3]->Width * 1000 + FilmFrames[3]->Height, 40030);
    ImageDestroy(image);
}

TEST_F(FilmStoreTest, ScrollingRotatesTheSlotsAndReusesTheOldestFrame)
{
    std::vector<ImageRecord*> was;
    for (int32_t i = 0; i < 7; i++) {
        FilmFrames[i] = ImageCreate(96, 72, "f");
        FilmFrameBitmaps[i] = (HostBitmap)(uintptr_t)(0x100 + i);
        was.push_back(FilmFrames[i]);
    }
    ASSERT_EQ(FilmShiftFramesLeft(), 0);
    for (int32_t i = 0; i < 6; i++) EXPECT_EQ(FilmFrames[i], was[i + 1]) << i;
    EXPECT_EQ(FilmFrames[6], was[0]);
    EXPECT_EQ(FilmFrameBitmaps[6], (HostBitmap)(uintptr_t)0x100);
    FilmFrameBitmaps[6] = nullptr;   // not real bitmaps
    for (int32_t i = 0; i < 7; i++) FilmFrameBitmaps[i] = nullptr;
    FilmFreeFrames();
    EXPECT_EQ(FilmShiftFramesLeft(), 1) << "no store";
}

// A frame count at either end of 32 bits: no slot table is made for it (its size worked out
// without wrapping), and a store shorter than the count is never walked past its slots.
TEST_F(FilmStoreTest, FrameCountsAtTheExtremesNeverOverrunTheSlots)
{
    ImageRecord* image = Ramp(20, 20);
    for (int32_t count : {(int32_t)INT32_MAX, (int32_t)ANIMATION_MAX_FRAMES + 1}) {
        SCOPED_TRACE(count);
        ASSERT_NE(FilmFrames, nullptr);
        TimeLineModel.FrameCount = count;   // the count ran ahead of the store of 7
        EXPECT_EQ(FilmStoreFrames(), 7 + FILM_SPARE_FRAMES);
        EXPECT_EQ(FilmShiftFramesLeft(), 1);
        EXPECT_EQ(FilmStripTakeResult(image), 1);
        EXPECT_EQ(StoreFilmFrame(image, FilmFrames, count - 1), 1);
        EXPECT_EQ(FilmHasFrames(), 0);
        // The writers of the whole film walk the count: they refuse before the first frame.
        Recorded = HostRecord();
        EXPECT_EQ(FilmExportGif("never.gif"), 1);
        EXPECT_EQ(FilmExportMng("never.mng"), 1);
        EXPECT_EQ(FilmBuildCommonPalette(), 1);
        EXPECT_EQ(MessagesShown(), std::vector<int>({1, 1, 1}));
        Recorded = HostRecord();
        EXPECT_EQ(FilmReserveFrames(count), 1);
        EXPECT_EQ(MessagesShown(), std::vector<int>({4}));
        FilmFreeFrames();
        EXPECT_EQ(FilmStoreAllocate(), 1);
        EXPECT_EQ(FilmFrames, nullptr);
        EXPECT_EQ(FilmFrameBitmaps, nullptr);
        EXPECT_EQ(Recorded.Boxes.size(), 1u) << "said";
        TimeLineModel.FrameCount = 7;
        ASSERT_EQ(FilmStoreAllocate(), 0);
    }
    // Below one frame the store holds one, and rotating it moves nothing past it.
    TimeLineModel.FrameCount = INT32_MIN;
    ASSERT_EQ(FilmStoreAllocate(), 0);
    EXPECT_EQ(FilmStoreFrames(), 1);
    EXPECT_EQ(FilmShiftFramesLeft(), 0);
    ImageDestroy(image);
}

// The longest film taken at a film size is what the store's memory holds: that many frames,
// each an image of the film size as the memory manager counts it with its two slots, come to
// the store's bytes within a frame, unless the count is at its cap.
TEST_F(FilmStoreTest, TheLongestFilmFillsTheStoresMemory)
{
    const FilmStoreRecord sizes[] = {{4, 4}, {40, 30}, {96, 72}, {320, 200}, {1000, 3}, {FILM_SIZE_MAX, FILM_SIZE_MAX}};
    for (const FilmStoreRecord& size : sizes) {
        SCOPED_TRACE(size.FrameWidth);
        int64_t before = MemVirtualBytes;
        ImageRecord* frame = ImageCreate(size.FrameWidth, size.FrameHeight, "iflm");
        ASSERT_NE(frame, nullptr);
        const int64_t bytes = MemVirtualBytes - before + 2 * (int64_t)sizeof(void*);
        ImageDestroy(frame);
        const int64_t longest = FilmFrameLimit(size.FrameWidth, size.FrameHeight), store = (int64_t)FilmStoreBytes;
        EXPECT_GE(longest, ANIMATION_MIN_FRAMES);
        EXPECT_LE(longest, ANIMATION_MAX_FRAMES);
        EXPECT_LE(longest * bytes, store + longest * 16) << "the frames fit (the manager counts 4 bytes a block)";
        if (longest < ANIMATION_MAX_FRAMES) EXPECT_GT((longest + 1) * bytes, store) << "one frame more does not";
    }
}

TEST_F(FilmStoreTest, ResizingKeepsOrDropsFramesAndRescalingIsAllOrNothing)
{
    for (int32_t i = 0; i < 7; i++) ASSERT_EQ(StoreFilmFrame(Ramp(8, 6), FilmFrames, i), 0);
    int32_t images = ImageRegistryCount;
    TimeLineModel.FrameCount = 4;
    ASSERT_EQ(FilmResizeFrameCount(7, 4), 0);
    EXPECT_EQ(ImageRegistryCount, images - 3);
    TimeLineModel.FrameCount = 300;
    ASSERT_EQ(FilmResizeFrameCount(4, 300), 0);
    EXPECT_NE(FilmFrames[3], nullptr);
    EXPECT_EQ(FilmFrames[4], nullptr);
    TimeLineModel.FrameCount = 4;
    FilmResizeFrameCount(300, 4);

    int32_t allowed = 0;
    for (;; allowed++) {
        MemFailAfter = allowed;
        int rc = FilmRescaleFrames(96, 72, 48, 36);
        MemFailAfter = -1;
        if (rc == 0) break;
        for (int32_t i = 0; i < 4; i++)
            ASSERT_EQ(FilmFrames[i]->Width * 1000 + FilmFrames[i]->Height, 96072) << "all old, " << allowed;
        ASSERT_LT(allowed, 50);
    }
    EXPECT_GE(allowed, 7) << "maps, list and four frames were needed";
    for (int32_t i = 0; i < 4; i++) EXPECT_EQ(FilmFrames[i]->Width * 1000 + FilmFrames[i]->Height, 48036);
    // Nearest pixels: new (47, 35) takes old (94, 70), which showed ramp column 94 x 8 / 96.
    ImageLock(FilmFrames[0]);
    EXPECT_EQ(ImagePixel(FilmFrames[0], 47, 35)[0], 7);
    ImageUnlock(FilmFrames[0]);
}

TEST_F(FilmStoreTest, ExtractingAFrameMakesANamedCopy)
{
    ImageRecord* image = Ramp(30, 20);
    StoreFilmFrame(image, FilmFrames, 4);
    FilmCurrentFrame = 4;
    ImageRecord* clone = ImageCloneFilmFrame(FilmFrames[4], 0);
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->Name, "Frame 5");
    EXPECT_EQ(clone->Origin, FilmFrames[4]);
    EXPECT_EQ(Rgb(clone), Rgb(FilmFrames[4]));
    FilmCurrentFrame = 3;
    EXPECT_EQ(ImageCloneFilmFrame(FilmFrames[3], 0), nullptr);
    EXPECT_EQ(MessagesShown(), std::vector<int>({19}));
    ImageDestroy(clone);
    ImageDestroy(image);
}

// A whole film from a file: the filmstrip opens when it is closed, a film of another length
// tells every store, and a refusal changes nothing.
TEST_F(FilmStoreTest, AFilmOfAnotherLengthIsTakenOverByEveryStore)
{
    FilmFreeFrames();
    TimeLineInit(7);
    SetTrack(1, TRACK_SOURCE, "R = = = = = ==", {TrackCellOf(ImageCell("a"))});
    TrendRecord* t = TrendCreate(&Params.Radius, CAP_RADIUS, 0, 100, 0);
    SheetEnsureColumn(0);
    ImageRecord** film = FilmAllocImageArray(3, 10, 8);
    ASSERT_EQ(FilmInstallFrames(film, 3, 10, 8), 0);
    EXPECT_EQ(Windows.FilmOpens, 1);
    EXPECT_EQ(TimeLineModel.FrameCount, 3);
    EXPECT_EQ(TimeLineModel.LastFrame, 3);
    EXPECT_EQ(FilmStore.FrameWidth * 1000 + FilmStore.FrameHeight, 10008);
    EXPECT_EQ(TrackPattern(1, TRACK_SOURCE), "R = ==");
    EXPECT_EQ(t->PointFrames[t->PointCount - 1], 2);
    for (int32_t i = 0; i < 3; i++) EXPECT_NE(FilmFrames[i], nullptr);
    EXPECT_EQ(FilmDirtyFrame, -1);

    // The count is held to what the store takes at the film's own size, not the size before.
    FilmStore = {FILM_SIZE_MAX, FILM_SIZE_MAX};
    const int32_t beyond = FilmFrameLimit(FILM_SIZE_MAX, FILM_SIZE_MAX) + 1;
    ImageRecord** small = FilmAllocImageArray(beyond, 10, 8);
    ASSERT_EQ(FilmInstallFrames(small, beyond, 10, 8), 0);
    EXPECT_EQ(TimeLineModel.FrameCount, beyond);
    EXPECT_EQ(FilmStore.FrameWidth * 1000 + FilmStore.FrameHeight, 10008);
    OldFrameCount = beyond;
    TimeLineModel.FrameCount = 3;
    ASSERT_EQ(FrameCountChanged(), 0);

    // Refused for want of memory: the caller keeps its film, nothing else changes.
    ImageRecord** longer = FilmAllocImageArray(500, 4, 4);
    ImageRecord* kept = FilmFrames[0];
    for (int32_t allowed = 0; allowed < 3; allowed++) {
        MemFailAfter = allowed;
        EXPECT_EQ(FilmInstallFrames(longer, 500, 4, 4), 1) << allowed;
        MemFailAfter = -1;
        EXPECT_EQ(TimeLineModel.FrameCount, 3);
        EXPECT_EQ(FilmStore.FrameWidth, 10);
        EXPECT_EQ(FilmFrames[0], kept);
        EXPECT_EQ(TrackPattern(1, TRACK_SOURCE), "R = ==");
    }
    FilmFreeImageArray(longer, 500);
    // A filmstrip that cannot open: message 23.
    FilmWindow = nullptr;
    AnimHost.FilmStripOpen = [] { return 1; };
    Recorded = HostRecord();
    ImageRecord** more = FilmAllocImageArray(2, 4, 4);
    EXPECT_EQ(FilmInstallFrames(more, 2, 4, 4), 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>({23}));
    FilmFreeImageArray(more, 2);
}

TEST_F(FilmStoreTest, FilmFilesRoundTripUpToTheLargestFilm)
{
    struct Case {
        int32_t W, H, N;
    } cases[] = {{96, 72, 7}, {2048, 3, 2}, {5, 2048, 2}};
    for (const Case& c : cases) {
        TimeLineModel.FrameCount = c.N;
        FilmStore = {c.W, c.H};
        ASSERT_EQ(FilmStoreAllocate(), 0);
        for (int32_t i = 0; i < c.N; i++)
            if (i != 1) ASSERT_EQ(StoreFilmFrame(Ramp(c.W, c.H, (uint8_t)(i * 40)), FilmFrames, i), 0);
        std::string path = Temp(".flm");
        ASSERT_EQ(WriteFilmStripFile(path.c_str(), FilmFrames), 0) << c.W;
        std::vector<std::string> written;
        for (int32_t i = 0; i < c.N; i++) written.push_back(FilmFrames[i] ? Rgb(FilmFrames[i]) : std::string());
        FilmClearFrames();
        TimeLineModel.FrameCount = 7;
        FilmStore = {96, 72};
        FilmWindow = (HostWindow)(uintptr_t)0x1000;
        ASSERT_EQ(ReadFilmStripFile(path.c_str()), 0) << c.W;
        EXPECT_EQ(TimeLineModel.FrameCount, c.N);
        EXPECT_EQ(FilmStore.FrameWidth * 10000 + FilmStore.FrameHeight, c.W * 10000 + c.H);
        for (int32_t i = 0; i < c.N; i++) {
            if (i == 1) {
                EXPECT_EQ(Rgb(FilmFrames[1]), std::string((size_t)c.W * c.H * 3, '\0')) << "an empty slot is black";
                continue;
            }
            EXPECT_EQ(Rgb(FilmFrames[i]), written[i]) << c.W << " " << i;
        }
    }
    // Beyond what every film can be: refused by the reader (and never written).
    struct Limit {
        uint32_t W, H, N;
    } limits[] = {{2049, 1, 1}, {1, 2049, 1}, {1, 1, 4097}};
    for (const Limit& l : limits) {
        std::string path = Temp(".flm");
        FILE* f = fopen(path.c_str(), "wb");
        uint32_t head[4] = {0x4D4C4654, l.W, l.H, l.N};
        fwrite(head, 4, 4, f);
        std::vector<uint8_t> body((size_t)l.W * l.H * 3 * l.N, 7);
        fwrite(body.data(), 1, body.size(), f);
        fclose(f);
        Recorded = HostRecord();
        EXPECT_EQ(ReadFilmStripFile(path.c_str()), 1);
        EXPECT_EQ(MessagesShown(), std::vector<int>({92})) << l.W << " " << l.H << " " << l.N;
    }
    TimeLineModel.FrameCount = 4097;
    FilmStore = {1, 1};
    FilmReserveFrames(4097);
    Recorded = HostRecord();
    EXPECT_EQ(WriteFilmStripFile(Temp(".flm").c_str(), FilmFrames), 1);
    EXPECT_EQ(MessagesShown(), std::vector<int>({92}));
}

// Our frames read by ImageMagick's planar raw reader, and a film ImageMagick made from PNG
// frames read by us.
TEST_F(FilmStoreTest, FilmFilesAgreeWithImageMagick)
{
    if (!HaveConvert()) GTEST_SKIP() << "no ImageMagick";
    for (int32_t i = 0; i < 7; i++) {
        ImageRecord* image = Ramp(120 + i * 10, 90, 255);
        StoreFilmFrame(image, FilmFrames, i);
        ImageDestroy(image);
    }
    std::string path = Temp(".flm");
    ASSERT_EQ(WriteFilmStripFile(path.c_str(), FilmFrames), 0);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 145168) << "16 + 7 x 20736";
    for (int32_t k = 0; k < 7; k++) {
        std::string png = Temp(".png");
        std::string convert = "/usr/bin/convert -size 96x72+16 -depth 8 -interlace Plane 'rgb:" + path + "[" +
                              std::to_string(k) + "]' " + png;
        ASSERT_EQ(system(convert.c_str()), 0);
        EXPECT_EQ(CommandOutput("/usr/bin/convert " + png + " -depth 8 rgb:-"), Rgb(FilmFrames[k])) << k;
    }

    // ImageMagick's frames, planar, behind our header.
    std::string a = Temp(".png"), b = Temp(".png"), body = Temp(".raw");
    ASSERT_EQ(system(("/usr/bin/convert -size 40x30 gradient:red-blue " + a).c_str()), 0);
    ASSERT_EQ(system(("/usr/bin/convert -size 40x30 pattern:checkerboard -fill green -colorize 30 " + b).c_str()), 0);
    ASSERT_EQ(system(("/usr/bin/convert " + a + " " + b + " -depth 8 -interlace Plane rgb:" + body).c_str()), 0);
    std::string film = "TFLM";
    uint32_t sizes[3] = {40, 30, 2};
    film.append((const char*)sizes, sizeof sizes);
    FILE* f = fopen(body.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) film.append(buf, n);
    fclose(f);
    std::string fixture = Temp(".flm");
    f = fopen(fixture.c_str(), "wb");
    fwrite(film.data(), 1, film.size(), f);
    fclose(f);
    ASSERT_EQ(ReadFilmStripFile(fixture.c_str()), 0);
    EXPECT_EQ(TimeLineModel.FrameCount, 2);
    EXPECT_EQ(Rgb(FilmFrames[0]), CommandOutput("/usr/bin/convert " + a + " -depth 8 rgb:-"));
    EXPECT_EQ(Rgb(FilmFrames[1]), CommandOutput("/usr/bin/convert " + b + " -depth 8 rgb:-"));
}
