// Wine tests of the 3-D scenes: the RAW converter's two file dialogs driven as a user would,
// and the Ray Trace worker in the Windows build drawing what the native build draws, with a
// picture of reflection, refraction, an image map and marble kept to be looked at.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "core/host.h"
#include "core/image.h"
#include "core/labelalloc.h"
#include "core/memory.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "imagefiles/readers.h"
#include "opframework/opstate.h"
#include "scene3d/rawconvert.h"
#include "scene3d/raycast.h"
#include "scene3d/raytrace.h"
#include "scene3d/scenesettings.h"
#include "scene3d/scenestore.h"
#include "shell/programhooks.h"
#include "shell/settingsfile.h"
#include "tests/win/testfolders.h"
#include "tests/win/threaddialog.h"
#include "tests/win/unixtools.h"

namespace {

// A timer callback gets no argument of the test's own, so the awaited title and the action wait
// here. There is room for one expectation at a time; Driven counts the dialogs acted on.
std::string DriveTitle;
std::function<void(HWND)> Drive;
int Driven;

// The command under test blocks inside its modal dialog, whose message loop still dispatches
// thread timers; this callback therefore runs while the dialog is up.
void CALLBACK DriveDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog(DriveTitle.c_str());
    // Returning with the timer alive makes this a poll: the next tick looks again until the dialog
    // is visible.
    if (!dialog || !IsWindowVisible(dialog)) return;
    // Killed before the action runs, so one expectation fires once. An action that calls WhenShown
    // starts a timer with another id, which this leaves alone.
    KillTimer(nullptr, timer);
    Driven++;
    // The action may itself call WhenShown, which assigns Drive. Running a copy keeps the lambda
    // and its captures alive until it returns.
    std::function<void(HWND)> drive = Drive;
    drive(dialog);
}

// Has to be called before the command that opens the dialog, since that command does not return
// until the dialog closes.
void WhenShown(const char* title, std::function<void(HWND)> drive)
{
    DriveTitle = title;
    Drive = std::move(drive);
    SetTimer(nullptr, 0, 50, DriveDialog);
}

// Explorer-style dialogs can hold the name in the combo box cmb13; others have only the plain edit
// edt1.
HWND FileNameControl(HWND dialog)
{
    HWND control = GetDlgItem(dialog, cmb13);
    return control ? control : GetDlgItem(dialog, edt1);
}

