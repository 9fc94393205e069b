// The AVI structure check that stands before Video for Windows: files ffmpeg writes and the
// tests' own film pass; every length of the RIFF tree changed, a lost stream header or format,
// a frame too large or without size, stream numbers the file lacks, short frames and cut files
// are refused with the one message that says what is wrong, naming the file. Uncompressed
// frames read from the file through its index or its movie list, as ffmpeg decodes them; the
// chunks that decode a compressed frame, from its key frame or the frame a decoder holds.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/memory.h"
#include "imagefiles/avicommon.h"
#include "imagefiles/aviriff.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/selectframe.h"
#include "tests/imagefiles/avitree.h"
#include "tests/imagefiles/formattest.h"

using avitree::Built;
using avitree::Get32;
using avitree::PaletteChange;
using avitree::PaletteFilm;
using avitree::Set32;

class AviRiffTest : public FormatTest {
protected:
    std::string Write(const Bytes& file)
    {
        std::string path = Temp(".avi");
        WriteBytes(path, file);
        return path;
    }
    int32_t Check(const Bytes& file)
    {
        std::string path = Temp(".avi");
        WriteBytes(path, file);
        return AviCheckFile(path.c_str(), nullptr);
    }
};

static Bytes Renamed(Bytes file, size_t at, const char* id)
{
    for (int i = 0; i < 4; i++) file[at + i] = (uint8_t)id[i];
    return file;
}

static Bytes Changed(Bytes file, size_t at, uint32_t value)
{
    Set32(file, at, value);
    return file;
}

