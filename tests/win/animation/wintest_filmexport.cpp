// The Filmstrip menu's exports with the program started on a film: the Animation File
// Parameters dialog (its delay check, Cancel and the close box both cancelling), GIF and MNG
// animations through menus 40019 and 51001 with ponging, a FLIC through 3022 and 8- and 24-bit
// AVIs through 3024 and 3026, each read back by gifsicle, pngcheck and ffprobe; a name typed
// bare gets its type's extension; an existing file is only replaced after the question, a
// name too long for a path is refused, and a film without frames gives message 19.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "animation/animreset.h"
#include "animation/filmstore.h"
#include "animation/timeline.h"
#include "animation/win/filmexport.h"
#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "services/win/msgdlg.h"
#include "qv_res.h"
#include "services/log.h"
#include "animation/animsettings.h"
#include "services/filmstate.h"
#include "services/settings.h"
#include "shell/settingsfile.h"
#include "animation/animwindows.h"
#include "display/viewtable.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programrun.h"
#include "tests/win/testfolders.h"
#include "tests/win/unixtools.h"

namespace {

using programrun::Pump;
using programrun::SettingsFolder;

// A film of count frames of w x h, frame k flat (50 k, 255 - 50 k, 90), as the file's bytes.
std::string FilmBytes(uint32_t w, uint32_t h, uint32_t count)
{
    std::string film = "TFLM";
    uint32_t sizes[3] = {w, h, count};
    film.append((const char*)sizes, sizeof sizes);
    for (uint32_t k = 0; k < count; k++)
        for (int c = 0; c < 3; c++) film.append((size_t)w * h, (char)(c == 0 ? 50 * k : c == 1 ? 255 - 50 * k : 90));
    return film;
}

// The file dialog's name typed and OK pressed.
void TypeFileName(HWND dialog, const std::string& path)
{
    HWND name = GetDlgItem(dialog, cmb13) ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
    SetWindowTextA(name, path.c_str());
    PostCommand(dialog, IDOK);
}

// The parameters dialog answered: delay typed, ponging and the common palette as given.
DialogStep Parameters(const char* delay, bool ponging, bool common)
{
    return {"Animation File Parameters", [=](HWND d) {
                SetDlgItemTextA(d, IDC_ANIMPARMS_DELAY, delay);
                CheckDlgButton(d, IDC_ANIMPARMS_PONGING, ponging ? BST_CHECKED : BST_UNCHECKED);
                CheckDlgButton(d, IDC_ANIMPARMS_COMMON, common ? BST_CHECKED : BST_UNCHECKED);
                Command(d, IDOK);
            }};
}

std::vector<std::string> Notes;
int RecordNote(int)
{
    Notes.push_back(std::string(MsgBuf.Title) + "|" + MsgBuf.Text);
    return 1;
}

class FilmExportProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvexport"));
    }
    static void TearDownTestSuite()
    {
        programrun::EndSuite();
    }
    void SetUp() override
    {
        Output = std::string(SettingsFolder()) + "\\exports";
        CreateDirectoryA(Output.c_str(), nullptr);
        KeptLogName = LogFileName;
        Notes.clear();
    }
    void TearDown() override
    {
        ExpectScriptDone();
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
        RemoveFolder(Output);
    }
    std::string Track(const std::string& name)
    {
        std::string path = Output + "\\" + name;
        DeleteFileA(path.c_str());
        return path;
    }
    // The program started on a film of five 40 x 30 frames.
    void StartOnFilm(void)
    {
        std::string film = Track("five.flm");
        std::string bytes = FilmBytes(40, 30, 5);
        FILE* f = fopen(film.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        AnimationReset();
        ASSERT_EQ(programrun::Start("\"" + film + "\""), 1);
        Pump();
        ASSERT_NE(FilmWindow, nullptr);
        ASSERT_EQ(TimeLineModel.FrameCount, 5);
        Host.RunMessageDialog = RecordNote;
    }
    std::string Tool(const std::string& command)
    {
        return UnixOutput(Output + "\\", command);
    }
    static bool Exists(const std::string& path)
    {
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    std::string Output;
    const char* KeptLogName = nullptr;
};

}  // namespace

