// The filmstrip's dialogs: Filmstrip Settings as the menu runs it (whatever size is typed, OK
// gives the film a size of 4..2048 on each side, as the dialog's own buttons do) and driven
// alone (its buttons, Cancel and the close box), and Eject Film Strip. Help keys and notes are
// recorded.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/animreset.h"
#include "animation/animsettings.h"
#include "animation/filmstore.h"
#include "core/host.h"
#include "core/messages.h"
#include "animation/win/animwin.h"
#include "services/win/msgdlg.h"
#include "qv_res.h"
#include "services/filmstate.h"
#include "services/win/appwin.h"
#include "tests/win/dialogscript.h"
#include "shell/win/shellwin.h"

namespace {

std::vector<std::string> HelpKeys, Notes;

void RecordHelp(const char* key)
{
    HelpKeys.push_back(key ? key : "(null)");
}

int RecordNote(int)
{
    Notes.push_back(std::string(MsgBuf.Text) + "|" + MsgBuf.Detail);
    return 1;
}

int Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

class FilmSettingsTest : public ::testing::Test {
protected:
    HWND KeptFrame = nullptr, Frame = nullptr;
    void SetUp() override
    {
        KeptFrame = FrameWindow;
        AppInstance = GetModuleHandleA(nullptr);
        Frame = CreateWindowExA(0, "STATIC", "frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, AppInstance, nullptr);
        FrameWindow = Frame;
        HelpKeys.clear();
        Notes.clear();
        ShellHostInstall();
        Host.ShowHelpTopic = RecordHelp;
        Host.RunMessageDialog = RecordNote;
        AnimationReset();
    }
    void TearDown() override
    {
        ExpectScriptDone();
        ShellHostInstall();
        DestroyWindow(Frame);
        FrameWindow = KeptFrame;
    }
};

}  // namespace

// The store holds 1 GiB of frames: a 2048 x 2048 frame with its rows takes 16,809,984 bytes
// and more, so 63 such frames fit and 64 do not; the size is refused then, as the count is.
TEST_F(FilmSettingsTest, OkHoldsTheTypedSizeTo4Through2048)
{
    const std::string refused = "Not enough memory for operation.|for so many frames of that size";
    struct Case {
        const char *X, *Y;
        int32_t Frames;
        int32_t Width, Height;
        const char* Note;
    } cases[] = {{"0", "-3", 7, 4, 4, ""},           {"5000", "7", 7, 2048, 7, ""},
                 {"120", "90", 7, 120, 90, ""},       {"3", "99999999", 7, 4, 2048, ""},
                 {"2048", "2048", 63, 2048, 2048, ""}, {"2048", "2048", 64, 96, 72, refused.c_str()},
                 {"5000", "5000", 34100, 96, 72, refused.c_str()}};
    for (const Case& c : cases) {
        FilmStore.FrameWidth = 96, FilmStore.FrameHeight = 72;
        TimeLineModel.FrameCount = c.Frames;
        Notes.clear();
        // Typed over the size the dialog proposes, each field entered as Tab enters it (its
        // text selected), and Enter for OK.
        ScriptDialogs({{"Filmstrip Settings", [&c](HWND d) {
                            SetForegroundWindow(d);
                            SendMessageA(d, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(d, IDC_FILM_X), TRUE);
                            TypeText(c.X);
                            PressKey(VK_TAB);
                            TypeText(c.Y);
                            PressKey(VK_RETURN);
                        }}});
        FilmSettingsDialog(FrameWindow);
        ExpectScriptDone();
        EXPECT_EQ(FilmStore.FrameWidth, c.Width) << c.X << " " << c.Frames;
        EXPECT_EQ(FilmStore.FrameHeight, c.Height) << c.Y << " " << c.Frames;
        EXPECT_EQ(Notes, c.Note[0] ? std::vector<std::string>{c.Note} : std::vector<std::string>{}) << c.Frames;
    }
    TimeLineModel.FrameCount = 7;
}

TEST_F(FilmSettingsTest, FilmstripSettingsButtonsCancelAndTheCloseBox)
{
    FilmStore = {96, 72};
    FilmPong = 1, FilmReverse = 0, FilmScrolling = 0;
    std::vector<std::string> sizes;
    auto size = [](HWND d) { return DialogText(d, IDC_FILM_X) + "x" + DialogText(d, IDC_FILM_Y); };
    ScriptDialogs({{"Filmstrip Settings", [&](HWND d) {
                        EXPECT_EQ(Checked(d, IDC_FILM_PONG), 1);
                        EXPECT_EQ(Checked(d, IDC_FILM_SCROLL), 1);
                        Command(d, IDC_FILM_ASPECT);
                        sizes.push_back(size(d));
                        FilmStore.FrameWidth = 3000;
                        Command(d, IDC_FILM_ASPECT);
                        sizes.push_back(size(d));
                        Command(d, IDC_FILM_OUTPUT_SIZE);
                        sizes.push_back(size(d));
                        Command(d, IDC_FILM_DEFAULT);
                        sizes.push_back(size(d));
                        ClickCheck(d, IDC_FILM_PONG);
                        ClickCheck(d, IDC_FILM_REVERSE);
                        ClickCheck(d, IDC_FILM_NO_UPDATE);
                        Command(d, IDC_FILM_HELP);
                        Command(d, IDCANCEL);
                    }}});
    RunFilmSettingsDialog(FrameWindow, 50, 40);
    ExpectScriptDone();
    EXPECT_EQ(sizes, (std::vector<std::string>{"96x128", "96x72", "320x200", "96x72"}));
    // Cancel: the opener's size, and pong, reverse and update mode as they were.
    EXPECT_EQ(FilmStore.FrameWidth, 50);
    EXPECT_EQ(FilmStore.FrameHeight, 40);
    EXPECT_EQ(FilmPong, 1);
    EXPECT_EQ(FilmReverse, 0);
    EXPECT_EQ(FilmScrolling, 0);
    EXPECT_EQ(HelpKeys, std::vector<std::string>{"filmstrip"});

    // The close box keeps a changed pong but not a changed size; OK takes the size as typed.
    ScriptDialogs({{"Filmstrip Settings", [](HWND d) {
                        ClickCheck(d, IDC_FILM_PONG);
                        SetDlgItemTextA(d, IDC_FILM_X, "200");
                        Command(d, IDC_FILM_OUTPUT_SIZE);
                        CloseBox(d);
                    }}});
    RunFilmSettingsDialog(FrameWindow, 50, 40);
    EXPECT_EQ(FilmPong, 0);
    EXPECT_EQ(FilmStore.FrameWidth, 50);
    ScriptDialogs({{"Filmstrip Settings", [](HWND d) {
                        SetDlgItemTextA(d, IDC_FILM_X, "5000");
                        SetDlgItemTextA(d, IDC_FILM_Y, "7");
                        Command(d, IDOK);
                    }}});
    RunFilmSettingsDialog(FrameWindow, 50, 40);
    EXPECT_EQ(FilmStore.FrameWidth, 5000);
    EXPECT_EQ(FilmStore.FrameHeight, 7);
}

TEST_F(FilmSettingsTest, EjectFilmStripButtons)
{
    std::vector<std::string> texts;
    ScriptDialogs({{"Eject Film Strip", [&](HWND d) {
                        texts = {DialogText(d, IDC_EJECT_SAVE), DialogText(d, IDOK), DialogText(d, IDC_CANCEL_BUTTON)};
                        Command(d, IDC_EJECT_HELP);
                        Command(d, IDC_CANCEL_BUTTON);
                    }}});
    EXPECT_EQ(RunEjectFilmDialog(), 0);
    ExpectScriptDone();
    EXPECT_EQ(texts, (std::vector<std::string>{"&Save film strip before ejecting", "&OK  - Eject film strip and discard",
                                               "&CANCEL  - Do not eject"}));
    EXPECT_EQ(HelpKeys, std::vector<std::string>{"Eject Film"});
    ScriptDialogs({{"Eject Film Strip", [](HWND d) { Command(d, IDOK); }}});
    EXPECT_EQ(RunEjectFilmDialog(), 1);
    // Without frames the eject key says the film is empty and shows no dialog.
    FilmEjectDialog();
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0].substr(0, Notes[0].find('|')), "Film strip is already ejected and empty.");
}
