// The DDE server spoken to by Wine's DDEML as an independent client on a thread of its own:
// initiates for "LumQv" in any case and any topic, rows of the first image then "Empty",
// executes and pokes that move the frame, refusals with the busy bit while work or a load
// runs, a failed command answered at once, negatively, with its cause in the log, and a
// client's load of an animation file that asks no frame.
#include <windows.h>

#include <ddeml.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/image.h"
#include "display/imagelist.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/selectframe.h"
#include "services/log.h"
#include "display/views.h"
#include "shell/remote.h"
#include "services/shellstate.h"
#include "shell/win/ddeserver.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/ddemlclient.h"
#include "tests/win/dialogdriver.h"
#include "tests/win/programstart.h"

namespace {

class DdeServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ProgramTestFolderMake("qvdde")); }
    static void TearDownTestSuite() { ProgramTestFolderRemove(); }
    void SetUp() override
    {
        std::string settings = std::string("[LumQv]\nTodPath=") + ProgramTestFolder() + "\\\n";
        ASSERT_TRUE(StartProgramInTestFolder(settings.c_str()));
    }
    void TearDown() override
    {
        OperationRunning = 0;
        StopProgramInTestFolder();
    }
    // A client's command, timed; a window of that caption that shows meanwhile is counted and
    // cancelled, so that it cannot hold the test. 1 and the time taken when it was acknowledged.
    static int ExecuteTimed(const std::string& command, const char* caption, int* shown, DWORD* took)
    {
        *shown = 0;
        WhenShown(caption, [shown](HWND window) {
            (*shown)++;
            PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        });
        int acked = -1;
        WithDdeClient([&](DdeTestClient& c) {
            c.Conversation = c.Connect("LumQv", "Qv");
            DWORD start = GetTickCount();
            acked = c.Execute(command);
            *took = GetTickCount() - start;
        });
        KillTimer(nullptr, DriveTimer);
        DriveTimer = 0;
        return acked;
    }
    static void AddThreeByTwo(void)
    {
        ImageRecord* image = ImageCreate(3, 2, "itst");
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(ImageLock(image), 0);
        for (int i = 0; i < 6; i++) {
            uint8_t* p = image->Pixels + i * 4;
            p[0] = (uint8_t)(10 * i + 1), p[1] = (uint8_t)(10 * i + 2), p[2] = (uint8_t)(10 * i + 3), p[3] = (uint8_t)(10 * i + 4);
        }
        ImageUnlock(image);
        ASSERT_EQ(ImageAddAndView(image, 1), 0);
    }
};

std::string Row(int row)
{
    std::string label = "Line " + std::to_string(row);
    std::string bytes = label + std::string(12 - label.size(), '\0');
    for (int i = row * 3; i < row * 3 + 3; i++)
        for (int c = 1; c <= 4; c++) bytes += (char)(10 * i + c);
    return bytes + std::string(6, '\0');
}

TEST_F(DdeServerTest, LumQvInAnyCaseAndAnyTopicIsAnsweredOtherServicesNot)
{
    std::string service, topic;
    HCONV other = (HCONV)1;
    WithDdeClient([&](DdeTestClient& c) {
        c.Conversation = c.Connect("lUmQv", "any topic at all");
        if (c.Conversation) service = c.PartnerName(c.Conversation, 0), topic = c.PartnerName(c.Conversation, 1);
        other = c.Connect("Lumivexo", "Qv");
    });
    // Global atoms keep the case they were first added with: the client's.
    EXPECT_EQ(lstrcmpiA(service.c_str(), "LumQv"), 0) << service;
    EXPECT_EQ(topic, "Qv");
    EXPECT_EQ(other, nullptr);
    ASSERT_NE(DdeServerWindow, nullptr);
    char name[32] = "";
    GetClassNameA(DdeServerWindow, name, sizeof name);
    EXPECT_STREQ(name, "ServerDDEWndClass");
}