// The dialog alone: what it opens with, a delay out of range or not a number kept out, OK
// taking the boxes, and Cancel and the close box both cancelling, also after an OK.
TEST_F(FilmExportProgramTest, ParametersDialogChecksTheDelayAndCloseCancels)
{
    HWND frame = CreateWindowExA(0, "STATIC", "frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    HWND keptFrame = FrameWindow;
    FrameWindow = frame;
    AnimFileDelay = 12, AnimFileLooping = 1, AnimFilePonging = 0, AnimFileCommonPalette = 1;
    std::vector<std::string> seen;
    auto show = [&](HWND d) {
        seen.push_back(DialogText(d, IDC_ANIMPARMS_DELAY) + (IsDlgButtonChecked(d, IDC_ANIMPARMS_LOOPING) ? "L" : "") +
                       (IsDlgButtonChecked(d, IDC_ANIMPARMS_PONGING) ? "P" : "") +
                       (IsDlgButtonChecked(d, IDC_ANIMPARMS_COMMON) ? "C" : ""));
    };
    ScriptDialogs({{"Animation File Parameters", [&](HWND d) {
                        show(d);
                        seen.push_back(GetFocus() == GetDlgItem(d, IDC_ANIMPARMS_DELAY) ? "focus" : "no focus");
                        for (const char* typed : {"10000", "abc", "-1", "7x"}) {
                            SetDlgItemTextA(d, IDC_ANIMPARMS_DELAY, typed);
                            Command(d, IDOK);
                            show(d);
                        }
                        SetDlgItemTextA(d, IDC_ANIMPARMS_DELAY, "9999");
                        ClickCheck(d, IDC_ANIMPARMS_LOOPING);
                        ClickCheck(d, IDC_ANIMPARMS_PONGING);
                        Command(d, IDOK);
                    }}});
    EXPECT_EQ(AnimFileParmsDialog(), 0);
    ExpectScriptDone();
    EXPECT_EQ(seen, (std::vector<std::string>{"12LC", "focus", "12LC", "12LC", "12LC", "12LC"}));
    EXPECT_EQ(AnimFileDelay * 1000 + AnimFileLooping * 100 + AnimFilePonging * 10 + AnimFileCommonPalette, 9999011);

    ScriptDialogs({{"Animation File Parameters", [&](HWND d) {
                        SetDlgItemTextA(d, IDC_ANIMPARMS_DELAY, "5");
                        CloseBox(d);
                    }}});
    EXPECT_EQ(AnimFileParmsDialog(), 1) << "the close box cancels after an OK";
    ExpectScriptDone();
    ScriptDialogs({{"Animation File Parameters", [&](HWND d) { Command(d, IDCANCEL); }}});
    EXPECT_EQ(AnimFileParmsDialog(), 1);
    ExpectScriptDone();
    EXPECT_EQ(AnimFileDelay, 9999) << "nothing taken on Cancel";
    FrameWindow = keptFrame;
    DestroyWindow(frame);
}

TEST_F(FilmExportProgramTest, GifAndMngExportsPongTheFilm)
{
    StartOnFilm();
    std::string gif = Track("out.gif"), mng = Track("out.mng");
    ScriptDialogs({{"Save GIF animation", [&](HWND d) { TypeFileName(d, gif); }}, Parameters("6", true, false)});
    SendMessageA(FrameWindow, WM_COMMAND, 40019, 0);
    Pump();
    ExpectScriptDone();
    std::string info = Tool("gifsicle --info out.gif");
    if (!info.empty()) {
        EXPECT_NE(info.find("8 images"), std::string::npos) << info;
        EXPECT_NE(info.find("logical screen 40x30"), std::string::npos) << info;
        EXPECT_NE(info.find("loop forever"), std::string::npos) << info;
        EXPECT_NE(info.find("delay 0.06s"), std::string::npos) << info;
    }
    EXPECT_EQ(std::string(FilmGIFPath) + "\\out.gif", gif) << "the folder is remembered";

    ScriptDialogs({{"Save MNG animation", [&](HWND d) { TypeFileName(d, mng); }}, Parameters("6", true, true)});
    SendMessageA(FrameWindow, WM_COMMAND, 51001, 0);
    Pump();
    ExpectScriptDone();
    std::string check = Tool("pngcheck -v out.mng");
    if (!check.empty()) {
        EXPECT_NE(check.find("No errors detected"), std::string::npos) << check;
        EXPECT_NE(check.find("PLTE"), std::string::npos) << check;
        EXPECT_NE(check.find("TERM"), std::string::npos) << check;
    }
    std::string frames = Tool("/usr/bin/identify out.mng");
    if (!frames.empty()) {
        size_t n = 0;
        for (size_t at = frames.find("out.mng["); at != std::string::npos; at = frames.find("out.mng[", at + 1)) n++;
        EXPECT_EQ(n, 8u) << frames;
    }
    EXPECT_TRUE(Notes.empty()) << Notes[0];

    // Cancelling the parameters writes nothing.
    std::string none = Track("none.gif");
    ScriptDialogs({{"Save GIF animation", [&](HWND d) { TypeFileName(d, none); }},
                   {"Animation File Parameters", [](HWND d) { CloseBox(d); }}});
    SendMessageA(FrameWindow, WM_COMMAND, 40019, 0);
    Pump();
    ExpectScriptDone();
    EXPECT_FALSE(Exists(none));
}

// The AVI writer's compression question, answered with its first choice (full frames).
DialogStep Compression(void)
{
    return {"Video Compression", [](HWND d) { PostCommand(d, IDOK); }};
}

TEST_F(FilmExportProgramTest, FlicAndAvisOfTheFilm)
{
    StartOnFilm();
    std::string flc = Track("out.flc"), avi8 = Track("out8.avi"), avi24 = Track("OUT24.AVI");
    ScriptDialogs({{"Save Film as FLIC", [&](HWND d) { TypeFileName(d, flc); }}});
    SendMessageA(FrameWindow, WM_COMMAND, 3022, 0);
    Pump();
    ExpectScriptDone();
    // The name typed without its extension gets ".avi"; one in capitals is kept.
    ScriptDialogs({{"Save Film as AVI", [&](HWND d) { TypeFileName(d, Output + "\\out8"); }}, Compression()});
    SendMessageA(FrameWindow, WM_COMMAND, 3024, 0);
    Pump();
    ExpectScriptDone();
    ScriptDialogs({{"Save Film as AVI", [&](HWND d) { TypeFileName(d, avi24); }}, Compression()});
    SendMessageA(FrameWindow, WM_COMMAND, 3026, 0);
    Pump();
    ExpectScriptDone();
    EXPECT_TRUE(Notes.empty()) << Notes[0];
    const char* probe = "/usr/bin/ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                        "stream=codec_name,pix_fmt,nb_read_frames,width,height -of default=nw=1 ";
    // The FLIC's ring frame (frame 0 again, for looping) is decoded as a sixth frame.
    struct {
        const char* Name;
        const char* Format;
        const char* Frames;
    } files[] = {{"out.flc", "pix_fmt=pal8", "nb_read_frames=6"},
                 {"out8.avi", "pix_fmt=pal8", "nb_read_frames=5"},
                 {"OUT24.AVI", "pix_fmt=bgr24", "nb_read_frames=5"}};
    for (const auto& f : files) {
        EXPECT_TRUE(Exists(Output + "\\" + f.Name)) << f.Name;
        std::string seen = Tool(std::string(probe) + f.Name);
        if (seen.empty()) continue;
        EXPECT_NE(seen.find(f.Frames), std::string::npos) << f.Name << seen;
        EXPECT_NE(seen.find("width=40"), std::string::npos) << f.Name << seen;
        EXPECT_NE(seen.find(f.Format), std::string::npos) << f.Name << seen;
    }
}

// A name typed without an extension gets the one of the film type chosen, for every type; the
// bare name itself is never written.
TEST_F(FilmExportProgramTest, BareNamesGetTheirTypesExtension)
{
    StartOnFilm();
    const std::string bare = Output + "\\bare";
    const struct {
        int32_t Command;
        const char* Title;
        const char* Written;
        std::vector<DialogStep> After;
    } cases[] = {
        {40019, "Save GIF animation", "bare.gif", {Parameters("6", false, false)}},
        {51001, "Save MNG animation", "bare.mng", {Parameters("6", false, false)}},
        {3022, "Save Film as FLIC", "bare.flc", {}},
        {3024, "Save Film as AVI", "bare.avi", {Compression()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        std::string written = Track(c.Written);
        Track("bare");
        std::vector<DialogStep> steps = {{c.Title, [&](HWND d) { TypeFileName(d, bare); }}};
        steps.insert(steps.end(), c.After.begin(), c.After.end());
        ScriptDialogs(steps);
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)c.Command, 0);
        Pump();
        ExpectScriptDone();
        EXPECT_TRUE(Exists(written));
        EXPECT_FALSE(Exists(bare));
    }
    EXPECT_TRUE(Notes.empty()) << Notes[0];

    // The replace question is asked of the name with its extension.
    PreferenceTable[PREF_SAVE_FILE_EXISTS].Value = 1;
    int asked = 0;
    ScriptDialogs({{"Save GIF animation", [&](HWND d) { TypeFileName(d, bare); }},
                   {"Save GIF animation",
                    [&](HWND d) {
                        asked = GetDlgItem(d, IDNO) != nullptr;
                        PostCommand(d, IDNO);
                    }},
                   {"Save GIF animation", [&](HWND d) { PostCommand(d, IDCANCEL); }}});
    SendMessageA(FrameWindow, WM_COMMAND, 40019, 0);
    Pump();
    ExpectScriptDone();
    EXPECT_EQ(asked, 1);
}

// The file dialogs of exports that should not have started, cancelled as they come.
static std::vector<std::string> Unasked;
static void CALLBACK CancelUnaskedExports(HWND, UINT, UINT_PTR, DWORD)
{
    for (const char* caption : {"Save Film as AVI", "Save GIF animation"}) {
        HWND dialog = FindEnabledDialog(caption);
        if (!dialog) continue;
        Unasked.push_back(caption);
        PostCommand(dialog, IDCANCEL);
    }
}

// The compression question is owned by the frame, which waits disabled behind it; an export
// asked for meanwhile (a command can still arrive) is refused by the frame with message 78,
// another AVI and a GIF alike, as every command that would change what a save under way reads
// or write a film file beside it. Cancelling the
// question leaves neither the file nor a temporary one and says nothing; the same export then
// runs as asked. A file that cannot be put in place (one of the name held open by another
// program) is said, the old file stays and no temporary file is left.
TEST_F(FilmExportProgramTest, AviQuestionHoldsTheFrameASecondExportIsRefusedAndFailuresAreSaid)
{
    StartOnFilm();
    std::string avi8 = Track("film8.avi"), temp = Track("film~.avi");
    bool ownedByFrame = false;
    BOOL frameEnabled = TRUE;
    ScriptDialogs({{"Save Film as AVI", [&](HWND d) { TypeFileName(d, avi8); }},
                   {"Video Compression", [&](HWND d) {
                        for (HWND w = GetWindow(d, GW_OWNER); w; w = GetWindow(w, GW_OWNER))
                            ownedByFrame = ownedByFrame || w == FrameWindow;
                        frameEnabled = IsWindowEnabled(FrameWindow);
                        Unasked.clear();
                        UINT_PTR guard = SetTimer(nullptr, 0, 50, CancelUnaskedExports);
                        SendMessageA(FrameWindow, WM_COMMAND, 3026, 0);
                        SendMessageA(FrameWindow, WM_COMMAND, 40019, 0);
                        KillTimer(nullptr, guard);
                        PostCommand(d, IDCANCEL);
                    }}});
    SendMessageA(FrameWindow, WM_COMMAND, 3024, 0);
    Pump();
    ExpectScriptDone();
    EXPECT_TRUE(ownedByFrame);
    EXPECT_FALSE(frameEnabled);
    EXPECT_TRUE(Unasked.empty()) << Unasked[0] << " came up while the first export ran";
    const std::string busy = "Message 078|This operation cannot be done while Q/v is Running or Paused.";
    EXPECT_EQ(Notes, (std::vector<std::string>{busy, busy}));
    EXPECT_FALSE(Exists(avi8));
    EXPECT_FALSE(Exists(temp));

    Notes.clear();
    ScriptDialogs({{"Save Film as AVI", [&](HWND d) { TypeFileName(d, avi8); }}, Compression()});
    SendMessageA(FrameWindow, WM_COMMAND, 3024, 0);
    Pump();
    ExpectScriptDone();
    EXPECT_TRUE(Exists(avi8));
    EXPECT_FALSE(Exists(temp));
    EXPECT_TRUE(Notes.empty()) << Notes[0];

    std::vector<uint8_t> before = ReadFileBytes(avi8);
    HANDLE held = CreateFileA(avi8.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ScriptDialogs({{"Save Film as AVI", [&](HWND d) { TypeFileName(d, avi8); }},
                   {"Save Film as AVI", [](HWND d) { PostCommand(d, IDYES); }},   // replace it
                   Compression()});
    SendMessageA(FrameWindow, WM_COMMAND, 3026, 0);
    Pump();
    ExpectScriptDone();
    CloseHandle(held);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0].substr(0, 44), "Message 073|Could not write to the AVI file.") << Notes[0];
    EXPECT_EQ(ReadFileBytes(avi8), before);
    EXPECT_FALSE(Exists(temp));
}

