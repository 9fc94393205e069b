// Wine tests of the AVI reader and writers through Video for Windows: frames of ffmpeg's
// AVI files (raw 24-bit, raw palette, MS Video 1, Cinepak; with and without an index) read
// like ffmpeg decodes them; damaged files
// of every codec this Wine decodes read in the worker process without harm to the program; a
// worker that ends or hangs mid-read; frames asked of the worker in any order, across files;
// the film and sequence writers' files checked by ffprobe and decoded by ffmpeg; the
// compression dialog cancelled; failed frames reported. The Linux tools run as Unix processes
// started from here.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "display/outputpalette.h"
#include "imagefiles/avicommon.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/filmarray.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/selectframe.h"
#include "imagefiles/thumbcache.h"
#include "imagefiles/win/aviclient.h"
#include "imagefiles/win/avi.h"
#include "services/filmstate.h"
#include "services/generationstate.h"
#include "services/progress.h"
#include "shell/settingsfile.h"
#include "shell/win/shellwin.h"
#include "tests/imagefiles/avitree.h"
#include "tests/win/testfolders.h"
#include "tests/win/unixtools.h"

typedef std::vector<uint8_t> Bytes;

// ---- Unix tools ----

static std::string Folder;   // this run's folder, Windows name with a trailing '\'

// Runs a shell command line in this run's folder: its exit status, or -1.
static int RunUnix(const std::string& command)
{
    std::string status = UnixOutput(Folder, "(" + command + ") >/dev/null 2>&1; echo $?");
    return status.empty() ? -1 : atoi(status.c_str());
}

static bool ToolsPresent(void)
{
    static int present = -1;
    if (present < 0) present = RunUnix("test -x /usr/bin/ffmpeg && test -x /usr/bin/ffprobe") == 0;
    return present == 1;
}

// ffprobe's "key=value" lines about the first video stream, counted frames included.
static std::string Probe(const std::string& file)
{
    std::string out = file + ".probe";
    RunUnix("/usr/bin/ffprobe -v error -select_streams v:0 -count_frames -show_entries "
            "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_frames,nb_read_frames -of default=nw=1 '" +
            file + "' > '" + out + "'");
    Bytes text = ReadFileBytes(Folder + out);
    return std::string(text.begin(), text.end());
}

static bool Says(const std::string& probe, const std::string& line)
{
    return probe.find(line + "\n") != std::string::npos || probe.find(line + "\r\n") != std::string::npos;
}

// ffmpeg's RGB of every frame of an AVI, frames one after the other.
static Bytes FfmpegFrames(const std::string& file)
{
    std::string out = file + ".rgb";
    if (RunUnix("/usr/bin/ffmpeg -y -loglevel error -i '" + file + "' -f rawvideo -pix_fmt rgb24 '" + out + "'"))
        return Bytes();
    return ReadFileBytes(Folder + out);
}

// ---- The host, the compression dialog ----

static std::vector<std::string> Boxes;
static std::vector<int> Messages;
static std::vector<std::string> Details;

static int RecordBox(const char* text, const char*, int)
{
    Boxes.push_back(text);
    return 1;
}

static int RecordDialog(int)
{
    int n = -1;
    sscanf(MsgBuf.Title, "Message %d", &n);
    Messages.push_back(n);
    Details.push_back(MsgBuf.Detail);
    return 1;
}

static WPARAM DialogAnswer = IDOK;    // what the compression dialog is answered with
static std::vector<HWND> DialogsAnswered;

static BOOL CALLBACK AnswerDialog(HWND window, LPARAM)
{
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    for (HWND seen : DialogsAnswered)
        if (seen == window) return FALSE;
    DialogsAnswered.push_back(window);
    PostMessageA(window, WM_COMMAND, DialogAnswer, 0);
    return FALSE;
}

static void CALLBACK AnswerCompressionDialog(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), AnswerDialog, 0);
}

static ImageRecord* Pattern(int32_t width, int32_t height, int32_t frame)
{
    ImageRecord* image = ImageCreate(width, height, "wtst");
    if (!image || ImageLock(image)) return image;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            p[0] = (uint8_t)(x * 7 + frame * 40);
            p[1] = (uint8_t)(y * 9);
            p[2] = (uint8_t)((x ^ y) * 5 + frame);
        }
    ImageUnlock(image);
    return image;
}

static Bytes Rgb(ImageRecord* image)
{
    Bytes rgb;
    if (ImageLock(image)) return rgb;
    for (int32_t y = 0; y < image->Height; y++)
        for (int32_t x = 0; x < image->Width; x++) {
            const uint8_t* p = ImagePixel(image, x, y);
            rgb.insert(rgb.end(), p, p + 3);
        }
    ImageUnlock(image);
    return rgb;
}

class AviTest : public ::testing::Test {
protected:
    UINT_PTR Timer = 0;

    // The run's folder and everything the tests and tools left in it go at the end.
    static void TearDownTestSuite()
    {
        if (Folder.empty()) return;
        RemoveFolder(Folder);
        Folder.clear();
        AviWorkerReset();
    }

    void SetUp() override
    {
        HostReset();
        Host.MessageBox = RecordBox;
        Host.RunMessageDialog = RecordDialog;
        Boxes.clear();
        Messages.clear();
        Details.clear();
        DialogsAnswered.clear();
        DialogAnswer = IDOK;
        ImageRegistryClear();
        MemResetForTests();
        SettingsReset();
        FilmStateReset();
        AviWriterReset();
        AviWorkerTimeLimit = 20000;
        SelectFrameHook = nullptr;
        OutputPaletteReset();
        ASSERT_EQ(OutputPaletteAlloc(), 0);
        if (Folder.empty()) {
            char temp[MAX_PATH];
            GetTempPathA(sizeof temp, temp);
            Folder = std::string(temp) + "qvavi-" + std::to_string(GetCurrentProcessId()) + "\\";
            CreateDirectoryA(Folder.c_str(), nullptr);
        }
        Timer = SetTimer(nullptr, 0, 50, AnswerCompressionDialog);
    }
    void TearDown() override
    {
        KillTimer(nullptr, Timer);
        OutputPaletteReset();
        MemResetForTests();
    }
    std::string Path(const char* name) { return Folder + name; }
};

// ---- Files as ffmpeg writes them ----