// IDOK is posted, not sent, so the dialog closes only after the timer callback has returned. An
// action can thus arm the next expectation after answering this one.
void Answer(HWND dialog, const std::string& name)
{
    SetWindowTextA(FileNameControl(dialog), name.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

void Cancel(HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }

class SceneWinTest : public ::testing::Test {
protected:
    std::string Folder;
    void SetUp() override
    {
        HostReset();
        ProgramHooksInstall();
        MemResetForTests();
        SettingsReset();
        Scene3dReset();
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        // Folder ends in a backslash, so file names are appended directly. The process id keeps
        // test programs that run at once apart.
        Folder = std::string(temp) + "qvscene-" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(Folder.c_str(), nullptr);
        Driven = 0;
    }
    // The folder goes, unless QV_KEEP_SHOTS asks to keep the picture there for a look.
    void TearDown() override
    {
        Scene3dReset();
        const char* keep = getenv("QV_KEEP_SHOTS");
        if (!keep || !keep[0]) RemoveFolder(Folder);
    }
    // Binary mode writes the text byte for byte; text mode would turn the \r\n in model.raw into
    // \r\r\n.
    void Write(const std::string& name, const std::string& text)
    {
        FILE* f = fopen((Folder + name).c_str(), "wb");
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
};

// Three runs of the command: cancelled at the first dialog, cancelled at the second, then answered
// at both.
TEST_F(SceneWinTest, ConvertRawTrianglesAsksForBothFiles)
{
    Write("model.raw", "Object1\r\n0 0 0 4 0 0 0 2 0 and a long enough line\r\n1 1 1 2 2 2 3 3 4 padding text here\r\n");
    WhenShown("Select RAW Triangle File", Cancel);
    EXPECT_EQ(ConvertRawTrianglesCommand(), RAW_DIALOG_CANCELLED);
    WhenShown("Select RAW Triangle File", [&](HWND dialog) {
        Answer(dialog, Folder + "model.raw");
        WhenShown("Specify L3D File", Cancel);
    });
    EXPECT_EQ(ConvertRawTrianglesCommand(), RAW_SAVE_CANCELLED);
    // The folder is remembered although the save was cancelled. RawTriPath has no closing
    // backslash, hence the one added here.
    EXPECT_EQ(std::string(RawTriPath) + "\\", Folder);
    WhenShown("Select RAW Triangle File", [&](HWND dialog) {
        Answer(dialog, Folder + "model.raw");
        // The inner action runs after the outer one has returned, so it uses its own parameter and
        // the fixture's Folder, not the outer dialog.
        WhenShown("Specify L3D File", [&](HWND save) { Answer(save, Folder + "model.l3d"); });
    });
    EXPECT_EQ(ConvertRawTrianglesCommand(), RAW_CONVERTED);
    // One dialog in the first run and two in each of the others: 1 + 2 + 2 = 5.
    EXPECT_EQ(Driven, 5);
    std::vector<uint8_t> scene = ReadFileBytes(Folder + "model.l3d");
    std::string text(scene.begin(), scene.end());
    EXPECT_NE(text.find("<object tri \"t1\">\n<object bound>\n"), std::string::npos);
    EXPECT_EQ(std::string(L3DFN), Folder + "model.l3d");
}

// Traces the scene file into a black w x h image through the operation's setup and worker.
ImageRecord* TraceFile(const std::string& path, int32_t w, int32_t h)
{
    // The path row is emptied because the file row gets the full name. Antialias and recursion are
    // not touched, so a test sets them before calling. The caller destroys the returned image.
    RayTracePath[0] = 0;
    snprintf(RayTraceFile, QV_MAX_PATH, "%s", path.c_str());
    ImageRecord* image = ImageCreate(w, h, "trace");
    ImageLock(image);
    // Filling every pixel gives the trace a known opaque black start, whatever ImageCreate left
    // there.
    for (int32_t i = 0; i < w * h; i++) {
        uint8_t* p = image->Pixels + (size_t)i * 4;
        p[0] = p[1] = p[2] = 0;
        p[3] = 255;
    }
    RayTraceSetup(image, 0);
    EXPECT_EQ(RayTraceOp(image->Pixels, nullptr), 0);
    ImageUnlock(image);
    return image;
}

TEST_F(SceneWinTest, TheWindowsBuildTracesWhatTheNativeBuildTraces)
{
    Write("glass.l3d", "<specular 0.5><roughness 20><transparency 0><reflectivity 0.4><brilliance 1>"
                       "<color 1 1 1><position 5 8 10><object light \"l\">"
                       "<color 0.9 0.2 0.2><radius 2.5><position -2 0 0><object sphere \"mirror\">"
                       "<reflectivity 0.1><transparency 0.8><refraction 1.5><color 0.8 0.9 1><radius 1.5>"
                       "<position 2.5 0.5 2><object sphere \"glass\"><transparency 0><reflectivity 0>"
                       "<color 0.3 0.6 0.3><vtx0 -10 -3 10><vtx1 10 -3 10><vtx2 0 -3 -10><object tri \"floor\">");
    // The size has to match the 160x120 given to the native tool below.
    ImageRecord* image = TraceFile(Folder + "glass.l3d", 160, 120);
    ASSERT_EQ(WritePng(image, (Folder + "wine.png").c_str(), 24, 6), 0);
    ImageDestroy(image);
    // The test program sits in the Windows tree's bin folder; the native tree is its sibling.
    char here[MAX_PATH];
    GetModuleFileNameA(nullptr, here, sizeof here);
    *strrchr(here, '\\') = 0;
    std::string tool = UnixName(here) + "/../../host/bin/qvtrace";
    // compare prints its count of differing pixels on stderr, hence 2>&1. Output from the tracer
    // lands in the same string, so an error message fails the test as well.
    std::string native = UnixOutput(Folder, tool + " glass.l3d 160x120 native.png 2>&1; "
                                            "/usr/bin/compare -metric AE wine.png native.png null: 2>&1");
    EXPECT_EQ(native, "0") << "pixels that differ between the builds";
}

TEST_F(SceneWinTest, APictureOfReflectionRefractionAnImageMapAndMarble)
{
    ViewTablesReset();
    ViewTablesAlloc();
    ImageRecord* tile = ImageCreate(64, 64, "tile");
    // Name and format name together give the "tile.bmp" the scene's imagemap asks for. No such
    // file is written to the folder; the tile is offered through the image list.
    snprintf(tile->Name, sizeof tile->Name, "tile");
    snprintf(tile->FormatName, sizeof tile->FormatName, "bmp");
    ImageLock(tile);
    for (int32_t y = 0; y < 64; y++)
        for (int32_t x = 0; x < 64; x++) {
            uint8_t* p = ImagePixel(tile, x, y);
            // Squares of 8 pixels: (8, 0) gives 1 + 0, odd and yellow; (8, 8) gives 1 + 1, even
            // and blue.
            int odd = ((x / 8) + (y / 8)) & 1;
            p[0] = odd ? 240 : 30;
            p[1] = odd ? 200 : 60;
            p[2] = odd ? 40 : 160;
            p[3] = 255;
        }
    ImageUnlock(tile);
    ImageListAppend(tile);
    Write("look.l3d", "<specular 0.6><roughness 30><transparency 0><reflectivity 0><brilliance 1><ambient 0.15>"
                      "<color 1 1 1><position 6 9 12><object light \"key\"><color 0.3 0.3 0.4><position -8 3 10>"
                      "<object light \"fill\">"
                      "<reflectivity 0.6><color 0.9 0.9 0.95><radius 2><position -3.2 0 0><object sphere \"mirror\">"
                      "<reflectivity 0><imagemap \"tile.bmp\"><radius 1.6><position 0.6 -0.4 2><object sphere \"map\">"
                      "<texturemap \"marble\" 1 0.5 0><color0 0.95 0.95 0.9><color1 0.2 0.25 0.5><radius 1.4>"
                      "<position 3.8 0.6 -1><object sphere \"marble\"><texturemap \"none\" 0 0 0>"
                      "<transparency 0.85><refraction 1.5><reflectivity 0.1><color 0.85 0.95 1><radius 1>"
                      "<position 1.2 1.8 4.5><object sphere \"glass\"><transparency 0><reflectivity 0.2>"
                      "<texturemap \"checker\" 0.1 0 0><color 0.9 0.9 0.9><color1 0.3 0.3 0.3>"
                      "<vtx0 -12 -2.2 12><vtx1 12 -2.2 12><vtx2 0 -2.2 -12><object tri \"floor\">");
    RayTraceAntialias = 1;
    ImageRecord* image = TraceFile(Folder + "look.l3d", 480, 360);
    // The trace must give back any lock it took on the map.
    EXPECT_EQ(tile->LockCount, 0);
    // EXPECT, not ASSERT, so a failed write still reaches the clean-up below.
    EXPECT_EQ(WritePng(image, (Folder + "look.png").c_str(), 24, 6), 0);
    printf("picture look.png in %s (kept with QV_KEEP_SHOTS)\n", Folder.c_str());
    ImageDestroy(image);
    ImageDestroy(tile);
    ViewTablesFree();
}

}  // namespace