TEST_F(DdeServerTest, RequestsGiveTheRowsOfTheFirstImageThenEmpty)
{
    std::vector<std::string> answers;
    // No image open: no answer.
    WithDdeClient([&](DdeTestClient& c) {
        c.Conversation = c.Connect("LumQv", "Qv");
        answers.push_back(c.Request("Qv"));
    });
    AddThreeByTwo();
    WithDdeClient([&](DdeTestClient& c) {
        c.Conversation = c.Connect("LumQv", "Qv");
        for (int i = 0; i < 4; i++) answers.push_back(c.Request("anything"));
    });
    // A new conversation starts at the top again.
    WithDdeClient([&](DdeTestClient& c) {
        c.Conversation = c.Connect("LumQv", "Qv");
        answers.push_back(c.Request("Qv"));
    });
    std::string empty = std::string("Empty") + std::string(13, '\0');
    std::vector<std::string> want = {"(none)", Row(0), Row(1), empty, empty, Row(0)};
    EXPECT_EQ(answers, want);
    EXPECT_EQ(ImageList[0]->LockCount, 0);
}

TEST_F(DdeServerTest, ExecutesAndPokesMoveTheFrame)
{
    std::vector<int> iconic, acks;
    WithDdeClient([&](DdeTestClient& c) {
        c.Conversation = c.Connect("LumQv", "Qv");
        const char* commands[] = {"Minimize", "/Restore", "Icon", "Deiconify", "Ic", "Iconify"};
        for (const char* command : commands) {
            acks.push_back(c.Execute(command));
            iconic.push_back(IsIconic(FrameWindow) ? 1 : 0);
        }
        // "Front" as a poke's first word only raises the frame.
        acks.push_back(c.Poke("Qv", "FRONT x"));
        iconic.push_back(IsIconic(FrameWindow) ? 1 : 0);
        acks.push_back(c.Poke("Qv", "Minimize"));
        iconic.push_back(IsIconic(FrameWindow) ? 1 : 0);
        acks.push_back(c.Execute("Front"));
        iconic.push_back(IsIconic(FrameWindow) ? 1 : 0);
        // Only the first 256 characters run.
        acks.push_back(c.Execute("x a,b," + std::string(400, 'L')));
    });
    EXPECT_EQ(iconic, (std::vector<int>{1, 0, 1, 0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(acks, std::vector<int>(10, 1));
    EXPECT_EQ(std::string(RemoteLastArgument), std::string(250, 'L'));
}

TEST_F(DdeServerTest, CommandsAreRefusedAsBusyWhileAnOperationRuns)
{
    OperationRunning = 1;
    DWORD executeStatus = 0, pokeStatus = 0;
    int executed = -1;
    WithDdeClient([&](DdeTestClient& c) {
        c.Conversation = c.Connect("LumQv", "Qv");
        executed = c.Execute("Minimize", &executeStatus);
        c.Poke("Qv", "Close", &pokeStatus);
    });
    // Wine's DDEML reports a poke as done whatever the acknowledgement said: its status tells.
    EXPECT_EQ(executed, 0);
    EXPECT_TRUE(executeStatus & DDE_FBUSY) << executeStatus;
    EXPECT_TRUE(pokeStatus & DDE_FBUSY) << pokeStatus;
    EXPECT_FALSE(IsIconic(FrameWindow));
    EXPECT_TRUE(IsWindow(FrameWindow));
    OperationRunning = 0;
    WithDdeClient([&](DdeTestClient& c) {
        c.Conversation = c.Connect("LumQv", "Qv");
        executed = c.Execute("Minimize");
    });
    EXPECT_EQ(executed, 1);
    EXPECT_TRUE(IsIconic(FrameWindow));
}

int BoxesShown;

void CloseEveryBox(HWND box)
{
    BoxesShown++;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    WhenShown("Note !", CloseEveryBox);
}

// A command that fails shows no box that would hold its answer back: it is answered at once
// with a negative acknowledgement and the cause goes to the log. While a load runs every
// command is refused as busy, never run into "Two load operations".
TEST_F(DdeServerTest, AFailedCommandIsAnsweredAtOnceAndCommandsDuringALoadAreBusy)
{
    std::string log = InProgramTestFolder("QVLOG.txt");
    DeleteFileA(log.c_str());
    const char* keptLogName = LogFileName;
    LogFileName = log.c_str();
    LogOpen(0);
    // Boxes that come all the same are counted and closed, so that they cannot hold the test.
    BoxesShown = 0;
    WhenShown("Note !", CloseEveryBox);
    const std::string missing = "Source:" + InProgramTestFolder("nosuchpicture.png");
    DWORD failedStatus = 0, busyStatus = 0, took = 0;
    int failed = -1, busy = -1;
    WithDdeClient([&](DdeTestClient& c) {
        c.Conversation = c.Connect("LumQv", "Qv");
        DWORD start = GetTickCount();
        failed = c.Execute(missing, &failedStatus);
        took = GetTickCount() - start;
        LoadInProgress = 1;
        busy = c.Execute(missing, &busyStatus);
        LoadInProgress = 0;
    });
    LogClose();
    LogFileName = keptLogName;
    KillTimer(nullptr, DriveTimer);
    DriveTimer = 0;
    EXPECT_EQ(BoxesShown, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_FALSE(failedStatus & (DDE_FBUSY | DDE_FACK)) << failedStatus;
    EXPECT_LT(took, 1000u);
    EXPECT_EQ(busy, 0);
    EXPECT_TRUE(busyStatus & DDE_FBUSY) << busyStatus;
    EXPECT_EQ(SourceImage, nullptr);
    std::string text;
    if (FILE* f = fopen(log.c_str(), "rb")) {
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
        fclose(f);
    }
    EXPECT_NE(text.find("MESSAGE(006): \"Could not open the image file.\""), std::string::npos) << text;
    EXPECT_NE(text.find("Remote command failed: \"" + missing + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("Remote command refused as busy"), std::string::npos) << text;
    EXPECT_EQ(text.find("MESSAGE(083)"), std::string::npos) << text;
}

// A client's Target over a changed picture cannot ask whether it may go: it stays, the named
// picture opens beside it, and the client has its answer at once.
TEST_F(DdeServerTest, AClientsTargetOverAChangedPictureOpensBesideIt)
{
    AddThreeByTwo();
    ImageRecord* changed = ImageList[0];
    changed->ChangeCount = 1;
    const std::string picture = InProgramTestFolder("target.bmp");
    ASSERT_TRUE(WriteBmpFixture(picture, 5, 4, [](int32_t x, int32_t y) { return FixtureRgb{(uint8_t)(x * 40), (uint8_t)(y * 50), 7}; }));
    int asked = 0;
    DWORD took = 0;
    EXPECT_EQ(ExecuteTimed("Target:" + picture, "Closing Last View on Image", &asked, &took), 1);
    EXPECT_EQ(asked, 0);
    EXPECT_LT(took, 2000u);
    ASSERT_EQ(ImageCount, 2);
    EXPECT_EQ(ImageList[0], changed);
    EXPECT_EQ(changed->ChangeCount, 1);
    EXPECT_EQ(ImageList[1]->Width, 5);
    EXPECT_EQ(RemoteCommandRunning, 0);
    DeleteFileA(picture.c_str());
}

// A client's Source of a film strip is answered at once: "Select Video Frame" is not shown,
// and the frame chosen last time is the one loaded.
TEST_F(DdeServerTest, AClientsSourceOfAnAnimationAsksNoFrame)
{
    // 2x2 frames, each of the grey 40 x (its number): planes of red, green and blue.
    const std::string film = InProgramTestFolder("walk.flm");
    std::string bytes = "TFLM";
    for (uint32_t v : {2u, 2u, 3u}) bytes.append((const char*)&v, 4);
    for (int frame = 1; frame <= 3; frame++) bytes.append(12, (char)(40 * frame));
    FILE* f = fopen(film.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
    VideoFrameAnswer = 1;
    VideoFrameCountAsked = 3;
    int asked = 0;
    DWORD took = 0;
    EXPECT_EQ(ExecuteTimed("Source:" + film, "Select Video Frame", &asked, &took), 1);
    EXPECT_EQ(asked, 0);
    EXPECT_LT(took, 2000u);
    EXPECT_EQ(SelectFrameHook, nullptr);
    ASSERT_NE(SourceImage, nullptr);
    ASSERT_EQ(SourceImage->Width, 2);
    ASSERT_EQ(ImageLock(SourceImage), 0);
    const uint8_t* p = SourceImage->Pixels;
    EXPECT_EQ(p[0], 80);
    EXPECT_EQ(p[1], 80);
    EXPECT_EQ(p[2], 80);
    ImageUnlock(SourceImage);
    DeleteFileA(film.c_str());
}

}  // namespace
