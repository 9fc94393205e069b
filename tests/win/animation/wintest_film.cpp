// The program started in this process with film files on its command line: a film strip
// file gives the whole animation its frame count and film size (the time line and the sheet
// follow), Filmstrip > Save (3020) writes the same bytes through its dialog driven as a user
// drives it, and Filmstrip > Load (3010) takes a FLIC the same way without growing the count.
//
// With QV_ANIMATION_DIR (a Unix or a Windows path) the films stay in that folder to be looked
// at; otherwise they go to a temporary folder that is removed afterwards.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "animation/animreset.h"
#include "animation/animwindows.h"
#include "animation/filmplay.h"
#include "animation/filmrender.h"
#include "animation/filmstore.h"
#include "animation/imagecell.h"
#include "animation/generation.h"
#include "services/generationstate.h"
#include "animation/sheet.h"
#include "animation/timeline.h"
#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "imagefiles/filmarray.h"
#include "imagefiles/flic.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "animation/timelinefile.h"
#include "ops/colour/colourops.h"
#include "animation/animsettings.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "services/filmstate.h"
#include "shell/settingsfile.h"
#include "services/log.h"
#include "animation/win/animwin.h"
#include "animation/win/filmrender.h"
#include "display/viewtable.h"
#include "shell/win/ddeserver.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"
#include "tests/win/threaddialog.h"
#include "tests/win/unixtools.h"

namespace {

using programrun::Pump;
using programrun::SettingsFolder;
using programrun::UnregisterProgramClasses;

std::string ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A film of count frames of w x h whose frame k, pixel (x, y) is (x * 7 + k, y * 5, 40 * k),
// made as bytes: the header and three planes per frame.
std::string FilmBytes(uint32_t w, uint32_t h, uint32_t count)
{
    std::string film = "TFLM";
    uint32_t sizes[3] = {w, h, count};
    film.append((const char*)sizes, sizeof sizes);
    for (uint32_t k = 0; k < count; k++)
        for (int c = 0; c < 3; c++)
            for (uint32_t y = 0; y < h; y++)
                for (uint32_t x = 0; x < w; x++)
                    film += (char)(c == 0 ? x * 7 + k : c == 1 ? y * 5 : 40 * k);
    return film;
}

// The film file dialog with this caption, when it is up: the name typed and OK pressed.
std::string DialogCaption, TypedName;
int DialogsDriven;

void CALLBACK DriveFileDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog(DialogCaption.c_str());
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    DialogsDriven++;
    HWND name = GetDlgItem(dialog, cmb13) ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
    SetWindowTextA(name, TypedName.c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDOK));
}

class FilmProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvfilm"));
    }
    static void TearDownTestSuite()
    {
        programrun::EndSuite();
    }
    void SetUp() override
    {
        const char* wanted = getenv("QV_ANIMATION_DIR");
        Keep = wanted && wanted[0];
        Output = Keep ? programrun::WindowsPath(wanted) : std::string(SettingsFolder()) + "\\films";
        CreateDirectoryA(Output.c_str(), nullptr);
        KeptLogName = LogFileName;
    }
    void TearDown() override
    {
        if (FrameWindow && IsWindow(FrameWindow)) {
            ShutdownInProgress = 1;
            ExitQuestions[1] = [] { return 0; };
            ShutDown();
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                if (msg.message == WM_QUIT) break;
            DestroyWindow(FrameWindow);
        }
        FrameWindow = nullptr;
        LogClose();
        LogFileName = KeptLogName;
        ViewTablesReset();
        SettingsReset();
        AnimationReset();
        if (!Keep) RemoveFolder(Output);
    }
    // A kept folder may hold the file from an earlier run: it goes, so that no save asks
    // whether to replace it.
    std::string Track(const std::string& name)
    {
        std::string path = Output + "\\" + name;
        DeleteFileA(path.c_str());
        return path;
    }
    // A start as the program makes it, with its settings in the suite's folder.
    int Start(const std::string& commandLine)
    {
        AnimationReset();
        int rc = programrun::Start(commandLine);
        Pump();
        return rc;
    }
    // The film's frame k as the bytes of FilmBytes' planes.
    static std::string FramePlanes(int32_t k)
    {
        ImageRecord* frame = FilmFrames[k];
        std::string planes;
        if (!frame || ImageLock(frame)) return planes;
        for (int c = 0; c < 3; c++)
            for (int32_t i = 0; i < frame->Width * frame->Height; i++) planes += (char)frame->Pixels[i * 4 + c];
        ImageUnlock(frame);
        return planes;
    }

    // Runs the menu command with its file dialog answered by the path.
    void Command(int32_t id, const char* caption, const std::string& path)
    {
        DialogCaption = caption;
        TypedName = path;
        DialogsDriven = 0;
        SetTimer(nullptr, 0, 50, DriveFileDialog);
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)id, 0);
        Pump();
        EXPECT_EQ(DialogsDriven, 1) << caption;
    }

    std::string Output;
    bool Keep = false;
    const char* KeptLogName = nullptr;
};

}  // namespace