// A name that leaves no room for an extension the writers add is refused with message 84 and
// nothing is written, rather than cut into another file's name. A shorter one is written, up
// to the longest path the system takes (the writer's temporary file beside it is no longer).
TEST_F(FilmExportProgramTest, NamesLongerThanAPathAreRefused)
{
    StartOnFilm();
    const std::string start = Output + "\\out";
    struct Case {
        size_t Length;
        bool Written;
    } cases[] = {{QV_MAX_PATH - 7, true}, {QV_MAX_PATH - 5, true}, {QV_MAX_PATH - 4, false}};
    for (const Case& c : cases) {
        const std::string name = start + std::string(c.Length - start.size() - 4, 'f') + ".flc";
        ASSERT_EQ(name.size(), c.Length);
        Notes.clear();
        ScriptDialogs({{"Save Film as FLIC", [&](HWND d) { TypeFileName(d, name); }}});
        SendMessageA(FrameWindow, WM_COMMAND, 3022, 0);
        Pump();
        ExpectScriptDone();
        EXPECT_EQ(Exists(name), c.Written) << c.Length;
        if (c.Written)
            EXPECT_TRUE(Notes.empty()) << Notes[0];
        else
            EXPECT_EQ(Notes, std::vector<std::string>{"Message 084|Could not create the requested file."});
    }
}