static void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// ffmpeg's file of the codec: 40 x 32, frames from one of its test patterns, and a sound
// stream when sound is set.
static bool MakeClip(const std::string& name, const std::string& codec, bool sound, int frames,
                     const char* pattern = "testsrc")
{
    std::string audio = sound ? "-f lavfi -i sine=duration=2 -c:a pcm_s16le -shortest " : "";
    return RunUnix(std::string("/usr/bin/ffmpeg -y -loglevel error -f lavfi -i ") + pattern + "=size=40x32:rate=5 " +
                   audio + "-frames:v " + std::to_string(frames) + " " + codec + " " + name) == 0;
}

// Where the data of the first chunk of the id starts at or after from; 0 when there is none.
static size_t ChunkData(const Bytes& file, const char* id, size_t from = 0)
{
    for (size_t at = from; at + 8 <= file.size(); at++)
        if (memcmp(file.data() + at, id, 4) == 0) return at + 8;
    return 0;
}

static ImageRecord* LoadNamed(const std::string& path)
{
    char name[MAX_PATH];
    snprintf(name, sizeof name, "%s", path.c_str());
    return LoadImageFile(name);
}

// The largest difference of two pictures' bytes; 256 when their sizes differ.
static int Farthest(const Bytes& a, const Bytes& b)
{
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (size_t i = 0; i < a.size(); i++) most = std::max(most, std::abs((int)a[i] - (int)b[i]));
    return most;
}

// The frame of ffmpeg's decode (frames of frameBytes one after the other) nearest to the
// picture, by the sum of the bytes' differences.
static int NearestFrame(const Bytes& picture, const Bytes& frames, size_t frameBytes)
{
    int nearest = -1;
    uint64_t least = UINT64_MAX;
    for (size_t f = 0; picture.size() == frameBytes && (f + 1) * frameBytes <= frames.size(); f++) {
        uint64_t sum = 0;
        for (size_t i = 0; i < frameBytes; i++) sum += (uint64_t)std::abs((int)picture[i] - (int)frames[f * frameBytes + i]);
        if (sum < least) least = sum, nearest = (int)f;
    }
    return nearest;
}

// ---- Reading ----

// Every frame of ffmpeg's files of each codec, with a sound stream and without an index,
// through the loader: the frame asked for, as ffmpeg decodes it (MS Video 1 keeps 5 bits a
// channel; Cinepak's colours are rounded each decoder its own way, and its frame is the one of
// ffmpeg's it is nearest to); the stream's frame count, time, name and the file's kind.
TEST_F(AviTest, EveryFrameOfFfmpegFilesReadsAsFfmpegDecodesIt)
{
    if (!ToolsPresent()) GTEST_SKIP() << "ffmpeg makes the fixtures";
    struct Codec {
        const char* Name;
        const char* Options;
        int Tolerance;
    } codecs[] = {
        {"bgr24", "-c:v rawvideo -pix_fmt bgr24", 0},
        {"upbgr24", "-c:v rawvideo -pix_fmt bgr24 -flipped_raw_rgb 1", 0},
        {"bgra", "-c:v rawvideo -pix_fmt bgra", 0},
        {"pal8", "-c:v rawvideo -pix_fmt pal8", 0},
        {"cram", "-c:v msvideo1 -pix_fmt rgb555le", 7},
        {"cvid", "-c:v cinepak", 12},
    };
    const int count = 4;
    const size_t frameBytes = 40 * 32 * 3;
    for (const Codec& c : codecs)
        for (bool sound : {false, true}) {
            std::string name = std::string(c.Name) + (sound ? "sound" : "") + ".avi";
            ASSERT_TRUE(MakeClip(name, std::string(c.Options) + " -metadata:s:v:0 title=Clip", sound, count)) << name;
            Bytes decoded = FfmpegFrames(name);
            ASSERT_EQ(decoded.size(), count * frameBytes) << name;
            std::string unindexed = "noindex" + name;
            Bytes cut = avitree::WithoutIndex(ReadFileBytes(Folder + name));
            ASSERT_FALSE(cut.empty()) << name;
            WriteFileBytes(Path(unindexed.c_str()), cut);
            for (const std::string& file : {name, unindexed})
                for (int i = 0; i < count; i++) {
                    Messages.clear(), Boxes.clear();
                    VideoFrameAnswer = i;
                    VideoFrameCountAsked = -1;
                    ImageRecord* image = LoadNamed(Path(file.c_str()));
                    ASSERT_NE(image, nullptr) << file << " frame " << i << " said " << (Messages.empty() ? 0 : Messages[0])
                                              << (Boxes.empty() ? "" : Boxes[0]);
                    EXPECT_EQ(VideoFrameCountAsked, count) << file;
                    EXPECT_NEAR(VideoFrameSecondsAsked, 0.2, 1e-9) << file;
                    EXPECT_STREQ(image->FormatName, "AVI");
                    EXPECT_STREQ(image->Annotation ? image->Annotation : "", "Clip") << file;
                    Bytes ours = Rgb(image);
                    Bytes theirs(decoded.begin() + (long)(i * frameBytes), decoded.begin() + (long)((i + 1) * frameBytes));
                    EXPECT_LE(Farthest(ours, theirs), c.Tolerance) << file << " frame " << i;
                    EXPECT_EQ(NearestFrame(ours, decoded, frameBytes), i) << file << " frame " << i;
                    EXPECT_TRUE(Messages.empty() && Boxes.empty()) << file << " frame " << i;
                    ImageDestroy(image);
                }
        }
}

static void KeepPreview(void* panel, int failed, ImageRecord* image)
{
    ImageRecord** kept = (ImageRecord**)panel;
    *kept = failed ? nullptr : image;
    if (failed && image) ImageDestroy(image);
}

