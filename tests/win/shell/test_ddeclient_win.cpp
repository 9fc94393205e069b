// The link to the warping program under Wine: the program's DDE management client against a
// stub Twistel of our own (another process, Wine's DDEML in between). The stub is put where
// the program looks for it, "\lumivexo\twistel.exe" on the current drive, and logs every poke.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/messages.h"
#include "display/imagelist.h"
#include "opframework/opstate.h"
#include "shell/win/ddeclient.h"
#include "services/win/appwin.h"
#include "tests/win/ddemlclient.h"
#include "tests/win/programstart.h"

namespace {

const char* const StubFolder = "C:\\lumivexo";
const char* const StubPath = "C:\\lumivexo\\twistel.exe";

struct Poke {
    uint32_t Format;
    std::string Item, Data;
};

std::string InStubFolder(const char* name)
{
    return std::string(StubFolder) + "\\" + name;
}

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    fclose(f);
    return bytes;
}

std::vector<Poke> ReadPokes(void)
{
    std::string log = ReadFile(InStubFolder("twistel-pokes.bin"));
    std::vector<Poke> pokes;
    size_t at = 0;
    auto number = [&](uint32_t& n) {
        if (at + 4 > log.size()) return false;
        n = (uint8_t)log[at] | (uint8_t)log[at + 1] << 8 | (uint8_t)log[at + 2] << 16 | (uint32_t)(uint8_t)log[at + 3] << 24;
        at += 4;
        return true;
    };
    uint32_t format, itemLength, dataLength;
    while (number(format) && number(itemLength) && at + itemLength <= log.size()) {
        Poke p{format, log.substr(at, itemLength), ""};
        at += itemLength;
        if (!number(dataLength) || at + dataLength > log.size()) break;
        p.Data = log.substr(at, dataLength);
        at += dataLength;
        pokes.push_back(p);
    }
    return pokes;
}

int Starts(void)
{
    std::string log = ReadFile(InStubFolder("twistel-starts.txt"));
    int n = 0;
    for (size_t at = 0; (at = log.find("start", at)) != std::string::npos; at++) n++;
    return n;
}

std::vector<std::string> Notes;

int RecordNote(int)
{
    Notes.push_back(std::string(MsgBuf.Title) + "|" + MsgBuf.Text);
    return 1;
}

int RecordBox(const char* text, const char*, int)
{
    Notes.push_back(std::string("Note!|") + text);
    return 1;
}

std::string Text(const char* text)
{
    return std::string(text, strlen(text) + 1);
}

int Ends(void)
{
    std::string log = ReadFile(InStubFolder("twistel-starts.txt"));
    int n = 0;
    for (size_t at = 0; (at = log.find("end", at)) != std::string::npos; at++) n++;
    return n;
}

// The stub notes its end after its last poke: its log is complete once every start ended.
void WaitForStubToEnd(void)
{
    for (int i = 0; i < 400 && Ends() < Starts(); i++) Sleep(25);
}

