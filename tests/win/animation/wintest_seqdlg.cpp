// The Sequence Controls dialog ("SEQBOX") run from the resources and driven by messages: the
// extension typed and left picks the type and its depth, a chosen type replaces the extension,
// Cancel and the close box keep the sequence settings and the frame count, OK takes them, and
// the frame checks keep the dialog open with their messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/seqcontrols.h"
#include "core/host.h"
#include "core/messages.h"
#include "services/win/msgdlg.h"
#include "imagefiles/loadcmds.h"
#include "imagefiles/loadimage.h"
#include "imagefiles/saveimage.h"
#include "qv_res.h"
#include "animation/animsettings.h"
#include "imagefiles/filesettings.h"
#include "services/filmstate.h"
#include "animation/win/animwin.h"
#include "services/win/appwin.h"
#include "tests/win/dialogscript.h"
#include "shell/win/shellwin.h"

namespace {

// The recorders that SetUp puts into Host fill these two lists, and SetUp empties them first, so a
// test sees only the messages and help keys of its own run.
std::vector<std::string> Notes, HelpKeys;

// Stands in for the message box, so no real box waits for a click. It joins title and text with a
// bar, as in "Message 032|Number of frames must be more than one.", and answers 1 whatever the
// kind.
int RecordNote(int)
{
    Notes.push_back(std::string(MsgBuf.Title) + "|" + MsgBuf.Text);
    return 1;
}

void RecordHelp(const char* key)
{
    // A std::string must not be built from a null pointer, so a null key is noted as an empty one.
    HelpKeys.push_back(key ? key : "");
}

std::string DepthShown(HWND d)
{
    char text[64] = "";
    int32_t i = (int32_t)SendDlgItemMessageA(d, IDC_SAVEOPT_DEPTH, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected; the text then stays empty. CB_GETLBTEXT
    // takes no buffer size, so an entry and its terminator must fit in the 64 bytes.
    if (i >= 0) SendDlgItemMessageA(d, IDC_SAVEOPT_DEPTH, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
    return text;
}

std::string TypeShown(HWND d)
{
    char text[64] = "";
    int32_t i = (int32_t)SendDlgItemMessageA(d, IDC_SEQ_TYPE, CB_GETCURSEL, 0, 0);
    if (i >= 0) SendDlgItemMessageA(d, IDC_SEQ_TYPE, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
    return text;
}

// Chooses a type-list entry as the user does.
void ChooseType(HWND d, int32_t entry)
{
    SendDlgItemMessageA(d, IDC_SEQ_TYPE, CB_SETCURSEL, (WPARAM)entry, 0);
    // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so the notification is sent by hand; without
    // it the dialog would not learn of the choice.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_SEQ_TYPE, CBN_SELCHANGE), (LPARAM)GetDlgItem(d, IDC_SEQ_TYPE));
}

// Gives each test the same known settings and a hidden frame window, and puts the program's own
// frame and callbacks back afterwards.
class SeqDialogTest : public ::testing::Test {
protected:
    HWND KeptFrame = nullptr, Frame = nullptr;
    HostCallbacks KeptHost;
    void SetUp() override
    {
        KeptFrame = FrameWindow;
        KeptHost = Host;
        AppInstance = GetModuleHandleA(nullptr);
        Frame = CreateWindowExA(0, "STATIC", "frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, AppInstance, nullptr);
        FrameWindow = Frame;
        Notes.clear();
        HelpKeys.clear();
        ShellHostInstall();
        // The recorders go in after ShellHostInstall, so whatever that call puts into Host, these
        // two are the ones in force when the dialog runs.
        Host.RunMessageDialog = RecordNote;
        Host.ShowHelpTopic = RecordHelp;
        TimeLineModel = {7, 1, 7, 4};
        SeqType = FILETYPE_JPEG, SeqDepth = SAVEDEPTH_LOSSY, SeqCompress = 0, SeqQuality = 75;
        // The save settings differ on purpose from the sequence settings above, so a test can tell
        // when the dialog leaves its own type or depth in them.
        SaveType = FILETYPE_TGA, SaveDepth = SAVEDEPTH_24;
        snprintf(OutPath, sizeof OutPath, "C:\\anim");
        snprintf(OutName, sizeof OutName, "walk");
        snprintf(OutExtn, sizeof OutExtn, "jpg");
        SequenceCounter = 1;
        SaveResult = 0;
    }
    void TearDown() override
    {
        ExpectScriptDone();
        DestroyWindow(Frame);
        FrameWindow = KeptFrame;
        Host = KeptHost;
    }
};

TEST_F(SeqDialogTest, OpensWithTheSettingsShown)
{
    std::vector<std::string> seen;
    ScriptDialogs({{"Sequence Controls", [&](HWND d) {
                        // The order of these ids is the order of the first seven expected strings.
                        for (int id : {IDC_SEQ_TOTAL, IDC_SEQ_BEGIN, IDC_SEQ_FINISH, IDC_SEQ_OUTPUT, IDC_SEQ_EXTENSION,
                                       IDC_SEQ_COUNTER, IDC_SEQ_QUALITY_VALUE})
                            seen.push_back(DialogText(d, id));
                        seen.push_back(TypeShown(d));
                        seen.push_back(DepthShown(d));
                        seen.push_back(std::to_string(SendDlgItemMessageA(d, IDC_SEQ_TYPE, CB_GETCOUNT, 0, 0)));
                        seen.push_back(IsWindowEnabled(GetDlgItem(d, IDC_SAVEOPT_QUALITY)) ? "quality" : "no quality");
                        // Help is pressed before OK because OK ends the dialog.
                        Command(d, IDC_HELP_BUTTON);
                        Command(d, IDOK);
                    }}});
    SequenceControlsDialog();
    // Path "C:\\anim" and name "walk" show joined in one field, and counter 1 is padded to "0001".
    // The 13 types give list entries 0 to 12.
    EXPECT_EQ(seen, (std::vector<std::string>{"7", "1", "7", "C:\\anim\\walk", "jpg", "0001", "75", "JFIF/JPEG (*.JPG)",
                                               "Full color (lossy)", "13", "quality"}));
    EXPECT_EQ(HelpKeys, std::vector<std::string>{"Sequence Controls"});
    EXPECT_TRUE(Notes.empty());
}

TEST_F(SeqDialogTest, PngTypedGivesPngAtAlphaDepthAndOkTakesIt)
{
    std::vector<std::string> seen;
    ScriptDialogs({{"Sequence Controls", [&](HWND d) {
                        // The type is looked up when the extension field is left, so the script
                        // moves on to the counter field before reading the lists.
                        TypeAndLeave(d, IDC_SEQ_EXTENSION, "png", IDC_SEQ_COUNTER);
                        seen.push_back(TypeShown(d));
                        seen.push_back(DepthShown(d));
                        seen.push_back(IsWindowEnabled(GetDlgItem(d, IDC_SAVEOPT_QUALITY)) ? "quality" : "no quality");
                        // These two fields are filled without being left, so their values must
                        // arrive with no loss of focus to prompt it.
                        SetDlgItemTextA(d, IDC_SEQ_OUTPUT, "C:\\out\\run");
                        SetDlgItemTextA(d, IDC_SEQ_COUNTER, "3");
                        ClickCheck(d, IDC_SEQ_SAVE);
                        Command(d, IDOK);
                    }}});
    SequenceControlsDialog();
    EXPECT_EQ(seen, (std::vector<std::string>{"PNG (*.PNG)", "24/32-bit with Alpha", "no quality"}));
    EXPECT_EQ(SeqType, FILETYPE_PNG);
    EXPECT_EQ(SeqDepth, SAVEDEPTH_ALPHA);
    // The typed "C:\\out\\run" is split at its last backslash: the folder goes to OutPath and the
    // rest to OutName.
    EXPECT_STREQ(OutPath, "C:\\out");
    EXPECT_STREQ(OutName, "run");
    EXPECT_STREQ(OutExtn, "png");
    EXPECT_EQ(SequenceCounter, 3);
    EXPECT_EQ(SaveResult, 1);
    EXPECT_EQ(SaveType, FILETYPE_TGA) << "the save settings come back";
    EXPECT_EQ(SaveDepth, SAVEDEPTH_24);
}

// Two types share the extension "gif", and the type in force decides: GIF Frames stays as it is,
// while coming from PNG the same text gives GIF Anim.
TEST_F(SeqDialogTest, GifTypedKeepsGifFramesAndAviChosenReplacesTheExtension)
{
    SeqType = FILETYPE_GIF;
    std::vector<std::string> seen;
    ScriptDialogs({{"Sequence Controls", [&](HWND d) {
                        TypeAndLeave(d, IDC_SEQ_EXTENSION, "gif", IDC_SEQ_COUNTER);
                        seen.push_back(TypeShown(d));
                        // Without this change to PNG the second "gif" would again find GIF Frames
                        // selected and prove nothing new.
                        ChooseType(d, 9);   // PNG
                        TypeAndLeave(d, IDC_SEQ_EXTENSION, "gif", IDC_SEQ_COUNTER);
                        seen.push_back(TypeShown(d));
                        ChooseType(d, 12);   // AVI Anim
                        seen.push_back(DialogText(d, IDC_SEQ_EXTENSION));
                        seen.push_back(DepthShown(d));
                        Command(d, IDOK);
                    }}});
    SequenceControlsDialog();
    EXPECT_EQ(seen, (std::vector<std::string>{"GIF Frames (*.GIF)", "GIF Anim (*.GIF)", "AVI", "24-bit full color"}));
    EXPECT_EQ(SeqType, FILETYPE_AVI);
    EXPECT_STREQ(OutExtn, "AVI");
}

TEST_F(SeqDialogTest, CancelAndTheCloseBoxKeepTypeAndFrameCount)
{
    for (int closeBox = 0; closeBox < 2; closeBox++) {
        ScriptDialogs({{"Sequence Controls", [&](HWND d) {
                            ChooseType(d, 9);
                            // Leaving the field gives the dialog a new count, 12, to throw away;
                            // the model must still hold 7 afterwards.
                            TypeAndLeave(d, IDC_SEQ_TOTAL, "12", IDC_SEQ_BEGIN);
                            if (closeBox)
                                CloseBox(d);
                            else
                                Command(d, IDC_CANCEL_BUTTON);
                        }}});
        SequenceControlsDialog();
        // Checked in each round, so a script step that was not reached is reported before the next
        // round sets up its own script.
        ExpectScriptDone();
        EXPECT_EQ(SeqType, FILETYPE_JPEG) << closeBox;
        EXPECT_EQ(TimeLineModel.FrameCount, 7) << closeBox;
        EXPECT_EQ(SaveType, FILETYPE_TGA) << closeBox;
    }
}

// Each failed check shows its message, corrects the current frame and keeps the dialog open.
TEST_F(SeqDialogTest, FrameChecksShowTheirMessages)
{
    std::vector<std::string> currents;
    std::vector<HWND> dialogs;
    // Builds one scripted OK press. The total and current frame are captured by value because the
    // step runs after this call has returned; the two lists outlive the dialog and are captured by
    // reference.
    auto step = [&](const char* total, int32_t current) {
        return DialogStep("Sequence Controls", [&currents, &dialogs, total, current](HWND d) {
            dialogs.push_back(d);
            TimeLineModel.CurrentFrame = current;
            SetDlgItemTextA(d, IDC_SEQ_TOTAL, total);
            Command(d, IDOK);
            // Read straight after OK, so it holds the frame as the check left it, before the next
            // step sets another.
            currents.push_back(std::to_string(TimeLineModel.CurrentFrame));
        });
    };
    // Total 1 is refused and the current frame becomes 0; 9 of 7 becomes 6; 0 becomes the start
    // frame 1; 3 of 7 passes and ends the dialog. In the first two cases the result is the total
    // less one.
    ScriptDialogs({step("1", 1), step("7", 9), step("7", 0), step("7", 3)});
    SequenceControlsDialog();
    // Stops the test here on a wrong count, since the lines below index the list.
    ASSERT_EQ(Notes.size(), 3u);
    EXPECT_EQ(Notes[0], "Message 032|Number of frames must be more than one.");
    EXPECT_EQ(Notes[1], "Message 030|The current frame is larger than the total number.");
    EXPECT_EQ(Notes[2], "Message 046|Current frame number is before start.");
    EXPECT_EQ(currents, (std::vector<std::string>{"0", "6", "1", "3"}));
    ASSERT_EQ(dialogs.size(), 4u);
    // A dialog closed and opened again for each step could also run the script, so the window
    // handles are compared as well.
    EXPECT_TRUE(dialogs[1] == dialogs[0] && dialogs[2] == dialogs[0] && dialogs[3] == dialogs[0]) << "one dialog stayed open";
    EXPECT_EQ(TimeLineModel.CurrentFrame, 3);
}

}  // namespace