// ffmpeg's 8-bit film whose palette changes before every frame after the first, and a film of
// ours whose palette changes before its first frame: each frame is read in the colours in
// effect at it, with the index and without, through every door that reads a frame: the
// loader with the frame chosen, the frame a time-line cell gives during a generation, and the
// open dialog's preview (which shows the first frame).
TEST_F(AviTest, AFilmWhosePaletteChangesReadsEachFrameInItsOwnColoursThroughEveryDoor)
{
    if (!ToolsPresent()) GTEST_SKIP() << "ffmpeg makes the film and decodes it";
    ASSERT_EQ(RunUnix("/usr/bin/ffmpeg -y -loglevel error -f lavfi -i testsrc=size=64x48:rate=10 -frames:v 12 "
                      "-filter_complex 'split[a][b];[a]palettegen=stats_mode=single:max_colors=64[p];[b][p]"
                      "paletteuse=new=1' -c:v rawvideo -pix_fmt pal8 palette.avi"),
              0);
    const int count = 12;
    const size_t frameBytes = 64 * 48 * 3;
    Bytes decoded = FfmpegFrames("palette.avi");
    ASSERT_EQ(decoded.size(), count * frameBytes);
    WriteFileBytes(Path("palettenoindex.avi"), avitree::WithoutIndex(ReadFileBytes(Folder + "palette.avi")));
    for (const char* file : {"palette.avi", "palettenoindex.avi"})
        for (int generating = 0; generating < 2; generating++)
            for (int i = 0; i < count; i++) {
                Messages.clear(), Boxes.clear();
                VideoFrameAnswer = generating ? 0 : i;
                SequenceGenerating = generating;
                VideoFrame = generating ? i + 1 : 0;   // the cell's frame, 1-based
                ImageRecord* image = LoadNamed(Path(file));
                SequenceGenerating = 0;
                VideoFrame = 0;
                std::string what = std::string(file) + (generating ? ", a time-line cell's" : "") + " frame " +
                                   std::to_string(i);
                ASSERT_NE(image, nullptr) << what;
                Bytes theirs(decoded.begin() + (long)(i * frameBytes), decoded.begin() + (long)((i + 1) * frameBytes));
                EXPECT_EQ(Farthest(Rgb(image), theirs), 0) << what;
                EXPECT_TRUE(Messages.empty() && Boxes.empty()) << what;
                ImageDestroy(image);
            }
    // The preview of a film whose palette changes before its first frame.
    avitree::Built film = avitree::PaletteFilm({avitree::PaletteChange(0, 1, {{200, 100, 50}}), {}});
    WriteFileBytes(Path("firstchange.avi"), film.File);
    ShowThumbs = 1, FastThumbs = 0, UseFThumbs = 1, ThumbOLan = 0;
    ThumbPreviewShow = KeepPreview;
    snprintf(LastFileFolder, sizeof LastFileFolder, "%s", Folder.c_str());
    snprintf(LastFileName, sizeof LastFileName, "%s", "firstchange.avi");
    ImageRecord* preview = nullptr;
    MakeThumbnail(&preview);
    ASSERT_NE(preview, nullptr);
    // The thumbnail's middle: the picture's one colour (the thumbnail may frame it).
    Bytes shown = Rgb(preview);
    size_t middle = ((size_t)(preview->Height / 2) * preview->Width + preview->Width / 2) * 3;
    ASSERT_GE(shown.size(), middle + 3);
    EXPECT_EQ(Bytes(shown.begin() + (long)middle, shown.begin() + (long)middle + 3), Bytes({200, 100, 50}));
    ImageDestroy(preview);
    VideoFrameAnswer = 0;
    ImageRecord* first = LoadNamed(Path("firstchange.avi"));
    ASSERT_NE(first, nullptr);
    Bytes want;
    for (int k = 0; k < 8 * 6; k++) want.insert(want.end(), {200, 100, 50});
    EXPECT_EQ(Rgb(first), want);
    ImageDestroy(first);
    EXPECT_TRUE(Messages.empty() && Boxes.empty());
    ThumbCacheReset();
}