TEST_F(AviRiffTest, FilesOfFfmpegAndOfTheTestsPass)
{
    Built film = avitree::Film();
    EXPECT_EQ(Check(film.File), 0);
    Bytes trailing = film.File;
    trailing.insert(trailing.end(), {'R', 'I', 'F', 'F', 0, 0});   // what follows the RIFF chunk is not ours
    EXPECT_EQ(Check(trailing), 0);
    // Without an index the frames are found in the movie list, whose chunks all name streams.
    EXPECT_EQ(Check(Renamed(film.File, film.Start["idx1"], "JUNK")), 0);
    if (!HaveTool("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg makes the other files";
    const char* made[] = {
        "-f lavfi -i testsrc=size=96x72:rate=5 -frames:v 3 -c:v rawvideo -pix_fmt bgr24",
        "-f lavfi -i testsrc=size=41x7:rate=5 -frames:v 2 -c:v rawvideo -pix_fmt pal8",
        "-f lavfi -i testsrc=size=40x32:rate=5 -frames:v 3 -c:v msvideo1 -pix_fmt rgb555le",
        ("-f lavfi -i testsrc=size=32x24:rate=5 -f lavfi -i sine=duration=0.6 -frames:v 3 -c:v rawvideo "
         "-pix_fmt bgr24 -c:a pcm_s16le -shortest"),
    };
    for (const char* options : made) {
        std::string path = Temp(".avi");
        ASSERT_EQ(RunTool(std::string("/usr/bin/ffmpeg -y -loglevel error ") + options + " " + path), 0) << options;
        EXPECT_EQ(AviCheckFile(path.c_str(), nullptr), 0) << options;
    }
}

// Each length field of the tree made too large (as one flipped bit makes it) and two bytes
// short: a length that leaves its parent is the header's damage (24) inside the header list
// and the file's (110) elsewhere. The RIFF chunk may run past the file's end while all it
// holds lies inside (the library reads that), but not past what a 32-bit position can say
// (the library cannot open that: a cut file, 25).
TEST_F(AviRiffTest, EveryLengthOfTheTreeChangedIsRefused)
{
    Built film = avitree::Film();
    struct Case {
        const char* Name;
        int32_t Larger, Shorter;
    } cases[] = {
        {"RIFF", 0, 110},    {"hdrl", 24, 24},   {"avih", 24, 24},   {"strl 0", 24, 24}, {"strh 0", 24, 24},
        {"strf 0", 24, 24},  {"strl 1", 24, 24}, {"strh 1", 24, 24}, {"strf 1", 24, 24}, {"header padding", 24, 24},
        {"INFO", 110, 110},  {"ISFT", 110, 110}, {"movi", 110, 110}, {"frame 0", 110, 110}, {"sound", 110, 110},
        {"frame 1", 110, 110}, {"rec ", 110, 110}, {"frame 2", 110, 110}, {"idx1", 110, 110},
    };
    ASSERT_EQ(film.Names.size(), sizeof cases / sizeof cases[0]);
    for (const Case& c : cases) {
        ASSERT_TRUE(film.Start.count(c.Name)) << c.Name;
        size_t field = film.Start[c.Name] + 4;
        uint32_t length = Get32(film.File, field);
        EXPECT_EQ(Check(Changed(film.File, field, length ^ 0x4000)), c.Larger) << c.Name << " + 0x4000";
        int32_t largest = std::string(c.Name) == "RIFF" ? 25 : c.Larger;
        EXPECT_EQ(Check(Changed(film.File, field, 0xFFFFFFFFu)), largest) << c.Name << " 0xFFFFFFFF";
        EXPECT_EQ(Check(Changed(film.File, field, length - 2)), c.Shorter) << c.Name << " - 2";
    }
}

// What the reader needs of the header, the frame size, and what the movie list and the index
// may name.
TEST_F(AviRiffTest, HeaderFramesAndIndexAreHeldToWhatTheReaderNeeds)
{
    Built film = avitree::Film();
    const Bytes& f = film.File;
    size_t avih = film.Start["avih"] + 8, video = film.Start["strf 0"] + 8, index = film.Start["idx1"] + 8;
    size_t frame0 = film.Start["frame 0"];
    Bytes noIndex = Renamed(f, film.Start["idx1"], "JUNK");
    Bytes huge = Changed(Changed(f, video + 4, 60000), video + 8, 60000);
    struct Case {
        const char* What;
        Bytes File;
        int32_t Message;
    } cases[] = {
        {"no header list", Renamed(f, film.Start["hdrl"] + 8, "hdrX"), 24},
        {"no main header", Renamed(f, film.Start["avih"], "JUNK"), 24},
        {"no streams counted", Changed(f, avih + 24, 0), 24},
        {"more streams counted than listed", Changed(f, avih + 24, 3), 24},
        {"no video stream", Renamed(f, film.Start["strh 0"] + 8, "auds"), 98},
        {"the video stream header lost", Renamed(f, film.Start["strh 0"], "JUNK"), 98},
        {"the video format lost", Renamed(f, film.Start["strf 0"], "JUNK"), 24},
        {"a bitmap header larger than the format", Changed(f, video, 44), 24},
        {"8 bits without colours", Changed(Changed(f, video + 12, 0x00080001), video + 32, 0), 24},
        {"uncompressed rows of 65535 bits a pixel", Changed(f, video + 12, 0xFFFF0001u), 24},
        {"uncompressed rows of 0 bits a pixel", Changed(f, video + 12, 0x00000001u), 24},
        {"a colour count past the format", Changed(f, video + 32, 0x7FFFFFFF), 24},
        {"a stream longer than a count can be", Changed(f, film.Start["strh 0"] + 8 + 32, 0x80000000u), 24},
        // The library serves no frame before the stream's start, and fails its assertion on
        // a start past 2^31.
        {"a video stream that starts at its second frame", Changed(f, film.Start["strh 0"] + 8 + 28, 1), 24},
        {"a video stream that starts at 2^31", Changed(f, film.Start["strh 0"] + 8 + 28, 0x80000000u), 24},
        {"a video stream that starts at 0xFFFFFFFF", Changed(f, film.Start["strh 0"] + 8 + 28, 0xFFFFFFFFu), 24},
        {"a frame 0 pixels wide", Changed(f, video + 4, 0), 80},
        {"a frame 0 rows high", Changed(f, video + 8, 0), 80},
        // A frame too large for an image is the file's damage where its frames or its main
        // header show another size, and too large only where nothing does.
        {"a frame of 60000 x 60000 in frames of 144 bytes", huge, 110},
        {"a compressed frame of 60000 x 60000, the main header's 8 x 6", Changed(huge, video + 16, 0x64697663), 24},
        {"a compressed frame of 60000 x 60000 in every header",
         Changed(Changed(Changed(huge, video + 16, 0x64697663), avih + 32, 60000), avih + 36, 60000), 7},
        {"a frame 0x7FFFFFFF pixels wide in frames of 144 bytes", Changed(f, video + 4, 0x7FFFFFFF), 110},
        {"no movie list", Renamed(f, film.Start["movi"] + 8, "movX"), 110},
        {"a frame of a stream the file lacks", Renamed(f, frame0, "02db"), 110},
        {"a frame chunk shorter than its picture",
         Changed(Changed(Renamed(f, frame0 + 8 + 136, "JUNK"), frame0 + 8 + 140, 0), frame0 + 4, 136), 110},
        {"a chunk of no stream, not indexed", Renamed(noIndex, frame0, "JUNK"), 110},
        {"an index entry of a stream the file lacks", Renamed(f, index + 16, "02wb"), 110},
        {"an index entry of no stream", Renamed(f, index, "ix00"), 110},
        {"an index entry past the movie list", Changed(f, index + 8, 0x00FF0000), 110},
        {"an index entry shorter than a frame", Changed(f, index + 12, 100), 110},
        {"not an AVI form", Renamed(f, 8, "AVIX"), 17},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.File), c.Message) << c.What;

    // Lists inside lists beyond any writer's nesting.
    Bytes deep;
    for (int level = 0; level < 12; level++) {
        avitree::PutText(deep, "LIST");
        avitree::Put32(deep, (uint32_t)(4 + (11 - level) * 12));
        avitree::PutText(deep, "deep");
    }
    Bytes nested = f;
    size_t info = film.Start["INFO"];
    nested.insert(nested.begin() + (long)info, deep.begin(), deep.end());
    Set32(nested, 4, Get32(nested, 4) + (uint32_t)deep.size());
    EXPECT_EQ(Check(nested), 110);
}

// Some writers leave the RIFF length a few bytes longer than the file: such a file is read
// whole, with its sound stream; a RIFF chunk that claims more than the file holds and ends
// inside a chunk, or before the header list or the movie data, is a cut file.
TEST_F(AviRiffTest, ARiffLengthPastTheFileIsReadWhenAllItHoldsIsThere)
{
    Built film = avitree::Film();
    uint32_t length = Get32(film.File, 4);
    for (uint32_t more : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 0x4000u}) {
        EXPECT_EQ(Check(Changed(film.File, 4, length + more)), 0) << "+" << more;
        // The same file cut inside its index, and before its movie data.
        Bytes cut = Changed(film.File, 4, length + more);
        EXPECT_EQ(Check(Bytes(cut.begin(), cut.end() - 1)), 25) << "+" << more << ", cut in the index";
        EXPECT_EQ(Check(Bytes(cut.begin(), cut.begin() + (long)film.Start["INFO"])), 25) << "+" << more;
    }
    EXPECT_EQ(Check(Changed(film.File, 4, 0xFFFFFFF7u)), 0);   // its end the last 32-bit position
    EXPECT_EQ(Check(Changed(film.File, 4, 0xFFFFFFF8u)), 25);
}