class DdeClientTest : public ::testing::Test {
protected:
    char KeptFolder[MAX_PATH] = "";
    static void SetUpTestSuite() { ASSERT_TRUE(ProgramTestFolderMake("qvtwist")); }
    static void TearDownTestSuite() { ProgramTestFolderRemove(); }
    void SetUp() override
    {
        ASSERT_TRUE(StartProgramInTestFolder("[LumQv]\n"));
        Host.RunMessageDialog = RecordNote;
        Host.MessageBox = RecordBox;
        Notes.clear();
        GetCurrentDirectoryA(sizeof KeptFolder, KeptFolder);
        SetCurrentDirectoryA("C:\\");
        CreateDirectoryA(StubFolder, nullptr);
        for (const char* name : {"twistel.exe", "twistel-pokes.bin", "twistel-starts.txt", "twistel-mute"})
            DeleteFileA(InStubFolder(name).c_str());
    }
    void TearDown() override
    {
        WaitForStubToEnd();
        for (const char* name : {"twistel.exe", "twistel-pokes.bin", "twistel-starts.txt", "twistel-mute"})
            DeleteFileA(InStubFolder(name).c_str());
        RemoveDirectoryA(StubFolder);
        SetCurrentDirectoryA(KeptFolder);
        ActionImage = SourceImage = nullptr;
        for (ImageRecord* image : Made()) {
            ImageListRemove(image);
            ImageDestroy(image);
        }
        Made().clear();
        StopProgramInTestFolder();
    }
    static void InstallStub(bool mute)
    {
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, sizeof path);
        std::string stub = path;
        stub.replace(stub.find_last_of('\\') + 1, std::string::npos, "twistelstub.exe");
        ASSERT_TRUE(CopyFileA(stub.c_str(), StubPath, FALSE)) << stub;
        if (mute) fclose(fopen(InStubFolder("twistel-mute").c_str(), "wb"));
    }
    static std::vector<ImageRecord*>& Made()
    {
        static std::vector<ImageRecord*> made;
        return made;
    }
    static ImageRecord* OpenImage(int32_t width, int32_t height, const char* name, const uint8_t* pixels)
    {
        ImageRecord* image = ImageCreate(width, height, "twist");
        if (!image) return nullptr;
        snprintf(image->Name, sizeof image->Name, "%s", name);
        image->XResNum = 200, image->YResNum = 200, image->XResDen = image->YResDen = 1;
        if (pixels) {
            EXPECT_EQ(ImageLock(image), 0);
            memcpy(ImagePixel(image, 0, 0), pixels, (size_t)width * height * 4);
            ImageUnlock(image);
        }
        EXPECT_EQ(ImageListAppend(image), 0);
        Made().push_back(image);
        return image;
    }
};

}  // namespace

// One open image that is both the action and the source image goes out as both sequences,
// then the point file, the distort choice and "Front", each a text poke of item "Qv".
TEST_F(DdeClientTest, StartsTwistelOnceAndPokesTheExchangeInOrder)
{
    InstallStub(false);
    const uint8_t pixels[8] = {10, 20, 30, 255, 40, 50, 60, 128};
    ImageRecord* image = OpenImage(2, 1, "a", pixels);
    ASSERT_NE(image, nullptr);
    ActionImage = SourceImage = image;
    EXPECT_EQ(TransferImagesToSibling("C:\\warp\\points.wrp", 1), 0);
    WaitForStubToEnd();
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(Starts(), 1);
    EXPECT_EQ(DdeSiblingConversation, nullptr);

    auto row = [&pixels](char side) {
        std::string r(12, '\0');
        memcpy(&r[0], side == 'S' ? "LineS 0" : "LineE 0", 7);
        r.append((const char*)pixels, 8);
        return r + std::string(2, '\0');
    };
    std::vector<std::string> expected = {Text("ImageS 2,1,a,200,200"), row('S'), Text("DrawS"),
                                         Text("ImageE 2,1,a,200,200"), row('E'), Text("DrawE"),
                                         Text("Points \"C:\\warp\\points.wrp\""), Text("Distort YES"), Text("Front")};
    std::vector<Poke> pokes = ReadPokes();
    ASSERT_EQ(pokes.size(), expected.size());
    for (size_t i = 0; i < pokes.size(); i++) {
        EXPECT_EQ(pokes[i].Data, expected[i]) << i;
        EXPECT_EQ(pokes[i].Item, "Qv") << i;
        EXPECT_EQ(pokes[i].Format, (uint32_t)CF_TEXT) << i;
    }
    EXPECT_EQ(pokes[1].Data.size(), 22u);
    EXPECT_EQ(pokes[7].Data.size(), 12u);
}

// A second transfer with distort 2 and no source image: the running instance stays in
// use, "Distort NO" goes with its NUL.
TEST_F(DdeClientTest, TransitionSendsDistortNoWithoutASourceImage)
{
    InstallStub(false);
    ImageRecord* image = OpenImage(3, 2, "b", nullptr);
    ASSERT_NE(image, nullptr);
    ActionImage = image, SourceImage = nullptr;
    EXPECT_EQ(TransferImagesToSibling("t.wrp", 2), 0);
    WaitForStubToEnd();
    std::vector<Poke> pokes = ReadPokes();
    ASSERT_EQ(pokes.size(), 7u);
    EXPECT_EQ(pokes[0].Data, Text("ImageS 3,2,b,200,200"));
    EXPECT_EQ(pokes[2].Data.substr(0, 8), std::string("LineS 1\0", 8));
    EXPECT_EQ(pokes[2].Data.size(), 26u);
    EXPECT_EQ(pokes[3].Data, Text("DrawS"));
    EXPECT_EQ(pokes[5].Data, Text("Distort NO"));
    EXPECT_EQ(pokes[5].Data.size(), 11u);
    EXPECT_EQ(Starts(), 1);
}