TEST_F(AviTest, CancelledChoiceAndFilesWithoutVideoGiveNothing)
{
    if (!ToolsPresent()) GTEST_SKIP() << "ffmpeg makes the fixtures";
    ASSERT_EQ(RunUnix("/usr/bin/ffmpeg -y -loglevel error -f lavfi -i testsrc=size=16x8:rate=5 -frames:v 2 "
                      "-c:v rawvideo -pix_fmt bgr24 clip.avi"),
              0);
    ASSERT_EQ(RunUnix("/usr/bin/ffmpeg -y -loglevel error -f lavfi -i sine=duration=0.2 -c:a pcm_s16le sound.avi"), 0);
    FILE* f = fopen(Path("broken.avi").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("RIFF\x10\0\0\0AVI LIST", f);   // the string ends at its first zero: 5 bytes
    fclose(f);
    VideoFrameAnswer = -1;
    EXPECT_EQ(ReadAviFrame(Path("clip.avi").c_str()), nullptr);
    EXPECT_TRUE(Messages.empty());
    // Through the loader too, which says nothing more of a cancel.
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s", Path("clip.avi").c_str());
    EXPECT_EQ(LoadImageFile(path), nullptr);
    EXPECT_TRUE(Messages.empty());
    VideoFrameAnswer = 0;
    EXPECT_EQ(ReadAviFrame(Path("sound.avi").c_str()), nullptr);
    EXPECT_EQ(ReadAviFrame(Path("broken.avi").c_str()), nullptr);
    // No video stream; a file cut short.
    EXPECT_EQ(Messages, std::vector<int>({98, 25}));
    EXPECT_EQ(ImageRegistryCount, 0);
}

// ---- Damaged files ----

static Bytes WithLength(Bytes file, size_t at, uint32_t value)
{
    avitree::Set32(file, at, value);
    return file;
}

static Bytes WithId(Bytes file, size_t at, const char* id)
{
    memcpy(file.data() + at, id, 4);
    return file;
}

static void PreviewShown(void* panel, int failed, ImageRecord* image)
{
    *(int*)panel = failed ? 1 : 2;
    if (image) ImageDestroy(image);
}

// Damaged AVIs, each of which took the program down inside Video for Windows or read past a
// frame it was given, through the loader and through the open dialog's preview: the loader
// says the one message that names the file, before any frame question; the preview says
// nothing and shows no picture. The program lives on and reads a sound file after them.
TEST_F(AviTest, DamagedFilesAreRefusedThroughTheLoaderAndThePreview)
{
    avitree::Built film = avitree::Film();
    const Bytes& f = film.File;
    size_t video = film.Start["strf 0"] + 8, index = film.Start["idx1"] + 8, avih = film.Start["avih"] + 8;
    Bytes huge = WithLength(WithLength(f, video + 4, 60000), video + 8, 60000);
    auto grown = [&](const char* chunk) {
        size_t at = film.Start[chunk] + 4;
        return WithLength(f, at, avitree::Get32(f, at) ^ 0x4000);
    };
    struct Case {
        const char* What;
        Bytes File;
        int Message;
    };
    std::vector<Case> cases = {
        {"the header list grown past the file's end", grown("hdrl"), 24},
        {"a video format of 4 GB", WithLength(f, film.Start["strf 0"] + 4, 0xFFFFFFFFu), 24},
        {"more streams counted than listed", WithLength(f, film.Start["avih"] + 8 + 24, 3), 24},
        {"the INFO list grown past the file's end", grown("INFO"), 110},
        {"the movie list grown past the file's end", grown("movi"), 110},
        {"an index entry of the stream after the last", WithId(f, index + 16, "02wb"), 110},
        {"frames of 2000 x 2000 pixels in 144 bytes", WithLength(WithLength(f, video + 4, 2000), video + 8, 2000), 110},
        {"a frame of 60000 x 60000 pixels in frames of 144 bytes", huge, 110},
        {"a width of 0x7FFFFFFF over frames of 8 x 6", WithLength(f, video + 4, 0x7FFFFFFF), 110},
        {"a compressed frame of 60000 x 60000, the main header's 8 x 6", WithLength(huge, video + 16, 0x64697663), 24},
        {"a compressed frame of 60000 x 60000 in every header",
         WithLength(WithLength(WithLength(huge, video + 16, 0x64697663), avih + 32, 60000), avih + 36, 60000), 7},
        {"cut in the movie list", Bytes(f.begin(), f.begin() + (long)film.Start["frame 1"]), 25},
    };
    // The file that crashed the program: ffmpeg's, one bit of the header list's length flipped.
    if (ToolsPresent() && RunUnix("/usr/bin/ffmpeg -y -loglevel error -f lavfi -i testsrc=size=96x72:rate=5 "
                                  "-frames:v 3 -c:v rawvideo -pix_fmt bgr24 ffmpeg.avi") == 0) {
        Bytes made = ReadFileBytes(Folder + "ffmpeg.avi");
        ASSERT_GT(made.size(), 18u);
        made[17] ^= 0x40;
        cases.push_back({"ffmpeg's file, byte 17 of the header list's length flipped", made, 24});
    }
    ShowThumbs = 1, FastThumbs = 0, UseFThumbs = 1, ThumbOLan = 0;
    ThumbPreviewShow = PreviewShown;
    for (size_t i = 0; i < cases.size(); i++) {
        const Case& c = cases[i];
        std::string name = "damaged" + std::to_string(i) + ".avi";
        WriteFileBytes(Path(name.c_str()), c.File);
        Messages.clear(), Details.clear(), Boxes.clear();
        VideoFrameCountAsked = -1;
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%s", Path(name.c_str()).c_str());
        EXPECT_EQ(LoadImageFile(path), nullptr) << c.What;
        EXPECT_EQ(Messages, std::vector<int>{c.Message}) << c.What;
        EXPECT_EQ(Details, std::vector<std::string>{Path(name.c_str())}) << c.What;
        EXPECT_EQ(VideoFrameCountAsked, -1) << c.What << ": no frame was asked for";
        EXPECT_TRUE(Boxes.empty()) << c.What;

        Messages.clear();
        int shown = 0;
        snprintf(LastFileFolder, sizeof LastFileFolder, "%s", Folder.c_str());
        snprintf(LastFileName, sizeof LastFileName, "%s", name.c_str());
        MakeThumbnail(&shown);
        EXPECT_EQ(shown, 1) << c.What << ": the preview shows no picture";
        EXPECT_TRUE(Messages.empty() && Boxes.empty()) << c.What;
    }
    EXPECT_EQ(ImageRegistryCount, 0);
    WriteFileBytes(Path("sound.avi"), f);
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s", Path("sound.avi").c_str());
    VideoFrameAnswer = 2;
    ImageRecord* image = LoadImageFile(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width * 100 + image->Height, 806);
    // The third frame's first byte lies in its bottom row (the frame is stored bottom-up): blue.
    ASSERT_EQ(ImageLock(image), 0);
    EXPECT_EQ(ImagePixel(image, 0, 5)[2], avitree::Frame(2)[0]);
    ImageUnlock(image);
    ImageDestroy(image);
    EXPECT_TRUE(Messages.empty());
    ThumbCacheReset();
}

// ---- The worker ----

// Each field of the main header, the video stream's header and its format set to 0, 1, -1,
// 0x7FFFFFFF and 0xFFFFFFFF (as many of them as the field's width tells apart), and the first
// frame's bytes noised, in files of every codec this Wine decodes, with and without sound:
// each is opened through the loader and the open dialog's preview. The program lives on, the
// picture it had open stays as it was, and a file says at most one thing.
TEST_F(AviTest, DamagedFilesOfEveryCodecLeaveTheProgramAndItsPicturesAsTheyWere)
{
    if (!ToolsPresent()) GTEST_SKIP() << "ffmpeg makes the fixtures";
    struct Codec {
        const char* Name;
        const char* Options;
        bool Sound;
    } codecs[] = {
        {"raw", "-c:v rawvideo -pix_fmt bgr24", false}, {"pal8", "-c:v rawvideo -pix_fmt pal8", false},
        {"cram", "-c:v msvideo1 -pix_fmt rgb555le", false}, {"cvid", "-c:v cinepak", false},
        {"rawsound", "-c:v rawvideo -pix_fmt bgr24", true}, {"cvidsound", "-c:v cinepak", true},
    };
    // The fields' widths in bytes, in header order.
    struct Header {
        const char* Id;
        std::vector<int> Widths;
    } headers[] = {
        {"avih", std::vector<int>(14, 4)},
        {"strh", {4, 4, 4, 2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 2, 2, 2, 2}},
        {"strf", {4, 4, 4, 2, 2, 4, 4, 4, 4, 4, 4}},
    };
    const uint32_t values[] = {0, 1, (uint32_t)-1, 0x7FFFFFFF, 0xFFFFFFFF};
    ImageRecord* other = Pattern(20, 10, 1);
    ASSERT_NE(other, nullptr);
    Bytes otherPixels = Rgb(other);
    ShowThumbs = 1, FastThumbs = 0, UseFThumbs = 1, ThumbOLan = 0;
    ThumbPreviewShow = PreviewShown;
    AviWorkerTimeLimit = 5000;
    VideoFrameAnswer = 0;
    int files = 0, read = 0, ended = 0;
    std::map<int, int> said;
    auto open = [&](const Bytes& file, const std::string& what) {
        std::string name = "damaged" + std::to_string(files++) + ".avi";
        WriteFileBytes(Path(name.c_str()), file);
        Messages.clear(), Details.clear(), Boxes.clear();
        DWORD worker = AviWorker.Process ? GetProcessId(AviWorker.Process) : 0;
        ImageRecord* image = LoadNamed(Path(name.c_str()));
        read += image != nullptr;
        ended += worker && (!AviWorker.Process || GetProcessId(AviWorker.Process) != worker);
        if (image) ImageDestroy(image);
        // A picture without a word, or one message that says why there is none.
        EXPECT_EQ((image ? 1u : 0u) + Messages.size() + Boxes.size(), 1u) << what;
        for (size_t i = 0; i < Messages.size(); i++) {
            said[Messages[i]]++;
            EXPECT_EQ(Details[i], Path(name.c_str())) << what;
        }
        Messages.clear(), Boxes.clear();
        int shown = 0;
        snprintf(LastFileFolder, sizeof LastFileFolder, "%s", Folder.c_str());
        snprintf(LastFileName, sizeof LastFileName, "%s", name.c_str());
        MakeThumbnail(&shown);
        EXPECT_NE(shown, 0) << what << ": the preview answered";
        EXPECT_TRUE(Messages.empty() && Boxes.empty()) << what << ": the preview says nothing";
        DeleteFileA(Path(name.c_str()).c_str());
    };
    for (const Codec& codec : codecs) {
        std::string clip = std::string(codec.Name) + ".avi";
        ASSERT_TRUE(MakeClip(clip, codec.Options, codec.Sound, 3)) << clip;
        Bytes made = ReadFileBytes(Folder + clip);
        for (const Header& header : headers) {
            size_t at = ChunkData(made, header.Id);
            ASSERT_NE(at, 0u) << clip << " " << header.Id;
            for (int width : header.Widths) {
                std::vector<uint32_t> tried;
                for (uint32_t value : values) {
                    uint32_t v = width == 4 ? value : value & 0xFFFF;
                    if (std::find(tried.begin(), tried.end(), v) != tried.end()) continue;
                    tried.push_back(v);
                    Bytes file = made;
                    for (int i = 0; i < width; i++) file[at + i] = (uint8_t)(v >> (8 * i));
                    char what[96];
                    snprintf(what, sizeof what, "%s, %s +%d = 0x%X", codec.Name, header.Id,
                             (int)(at - ChunkData(made, header.Id)), v);
                    open(file, what);
                }
                at += width;
            }
        }
        // The first frame's bytes noised: one in a hundred, one in ten, half, all.
        size_t movie = ChunkData(made, "movi"), frame = ChunkData(made, "00dc", movie);
        if (!frame) frame = ChunkData(made, "00db", movie);
        ASSERT_NE(frame, 0u) << clip;
        uint32_t frameBytes = avitree::Get32(made, frame - 4);
        uint32_t seed = 12345;
        for (int rate : {100, 10, 2, 1}) {
            Bytes file = made;
            for (uint32_t i = 0; i < frameBytes && frame + i < file.size(); i++) {
                seed = seed * 1103515245u + 12345u;
                if ((seed >> 16) % rate == 0) file[frame + i] = (uint8_t)(seed >> 8);
            }
            open(file, std::string(codec.Name) + ", frame noised 1 in " + std::to_string(rate));
        }
    }
    printf("%d damaged files, %d read as pictures, %d ended the worker; messages:", files, read, ended);
    for (const auto& m : said) printf(" %03d x %d", m.first, m.second);
    printf("\n");
    EXPECT_EQ(said.count(75) + said.count(76), 0u) << "the worker was there";
    EXPECT_EQ(said.count(22), 0u) << "a damaged file is no want of memory";
    EXPECT_EQ(ImageRegistryCount, 1);
    EXPECT_EQ(Rgb(other), otherPixels);
    ImageDestroy(other);
    ThumbCacheReset();
}

static int WorkerFault;   // what the frame question does to the worker: 1 end it, 2 stop it

static int32_t FaultThenFirstFrame(int32_t, double, const char*)
{
    if (WorkerFault == 1) TerminateProcess(AviWorker.Process, 3);
    if (WorkerFault == 2) SuspendThread(AviWorker.Thread);
    return 0;
}

static int StopThePump(void)
{
    RequestProgressAbort();
    return 0;
}

// The worker ended, or stopped answering, between the file's opening and its frame: the
// loader says 24 once, naming the file; a user who stops the long wait first is told
// nothing. The next read starts a worker that reads the file, as it does after a worker
// ended between two files.
TEST_F(AviTest, AWorkerThatEndsOrHangsMidReadIsTheFilesDamageOnce)
{
    if (!ToolsPresent()) GTEST_SKIP() << "ffmpeg makes the fixture";
    ASSERT_TRUE(MakeClip("clip.avi", "-c:v msvideo1 -pix_fmt rgb555le", false, 2));
    Bytes frames = FfmpegFrames("clip.avi");
    ASSERT_EQ(frames.size(), 2u * 40 * 32 * 3);
    AviWorkerTimeLimit = 1500;
    struct Case {
        const char* What;
        int Fault;
        bool Stop;
        std::vector<int> Said;
    } cases[] = {
        {"ended", 1, false, {24}},
        {"hung", 2, false, {24}},
        {"hung, and the wait stopped", 2, true, {}},
    };
    int (*pump)(void) = Host.ProgressPump;
    for (const Case& c : cases) {
        Messages.clear(), Details.clear(), Boxes.clear();
        WorkerFault = c.Fault;
        SelectFrameHook = FaultThenFirstFrame;
        Host.ProgressPump = c.Stop ? StopThePump : pump;
        ULONGLONG start = GetTickCount64();
        EXPECT_EQ(LoadNamed(Path("clip.avi")), nullptr) << c.What;
        if (c.Stop) {
            EXPECT_LT(GetTickCount64() - start, 1400u) << c.What << ": stopped before the time limit";
        }
        Host.ProgressPump = pump;
        EXPECT_EQ(Messages, c.Said) << c.What;
        if (!c.Said.empty()) {
            EXPECT_EQ(Details, std::vector<std::string>{Path("clip.avi")}) << c.What;
        }
        EXPECT_TRUE(Boxes.empty()) << c.What;
        EXPECT_EQ(AviWorker.Process, nullptr) << c.What << ": the worker was ended";
        SelectFrameHook = nullptr;
        Messages.clear();
        VideoFrameAnswer = 0;
        ImageRecord* image = LoadNamed(Path("clip.avi"));
        ASSERT_NE(image, nullptr) << c.What;
        EXPECT_LE(Farthest(Rgb(image), Bytes(frames.begin(), frames.begin() + 40 * 32 * 3)), 7) << c.What;
        EXPECT_TRUE(Messages.empty()) << c.What;
        ImageDestroy(image);
    }
    // A worker that ended while it waited for the next file is not that file's damage.
    ASSERT_NE(AviWorker.Process, nullptr);
    TerminateProcess(AviWorker.Process, 3);
    WaitForSingleObject(AviWorker.Process, 5000);
    ImageRecord* image = LoadNamed(Path("clip.avi"));
    EXPECT_NE(image, nullptr);
    EXPECT_TRUE(Messages.empty());
    if (image) ImageDestroy(image);
}

static int PaintsSeen;
static WNDPROC StaticProcedure;

static LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) PaintsSeen++;
    return CallWindowProcA(StaticProcedure, window, message, wParam, lParam);
}