// What the check tells of a sound file: the frame's width and its rows, whichever way up.
TEST_F(AviRiffTest, TheFactsOfASoundFileAreItsFrameSize)
{
    Built film = avitree::Film();
    size_t height = film.Start["strf 0"] + 8 + 8;
    for (int32_t rows : {6, -6}) {
        std::string path = Temp(".avi");
        WriteBytes(path, Changed(film.File, height, (uint32_t)rows));
        AviFileFacts facts = {-1, -1, 0};
        ASSERT_EQ(AviCheckFile(path.c_str(), &facts), 0) << rows;
        EXPECT_EQ(facts.Width, 8) << rows;
        EXPECT_EQ(facts.Height, 6) << rows;
    }
}

TEST_F(AviRiffTest, CutFilesAreTruncated)
{
    Bytes f = avitree::Film().File;
    for (size_t keep : {(size_t)11, (size_t)12, (size_t)100, f.size() / 2, f.size() - 1})
        EXPECT_EQ(Check(Bytes(f.begin(), f.begin() + (long)keep)), 25) << keep;
    EXPECT_EQ(AviCheckFile(Temp("-missing.avi").c_str(), nullptr), 6);
}

// Through the loader: one message, naming the file, and no frame question first; a thumbnail
// says nothing.
TEST_F(AviRiffTest, TheLoaderSaysOnceWhatIsWrongWithTheFile)
{
    Built film = avitree::Film();
    size_t video = film.Start["strf 0"] + 8, hdrl = film.Start["hdrl"] + 4;
    struct Case {
        const char* What;
        Bytes File;
        int Message;
    } cases[] = {
        {"the header list one bit longer", Changed(film.File, hdrl, Get32(film.File, hdrl) ^ 0x4000), 24},
        {"a frame of 60000 x 60000 in frames of 144 bytes", Changed(Changed(film.File, video + 4, 60000), video + 8, 60000),
         110},
        {"cut in the movie list", Bytes(film.File.begin(), film.File.begin() + (long)film.Start["frame 1"]), 25},
    };
    for (const Case& c : cases) {
        std::string path = Temp(".avi");
        WriteBytes(path, c.File);
        Recorded = HostRecord();
        VideoFrameCountAsked = -1;
        EXPECT_EQ(LoadPath(path), nullptr) << c.What;
        EXPECT_EQ(MessagesShown(), std::vector<int>{c.Message}) << c.What;
        EXPECT_EQ(Recorded.Details, std::vector<std::string>{path}) << c.What;
        EXPECT_EQ(VideoFrameCountAsked, -1) << c.What << ": no frame was asked for";
        Recorded = HostRecord();
        Thumbing = 1;
        EXPECT_EQ(LoadPath(path), nullptr) << c.What;
        Thumbing = 0;
        EXPECT_TRUE(Recorded.Titles.empty() && Recorded.Boxes.empty()) << c.What;
    }
}