TEST_F(FilmProgramTest, AFilmOnTheCommandLineIsTheAnimationAndSavesToTheSameBytes)
{
    std::string film = Track("five.flm");
    std::string bytes = FilmBytes(40, 30, 5);
    FILE* f = fopen(film.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);

    ASSERT_EQ(Start("\"" + film + "\""), 1);
    ASSERT_NE(FilmWindow, nullptr) << "the filmstrip is open";
    EXPECT_EQ(TimeLineModel.FrameCount, 5);
    EXPECT_EQ(TimeLineModel.LastFrame, 5);
    EXPECT_EQ(FilmStore.FrameWidth * 1000 + FilmStore.FrameHeight, 40030);
    for (int32_t k = 0; k < 5; k++)
        EXPECT_EQ(FramePlanes(k), bytes.substr(16 + (size_t)k * 3600, 3600)) << k;
    EXPECT_EQ(std::string(RecentFiles[0]), film);

    // The time line and the sheet follow the next film's length.
    ASSERT_EQ(TimeLineInit(TimeLineModel.FrameCount), 0);
    ASSERT_EQ(SheetEnsureColumn(3), 0);
    std::string three = Track("three.flm");
    f = fopen(three.c_str(), "wb");
    std::string threeBytes = FilmBytes(12, 9, 3);
    fwrite(threeBytes.data(), 1, threeBytes.size(), f);
    fclose(f);
    ASSERT_EQ(OpenAnyFile(three.c_str()), 0);
    EXPECT_EQ(TimeLineModel.FrameCount, 3);
    EXPECT_EQ(FilmStore.FrameWidth * 1000 + FilmStore.FrameHeight, 12009);
    const TrackCell* ops = TimeLineTrack(0, TRACK_OP);
    ASSERT_NE(ops, nullptr);
    EXPECT_TRUE(TrackCellIsRecord(ops[0]));
    EXPECT_EQ(ops[2], (TrackCell)CELL_HOLD_END) << "the hold ends at the new last frame";

    // Filmstrip > Save through its dialog: the same bytes as the file read.
    std::string saved = Track("saved.flm");
    Command(3020, "Save Film strip", saved);
    EXPECT_EQ(ReadBytes(saved), threeBytes);
}