// The open dialog's preview of a file while the worker hangs: the preview works quietly, and
// yet the windows repaint while it waits and an Escape pressed stops the wait at once; the
// preview then shows no picture, says nothing, and the worker is ended. The keys typed before
// and after it wait for the dialog.
TEST_F(AviTest, APreviewThatWaitsOnAHungWorkerRepaintsAndStopsOnEscape)
{
    if (!ToolsPresent()) GTEST_SKIP() << "ffmpeg makes the fixture";
    ASSERT_TRUE(MakeClip("clip.avi", "-c:v msvideo1 -pix_fmt rgb555le", false, 2));
    HostInstall();
    Host.MessageBox = RecordBox;
    Host.RunMessageDialog = RecordDialog;
    AviWorkerTimeLimit = 8000;
    VideoFrameAnswer = 0;
    ImageRecord* first = LoadNamed(Path("clip.avi"));
    ASSERT_NE(first, nullptr);
    ImageDestroy(first);
    ASSERT_NE(AviWorker.Process, nullptr);
    HWND window = CreateWindowExA(0, "STATIC", "dialog", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    StaticProcedure = (WNDPROC)SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)CountPaints);
    UpdateWindow(window);
    SuspendThread(AviWorker.Thread);
    InvalidateRect(window, nullptr, TRUE);
    PostMessageA(window, WM_KEYDOWN, 'B', 0);
    PostMessageA(window, WM_CHAR, 'b', 0);
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(window, WM_KEYDOWN, 'A', 0);
    PaintsSeen = 0;
    ShowThumbs = 1, FastThumbs = 0, UseFThumbs = 1, ThumbOLan = 0;
    ThumbPreviewShow = PreviewShown;
    snprintf(LastFileFolder, sizeof LastFileFolder, "%s", Folder.c_str());
    snprintf(LastFileName, sizeof LastFileName, "%s", "clip.avi");
    ULONGLONG start = GetTickCount64();
    int shown = 0;
    MakeThumbnail(&shown);
    ULONGLONG waited = GetTickCount64() - start;
    EXPECT_LT(waited, 4000u) << "Escape stopped the wait";
    EXPECT_EQ(shown, 1) << "no picture";
    EXPECT_GE(PaintsSeen, 1) << "the window repainted while the preview waited";
    EXPECT_TRUE(Messages.empty() && Boxes.empty());
    EXPECT_EQ(AviWorker.Process, nullptr) << "the hung worker was ended";
    MSG msg;
    std::vector<std::pair<UINT, WPARAM>> left;
    // Only the keys pressed and typed here: a key released at the end of an earlier test may come too.
    while (PeekMessageA(&msg, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        if (msg.message != WM_KEYUP) left.push_back({msg.message, msg.wParam});
    EXPECT_EQ(left, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'B'}, {WM_CHAR, 'b'}, {WM_KEYDOWN, 'A'}}))
        << "the Escape was taken, and the keys before and after it wait in their order";
    DestroyWindow(window);
    ThumbCacheReset();
}