// Without Twistel, or with one that never answers: the command line is run once, the ten
// connects fail, message 97 is shown and the transfer ends without harm; the next transfer
// tries again. No image open: message 11 and nothing started.
TEST_F(DdeClientTest, MissingOrSilentTwistelGivesMessage97)
{
    for (bool installed : {false, true}) {
        Notes.clear();
        if (installed) InstallStub(true);
        ImageRecord* image = OpenImage(2, 2, "c", nullptr);
        ASSERT_NE(image, nullptr);
        ActionImage = SourceImage = image;
        EXPECT_EQ(TransferImagesToSibling("p.wrp", 1), 0);
        ASSERT_EQ(Notes.size(), 1u) << installed;
        EXPECT_EQ(Notes[0], "Message 097|Cannot talk to Twistel.");
        EXPECT_EQ(DdeSiblingConversation, nullptr);
        WaitForStubToEnd();
        EXPECT_EQ(Starts(), installed ? 1 : 0);
        EXPECT_TRUE(ReadPokes().empty());
    }
    // Forgotten at shut-down: the next connect initialises a new instance.
    EXPECT_NE(DdeClientReady, nullptr);
    DdeClientForget();
    EXPECT_EQ(DdeClientReady, nullptr);
    EXPECT_EQ(DdeClientInstance, 0u);
}

TEST_F(DdeClientTest, NoImageOpenGivesMessage11AndStartsNothing)
{
    InstallStub(false);
    ASSERT_EQ(ImageCount, 0);
    EXPECT_EQ(TransferImagesToSibling("p.wrp", 1), 0);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "Message 011|No images loaded.");
    EXPECT_EQ(Starts(), 0);
    EXPECT_TRUE(ReadPokes().empty());
}

// Rows from 100000 on do not fit the row label: that image is skipped with a note, the rest
// of the exchange still goes.
TEST_F(DdeClientTest, AnImageTooTallForTheRowLabelIsNotSent)
{
    InstallStub(false);
    ImageRecord* tall = OpenImage(1, 100001, "tall", nullptr);
    ImageRecord* small = OpenImage(1, 1, "small", nullptr);
    ASSERT_NE(tall, nullptr);
    ASSERT_NE(small, nullptr);
    ActionImage = tall, SourceImage = small;
    EXPECT_EQ(TransferImagesToSibling("p.wrp", 1), 0);
    WaitForStubToEnd();
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "Note!|An image over 100000 rows high is not sent to Twistel.\ntall");
    std::vector<Poke> pokes = ReadPokes();
    ASSERT_EQ(pokes.size(), 6u);
    EXPECT_EQ(pokes[0].Data, Text("ImageE 1,1,small,200,200"));
    EXPECT_EQ(pokes[5].Data, Text("Front"));
}

// The client against the program's own DDE server (service "lUmQv", which answers any topic):
// its text pokes arrive as the server's commands. The client runs on a thread of its own, its
// instance bound there, while this thread, the server's, pumps messages.
TEST_F(DdeClientTest, PokesReachTheProgramsOwnServer)
{
    struct Seen {
        int Connected = -1, AfterMinimize = -1, AfterRestore = -1;
    } seen;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            Seen* s = (Seen*)p;
            s->Connected = DdeConnectSibling("lUmQv", "Qv") == 0 && DdeSiblingConversation != nullptr;
            DdeSendToSibling("Minimize", 0);
            s->AfterMinimize = IsIconic(FrameWindow) ? 1 : 0;
            DdeSendToSibling("Restore", 0);
            s->AfterRestore = IsIconic(FrameWindow) ? 1 : 0;
            DdeDisconnectSibling();
            DdeClientForget();
            return 0;
        },
        &seen, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    PumpUntilThreadEnds(thread);
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    EXPECT_EQ(seen.Connected, 1);
    EXPECT_EQ(seen.AfterMinimize, 1);
    EXPECT_EQ(seen.AfterRestore, 0);
    EXPECT_EQ(Starts(), 0);   // it answered: nothing was started
}