// The fuzz target's corpus: the tests' film, with and without its index, and with its frames
// said to be compressed.
TEST_F(AviRiffTest, SeedsForTheFuzzTarget)
{
    std::string folder = BuildDir() + "/fuzz-corpus/fuzz_avi";
    if (RunTool("mkdir -p '" + folder + "'")) GTEST_SKIP() << "no corpus folder";
    Built film = avitree::Film();
    WriteBytes(folder + "/film.avi", film.File);
    WriteBytes(folder + "/unindexed.avi", Renamed(film.File, film.Start["idx1"], "JUNK"));
    Bytes compressed = film.File;
    memcpy(compressed.data() + film.Start["strf 0"] + 8 + 16, "cvid", 4);
    WriteBytes(folder + "/compressed.avi", compressed);
    Bytes two = PaletteChange(2, 2, {{1, 2, 3}, {4, 5, 6}}), sound = PaletteChange(0, 1, {{7, 8, 9}}, 1);
    Built palette = PaletteFilm({{}, two, sound}, {2});
    WriteBytes(folder + "/palette.avi", palette.File);
}

// ---- Uncompressed frames read from the file ----

// The RGB of an image, rows top first.
static Bytes Rgb(ImageRecord* image)
{
    Bytes rgba = ImageRgba(image), rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), rgba.begin() + (long)i, rgba.begin() + (long)i + 3);
    return rgb;
}

// Frame index of the file as the reader takes it: read, converted, its RGB; *rc the read's result.
static Bytes StoredFrame(const std::string& path, int32_t index, int32_t* rc)
{
    uint8_t* dib = nullptr;
    uint64_t bytes = 0;
    *rc = AviReadUncompressedFrame(path.c_str(), index, &dib, &bytes);
    if (*rc) return Bytes();
    ImageRecord* image = AviFrameDibToImage(dib, bytes);
    MemFree(dib);
    Bytes rgb = image ? Rgb(image) : Bytes();
    if (image) ImageDestroy(image);
    return rgb;
}