// Another program in the worker's place, one that ends at once and one that runs on without
// a word, never said it is the worker: the loader names the worker's file with message 76 (the
// loader corrupted), not the picture's, and ends it; the worker itself then reads the file.
TEST_F(AviTest, AnotherProgramInTheWorkersPlaceIsNamedNotTheFile)
{
    if (!ToolsPresent()) GTEST_SKIP() << "ffmpeg makes the fixture";
    ASSERT_TRUE(MakeClip("clip.avi", "-c:v msvideo1 -pix_fmt rgb555le", false, 2));
    AviWorkerTimeLimit = 1500;
    char system[MAX_PATH];
    ASSERT_NE(GetSystemDirectoryA(system, sizeof system), 0u);
    for (const char* program : {"hostname.exe", "notepad.exe"}) {
        AviWorkerEnd();
        Messages.clear(), Details.clear(), Boxes.clear();
        snprintf(AviWorkerStandIn, sizeof AviWorkerStandIn, "%s\\%s", system, program);
        EXPECT_EQ(LoadNamed(Path("clip.avi")), nullptr) << program;
        EXPECT_EQ(Messages, std::vector<int>{76}) << program;
        EXPECT_EQ(Details, std::vector<std::string>{AviWorkerStandIn}) << program;
        EXPECT_TRUE(Boxes.empty()) << program;
        EXPECT_EQ(AviWorker.Process, nullptr) << program << " was ended";
        AviWorkerStandIn[0] = 0;
        Messages.clear();
        VideoFrameAnswer = 1;
        ImageRecord* image = LoadNamed(Path("clip.avi"));
        EXPECT_NE(image, nullptr) << program;
        EXPECT_TRUE(Messages.empty()) << program;
        if (image) ImageDestroy(image);
    }
}