// A read-only file chosen for an export (the replace not asked) is refused with message 84
// before any writer runs: the file keeps its bytes and its mark, and nothing is left beside it.
TEST_F(FilmExportProgramTest, AReadOnlyFileIsLeftAsItWas)
{
    StartOnFilm();
    PreferenceTable[PREF_SAVE_FILE_EXISTS].Value = 0;
    // An export that went on would ask these.
    StrayDialogs questions({"Animation File Parameters", "Video Compression"});
    struct Case {
        const char* Name;
        const char* Title;
        int Command;
    } cases[] = {
        {"ro.gif", "Save GIF animation", 40019},
        {"ro.flc", "Save Film as FLIC", 3022},
        {"ro.avi", "Save Film as AVI", 3024},
    };
    for (const Case& c : cases) {
        std::string path = Track(c.Name);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("old", f);
        fclose(f);
        ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        Notes.clear();
        ScriptDialogs({{c.Title, [&](HWND d) { TypeFileName(d, path); }}});
        SendMessageA(FrameWindow, WM_COMMAND, (WPARAM)c.Command, 0);
        Pump();
        ExpectScriptDone();
        EXPECT_EQ(Notes, std::vector<std::string>{"Message 084|Could not create the requested file."}) << c.Name;
        EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'})) << c.Name;
        EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, (DWORD)FILE_ATTRIBUTE_READONLY);
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((Output + "\\ro*").c_str(), &found);
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        int names = 0;
        do names++;
        while (FindNextFileA(search, &found));
        FindClose(search);
        EXPECT_EQ(names, 1) << c.Name;
        EXPECT_EQ(StrayDialogs::Seen(), std::vector<std::string>{}) << c.Name;
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
}