// Every frame of ffmpeg's uncompressed files, of each depth and either way up, with a sound
// stream between the frames and without an index, reads as ffmpeg decodes it (a 5-bit value v
// as v x 8, where ffmpeg fills the low bits too); a frame past the last is none.
TEST_F(AviRiffTest, EveryUncompressedFrameReadsAsFfmpegDecodesIt)
{
    if (!HaveTool("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg makes the files and decodes them";
    struct Codec {
        const char* Options;
        uint8_t Kept;   // the bits of a channel the depth keeps
    } codecs[] = {
        {"-c:v rawvideo -pix_fmt bgr24", 0xFF},
        {"-c:v rawvideo -pix_fmt bgr24 -flipped_raw_rgb 1", 0xFF},
        {"-c:v rawvideo -pix_fmt bgra", 0xFF},
        {"-c:v rawvideo -pix_fmt pal8", 0xFF},
        {"-c:v rawvideo -pix_fmt rgb555le", 0xF8},
    };
    const int count = 4;
    const size_t frameBytes = 41 * 7 * 3;
    for (const Codec& c : codecs)
        for (bool sound : {false, true}) {
            const std::string codec = c.Options;
            std::string made = Temp(".avi"), decoded = Temp(".rgb");
            std::string audio = sound ? "-f lavfi -i sine=duration=2 -c:a pcm_s16le -shortest " : "";
            ASSERT_EQ(RunTool("/usr/bin/ffmpeg -y -loglevel error -f lavfi -i testsrc=size=41x7:rate=5 " + audio +
                              "-frames:v 4 " + codec + " " + made),
                      0)
                << codec;
            ASSERT_EQ(RunTool("/usr/bin/ffmpeg -y -loglevel error -i " + made + " -f rawvideo -pix_fmt rgb24 " + decoded),
                      0)
                << codec;
            Bytes theirs = ReadBytes(decoded);
            ASSERT_EQ(theirs.size(), count * frameBytes) << codec;
            for (uint8_t& v : theirs) v &= c.Kept;
            Bytes cut = avitree::WithoutIndex(ReadBytes(made));
            ASSERT_FALSE(cut.empty()) << codec;
            std::string unindexed = Temp(".avi");
            WriteBytes(unindexed, cut);
            for (const std::string& path : {made, unindexed}) {
                std::string what = codec + (sound ? ", sound" : "") + (path == made ? "" : ", no index");
                AviFileFacts facts;
                ASSERT_EQ(AviCheckFile(path.c_str(), &facts), 0) << what;
                EXPECT_NE(facts.FrameBytes, 0u) << what;
                for (int32_t i = 0; i < count; i++) {
                    int32_t rc = -2;
                    Bytes ours = StoredFrame(path, i, &rc);
                    EXPECT_EQ(rc, 0) << what << " frame " << i;
                    EXPECT_TRUE(ours == Bytes(theirs.begin() + (long)(i * frameBytes),
                                              theirs.begin() + (long)((i + 1) * frameBytes)))
                        << what << " frame " << i;
                }
                int32_t rc = 0;
                StoredFrame(path, count, &rc);
                EXPECT_EQ(rc, AVIFRAME_NONE) << what;
            }
        }
}

// ffmpeg's 8-bit film whose palette changes from frame to frame (a palette of each frame's own
// colours, written as a palette change before every frame after the first): every frame reads
// in its own colours as ffmpeg decodes it, through the index and without one.
TEST_F(AviRiffTest, PaletteChangesOfFfmpegsFilmApplyUpToTheFrameAskedFor)
{
    if (!HaveTool("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg makes the film and decodes it";
    std::string made = Temp(".avi"), decoded = Temp(".rgb");
    ASSERT_EQ(RunTool("/usr/bin/ffmpeg -y -loglevel error -f lavfi -i testsrc=size=64x48:rate=10 -frames:v 12 "
                      "-filter_complex \"split[a][b];[a]palettegen=stats_mode=single:max_colors=64[p];[b][p]"
                      "paletteuse=new=1\" -c:v rawvideo -pix_fmt pal8 " +
                      made),
              0);
    ASSERT_EQ(RunTool("/usr/bin/ffmpeg -y -loglevel error -i " + made + " -f rawvideo -pix_fmt rgb24 " + decoded), 0);
    const int count = 12;
    const size_t frameBytes = 64 * 48 * 3;
    Bytes theirs = ReadBytes(decoded), file = ReadBytes(made);
    ASSERT_EQ(theirs.size(), count * frameBytes);
    const Bytes change = {'0', '0', 'p', 'c'};
    ASSERT_NE(std::search(file.begin(), file.end(), change.begin(), change.end()), file.end()) << "its palette changes";
    std::string unindexed = Write(avitree::WithoutIndex(file));
    for (const std::string& path : {made, unindexed})
        for (int32_t i = 0; i < count; i++) {
            int32_t rc = -2;
            Bytes ours = StoredFrame(path, i, &rc);
            EXPECT_EQ(rc, 0) << path << " frame " << i;
            Bytes frame(theirs.begin() + (long)(i * frameBytes), theirs.begin() + (long)((i + 1) * frameBytes));
            size_t differ = 0;
            for (size_t k = 0; k < frame.size() && ours.size() == frame.size(); k += 3)
                differ += memcmp(&ours[k], &frame[k], 3) != 0;
            EXPECT_TRUE(ours.size() == frame.size() && differ == 0)
                << (path == made ? "indexed" : "no index") << " frame " << i << ": " << differ << " pixels differ";
        }
}

// Palette changes apply to the frames after them: entries from the first a change names, the
// rest of the table as it was; a dropped frame after a change shows the frame before it in the
// new colours; a change of another stream or one after the frame asked for changes nothing. A
// change whose entries run past the 256 of a table or past its chunk is the file's damage.
TEST_F(AviRiffTest, PaletteChangesApplyFromTheirFirstEntryToTheFramesAfterThem)
{
    const Bytes none;
    const Bytes two = PaletteChange(1, 2, {{10, 20, 30}, {40, 50, 60}}), three = PaletteChange(2, 1, {{70, 80, 90}});
    const Bytes sound = PaletteChange(1, 1, {{99, 99, 99}}, 1);
    std::vector<std::array<uint8_t, 3>> all;
    for (int i = 0; i < 256; i++) all.push_back({(uint8_t)(255 - i), (uint8_t)i, 7});
    struct Case {
        const char* What;
        Built Film;
        int32_t Index;
        int32_t Rc;
        std::array<uint8_t, 3> Colour;   // of every pixel
    };
    std::vector<Case> cases = {
        {"frame 0, before any change", PaletteFilm({none, two, three}), 0, 0, {0, 0, 0}},
        {"frame 1 after a change of entries 1 and 2", PaletteFilm({none, two, three}), 1, 0, {10, 20, 30}},
        {"frame 2 after a second change of entry 2", PaletteFilm({none, two, three}), 2, 0, {70, 80, 90}},
        {"frame 2 after the first change alone", PaletteFilm({none, two, none}), 2, 0, {40, 50, 60}},
        {"frame 1 dropped after a change", PaletteFilm({none, PaletteChange(0, 1, {{5, 6, 7}}), none}, {1}), 1, 0, {5, 6, 7}},
        {"a change of the sound stream", PaletteFilm({none, sound, none}), 1, 0, {1, 1, 1}},
        {"a change of all 256 entries", PaletteFilm({none, PaletteChange(0, 0, all)}), 1, 0, {254, 1, 7}},
        {"a change of 256 entries from entry 1", PaletteFilm({none, PaletteChange(1, 0, all)}), 1, 110, {}},
        {"a change of 2 entries from entry 255", PaletteFilm({none, PaletteChange(255, 2, {{1, 1, 1}, {2, 2, 2}})}), 1, 110, {}},
        {"a change of 2 entries holding one", PaletteFilm({none, PaletteChange(1, 2, {{1, 1, 1}})}), 1, 110, {}},
        {"a change too short for its own head", PaletteFilm({none, Bytes{0, 1, 1}}), 1, 110, {}},
    };
    for (const Case& c : cases) {
        Bytes unindexed = Renamed(c.Film.File, c.Film.Start.at("idx1"), "JUNK");
        for (int pass = 0; pass < 2; pass++) {
            const Bytes& file = pass ? unindexed : c.Film.File;
            std::string what = std::string(c.What) + (pass ? ", no index" : "");
            int32_t rc = -2;
            Bytes ours = StoredFrame(Write(file), c.Index, &rc);
            EXPECT_EQ(rc, c.Rc) << what;
            if (c.Rc) continue;
            Bytes want;
            for (int i = 0; i < 8 * 6; i++) want.insert(want.end(), c.Colour.begin(), c.Colour.end());
            EXPECT_TRUE(ours == want) << what << ": first pixel " << (ours.size() >= 3 ? (int)ours[0] : -1) << " "
                                      << (ours.size() >= 3 ? (int)ours[1] : -1) << " "
                                      << (ours.size() >= 3 ? (int)ours[2] : -1);
        }
    }
}

// The film with frame 1 emptied, in its chunk and its index entry: its bytes become a sound
// chunk after it, as every chunk of a movie list without an index names a stream.
static Bytes WithFrame1Dropped(const Built& film)
{
    size_t frame1 = film.Start.at("frame 1"), index = film.Start.at("idx1") + 8;
    Bytes dropped = Renamed(Changed(film.File, frame1 + 4, 0), frame1 + 8, "01wb");
    Set32(dropped, frame1 + 12, 8 * 6 * 3 - 8);
    Set32(dropped, index + 2 * 16 + 12, 0);
    return dropped;
}

// The tests' film: a dropped frame (an empty chunk) is the frame before it, through the index
// and without one; a first frame dropped has none before it; a chunk whose header is not
// where the index puts it, a file compressed or gone, and a frame before the first, give no
// frame.
TEST_F(AviRiffTest, DroppedFramesAndChunksTheIndexMisplacesAreHeldToTheFile)
{
    Built film = avitree::Film();
    const Bytes& f = film.File;
    size_t index = film.Start["idx1"] + 8, video = film.Start["strf 0"] + 8;
    Bytes droppedChunk = WithFrame1Dropped(film);
    Bytes first = Renamed(Changed(f, film.Start["frame 0"] + 4, 0), film.Start["frame 0"] + 8, "01wb");
    Set32(first, film.Start["frame 0"] + 12, 8 * 6 * 3 - 8);
    Set32(first, index + 12, 0);
    int32_t inUse = MemBytesInUse();
    Bytes rgb[3];
    for (int i = 0; i < 3; i++) {
        int32_t rc = -2;
        rgb[i] = StoredFrame(Write(f), i, &rc);
        ASSERT_EQ(rc, 0) << i;
    }
    // The film's frame 2 is its pattern: its first byte, blue, lies in the bottom row.
    EXPECT_EQ(rgb[2][(5 * 8) * 3 + 2], avitree::Frame(2)[0]);
    struct Case {
        const char* What;
        Bytes File;
        int32_t Index;
        int32_t Rc;
        int Frame;   // the film's frame it reads as, -1 none
    } cases[] = {
        {"frame 1 dropped", droppedChunk, 1, 0, 0},
        {"frame 1 dropped, no index", Renamed(droppedChunk, film.Start["idx1"], "JUNK"), 1, 0, 0},
        {"frame 2 after a dropped one", droppedChunk, 2, 0, 2},
        {"frame 0 dropped", first, 0, AVIFRAME_NONE, -1},
        {"frame 1 after frame 0 dropped", first, 1, 0, 1},
        {"an index entry that points at the sound", Changed(f, index + 2 * 16 + 8, Get32(f, index + 16 + 8)), 1, 110, -1},
        {"an index entry of another size", Changed(f, index + 2 * 16 + 12, 8 * 6 * 3 + 2), 1, 110, -1},
        {"compressed frames", Changed(f, video + 16, 0x64697663), 0, AVIFRAME_NONE, -1},
        {"a frame before the first", f, -1, AVIFRAME_NONE, -1},
        {"a damaged file", Renamed(f, 8, "AVIX"), 0, 17, -1},
    };
    for (const Case& c : cases) {
        int32_t rc = -2;
        Bytes ours = StoredFrame(Write(c.File), c.Index, &rc);
        EXPECT_EQ(rc, c.Rc) << c.What;
        if (c.Frame >= 0) {
            EXPECT_TRUE(ours == rgb[c.Frame]) << c.What;
        }
    }
    int32_t rc = 0;
    StoredFrame(Temp("-missing.avi"), 0, &rc);
    EXPECT_EQ(rc, 6);
    EXPECT_EQ(MemBytesInUse(), inUse) << "every frame's block was given back";
}

// No memory for the frame: 22, and nothing is kept.
TEST_F(AviRiffTest, AFrameWithoutMemoryIsMessage22)
{
    std::string path = Write(avitree::Film().File);
    MemFailAfter = 0;
    uint8_t* dib = nullptr;
    uint64_t bytes = 1;
    EXPECT_EQ(AviReadUncompressedFrame(path.c_str(), 0, &dib, &bytes), 22);
    MemFailAfter = -1;
    EXPECT_EQ(dib, nullptr);
    EXPECT_EQ(bytes, 0u);
}

// ---- A compressed frame's chain ----

// What the chain's reader gave, step by step, and a step after which it is told to stop.
struct ChainSeen {
    std::vector<std::vector<int32_t>> Steps;   // frame, first, chunk bytes
    std::vector<Bytes> Chunks;
    Bytes Format;
    uint32_t Handler = 0;
    size_t StopAfter = 0;   // 0 never
};

static int32_t SeeChainStep(void* context, const AviChainStep* step)
{
    ChainSeen* seen = (ChainSeen*)context;
    seen->Steps.push_back({step->Frame, step->First, (int32_t)step->ChunkBytes});
    seen->Chunks.push_back(Bytes(step->Chunk, step->Chunk + step->ChunkBytes));
    seen->Format.assign(step->Format, step->Format + step->FormatBytes);
    seen->Handler = step->Handler;
    return seen->StopAfter && seen->Steps.size() == seen->StopAfter ? 77 : 0;
}

// The tests' film with Cinepak's four letters for its frames, and each frame's key flag in the
// index as given (the sound's entry stays).
static Bytes CompressedFilm(const Built& film, const Bytes& file, bool key1, bool key2)
{
    Bytes out = file;
    memcpy(out.data() + film.Start.at("strf 0") + 8 + 16, "cvid", 4);
    memcpy(out.data() + film.Start.at("strh 0") + 8 + 4, "cvid", 4);
    size_t flags = film.Start.at("idx1") + 8 + 4;
    Set32(out, flags + 2 * 16, key1 ? 0x10 : 0);
    Set32(out, flags + 4 * 16, key2 ? 0x10 : 0);
    return out;
}

// The frames that decode a compressed one: from the key frame the index flags at or before it,
// frame 0 without an index; from the frame after the one a decoder holds when no key frame
// lies between; a dropped frame given with no bytes. Each chunk as the file holds it, with the
// stream's format and handler; damage, frames the stream lacks and uncompressed frames give
// no step.
TEST_F(AviRiffTest, TheChainOfACompressedFrameStartsAtItsKeyFrameOrAfterTheFrameHeld)
{
    Built film = avitree::Film();
    size_t index = film.Start["idx1"] + 8;
    Bytes deltas = CompressedFilm(film, film.File, false, false);
    Bytes unindexed = Renamed(deltas, film.Start["idx1"], "JUNK");
    typedef std::vector<std::vector<int32_t>> Steps;
    const int32_t whole = 8 * 6 * 3;
    struct Case {
        const char* What;
        Bytes File;
        int32_t Index;
        int32_t Held;
        int32_t Rc;
        Steps Want;
    } cases[] = {
        {"every frame a key frame", CompressedFilm(film, film.File, true, true), 2, -1, 0, {{2, 1, whole}}},
        {"delta frames", deltas, 2, -1, 0, {{0, 1, whole}, {1, 0, whole}, {2, 0, whole}}},
        {"the frame before held", deltas, 2, 1, 0, {{2, 0, whole}}},
        {"the key frame held", deltas, 2, 0, 0, {{1, 0, whole}, {2, 0, whole}}},
        {"the frame itself held", deltas, 1, 1, 0, {{0, 1, whole}, {1, 0, whole}}},
        {"a later frame held", deltas, 1, 2, 0, {{0, 1, whole}, {1, 0, whole}}},
        {"a key frame between", CompressedFilm(film, film.File, false, true), 2, 0, 0, {{2, 1, whole}}},
        {"the key frame asked for", CompressedFilm(film, film.File, true, false), 1, 0, 0, {{1, 1, whole}}},
        {"no index", unindexed, 2, -1, 0, {{0, 1, whole}, {1, 0, whole}, {2, 0, whole}}},
        {"no index, the frame before held", unindexed, 2, 1, 0, {{2, 0, whole}}},
        {"frame 1 dropped", CompressedFilm(film, WithFrame1Dropped(film), false, false), 2, -1, 0,
         {{0, 1, whole}, {1, 0, 0}, {2, 0, whole}}},
        {"a frame past the last", deltas, 3, -1, AVIFRAME_NONE, {}},
        {"a frame before the first", deltas, -1, -1, AVIFRAME_NONE, {}},
        {"uncompressed frames", film.File, 0, -1, AVIFRAME_NONE, {}},
        {"an index entry of another size", Changed(deltas, index + 2 * 16 + 12, whole + 2), 2, -1, 110, {{0, 1, whole}}},
        {"a damaged file", Renamed(deltas, 8, "AVIX"), 0, -1, 17, {}},
    };
    int32_t inUse = MemBytesInUse();
    Bytes format(film.File.begin() + (long)film.Start["strf 0"] + 8, film.File.begin() + (long)film.Start["strf 0"] + 48);
    memcpy(format.data() + 16, "cvid", 4);
    for (const Case& c : cases) {
        ChainSeen seen;
        EXPECT_EQ(AviReadCompressedChain(Write(c.File).c_str(), c.Index, c.Held, SeeChainStep, &seen), c.Rc) << c.What;
        EXPECT_EQ(seen.Steps, c.Want) << c.What;
        for (size_t i = 0; i < seen.Steps.size() && c.Rc == 0; i++) {
            int32_t frame = seen.Steps[i][0];
            EXPECT_TRUE(seen.Chunks[i] == (seen.Steps[i][2] ? avitree::Frame(frame) : Bytes())) << c.What << " " << frame;
        }
        if (!seen.Steps.empty()) {
            EXPECT_TRUE(seen.Format == format) << c.What;
            EXPECT_EQ(seen.Handler, 0x64697663u) << c.What;
        }
    }
    // The walk ends where the visitor says, with its result.
    ChainSeen seen;
    seen.StopAfter = 2;
    EXPECT_EQ(AviReadCompressedChain(Write(deltas).c_str(), 2, -1, SeeChainStep, &seen), 77);
    EXPECT_EQ(seen.Steps, (Steps{{0, 1, whole}, {1, 0, whole}}));
    EXPECT_EQ(AviReadCompressedChain(Temp("-missing.avi").c_str(), 0, -1, SeeChainStep, &seen), 6);
    MemFailAfter = 0;
    EXPECT_EQ(AviReadCompressedChain(Write(deltas).c_str(), 0, -1, SeeChainStep, &seen), 22);
    MemFailAfter = -1;
    EXPECT_EQ(MemBytesInUse(), inUse) << "the chunks' and the format's blocks were given back";
}