// The worker's codec keeps the picture it decoded, and a frame after it is decoded on from
// there, in the same open or the next. Whatever order frames are asked in, and across files of
// the same frame size and format, each answer is the frame asked for of the file asked, as
// ffmpeg decodes it, and the same worker gives them all.
TEST_F(AviTest, FramesAskedInAnyOrderAreTheOnesAskedForOfTheFileOpen)
{
    if (!ToolsPresent()) GTEST_SKIP() << "ffmpeg makes the fixtures";
    const int count = 8;
    const size_t frameBytes = 40 * 32 * 3;
    struct Codec {
        const char* Name;
        const char* Options;
        int Tolerance;
    } codecs[] = {
        {"cram", "-c:v msvideo1 -pix_fmt rgb555le", 7},
        {"cvid", "-c:v cinepak", 12},
    };
    // Only frame 0 is a key frame. Runs read one after another, a frame past the one after the
    // frame held, a step back, the same frame twice, the last frame; each file opens asking for
    // the frame after the one the file before left held; and the same without an index.
    struct Read {
        const char* Pattern;
        std::vector<int> Frames;
        bool Unindexed;
    } reads[] = {
        {"testsrc", {0, 1, 2, 3, 5, 4, 5, 6}, false},
        {"testsrc2", {7, 0, 1, 2, 2, 3, 6, 7}, false},
        {"testsrc", {3, 4, 5, 6, 7}, false},
        {"testsrc", {6, 2, 3, 3, 7, 0}, true},
    };
    for (const Codec& codec : codecs) {
        std::map<std::string, Bytes> decoded;
        for (const char* pattern : {"testsrc", "testsrc2"}) {
            std::string name = std::string(codec.Name) + pattern + ".avi";
            ASSERT_TRUE(MakeClip(name, codec.Options, false, count, pattern)) << name;
            decoded[pattern] = FfmpegFrames(name);
            ASSERT_EQ(decoded[pattern].size(), count * frameBytes) << name;
            Bytes cut = avitree::WithoutIndex(ReadFileBytes(Folder + name));
            ASSERT_FALSE(cut.empty()) << name;
            WriteFileBytes(Path(("noindex" + name).c_str()), cut);
        }
        DWORD worker = 0;
        for (const Read& read : reads) {
            std::string name = std::string(read.Unindexed ? "noindex" : "") + codec.Name + read.Pattern + ".avi";
            AviFileFacts facts;
            ASSERT_EQ(AviCheckFile(Path(name.c_str()).c_str(), &facts), 0) << name;
            AviAnswer stream;
            ASSERT_EQ(AviWorkerOpen(Path(name.c_str()).c_str(), &stream), AVIW_DONE) << name;
            ASSERT_EQ(stream.Status, AVIANS_DONE) << name;
            if (!worker) worker = GetProcessId(AviWorker.Process);
            for (int i : read.Frames) {
                const uint8_t* dib = nullptr;
                uint32_t bytes = 0;
                ASSERT_EQ(AviWorkerFrame(Path(name.c_str()).c_str(), i, &facts, &dib, &bytes), AVIW_DONE) << name << " frame " << i;
                ASSERT_NE(dib, nullptr) << name << " frame " << i;
                ImageRecord* image = AviFrameDibToImage(dib, bytes);
                ASSERT_NE(image, nullptr) << name << " frame " << i;
                const Bytes& all = decoded[read.Pattern];
                Bytes theirs(all.begin() + i * frameBytes, all.begin() + (i + 1) * frameBytes);
                EXPECT_LE(Farthest(Rgb(image), theirs), codec.Tolerance) << name << " frame " << i;
                ImageDestroy(image);
            }
            EXPECT_EQ(AviWorkerClose(), AVIW_DONE) << name;
            ASSERT_NE(AviWorker.Process, nullptr) << name;
            EXPECT_EQ(GetProcessId(AviWorker.Process), worker) << name << ": the same worker answered";
        }
    }
}

// Some writers leave a sound file's RIFF length a few bytes longer than the file; the library
// reads it, and so does the program: every frame as it reads from the file with the length
// right, and as ffmpeg decodes it (MS Video 1 keeps 5 bits a channel, and Cinepak's colours
// are rounded each decoder its own way).
TEST_F(AviTest, ASoundFileWhoseRiffLengthIsAFewBytesLongReadsEveryFrame)
{
    if (!ToolsPresent()) GTEST_SKIP() << "ffmpeg makes the fixtures";
    struct Codec {
        const char* Name;
        const char* Options;
        int Tolerance;
    } codecs[] = {
        {"longraw.avi", "-c:v rawvideo -pix_fmt bgr24", 0},
        {"longpal8.avi", "-c:v rawvideo -pix_fmt pal8", 0},
        {"longcram.avi", "-c:v msvideo1 -pix_fmt rgb555le -g 1", 7},
        {"longcvid.avi", "-c:v cinepak -g 1", 12},
    };
    const int count = 4;
    const size_t frameBytes = 40 * 32 * 3;
    auto frameOf = [&](const std::string& name, int i) {
        Messages.clear();
        VideoFrameAnswer = i;
        ImageRecord* image = LoadNamed(Path(name.c_str()));
        Bytes rgb = image ? Rgb(image) : Bytes();
        if (image) ImageDestroy(image);
        EXPECT_TRUE(Messages.empty()) << name << " frame " << i << " said " << (Messages.empty() ? 0 : Messages[0]);
        return rgb;
    };
    for (const Codec& c : codecs) {
        ASSERT_TRUE(MakeClip(c.Name, c.Options, true, count)) << c.Name;
        Bytes decoded = FfmpegFrames(c.Name);
        ASSERT_EQ(decoded.size(), count * frameBytes) << c.Name;
        Bytes made = ReadFileBytes(Folder + c.Name);
        std::vector<Bytes> right;
        for (int i = 0; i < count; i++) {
            right.push_back(frameOf(c.Name, i));
            Bytes theirs(decoded.begin() + i * frameBytes, decoded.begin() + (i + 1) * frameBytes);
            EXPECT_LE(Farthest(right[i], theirs), c.Tolerance) << c.Name << " frame " << i;
        }
        for (uint32_t more = 1; more <= 8; more++) {
            Bytes file = made;
            avitree::Set32(file, 4, avitree::Get32(made, 4) + more);
            std::string name = "long" + std::to_string(more) + c.Name;
            WriteFileBytes(Path(name.c_str()), file);
            for (int i = 0; i < count; i++) EXPECT_EQ(frameOf(name, i), right[i]) << name << " frame " << i;
        }
    }
}

// ---- Writing ----