// With the preference set, an existing file is only replaced after the question: No keeps it
// (and the dialog, which is then cancelled). A film with an empty slot warns before a FLIC.
TEST_F(FilmExportProgramTest, ExistingFileAskedAndIncompleteFilmWarned)
{
    StartOnFilm();
    std::string gif = Track("out.gif");
    FILE* f = fopen(gif.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("old", f);
    fclose(f);
    PreferenceTable[PREF_SAVE_FILE_EXISTS].Value = 1;
    int asked = 0;
    ScriptDialogs({{"Save GIF animation", [&](HWND d) { TypeFileName(d, gif); }},
                   {"Save GIF animation",
                    [&](HWND d) {
                        asked = GetDlgItem(d, IDNO) != nullptr;
                        PostCommand(d, IDNO);
                    }},
                   {"Save GIF animation", [&](HWND d) { PostCommand(d, IDCANCEL); }}});
    SendMessageA(FrameWindow, WM_COMMAND, 40019, 0);
    Pump();
    ExpectScriptDone();
    EXPECT_EQ(asked, 1) << "the replace question";
    EXPECT_EQ(ReadFileBytes(gif), (std::vector<uint8_t>{'o', 'l', 'd'}));

    ImageDestroy(FilmFrames[2]);
    FilmFrames[2] = nullptr;
    ScriptDialogs({{"Save Film as FLIC", [&](HWND d) { PostCommand(d, IDCANCEL); }}});
    SendMessageA(FrameWindow, WM_COMMAND, 3022, 0);
    Pump();
    ExpectScriptDone();
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_NE(Notes[0].find("incomplete frames"), std::string::npos) << Notes[0];

    // No frame at all: message 19 and no dialog.
    Notes.clear();
    for (int32_t k = 0; k < 5; k++) {
        if (FilmFrames[k]) ImageDestroy(FilmFrames[k]);
        FilmFrames[k] = nullptr;
    }
    EXPECT_EQ(FilmSaveMngAnimDialog(), 0);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_NE(Notes[0].find("No Film strip loaded or created."), std::string::npos) << Notes[0];
}