// The film's screen bitmaps at full colour and through the 256-colour palette: one for each
// frame in view at the display frame size, the colours of the film at 24 bits, none for the
// frames out of view; only the dirty frame after a store; a frame coming into view, or
// playing, gets its bitmap then.
TEST_F(FilmProgramTest, FilmFramesBecomeScreenBitmapsAtTheDisplayDepth)
{
    std::string film = Track("render.flm");
    std::string bytes = FilmBytes(40, 30, 5);
    FILE* f = fopen(film.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    ASSERT_EQ(Start("\"" + film + "\""), 1);
    ASSERT_NE(FilmWindow, nullptr);
    SetWindowPos(FilmWindow, nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    GetClientRect(FilmWindow, &client);

    for (int32_t depth : {0, 1, 5}) {
        SCOPED_TRACE(depth);
        DisplayDepthMode = depth;
        FilmDirtyFrame = -1;
        FilmCurrentFrame = 3;
        HGLOBAL block = FilmRenderFrames(FilmFrames, FilmWindow, (HGLOBAL)FilmDisplayBlock);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(FilmLayout.BandHeight, client.bottom - FILM_CONTROL_HEIGHT);
        EXPECT_EQ(FilmLayout.FrameWidth, FilmLayout.FrameHeight * 40 / 30);
        EXPECT_EQ(FilmPalette != nullptr, depth != 0) << "a palette below 16 bits";
        // The frames whose cells reach into the window, centred on frame 3.
        const int32_t pitch = FilmLayout.FrameWidth + 3;
        for (int32_t k = 0; k < 5; k++) {
            int32_t x = FilmLayout.StripOffset + k * pitch;
            bool shown = x > -FilmLayout.FrameWidth && x < client.right;
            EXPECT_EQ(FilmFrameBitmaps[k] != nullptr, shown) << k;
            if (!shown) continue;
            BITMAP info = {};
            GetObjectA(FilmFrameBitmaps[k], sizeof info, &info);
            EXPECT_EQ(info.bmWidth, FilmLayout.FrameWidth);
            EXPECT_EQ(info.bmHeight, FilmLayout.FrameHeight);
        }
        ASSERT_EQ(FilmFrameBitmaps[0], nullptr) << "frame 0 lies out of view";
        if (depth != 0) continue;
        // The top left pixel of frame 3 is the film's (3, 0, 120).
        HDC dc = GetDC(FilmWindow);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = FilmLayout.FrameWidth;
        bi.bmiHeader.biHeight = -FilmLayout.FrameHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        std::vector<uint32_t> pixels((size_t)FilmLayout.FrameWidth * (size_t)FilmLayout.FrameHeight);
        ASSERT_EQ(GetDIBits(dc, FilmFrameBitmaps[3], 0, (UINT)FilmLayout.FrameHeight, pixels.data(), &bi, DIB_RGB_COLORS),
                  FilmLayout.FrameHeight);
        ReleaseDC(FilmWindow, dc);
        EXPECT_EQ(pixels[0] & 0xFFFFFF, 3u << 16 | 0u << 8 | 120u);
    }

    // After a store only that frame is made again.
    HBITMAP kept = FilmFrameBitmaps[4];
    FilmDirtyFrame = 2;
    ASSERT_NE(FilmRenderFrames(FilmFrames, FilmWindow, (HGLOBAL)FilmDisplayBlock), nullptr);
    EXPECT_EQ(FilmFrameBitmaps[4], kept);

    // Seek to Beginning brings frame 0 into view, and the paint draws it.
    FilmStripCommand(FilmWindow, 9702);
    UpdateWindow(FilmWindow);
    EXPECT_NE(FilmFrameBitmaps[0], nullptr);
    EXPECT_EQ(FilmNeedsRender, 0);
    // A frame without a bitmap gets one when it plays.
    DeleteObject(FilmFrameBitmaps[4]);
    FilmFrameBitmaps[4] = nullptr;
    FilmPlayFrame = 4;
    FilmTogglePlay();
    ASSERT_EQ(FilmPlaying, 1);
    SendMessageA(FilmWindow, WM_TIMER, 1110, 0);
    FilmTogglePlay();
    EXPECT_NE(FilmFrameBitmaps[4], nullptr);
}

TEST_F(FilmProgramTest, AFlicLoadsIntoTheFilmstripWithoutGrowingTheCount)
{
    // A FLIC of 3 frames from the program's own writer, made before the start: black, red and
    // blue, which any palette it reduces to keeps.
    static const uint8_t colours[3][3] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}};
    TimeLineModel.FrameCount = 3;
    ImageRecord** frames = FilmAllocImageArray(3, 32, 24);
    ASSERT_NE(frames, nullptr);
    for (int32_t k = 0; k < 3; k++) {
        ImageLock(frames[k]);
        for (int32_t i = 0; i < 32 * 24; i++) {
            uint8_t* p = frames[k]->Pixels + i * 4;
            memcpy(p, colours[k], 3);
        }
        ImageUnlock(frames[k]);
    }
    std::string flc = Track("three.flc");
    ASSERT_EQ(SaveFilmAsFlic(flc.c_str(), frames), 0);
    FilmFreeImageArray(frames, 3);

    ASSERT_EQ(Start(""), 1);
    ASSERT_EQ(TimeLineModel.FrameCount, 7);
    Command(3010, "Load Film strip", flc);
    EXPECT_EQ(TimeLineModel.FrameCount, 3) << "seven frames before: the FLIC's three";
    EXPECT_EQ(TimeLineModel.LastFrame, 3);
    EXPECT_EQ(FilmStore.FrameWidth * 1000 + FilmStore.FrameHeight, 32024);
    for (int32_t k = 0; k < 3; k++) {
        ASSERT_NE(FilmFrames[k], nullptr) << k;
        ASSERT_EQ(ImageLock(FilmFrames[k]), 0);
        EXPECT_EQ(memcmp(FilmFrames[k]->Pixels + 4 * 100, colours[k], 3), 0) << k;
        ImageUnlock(FilmFrames[k]);
    }
    // A FLIC longer than the animation fills its frames and no more.
    OldFrameCount = 3;
    TimeLineModel.FrameCount = 2;
    ASSERT_EQ(FrameCountChanged(), 0);
    Command(3010, "Load Film strip", flc);
    EXPECT_EQ(TimeLineModel.FrameCount, 2);
    EXPECT_EQ(FilmFrames[2], nullptr);
}