// Film frames at 24 and 8 bits; a missing frame keeps its place; the frame time of 1.5 s
// gives 2/3 frames a second instead of a rate of 0, and 70 ms exactly 100/7.
TEST_F(AviTest, FilmFilesDecodeInFfmpegWithTheirFramesAndRate)
{
    if (!ToolsPresent()) GTEST_SKIP() << "ffprobe and ffmpeg check the files";
    struct Case {
        const char* Name;
        int32_t Bits;
        int32_t Millis;
        const char* Rate;
        const char* Format;
    } cases[] = {
        {"film24.avi", 24, 1500, "r_frame_rate=2/3", "pix_fmt=bgr24"},
        {"film8.avi", 16, 70, "r_frame_rate=100/7", "pix_fmt=pal8"},
    };
    for (const Case& c : cases) {
        ImageRecord* frames[3 + FILM_SPARE_FRAMES] = {Pattern(20, 10, 0), nullptr, Pattern(20, 10, 2)};
        TimeLineModel.FrameCount = 3;
        AnimMillis = c.Millis;
        DialogsAnswered.clear();
        ASSERT_EQ(SaveFilmAsAvi(Path(c.Name).c_str(), frames, c.Bits), 0) << c.Name << (Boxes.empty() ? "" : Boxes[0]);
        EXPECT_EQ(DialogsAnswered.size(), 1u) << c.Name;
        std::string probe = Probe(c.Name);
        EXPECT_TRUE(Says(probe, "codec_name=rawvideo")) << probe;
        EXPECT_TRUE(Says(probe, c.Format)) << probe;
        EXPECT_TRUE(Says(probe, c.Rate)) << probe;
        EXPECT_TRUE(Says(probe, "width=20") && Says(probe, "height=10")) << probe;
        EXPECT_TRUE(Says(probe, "nb_frames=3")) << probe;        // positions in the stream
        EXPECT_TRUE(Says(probe, "nb_read_frames=2")) << probe;   // frames stored: one is missing
        // Frame 2 as ffmpeg decodes it and as we read it back through Video for Windows.
        Bytes decoded = FfmpegFrames(c.Name);
        ASSERT_EQ(decoded.size(), 20u * 10 * 3 * 3) << c.Name;
        Bytes third(decoded.begin() + 2 * 600, decoded.end());
        if (c.Bits == 24) {
            EXPECT_EQ(third, Rgb(frames[2])) << c.Name;
        }
        VideoFrameAnswer = 2;
        ImageRecord* back = ReadAviFrame(Path(c.Name).c_str());
        ASSERT_NE(back, nullptr) << c.Name;
        EXPECT_EQ(Rgb(back), third) << c.Name;
        ImageDestroy(back);
        ImageDestroy(frames[0]);
        ImageDestroy(frames[2]);
    }
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(AviTest, SequenceFramesGoToTheTimeLinePositions)
{
    if (!ToolsPresent()) GTEST_SKIP() << "ffprobe and ffmpeg check the files";
    ImageRecord* frames[3] = {Pattern(16, 12, 0), Pattern(16, 12, 1), Pattern(16, 12, 2)};
    AviSequenceBegin();
    for (uint32_t i = 0; i < 3; i++) {
        TimeLineCurrentFrame = i + 1;   // a sequence that starts at frame 2 leaves position 0 empty
        EXPECT_EQ(AviWriteFrame(frames[i], Path("seq.avi").c_str(), 24), 0) << i << (Boxes.empty() ? "" : Boxes[0]);
    }
    EXPECT_EQ(AviWriteFrame(nullptr, Path("seq.avi").c_str(), 24), 0);
    AviSequenceEnd();
    EXPECT_EQ(DialogsAnswered.size(), 1u);
    EXPECT_EQ(GetFileAttributesA(Path("se~.avi").c_str()), INVALID_FILE_ATTRIBUTES);
    std::string probe = Probe("seq.avi");
    EXPECT_TRUE(Says(probe, "nb_frames=4")) << probe;
    EXPECT_TRUE(Says(probe, "nb_read_frames=3")) << probe;
    Bytes decoded = FfmpegFrames("seq.avi");
    ASSERT_EQ(decoded.size(), 16u * 12 * 3 * 4);
    EXPECT_EQ(Bytes(decoded.begin() + 3 * 576, decoded.end()), Rgb(frames[2]));
    for (ImageRecord* image : frames) ImageDestroy(image);
    EXPECT_TRUE(Boxes.empty());
}

// Cancelling the compression dialog ends the save as a failure and the old file stays; a
// sequence then refuses its later frames; a frame that cannot be rendered is a failure; a
// frame without a sequence begun is refused.
TEST_F(AviTest, CancelAndFailedFramesAreFailures)
{
    FILE* f = fopen(Path("kept.avi").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("old", f);
    fclose(f);
    ImageRecord* frames[1 + FILM_SPARE_FRAMES] = {Pattern(8, 8, 0)};
    TimeLineModel.FrameCount = 1;
    DialogAnswer = IDCANCEL;
    EXPECT_EQ(WriteFilmAvi(Path("kept.avi").c_str(), frames, 24), 1);
    EXPECT_EQ(ReadFileBytes(Path("kept.avi")), Bytes({'o', 'l', 'd'}));
    EXPECT_EQ(GetFileAttributesA(Path("kep~.avi").c_str()), INVALID_FILE_ATTRIBUTES);

    AviSequenceBegin();
    EXPECT_EQ(AviWriteFrame(frames[0], Path("cancelled.avi").c_str(), 24), 1);
    EXPECT_EQ(AviWriteFrame(frames[0], Path("cancelled.avi").c_str(), 24), 1);
    AviSequenceEnd();
    EXPECT_EQ(DialogsAnswered.size(), 2u);
    EXPECT_EQ(GetFileAttributesA(Path("cancelled.avi").c_str()), INVALID_FILE_ATTRIBUTES);

    DialogAnswer = IDOK;
    AviSequenceBegin();
    MemFailAfter = 0;
    EXPECT_EQ(AviWriteFrame(frames[0], Path("unrendered.avi").c_str(), 24), 1);
    MemFailAfter = -1;
    EXPECT_EQ(AviWriteFrame(frames[0], Path("unrendered.avi").c_str(), 24), 0);
    AviSequenceEnd();

    EXPECT_EQ(AviWriteFrame(frames[0], Path("nobegin.avi").c_str(), 24), 1);
    EXPECT_EQ(GetFileAttributesA(Path("nobegin.avi").c_str()), INVALID_FILE_ATTRIBUTES);
    ImageDestroy(frames[0]);
}

// The user's Stop, pressed once the film's second frame is under way.
static int StopOnSecondFrame(void)
{
    if (ProgressState.OverallStep >= 1) RequestProgressAbort();
    return 0;
}

// Stop during a film's save ends it as a failure: the old file stays, nothing is left beside
// it, message 114 says so, and the program takes work again.
TEST_F(AviTest, AStoppedFilmSaveKeepsTheOldFile)
{
    FILE* f = fopen(Path("kept.avi").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("old", f);
    fclose(f);
    ImageRecord* frames[3 + FILM_SPARE_FRAMES] = {Pattern(20, 10, 0), Pattern(20, 10, 1), Pattern(20, 10, 2)};
    TimeLineModel.FrameCount = 3;
    Host.ProgressPump = StopOnSecondFrame;
    EXPECT_EQ(WriteFilmAvi(Path("kept.avi").c_str(), frames, 24), 1);
    EXPECT_EQ(ReadFileBytes(Path("kept.avi")), Bytes({'o', 'l', 'd'}));
    EXPECT_EQ(GetFileAttributesA(Path("kep~.avi").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Messages, std::vector<int>{114});
    EXPECT_EQ(Details, std::vector<std::string>{Path("kept.avi")});
    EXPECT_TRUE(Boxes.empty());
    EXPECT_FALSE(IsProgressActive());
    EXPECT_EQ(ProgressStopRequested, 0);
    for (int i = 0; i < 3; i++) ImageDestroy(frames[i]);
}