// The AVI writer's compression question, answered with its first choice (full frames).
static int CompressionAnswers;
static void CALLBACK AnswerCompression(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog("Video Compression");
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    CompressionAnswers++;
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// A time line of three frames of Brightness, written to a ".tml" and read back as a user loads
// it, generated from menu 201 into numbered PNG files, one AVI and one GIF animation, checked
// by the program's reader and the outside tools; the picture is as it was after each run.
TEST_F(FilmProgramTest, GenerateWritesNumberedFramesAviAndGif)
{
    std::string picture = Track("pic.png");
    ASSERT_TRUE(programrun::WritePngFixture(picture, 32, 24, [](int32_t x, int32_t y) {
        return FixtureRgb{(uint8_t)(100 + x), (uint8_t)(60 + y), 80};
    }));
    ASSERT_EQ(Start("\"" + picture + "\""), 1);
    ASSERT_EQ(ViewCount, 1);
    ImageRecord* image = ViewTable[0].Image;
    ASSERT_NE(image, nullptr);
    const std::string before = programrun::Pixels(image);

    TimeLineModel = {3, 1, 3, 1};
    ASSERT_EQ(TimeLineInit(3), 0);
    BrightnessAmount = 20;
    OpSettingsRecord* first = NewOpSettingsRecord(3182, 0);
    BrightnessAmount = 60;
    OpSettingsRecord* last = NewOpSettingsRecord(3182, 0);
    ASSERT_TRUE(first && last);
    first->Interpolate = 1;
    ASSERT_EQ(TimeLineSetCell(0, 0, LOAD_OP, TrackCellOf(first)), 0);
    ASSERT_EQ(TimeLineSetCell(0, 1, LOAD_OP, CELL_HOLD), 0);
    ASSERT_EQ(TimeLineSetCell(0, 2, LOAD_OP, TrackCellOf(last)), 0);
    std::string tml = Track("bright.tml");
    ASSERT_EQ(TimeLineWrite(tml.c_str()), 0);
    ASSERT_EQ(TimeLineRead(tml.c_str()), 0);

    SaveResult = 1;
    SeqType = FILETYPE_PNG, SeqDepth = SAVEDEPTH_24;
    snprintf(OutPath, sizeof OutPath, "%s", Output.c_str());
    snprintf(OutName, sizeof OutName, "f");
    snprintf(OutExtn, sizeof OutExtn, "png");
    SequenceCounter = 1;
    for (const char* name : {"f0001.png", "f0002.png", "f0003.png", "f.avi", "f.gif"}) Track(name);
    SendMessageA(FrameWindow, WM_COMMAND, 201, 0);
    Pump();
    int red[3];
    for (int k = 0; k < 3; k++) {
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%s\\f%04d.png", Output.c_str(), k + 1);
        ImageRecord* frame = LoadImageFile(path);
        ASSERT_NE(frame, nullptr) << path;
        EXPECT_EQ(frame->Width * 1000 + frame->Height, 32024);
        red[k] = (uint8_t)programrun::Pixels(frame)[0];
        ImageDestroy(frame);
    }
    EXPECT_LT(100, red[0]);
    EXPECT_LT(red[0], red[1]);
    EXPECT_LT(red[1], red[2]);
    EXPECT_TRUE(programrun::Pixels(ViewTable[0].Image) == before) << "each frame rolled back";
    EXPECT_EQ(SequenceGenerating, 0);

    SeqType = FILETYPE_AVI;
    snprintf(OutExtn, sizeof OutExtn, "avi");
    CompressionAnswers = 0;
    SetTimer(nullptr, 0, 50, AnswerCompression);
    SendMessageA(FrameWindow, WM_COMMAND, 201, 0);
    EXPECT_EQ(CompressionAnswers, 1);
    Pump();
    SeqType = FILETYPE_GIFANIM, SeqDepth = SAVEDEPTH_8;
    AnimFileDelay = 4;
    snprintf(OutExtn, sizeof OutExtn, "gif");
    SendMessageA(FrameWindow, WM_COMMAND, 201, 0);
    Pump();
    EXPECT_NE(GetFileAttributesA((Output + "\\f.avi").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA((Output + "\\f.gif").c_str()), INVALID_FILE_ATTRIBUTES);
    std::string folder = Output + "\\";
    std::string probe = UnixOutput(folder, "/usr/bin/ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                           "stream=nb_read_frames,width,height -of default=nw=1 f.avi");
    if (!probe.empty()) {
        EXPECT_NE(probe.find("nb_read_frames=3"), std::string::npos) << probe;
        EXPECT_NE(probe.find("width=32"), std::string::npos) << probe;
    }
    std::string info = UnixOutput(folder, "gifsicle --info f.gif");
    if (!info.empty()) {
        EXPECT_NE(info.find("3 images"), std::string::npos) << info;
        EXPECT_NE(info.find("loop forever"), std::string::npos) << info;
        EXPECT_NE(info.find("delay 0.04s"), std::string::npos) << info;
    }
    EXPECT_TRUE(programrun::Pixels(ViewTable[0].Image) == before);
    // The tools' answers go with the folder.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "out*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do DeleteFileA((folder + found.cFileName).c_str());
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
}

// The exposure sheet run as its window's button runs it: the picture as the background of
// three frames with Brightness beside it on frames 1 and 3, written as numbered PNG files and
// then as one AVI. Then the sheet saved, the picture named as the target and frame "0" asked
// for by the remote "Sheet" command, which writes frame 1 into the name it gives.
TEST_F(FilmProgramTest, SheetRunWritesNumberedFramesAnAviAndTheRemoteCommandsFile)
{
    std::string picture = Track("back.png");
    ASSERT_TRUE(programrun::WritePngFixture(picture, 32, 24, [](int32_t x, int32_t y) {
        return FixtureRgb{(uint8_t)(90 + x), (uint8_t)(50 + y), 70};
    }));
    ASSERT_EQ(Start("\"" + picture + "\""), 1);
    ASSERT_EQ(ViewCount, 1);
    const uint8_t red = (uint8_t)programrun::Pixels(ViewTable[0].Image)[0];

    TimeLineModel.FirstFrame = 1, TimeLineModel.LastFrame = 3;
    for (int32_t f = 0; f < 3; f++)
        ASSERT_EQ(SheetPutCell(0, f, LOAD_ACT, (uintptr_t)TimeLineNewImageCell(picture.c_str())), 0);
    for (int32_t f : {0, 2}) {
        BrightnessAmount = f == 0 ? 150 : 190;
        ASSERT_EQ(SheetPutCell(1, f, LOAD_OP, (uintptr_t)NewOpSettingsRecord(3182, 0)), 0);
    }
    SaveResult = 1;
    SeqType = FILETYPE_PNG, SeqDepth = SAVEDEPTH_24;
    snprintf(OutPath, sizeof OutPath, "%s", Output.c_str());
    snprintf(OutName, sizeof OutName, "s");
    snprintf(OutExtn, sizeof OutExtn, "png");
    SequenceCounter = 1;
    for (const char* name : {"s0001.png", "s0002.png", "s0003.png", "s.avi"}) Track(name);
    const int32_t current = TimeLineModel.CurrentFrame;
    SheetGenerateSequence();
    Pump();
    int reds[3];
    for (int k = 0; k < 3; k++) {
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%s\\s%04d.png", Output.c_str(), k + 1);
        ImageRecord* frame = LoadImageFile(path);
        ASSERT_NE(frame, nullptr) << path;
        EXPECT_EQ(frame->Width * 1000 + frame->Height, 32024);
        reds[k] = (uint8_t)programrun::Pixels(frame)[0];
        ImageDestroy(frame);
    }
    EXPECT_LT(red, reds[0]);
    EXPECT_EQ(reds[1], red) << "frame 2 has the background alone";
    EXPECT_LT(reds[0], reds[2]);
    EXPECT_EQ(SheetRunning + OperationRunning + SequenceGenerating, 0);
    EXPECT_EQ(TimeLineModel.CurrentFrame, current);

    SeqType = FILETYPE_AVI;
    snprintf(OutExtn, sizeof OutExtn, "avi");
    CompressionAnswers = 0;
    SetTimer(nullptr, 0, 50, AnswerCompression);
    SheetGenerateSequence();
    EXPECT_EQ(CompressionAnswers, 1);
    Pump();
    std::string folder = Output + "\\";
    std::string probe = UnixOutput(folder, "/usr/bin/ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                           "stream=nb_read_frames,width,pix_fmt -of default=nw=1 s.avi");
    if (!probe.empty()) {
        EXPECT_NE(probe.find("nb_read_frames=3"), std::string::npos) << probe;
        EXPECT_NE(probe.find("width=32"), std::string::npos) << probe;
        EXPECT_NE(probe.find("pix_fmt=bgr24"), std::string::npos) << probe;
    }

    std::string sheet = Track("run.tml"), out = Track("remote.png");
    ASSERT_EQ(SheetWrite(sheet.c_str()), 0);
    SeqType = FILETYPE_PNG;
    ASSERT_EQ(RunRemoteCommand(("Target " + picture).c_str()), 0);
    ASSERT_EQ(RunRemoteCommand(("Sheet " + sheet + ",0," + out).c_str()), 0);
    Pump();
    char outPath[MAX_PATH];
    snprintf(outPath, sizeof outPath, "%s", out.c_str());
    ImageRecord* remote = LoadImageFile(outPath);
    ASSERT_NE(remote, nullptr) << "the remote run writes the name it was given";
    EXPECT_EQ((uint8_t)programrun::Pixels(remote)[0], reds[0]) << "frame 0 asked for: frame 1";
    ImageDestroy(remote);
    EXPECT_EQ(TimeLineModel.FirstFrame * 10 + TimeLineModel.LastFrame, 13) << "the range is restored";
    EXPECT_EQ(RemoteCommandRunning, 0);

    // A sheet that is not there is named as missing: nothing is asked and nothing written.
    // The output's extension names the type: the PNG target's settings write the Targa named.
    static std::vector<int> shown;
    shown.clear();
    int (*dialogs)(int) = Host.RunMessageDialog;
    Host.RunMessageDialog = [](int) {
        int n = -1;
        sscanf(MsgBuf.Title, "Message %d", &n);
        return shown.push_back(n), 0;
    };
    std::string named = Track("named.tga"), missing = Output + "\\nosuch.tml";
    ASSERT_EQ(RunRemoteCommand(("Sheet " + missing + ",1," + named).c_str()), REMOTE_FAILED);
    Pump();
    EXPECT_EQ(shown, std::vector<int>{15});
    EXPECT_EQ(GetFileAttributesA(named.c_str()), INVALID_FILE_ATTRIBUTES);
    shown.clear();
    ASSERT_EQ(RunRemoteCommand(("Sheet " + sheet + ",1," + named).c_str()), 0);
    Pump();
    EXPECT_EQ(shown, std::vector<int>{});
    snprintf(outPath, sizeof outPath, "%s", named.c_str());
    ImageRecord* targa = LoadImageFile(outPath);
    ASSERT_NE(targa, nullptr) << "the name given is the name written";
    EXPECT_EQ(targa->FileType, FILETYPE_TGA);
    EXPECT_EQ(targa->Width * 1000 + targa->Height, 32024);
    ImageDestroy(targa);
    std::vector<std::string> names;
    WIN32_FIND_DATAA twin;
    HANDLE twins = FindFirstFileA((named + "*").c_str(), &twin);
    if (twins != INVALID_HANDLE_VALUE) {
        do names.push_back(twin.cFileName);
        while (FindNextFileA(twins, &twin));
        FindClose(twins);
    }
    EXPECT_EQ(names, std::vector<std::string>{"named.tga"}) << "no name with a second extension";
    Host.RunMessageDialog = dialogs;
    // The tools' answers go with the folder.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "out*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do DeleteFileA((folder + found.cFileName).c_str());
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
}
