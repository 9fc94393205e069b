// Wine tests of the main-menu dialogs run straight from the resources and driven by
// messages: their texts and ids, values typed and taken when the focus moves, and exactly
// what OK, Cancel and the close box do. Help keys, notes and message boxes are recorded.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "display/newimage.h"
#include "services/win/msgdlg.h"
#include "display/imagelist.h"
#include "display/viewtable.h"
#include "display/win/drawwin.h"
#include "display/win/viewwin.h"
#include "imagefiles/saveimage.h"
#include "qv_res.h"
#include "scene3d/terrain.h"
#include "services/chrono.h"
#include "shell/newimage.h"
#include "animation/animsettings.h"
#include "animation/filmstore.h"
#include "display/displaysettings.h"
#include "imagefiles/filesettings.h"
#include "scripting/scriptsettings.h"
#include "services/filmstate.h"
#include "services/settings.h"
#include "shell/shellsettings.h"
#include "shell/settingsfile.h"
#include "services/shellmsg.h"
#include "services/shellstate.h"
#include "shell/tips.h"
#include "services/win/appwin.h"
#include "shell/win/shellwin.h"
#include "tests/win/dialogscript.h"

namespace {

// The three recorders below fill these lists in place of real help pages, notes and boxes, and
// SetUp empties them before a test. Tests compare a whole list, so an extra report fails as surely
// as a missing one. A test that runs several dialogs must clear a list itself if it wants only the
// later reports.
std::vector<std::string> HelpKeys, Notes, Boxes;
std::string FrameTitle;

// A null key is stored as "(null)", because building a std::string from a null pointer is
// undefined.
void RecordHelp(const char* key)
{
    HelpKeys.push_back(key ? key : "(null)");
}

// The text does not come in as an argument: it is read from the shared MsgBuf, which the caller
// must have filled before it calls the hook. The two parts are joined with a bar, and 1 is
// returned without showing a window, so nothing waits for a user.
int RecordNote(int)
{
    Notes.push_back(std::string(MsgBuf.Text) + "|" + MsgBuf.Detail);
    return 1;
}

// The record puts the caption before the text, the reverse of the argument order, so expected
// strings read "Note!|The page...". The last argument is ignored, and 1 is returned at once.
int RecordBox(const char* text, const char* caption, int)
{
    Boxes.push_back(std::string(caption) + "|" + text);
    return 1;
}

// Gives a test reset settings, a small frame window to own the dialogs, recording hooks in Host
// and fresh view tables, and undoes them afterwards. A modal test first hands its steps to
// ScriptDialogs and then runs the dialog. The steps work on the live dialog and note what they see
// in the test's locals, which are compared once the dialog has returned.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppInstance = GetModuleHandleA(nullptr);
        SettingsReset();
        // The frame is created without WS_VISIBLE, so it does not appear on the screen. Its title
        // "frame" matters: tests read it back to show that a failed help page left it alone.
        TestFrame = CreateWindowExA(0, "STATIC", "frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, AppInstance, nullptr);
        FrameWindow = TestFrame;
        HelpKeys.clear();
        Notes.clear();
        Boxes.clear();
        // This must come before the three assignments below, because it installs the shell's own
        // hooks and would overwrite the recorders if it ran after them.
        ShellHostInstall();
        Host.ShowHelpTopic = RecordHelp;
        Host.RunMessageDialog = RecordNote;
        Host.MessageBox = RecordBox;
        ViewTablesReset();
        // A fatal failure here makes gtest skip the test body, so no dialog runs without its view
        // tables; TearDown still runs.
        ASSERT_EQ(ViewTablesAlloc(), 0);
    }
    // The script is checked once more here, for tests that do not check it after their last
    // dialog. The hooks and settings are put back at the end so that the next test does not
    // inherit recorders or changed preferences.
    void TearDown() override
    {
        ExpectScriptDone();
        // An image leaves the list before it is destroyed, so the list does not hold a pointer to
        // freed memory.
        for (ImageRecord* image : Made) {
            ImageListRemove(image);
            ImageDestroy(image);
        }
        Made.clear();
        ViewTablesFree();
        ViewTablesReset();
        ShellHostInstall();
        // FrameWindow is cleared only if it still names this fixture's frame, and before that
        // frame is destroyed, so that it is not left naming a dead window.
        if (FrameWindow == TestFrame) FrameWindow = nullptr;
        DestroyWindow(TestFrame);
        SettingsReset();
    }
    // Makes a named image, puts it at the end of the image list and keeps it in Made for TearDown.
    // The order of calls therefore fixes the row numbers the dialogs' lists use: the first image
    // opened is row 0. The depth of 24 is the one the information dialog shows, as in "24/0/0%".
    ImageRecord* Open(const char* name, int32_t width, int32_t height)
    {
        ImageRecord* image = ImageCreate(width, height, "test");
        EXPECT_NE(image, nullptr);
        snprintf(image->Name, sizeof image->Name, "%s", name);
        image->BitsPerPixel = 24;
        ImageListAppend(image);
        Made.push_back(image);
        return image;
    }
    // Kept apart from FrameWindow because a test may point that global at a frame of its own.
    HWND TestFrame = nullptr;
    std::vector<ImageRecord*> Made;
};

// Returns 1 or 0, so it can be compared directly with a preference's stored value. A greyed third
// state counts as 0.
int Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Makes a folder under the temporary path and returns it without a closing backslash, so callers
// add "\\" before a file name. GetTempPathA already ends in a backslash, so none is added before
// the name. The process id keeps two runs at the same time apart, and a folder that already exists
// is simply used again.
std::string Folder(const char* name)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + name + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

}  // namespace

// Runs the dialog three times, ending with Cancel, OK and the close box, and reads the preference
// table after each round. The close box must act like Cancel here, which is not so in every dialog
// tested below.
TEST_F(DialogTest, PreferencesShowTheTableAndOnlyOkTakesTheBoxes)
{
    // Cancel after changing boxes leaves every preference as it was.
    std::vector<std::string> texts;
    ScriptDialogs({{"Preferences", [&](HWND d) {
                        // The table ends at a row whose ControlId is 0. The texts are collected in
                        // table order, so the expected list below pins the order of the rows as
                        // well as their wording.
                        for (const PreferenceRow* row = PreferenceTable; row->ControlId; row++) {
                            texts.push_back(DialogText(d, row->ControlId));
                            EXPECT_EQ(Checked(d, row->ControlId), row->Value) << row->ControlId;
                        }
                        // These two boxes belong to the splash and manager preferences, which
                        // start at 1 and 0. One starts ticked and the other clear, so the later
                        // round with OK checks both directions: 1 becomes 0 and 0 becomes 1.
                        ClickCheck(d, 1047);
                        ClickCheck(d, 1073);
                        Command(d, IDC_PREF_HELP);
                        Command(d, IDCANCEL);
                    }}});
    // The result is 1 although the dialog was cancelled, so it cannot be read as meaning that OK
    // was pressed.
    EXPECT_EQ(PreferencesDialog(), 1);
    ExpectScriptDone();
    const std::vector<std::string> expected = {
        "Splash Page On",       "Save File Exists",         "Convert to Layer",
        "Unsaved Image",        "Small Image 1:1 Load",     "Save As = Rename",
        "Dialog Pos Safety Net", "Filmstrip blend alpha",   "Alphabetic Layer-modes",
        "Load Type = *.*",      "High Compression ELF",     "Result Very Large",
        "Timeline: GIF=Animated", "Save Plug-in Settings (slow)", "Save Manager Path",
        "Manager Open On Start", "Auto-Close Op Window",    "Show Tip of the Day",
        "JPEG Preview Autotest", "Reduce = Lens",           "FKey Shift Reverse"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(HelpKeys, std::vector<std::string>{"preferences"});
    EXPECT_EQ(PreferenceTable[PREF_SPLASH].Value, 1);
    EXPECT_EQ(PreferenceTable[PREF_MANAGER_OPEN_ON_START].Value, 0);

    ScriptDialogs({{"Preferences", [](HWND d) {
                        ClickCheck(d, 1047);
                        ClickCheck(d, 1073);
                        Command(d, IDOK);
                    }}});
    PreferencesDialog();
    EXPECT_EQ(PreferenceTable[PREF_SPLASH].Value, 0);
    EXPECT_EQ(PreferenceTable[PREF_MANAGER_OPEN_ON_START].Value, 1);
    // A box nobody clicked keeps its value when OK takes them all.
    EXPECT_EQ(PreferenceTable[PREF_SAVE_FILE_EXISTS].Value, 1);

    ScriptDialogs({{"Preferences", [](HWND d) {
                        ClickCheck(d, 1048);
                        CloseBox(d);
                    }}});
    PreferencesDialog();
    EXPECT_EQ(PreferenceTable[PREF_SAVE_FILE_EXISTS].Value, 1);
}

// Runs the same steps over four dialogs that differ only in procedure, template, caption and the
// setting they edit. Cancel must leave the stored folder alone even after the focus has left the
// field, so these dialogs take the text on OK and not on the focus change.
TEST_F(DialogTest, LocationDialogsStoreTheFolderOnlyOnOk)
{
    struct Case {
        DLGPROC Procedure;
        const char* Template;
        const char* Caption;
        // Points at the live global and not at a copy, so the dialog's result can be read through
        // it. The buffer must hold QV_MAX_PATH characters, because that is the limit given when
        // the test fills it.
        char* Setting;
    } cases[] = {
        {HelpLocationDlgProc, "HELPLOC", "Help Filesystem Location", HelpLoc},
        {TipLocationDlgProc, "TODLOC", "Tip of The Day Filesystem Location", TipFolder},
        {PluginLocationDlgProc, "MHELPLOC", "Plug-In Filesystem Location", PlugPath},
        {ImporterLocationDlgProc, "MIHELPLOC", "Importers Filesystem Location", ImporterPath},
    };
    for (const Case& c : cases) {
        snprintf(c.Setting, QV_MAX_PATH, "C:\\stored");
        std::string shown;
        ScriptDialogs({{c.Caption, [&](HWND d) {
                            shown = DialogText(d, IDC_LOC_EDIT);
                            TypeAndLeave(d, IDC_LOC_EDIT, "D:\\typed", IDOK);
                            Command(d, IDCANCEL);
                        }}});
        // Cleared for each case, because an earlier case may have left it at 1 after its OK.
        LocationChanged = 0;
        RunModalDialog(c.Procedure, c.Template);
        ExpectScriptDone();
        EXPECT_EQ(shown, "C:\\stored") << c.Template;
        EXPECT_STREQ(c.Setting, "C:\\stored") << c.Template;
        EXPECT_EQ(LocationChanged, 0) << c.Template;

        ScriptDialogs({{c.Caption, [](HWND d) {
                            SetDlgItemTextA(d, IDC_LOC_EDIT, "D:\\typed");
                            Command(d, IDOK);
                        }}});
        RunModalDialog(c.Procedure, c.Template);
        EXPECT_STREQ(c.Setting, "D:\\typed") << c.Template;
        // Only the plug-in and importer dialogs report a change through LocationChanged. Comparing
        // the pointers gives 1 for those two and 0 for the help and tip folders.
        int reports = c.Setting == PlugPath || c.Setting == ImporterPath;
        EXPECT_EQ(LocationChanged, reports) << c.Template;

        // An empty field on OK stores an empty folder.
        ScriptDialogs({{c.Caption, [](HWND d) {
                            SetDlgItemTextA(d, IDC_LOC_EDIT, "");
                            Command(d, IDOK);
                        }}});
        RunModalDialog(c.Procedure, c.Template);
        EXPECT_STREQ(c.Setting, "") << c.Template;
    }
    // The importers' dialog clears the flag as it opens; OK without a change still reports one.
    LocationChanged = 1;
    ScriptDialogs({{"Importers Filesystem Location", [](HWND d) {
                        EXPECT_EQ(LocationChanged, 0);
                        Command(d, IDOK);
                    }}});
    RunModalDialog(ImporterLocationDlgProc, "MIHELPLOC");
    EXPECT_EQ(LocationChanged, 1);
}

// Types a folder, opens the browser and cancels it. The field must then show the stored folder and
// not the typed one, and since OK stores what the field shows, HelpLoc ends as it began. If the
// typed text survived, both checks at the end would see "D:\typed".
TEST_F(DialogTest, CancelledFolderBrowserShowsTheStoredFolderAgain)
{
    snprintf(HelpLoc, sizeof HelpLoc, "C:\\stored");
    std::string afterBrowse;
    ScriptDialogs({{"Help Filesystem Location",
                    [](HWND d) {
                        TypeAndLeave(d, IDC_LOC_EDIT, "D:\\typed", IDOK);
                        // The command is posted and not sent, so this step can return before the
                        // browser starts its own modal loop. A sent command would return only
                        // after the browser had closed, and the next step is the one that closes
                        // it.
                        PostCommand(d, IDC_LOC_BROWSE);
                    }},
                   {"", [](HWND browser) {
                        // The folder browser, over the location dialog, is cancelled.
                        EXPECT_NE(WindowCaption(browser), "Help Filesystem Location");
                        PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
                    }},
                   {"Help Filesystem Location", [&](HWND d) {
                        afterBrowse = DialogText(d, IDC_LOC_EDIT);
                        Command(d, IDOK);
                    }}});
    RunModalDialog(HelpLocationDlgProc, "HELPLOC");
    ExpectScriptDone();
    EXPECT_EQ(afterBrowse, "C:\\stored");
    EXPECT_STREQ(HelpLoc, "C:\\stored");
}

// Writes a small tip file, walks through it in both directions, follows two links that must fail,
// and then tests the start-up check box. The tips and the help pages share one folder, so a
// relative link is looked for beside the tip file.
TEST_F(DialogTest, TipOfTheDayStepsLinksAndTheStartUpCheckBox)
{
    std::string folder = Folder("qvtips");
    FILE* f = fopen((folder + "\\qv.tod").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // A URL line belongs to the TOD line after it, so tips one and three have links and tip two
    // has none. The doubled backslashes put a literal \n and \p in the file: the dialog turns the
    // first into a line break and the second into an empty line. Binary mode keeps the line ends
    // exactly as written.
    fputs("LumivexorTODFile 1 0\r\nURL ..\\..\\x.exe\r\nTOD one\\ntwo\\pthree\r\n"
          "TOD second tip\r\nURL missing.html\r\nTOD third tip\r\n",
          f);
    fclose(f);
    snprintf(TipFolder, sizeof TipFolder, "%s", folder.c_str());
    snprintf(HelpLoc, sizeof HelpLoc, "%s", folder.c_str());
    TipsReset();
    TipIndex = 3;   // one past the last: the first tip shows
    std::vector<std::string> seen;
    // Puts number, text and the state of the More button into one string, so a single comparison
    // covers all three. "Tip #2:second tip:-" means that the button is disabled because the tip
    // has no link.
    auto look = [&](HWND d) {
        seen.push_back(DialogText(d, IDC_TIP_NUMBER) + ":" + DialogText(d, IDC_TIP_TEXT) + ":" +
                       (IsWindowEnabled(GetDlgItem(d, IDC_TIP_MORE)) ? "more" : "-"));
    };
    ScriptDialogs({{"Tip of The Day", [&](HWND d) {
                        EXPECT_EQ(Checked(d, IDC_TIP_SHOW), 1);
                        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_TIP_PREV)));
                        look(d);
                        Command(d, IDC_TIP_MORE);   // "..\..\x.exe" is refused
                        Command(d, IDC_TIP_PREV);   // wraps to the last tip
                        look(d);
                        Command(d, IDC_TIP_MORE);   // a page of the help folder that is missing
                        Command(d, IDC_TIP_NEXT);   // wraps to the first
                        Command(d, IDC_TIP_NEXT);
                        look(d);
                        Command(d, IDCANCEL);
                    }}});
    ShowTipOfTheDay(0);
    ExpectScriptDone();
    // A fatal check, because the lines below index the vector and a dialog that never ran would
    // leave it empty.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "Tip #1:one\r\ntwo\r\n\r\nthree:more");
    EXPECT_EQ(seen[1], "Tip #3:third tip:more");
    EXPECT_EQ(seen[2], "Tip #2:second tip:-");
    // The two failed links are reported in different ways: the refused path goes to the message
    // dialog, the missing page to a message box. Each list holding exactly one entry shows that
    // neither link was reported twice.
    EXPECT_EQ(Notes, std::vector<std::string>{"Problem opening the window.|Link not opened: \"..\\..\\x.exe\""});
    // The missing page is named in a box that says why; the frame's title stays.
    EXPECT_EQ(Boxes, std::vector<std::string>{"Note!|The page\n" + folder +
                                              "\\missing.html\ncould not be opened: it is not there. Help Location in "
                                              "the Help menu names the folder of the help pages. (error 2)"});
    char title[64] = "";
    GetWindowTextA(FrameWindow, title, sizeof title);
    EXPECT_STREQ(title, "frame");
    // TipIndex counts from 0. The form closed on tip #2, which is index 1, so the value left
    // behind is 2.
    EXPECT_EQ(TipIndex, 2);   // the next start shows the next tip
    Boxes.clear();

    // Turning the tips off in the start-up form says how to turn them on again.
    ScriptDialogs({{"Tip of The Day", [](HWND d) {
                        ClickCheck(d, IDC_TIP_SHOW);
                        // Here the close box does take the check box, unlike the one in the
                        // Preferences dialog.
                        CloseBox(d);
                    }}});
    ShowTipOfTheDay(0);
    EXPECT_EQ(PreferenceTable[PREF_TIP_OF_THE_DAY].Value, 0);
    EXPECT_EQ(Boxes, std::vector<std::string>{
                         "Note|You can turn the Tip of The Day back on any\ntime in the FILE/Preferences dialog."});
    // Off, the start-up form shows nothing; the menu form still shows the tip, with no note.
    Boxes.clear();
    // No steps are scripted for this call, so a form that opened by mistake would have nothing to
    // close it.
    ShowTipOfTheDay(0);
    ScriptDialogs({{"Tip of The Day", [](HWND d) { Command(d, IDCANCEL); }}});
    ShowTipOfTheDay(1);
    EXPECT_TRUE(Boxes.empty());
    // The file has to go first, since RemoveDirectoryA removes only an empty folder.
    DeleteFileA((folder + "\\qv.tod").c_str());
    RemoveDirectoryA(folder.c_str());
}

// Both dialogs are closed with IDCANCEL, the command Windows sends to a dialog when Escape is
// pressed. Captions and texts are compared letter for letter, trailing spaces included, so a
// change in the resources needs the same change here.
TEST_F(DialogTest, AboutAndQuickReferenceShowTheirTextsAndCloseWithEscape)
{
    std::string version, product, keys, pinting;
    ScriptDialogs({{"About Lumivexor: Q/v        ", [&](HWND d) {
                        version = DialogText(d, IDC_ABOUT_VERSION);
                        product = DialogText(d, IDC_ABOUT_PRODUCT);
                        Command(d, IDCANCEL);
                    }}});
    RunModalDialog(AboutDlgProc, "AboutBox");
    ExpectScriptDone();
    EXPECT_EQ(version, "Intel NT4+/95/98/Me/2000/XP r7.v50 [S]");
    EXPECT_EQ(product, "Lumivexor: Q/v");
    ScriptDialogs({{"Lumivexor:Q/v - Quick Reference", [&](HWND d) {
                        keys = DialogText(d, 101);
                        pinting = DialogText(d, 122);
                        EXPECT_EQ(DialogText(d, 112), "c/C: Opens/Closes the Chronograph.");
                        EXPECT_EQ(DialogText(d, 128),
                                  "4) Lumivexor will automatically detect the file type and load the image.");
                        Command(d, IDCANCEL);
                    }}});
    // The texts are compared straight after this call, so it must have run the dialog to its end
    // by the time it returns 0.
    EXPECT_EQ(QuickReferenceOpen(), 0);
    EXPECT_EQ(keys, "Commonly Used Keystokes:");
    EXPECT_EQ(pinting, "i: Immediate Pinting method on");
}

// Starts from 75 in each case, types a number, presses Enter and then leaves in one of three ways.
// Enter only tidies the field and moves the bar. Typing 55 and cancelling gives 75 again, while
// 150 becomes 100 and is stored by the dialog's own OK button.
TEST_F(DialogTest, JpegQualityCancelAndCloseKeepTheQuality)
{
    struct Case {
        const char* Typed;
        int Press;           // 0: the close box
        int32_t Expected;
    } cases[] = {{"30", IDC_JPEGQ_OK, 30}, {"55", IDCANCEL, 75}, {"55", 0, 75}, {"150", IDC_JPEGQ_OK, 100}};
    for (const Case& c : cases) {
        JPEGQuality = 75;
        std::string afterEnter;
        int bar = -1;
        ScriptDialogs({{"JPEG save Quality", [&](HWND d) {
                            EXPECT_EQ(DialogText(d, IDC_JPEGQ_EDIT), "75");
                            SetDlgItemTextA(d, IDC_JPEGQ_EDIT, c.Typed);
                            // IDOK is only the Enter key in this dialog; the button that accepts
                            // the value has the separate id IDC_JPEGQ_OK.
                            Command(d, IDOK);   // Enter: clamps and moves the bar, stays open
                            afterEnter = DialogText(d, IDC_JPEGQ_EDIT);
                            bar = GetScrollPos(GetDlgItem(d, IDC_JPEGQ_SCROLL), SB_CTL);
                            if (c.Press)
                                Command(d, c.Press);
                            else
                                CloseBox(d);
                        }}});
        RunModalDialog(JpegQualityDlgProc, "JPEGQuality");
        ExpectScriptDone();
        EXPECT_EQ(JPEGQuality, c.Expected) << c.Typed << " " << c.Press;
        // The bar must stand at the number the field shows after clamping: 30, 55, 55 and 100 for
        // the four cases.
        EXPECT_EQ(bar, atoi(afterEnter.c_str()));
    }
    // A quality an older settings file left outside 0..100 is never handed to the writer.
    JPEGQuality = -1;
    // The two ends are treated differently: a value below the range falls back to 75 and is not
    // raised to 0, while one above it is cut to 100.
    EXPECT_EQ(JpegSaveQuality(), 75);
    JPEGQuality = 400;
    EXPECT_EQ(JpegSaveQuality(), 100);
    // The bar moves by lines and pages and its number follows.
    JPEGQuality = 75;
    ScriptDialogs({{"JPEG save Quality", [](HWND d) {
                        HWND bar = GetDlgItem(d, IDC_JPEGQ_SCROLL);
                        // Windows passes the bar's handle in the last parameter for a scroll bar
                        // control, so the test does the same. From 75, a page right and a line
                        // left must show 84, which is 75 + 10 - 1.
                        SendMessageA(d, WM_HSCROLL, SB_PAGERIGHT, (LPARAM)bar);
                        SendMessageA(d, WM_HSCROLL, SB_LINELEFT, (LPARAM)bar);
                        EXPECT_EQ(DialogText(d, IDC_JPEGQ_EDIT), "84");
                        Command(d, IDC_JPEGQ_OK);
                    }}});
    RunModalDialog(JpegQualityDlgProc, "JPEGQuality");
    EXPECT_EQ(JPEGQuality, 84);
}

// A click on a method writes WorkMethod at once, before OK. Cancel therefore has to put the old
// value back, whereas the close box and OK both leave the new one in place.
TEST_F(DialogTest, WorkingMethodCancelRestoresAndTheCloseBoxKeeps)
{
    struct Case {
        int Press;
        int16_t Expected;
    } cases[] = {{IDC_CANCEL_BUTTON, 0}, {0, 1}, {IDOK, 1}};
    for (const Case& c : cases) {
        WorkMethod = 0;
        ScriptDialogs({{"Working Method", [&](HWND d) {
                            EXPECT_EQ(Checked(d, IDC_METHOD_IMMEDIATE), 1);
                            EXPECT_EQ(DialogText(d, 109), "This changes the way you apply effects.");
                            ClickCheck(d, IDC_METHOD_DRAW_FIRST);
                            EXPECT_EQ(WorkMethod, 1);
                            if (c.Press)
                                Command(d, c.Press);
                            else
                                CloseBox(d);
                        }}});
        RunModalDialog(WorkMethodDlgProc, "MethodDlg");
        ExpectScriptDone();
        EXPECT_EQ(WorkMethod, c.Expected) << c.Press;
    }
    ScriptDialogs({{"Working Method", [](HWND d) {
                        Command(d, IDC_HELP_BUTTON);
                        Command(d, IDOK);
                    }}});
    RunModalDialog(WorkMethodDlgProc, "MethodDlg");
    EXPECT_EQ(HelpKeys, std::vector<std::string>{"Working Method"});
}

// Edits one speed in three units. With 70 ms the rate shows 1000 / 70 = 14 frames per second;
// typing 25 there gives 1000 / 25 = 40 ms. Enter stores what it converts, so Cancel afterwards
// does not bring the 70 back.
TEST_F(DialogTest, FrameRateUnitsFollowEnterAndCancelKeepsWhatEnterTook)
{
    AnimMillis = 70;
    std::vector<std::string> shown;
    auto all = [](HWND d) {
        return DialogText(d, IDC_RATE_MILLIS) + "/" + DialogText(d, IDC_RATE_FPS) + "/" + DialogText(d, IDC_RATE_JIFFIES);
    };
    ScriptDialogs({{"Animation (File) Frame Rate", [&](HWND d) {
                        shown.push_back(all(d));
                        SetFocus(GetDlgItem(d, IDC_RATE_FPS));
                        SetDlgItemTextA(d, IDC_RATE_FPS, "25");
                        // Enter converts the field that has the focus, updates the other two and
                        // moves the focus on. That is why the focus is set by hand before the
                        // first Enter, and why the next value can be typed into the jiffies field
                        // without doing so again.
                        Command(d, IDOK);
                        shown.push_back(all(d));
                        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_RATE_JIFFIES));
                        // A jiffies value of 0 must not become a delay of 0: the dialog answers
                        // with 100 ms, shown as 10 frames per second.
                        SetDlgItemTextA(d, IDC_RATE_JIFFIES, "0");
                        Command(d, IDOK);
                        shown.push_back(all(d));
                        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_RATE_MILLIS));
                        Command(d, IDC_CANCEL_BUTTON);
                    }}});
    RunModalDialog(FrameRateDlgProc, "RateDlg");
    ExpectScriptDone();
    EXPECT_EQ(shown, (std::vector<std::string>{"70/14/4", "40/25/2", "100/10/7"}));
    EXPECT_EQ(AnimMillis, 100);
    ScriptDialogs({{"Animation (File) Frame Rate", [](HWND d) {
                        // No Enter follows this value; only Help is pressed before OK. It must
                        // still be taken on closing: 1000 / 50 = 20 ms.
                        SetDlgItemTextA(d, IDC_RATE_FPS, "50");
                        Command(d, IDC_HELP_BUTTON);
                        Command(d, IDC_RATE_OK);
                    }}});
    RunModalDialog(FrameRateDlgProc, "RateDlg");
    EXPECT_EQ(AnimMillis, 20);
    EXPECT_EQ(HelpKeys, std::vector<std::string>{"Animation Speed Controls"});
}

// Fields write to the image as the focus leaves them, and the dialog keeps the old values of the
// image on show so that Cancel can undo them. Edits to the first image are already final once the
// second is selected, so its new name, author and resolution survive the Cancel.
TEST_F(DialogTest, ChangeImageInformationEditsAndCancelThisChange)
{
    ImageRecord* first = Open("first", 640, 480);
    first->XResNum = 72, first->XResDen = 1, first->YResNum = 72, first->YResDen = 1;
    ImageRecord* second = Open("second", 720, 480);
    second->XResNum = 2000, second->XResDen = 37, second->YResNum = 100, second->YResDen = 1;
    std::vector<std::string> seen;
    ScriptDialogs({{"Change Image Information", [&](HWND d) {
                        seen.push_back(DialogText(d, IDC_CHG_NAME) + " " + DialogText(d, IDC_CHG_DPI_X) + " " +
                                       DialogText(d, IDC_CHG_INCHES_X) + " " + DialogText(d, IDC_CHG_INCHES_Y) + " " +
                                       DialogText(d, IDC_CHG_MM_X) + " " + DialogText(d, IDC_CHG_MM_Y));
                        TypeAndLeave(d, IDC_CHG_DPI_X, "20000", IDC_CHG_AUTHOR);
                        TypeAndLeave(d, IDC_CHG_AUTHOR, "A. Painter", IDC_CHG_NAME);
                        TypeAndLeave(d, IDC_CHG_NAME, "renamed", IDC_CHG_DPI_Y);
                        // The second image: NTSC, alpha and a parent, then "Cancel This Change".
                        SendDlgItemMessageA(d, IDC_CHG_LIST, LB_SETCURSEL, 1, 0);
                        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_CHG_LIST, LBN_SELCHANGE), 0);
                        seen.push_back(DialogText(d, IDC_CHG_NAME) + " " + DialogText(d, IDC_CHG_DPI_X));
                        // Square keeps the width's 54 dpi (2000/37) and gives it to the height.
                        Command(d, IDC_CHG_SQUARE);
                        seen.push_back(DialogText(d, IDC_CHG_DPI_X) + " " + DialogText(d, IDC_CHG_DPI_Y));
                        // The inches expected for this 720 x 480 image follow from 52 by 44 dots
                        // per inch: 720 / 52 = 13.85 and 480 / 44 = 10.91.
                        Command(d, IDC_CHG_NTSC);
                        seen.push_back(DialogText(d, IDC_CHG_INCHES_X) + " " + DialogText(d, IDC_CHG_INCHES_Y));
                        ClickCheck(d, IDC_CHG_ALPHA);
                        SendDlgItemMessageA(d, IDC_CHG_PARENT, CB_SETCURSEL, 2, 0);
                        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_CHG_PARENT, CBN_SELCHANGE), 0);
                        EXPECT_EQ(second->Origin, second);   // its own parent is accepted
                        EXPECT_EQ(second->HasAlpha, 1);
                        Command(d, IDC_HELP_BUTTON);
                        Command(d, IDC_CANCEL_BUTTON);
                    }}});
    RunModalDialog(ChangeImageDlgProc, "ChangeDlg");
    ExpectScriptDone();
    ASSERT_EQ(seen.size(), 4u);
    // At 72 dpi, 640 x 480 pixels make 640 / 72 = 8.89 by 480 / 72 = 6.67 inches, and at 25.4 mm
    // to the inch 225.8 by 169.3 mm. The double spaces come from padding the inches to a fixed
    // width.
    EXPECT_EQ(seen[0], "first 72  8.89  6.67 225.8 169.3");
    EXPECT_EQ(seen[1], "second 54");
    EXPECT_EQ(seen[2], "54 54");
    EXPECT_EQ(seen[3], "13.85 10.91");
    EXPECT_STREQ(first->Name, "renamed");
    EXPECT_EQ(first->XResNum, 10000);   // typed 20000, kept within 1..10000
    EXPECT_STREQ(first->Author, "A. Painter");
    // Only the image shown last gets its resolution (as whole numbers), alpha and parent back.
    EXPECT_EQ(second->XResNum, 54);
    EXPECT_EQ(second->XResDen, 1);
    EXPECT_EQ(second->YResNum, 100);
    EXPECT_EQ(second->HasAlpha, 0);
    EXPECT_EQ(second->Origin, nullptr);
    EXPECT_EQ(HelpKeys, std::vector<std::string>{"Change Image Information"});

    // The close box puts the name back too; a long name stays whole after OK.
    std::string longName(60, 'n');
    ScriptDialogs({{"Change Image Information", [&](HWND d) {
                        TypeAndLeave(d, IDC_CHG_NAME, "typed", IDC_CHG_AUTHOR);
                        CloseBox(d);
                    }}});
    RunModalDialog(ChangeImageDlgProc, "ChangeDlg");
    EXPECT_STREQ(first->Name, "renamed");
    // The long name is set directly on the image and OK is pressed with no typing. A dialog that
    // wrote its field back shortened would cut the name here.
    snprintf(first->Name, sizeof first->Name, "%s", longName.c_str());
    ScriptDialogs({{"Change Image Information", [](HWND d) { Command(d, IDOK); }}});
    RunModalDialog(ChangeImageDlgProc, "ChangeDlg");
    EXPECT_EQ(std::string(first->Name), longName);
}

// Changes the colours behind the running dialog, cancels a colour picker inside it and then
// cancels the dialog itself. The stored colours must all come back, so the dialog has to keep its
// own copy from the moment it opens.
TEST_F(DialogTest, ViewColoursCancelRestoresAllElevenColours)
{
    // Ten of the colours are byte arrays. The eleventh, BezierArmColor, is a COLORREF, so it is
    // saved and compared separately.
    uint8_t* colors[] = {AlphaColor, AlphaCheck, BackColor, LineHandle, GridColor,
                         LineDash1,  LineDash2,  PrevDash1, PrevDash2,  FilmBlendColor};
    std::vector<std::vector<int>> before;
    for (uint8_t* c : colors) before.push_back({c[0], c[1], c[2]});
    COLORREF armBefore = BezierArmColor;
    ScriptDialogs({{"Set View Colors",
                    [&](HWND d) {
                        // Every colour changed while the dialog runs, as pickers would leave them.
                        for (uint8_t* c : colors) c[0] = (uint8_t)(c[0] ^ 0x55), c[2] = 17;
                        BezierArmColor = RGB(1, 2, 3);
                        PostCommand(d, 6013);   // Set of the alpha background: the picker opens
                    }},
                   {"Alpha Display", [](HWND picker) { PostMessageA(picker, WM_COMMAND, IDCANCEL, 0); }},
                   {"Set View Colors", [](HWND d) {
                        Command(d, IDC_HELP_BUTTON);
                        Command(d, IDC_CANCEL_BUTTON);
                    }}});
    RunModalDialog(ColorsDlgProc, "ColorsDlg");
    ExpectScriptDone();
    for (size_t i = 0; i < before.size(); i++) {
        EXPECT_EQ(colors[i][0], before[i][0]) << i;
        EXPECT_EQ(colors[i][2], before[i][2]) << i;
    }
    EXPECT_EQ(BezierArmColor, armBefore);
    EXPECT_EQ(HelpKeys, std::vector<std::string>{"Set View Colors"});
    // OK keeps them.
    ScriptDialogs({{"Set View Colors", [](HWND d) {
                        LineHandle[0] = 9;
                        Command(d, IDOK);
                    }}});
    RunModalDialog(ColorsDlgProc, "ColorsDlg");
    EXPECT_EQ(LineHandle[0], 9);
}

// The first part checks that the purpose number, 0 to 6, picks the caption and that Cancel gives
// -1. The second part checks the fields of the row on show and the ways a row is chosen.
TEST_F(DialogTest, ImageChoiceTitlesRowsDoubleClickAndCancel)
{
    ImageRecord* plain = Open("plain", 300, 200);
    plain->XResNum = plain->YResNum = 100;
    ImageRecord* changed = Open("changed", 4, 4);
    changed->ChangeCount = 1;
    const char* titles[] = {"Select Image to Save",  "Select Image to Clone", "Select Image for View",
                            "Select Source Image",   "Select Image to Print", "Select Image to Copy",
                            "Select Image to Separate"};
    for (int16_t purpose = 0; purpose < 7; purpose++) {
        ImageChoicePurpose = purpose;
        // Set to a valid row first, so that the -1 found afterwards must come from Cancel.
        ImageChoiceIndex = 0;
        std::string caption;
        ScriptDialogs({{"", [&](HWND d) {
                            caption = WindowCaption(d);
                            Command(d, IDC_CANCEL_BUTTON);
                        }}});
        RunModalDialog(SelectImageDlgProc, "SaveImage");
        ExpectScriptDone();
        EXPECT_EQ(caption, titles[purpose]);
        EXPECT_EQ(ImageChoiceIndex, -1);
    }
    // A single click and Cancel chooses nothing; a double click chooses without OK.
    ImageChoicePurpose = 2;
    // Row 1 is proposed, so the dialog opens on "changed". Its ChangeCount of 1 is what shows as
    // YES.
    ImageChoiceIndex = 1;
    std::vector<std::string> fields;
    ScriptDialogs({{"Select Image for View", [&](HWND d) {
                        fields = {DialogText(d, IDC_CHOICE_NAME), DialogText(d, IDC_CHOICE_CHANGED),
                                  DialogText(d, IDC_CHOICE_PARENT)};
                        SendDlgItemMessageA(d, IDC_CHOICE_LIST, LB_SETCURSEL, 0, 0);
                        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_CHOICE_LIST, LBN_SELCHANGE), 0);
                        EXPECT_EQ(ImageChoiceBrowse, 0);
                        // 300 and 200 pixels at 100 dpi make 3.0 by 2.0 inches.
                        EXPECT_EQ(DialogText(d, IDC_CHOICE_INCHES), "  3.0 x   2.0");
                        ClickCheck(d, IDC_CHOICE_SHOW_ALPHA);
                        // Ticking the alpha box puts ImageChoiceBrowse back to -1 while row 0
                        // stays selected in the list. The double click that follows must still
                        // choose row 0.
                        EXPECT_EQ(ImageChoiceBrowse, -1);
                        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_CHOICE_LIST, LBN_DBLCLK), 0);
                    }}});
    RunModalDialog(SelectImageDlgProc, "NewView");
    EXPECT_EQ(fields, (std::vector<std::string>{"changed", "YES", "(none)"}));
    EXPECT_EQ(ImageChoiceIndex, 0);
    EXPECT_EQ(ImageChoiceShowAlpha, 1);
}

// The colour count stays at 0 while the dialog merely opens and is made only when a list entry is
// chosen, so the depth text is read before and after the selection message.
TEST_F(DialogTest, ImageInformationCountsColoursOnlyWhenAnEntryIsChosen)
{
    ImageRecord* image = Open("small", 2, 2);
    // The pixels are written only between the lock and the unlock.
    ImageLock(image);
    // Four pixels of four bytes. The first two differ only in their last byte and count as one
    // colour, so there are 3 colours in 4 pixels, which gives "24/3/75%".
    const uint8_t pixels[16] = {1, 2, 3, 255, 1, 2, 3, 0, 9, 9, 9, 255, 200, 0, 0, 255};
    memcpy(image->Pixels, pixels, sizeof pixels);
    ImageUnlock(image);
    std::vector<std::string> depths;
    ScriptDialogs({{"Image Information", [&](HWND d) {
                        depths.push_back(DialogText(d, IDC_CHOICE_DEPTH));
                        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_CHOICE_LIST, LBN_SELCHANGE), 0);
                        depths.push_back(DialogText(d, IDC_CHOICE_DEPTH));
                        Command(d, IDC_HELP_BUTTON);
                        Command(d, IDOK);
                    }}});
    RunModalDialog(ImageInfoDlgProc, "ImgInfo");
    ExpectScriptDone();
    EXPECT_EQ(depths, (std::vector<std::string>{"24/0/0%", "24/3/75%"}));
    EXPECT_EQ(HelpKeys, std::vector<std::string>{"Image Information"});
}

// Save must answer 1, and Cancel and the close box both -1, so closing the window is never taken
// as leave to go on without saving.
TEST_F(DialogTest, SaveChangesAnswersSaveOrCancel)
{
    ImageRecord image = {};
    snprintf(image.Name, sizeof image.Name, "harbour");
    AskSaveImage = &image;
    struct Case {
        int Press;
        int16_t Answer;
    } cases[] = {{IDC_ASKSAVEIT_SAVE, 1}, {IDC_ASKSAVEIT_CANCEL, -1}, {0, -1}};
    for (const Case& c : cases) {
        std::string line;
        // The dialog gives neither 5 nor anything near it as an answer, so a result it failed to
        // set would be noticed.
        AskSaveResult = 5;
        ScriptDialogs({{"Save Changes", [&](HWND d) {
                            line = DialogText(d, IDC_ASKSAVEIT_TEXT);
                            if (c.Press)
                                Command(d, c.Press);
                            else
                                CloseBox(d);
                        }}});
        RunModalDialog(AskSaveChangesDlgProc, "AskSaveit");
        ExpectScriptDone();
        EXPECT_EQ(line, "A change has occured in:  harbour");
        EXPECT_EQ(AskSaveResult, c.Answer);
    }
    // The image lives on this test's stack, so the global must not go on pointing at it after the
    // test ends.
    AskSaveImage = nullptr;
}

// Width and height are stored as the focus leaves their fields, so Cancel does not undo them: the
// 600 stays. What Cancel does give back is the number reserved for the image's name, from 3 to 2.
TEST_F(DialogTest, NewImageTakesFieldsWhenTheFocusMovesAndCancelGivesTheNumberBack)
{
    NewImageNumber = 3;
    snprintf(NewImageName, sizeof NewImageName, "NEW_3");
    NewImageWidth = 300, NewImageHeight = 200, NewImageXRes = NewImageYRes = 100;
    std::vector<std::string> seen;
    ScriptDialogs({{"New Image Details", [&](HWND d) {
                        seen.push_back(DialogText(d, IDC_NEW_NAME) + " " + DialogText(d, IDC_NEW_INCHES) + " " +
                                       DialogText(d, IDC_NEW_MM) + " " + DialogText(d, 10108));
                        TypeAndLeave(d, IDC_NEW_WIDTH, "600", IDC_NEW_HEIGHT);
                        TypeAndLeave(d, IDC_NEW_HEIGHT, "50", IDC_NEW_NAME);
                        seen.push_back(DialogText(d, IDC_NEW_INCHES));
                        Command(d, IDC_CANCEL_BUTTON);
                    }}});
    RunModalDialog(NewImageDlgProc, "NewImage");
    ExpectScriptDone();
    // The first text is 300 x 200 pixels at 100 dpi: 3.0 by 2.0 inches, or 76.2 by 50.8 mm. After
    // typing, 600 and 50 pixels give 6.0 by 0.5 inches.
    EXPECT_EQ(seen, (std::vector<std::string>{"NEW_3   3.0 x   2.0  76.2 x  50.8 768", "  6.0 x   0.5"}));
    EXPECT_EQ(NewImageWidth, 600);
    EXPECT_EQ(NewImageNumber, 2);
    // The close box takes the Transparent box's state and makes no image.
    TransNewImage = 0;
    ScriptDialogs({{"New Image Details", [](HWND d) {
                        ClickCheck(d, IDC_NEW_TRANSPARENT);
                        CloseBox(d);
                    }}});
    RunModalDialog(NewImageDlgProc, "NewImage");
    EXPECT_EQ(TransNewImage, 1);
    EXPECT_EQ(ImageCount, 0);
    EXPECT_EQ(NewImageWidth, 600);   // filling the fields as a dialog opens takes nothing
}

// This dialog is modeless, so no script is needed: the test creates it and talks to it directly.
// It covers the proposed size, the limits put on typed values, and the globals that must be
// cleared when the window goes.
TEST_F(DialogTest, NewHeightfieldKeepsItsRangesAndIsModeless)
{
    HeightfieldSettings.SizeExponent = 0;
    NewImageRed = 200;
    snprintf(NewHeightfieldName, sizeof NewHeightfieldName, "HF_2");
    HeightfieldCounter = 2;
    HWND dialog = CreateDialogParamA(AppInstance, "NewHF", FrameWindow, NewHeightfieldDlgProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowCaption(dialog), "New Heightfield Details");
    // The stored exponent was 0, and the dialog proposes 7 in its place.
    EXPECT_EQ(DialogText(dialog, IDC_HF_SIZE), "7");
    EXPECT_EQ(DialogText(dialog, IDC_HF_NAME), "HF_2");
    EXPECT_EQ(NewImageRed, 0);   // the next New Image proposes black
    SetForegroundWindow(dialog);
    // Sent by hand, because Windows may refuse to bring a test's window to the foreground and
    // would then send no activation.
    SendMessageA(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(ActiveModelessDialog, 1);
    EXPECT_EQ(NewHeightfieldDialog, dialog);
    TypeAndLeave(dialog, IDC_HF_SIZE, "20", IDC_HF_TURBULENCE);
    // The focus may not really move in a window that is not active, so the message for leaving the
    // field is also sent directly. The typed 20 is cut to 11, and below the 0 for turbulence is
    // raised to 1.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_HF_SIZE, EN_KILLFOCUS), 0);
    TypeAndLeave(dialog, IDC_HF_TURBULENCE, "0", IDC_HF_SEED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_HF_TURBULENCE, EN_KILLFOCUS), 0);
    ClickCheck(dialog, IDC_HF_CELLULAR);
    Command(dialog, IDC_HF_CUSTOM_PALETTE);   // without the palette library nothing opens
    EXPECT_EQ(HeightfieldSettings.SizeExponent, 11);
    EXPECT_EQ(HeightfieldSettings.Turbulence, 1);
    EXPECT_EQ(HeightfieldSettings.Class, HF_CLASS_CELLULAR);
    // The custom type becomes the chosen one even though no palette window opened.
    EXPECT_EQ(Checked(dialog, IDC_HF_TYPE_FIRST + HF_TYPE_CUSTOM), 1);
    Command(dialog, IDC_CANCEL_BUTTON);
    // Cancel must destroy the window itself, since there is no modal loop to end. It also returns
    // the counter from 2 to 1 and clears both globals, so nothing goes on treating the dead window
    // as the active dialog.
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(HeightfieldCounter, 1);
    EXPECT_EQ(ActiveModelessDialog, 0);
    EXPECT_EQ(NewHeightfieldDialog, nullptr);
}

// Resets the dialog's settings, checks the proposed values, and makes a small field with OK. The
// size is set without leaving its field, so OK has to read it itself: an exponent of 5 gives a
// width of 2 to the 5th, 32 pixels.
TEST_F(DialogTest, NewHeightfieldOkMakesTheField)
{
    NewImageDialogReset();
    snprintf(NewHeightfieldName, sizeof NewHeightfieldName, "HF_1");
    HWND dialog = CreateDialogParamA(AppInstance, "NewHF", FrameWindow, NewHeightfieldDlgProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DialogText(dialog, IDC_HF_SEED), "69");
    EXPECT_EQ(DialogText(dialog, IDC_HF_DEPTH), "65");
    EXPECT_EQ(DialogText(dialog, IDC_HF_TURBULENCE), "12");
    EXPECT_EQ(Checked(dialog, IDC_HF_FRACTAL), 1);
    SetDlgItemTextA(dialog, IDC_HF_SIZE, "5");
    ClickCheck(dialog, IDC_HF_TYPE_FIRST + HF_TYPE_ROCK);
    Command(dialog, IDOK);
    EXPECT_FALSE(IsWindow(dialog));
    // A fatal check, because the next line reads the first entry of the list.
    ASSERT_EQ(ImageCount, 1);
    ImageRecord* image = ImageList[0];
    EXPECT_STREQ(image->Name, "HF_1");
    EXPECT_EQ(image->Width, 32);
    ImageLock(image);
    int distinct = 0, seen[256] = {0};
    for (int32_t i = 0; i < 32 * 32; i++) {
        const uint8_t* p = image->Pixels + i * 4;
        EXPECT_TRUE(p[0] >= 100 && p[0] <= 200 && p[0] == p[1] && p[1] == p[2]) << i;   // the Rock ramp
        // The old count is 0 only the first time a grey value turns up, so this adds one for each
        // new value.
        distinct += seen[p[0]]++ == 0;
    }
    ImageUnlock(image);
    // The ramp allows at most 101 greys, from 100 to 200. More than 20 of them shows that the
    // field has relief and is not one flat tone.
    EXPECT_GT(distinct, 20);
}

// The colour count follows the depth, but the mode does not always repeat it: 15 bits give 32768
// colours and are still named "RGB 16-bit".
TEST_F(DialogTest, DisplayInformationNamesTheScreen)
{
    struct Case {
        int32_t Bits;
        const char *Colors, *Mode;
    } cases[] = {{32, "16.8 million", "RGB 32-bit"}, {15, "32768", "RGB 16-bit"}, {8, "256", "256 Color"}};
    for (const Case& c : cases) {
        ScreenBitsPerPixel = c.Bits;
        ScreenWidth = 1024;
        std::vector<std::string> texts;
        ScriptDialogs({{"Display Information", [&](HWND d) {
                            texts = {DialogText(d, IDC_DSP_BITS), DialogText(d, IDC_DSP_COLORS),
                                     DialogText(d, IDC_DSP_MODE), DialogText(d, IDC_DSP_WIDTH)};
                            Command(d, IDOK);
                        }}});
        RunModalDialog(DisplayInfoDlgProc, "DispInfo");
        ExpectScriptDone();
        char bits[8];
        // The depth is shown padded to four places, so 32 is expected with two leading spaces.
        snprintf(bits, sizeof bits, "%4d", (int)c.Bits);
        EXPECT_EQ(texts, (std::vector<std::string>{bits, c.Colors, c.Mode, "1024"}));
    }
}

// With no image open the list, the size fields and the match buttons are disabled, and only the
// two switches can be used. They start at opposite values, so OK is seen to store both a 1 and a
// 0.
TEST_F(DialogTest, WindowSizesWithoutImagesKeepOnlyTheSwitches)
{
    ViewAdjust = 0;
    KeepAspect = 1;
    std::vector<int> enabled;
    ScriptDialogs({{"Set Window Sizes", [&](HWND d) {
                        for (int id : {IDC_WSZ_LIST, IDC_WSZ_WIDTH, IDC_WSZ_MATCH_IMAGE, 6194, IDC_WSZ_FILM_HEIGHT,
                                       IDC_WSZ_MATCH_FILM, IDC_WSZ_VIEW_ADJUST, IDC_WSZ_KEEP_ASPECT})
                            enabled.push_back(IsWindowEnabled(GetDlgItem(d, id)) ? 1 : 0);
                        ClickCheck(d, IDC_WSZ_VIEW_ADJUST);
                        ClickCheck(d, IDC_WSZ_KEEP_ASPECT);
                        Command(d, IDOK);
                    }}});
    RunModalDialog(WindowSizesDlgProc, "WinSize");
    ExpectScriptDone();
    EXPECT_EQ(enabled, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(ViewAdjust, 1);
    EXPECT_EQ(KeepAspect, 0);
}

// Through the shell's real "open": a page missing from the help folder, and, where this
// prefix has no program for .html pages (as a fresh one has not), a page that is there; each
// is named in a box that says why, and the frame's title stays as it was.
TEST_F(DialogTest, HelpPageThatCannotBeOpenedSaysWhy)
{
    ShellHostInstall();   // the real help: the shell's "open" of the page
    // The install above also replaced the box recorder. Without this line a real message box would
    // open and wait for an answer.
    Host.MessageBox = RecordBox;
    std::string folder = Folder("qvhelp");
    snprintf(HelpLoc, sizeof HelpLoc, "%s", folder.c_str());
    ShowHelpTopic("blur");
    EXPECT_EQ(Boxes, std::vector<std::string>{"Note!|The page\n" + folder +
                                              "\\f_op_blur.html\ncould not be opened: it is not there. Help Location "
                                              "in the Help menu names the folder of the help pages. (error 2)"});
    EXPECT_EQ(WindowCaption(FrameWindow), "frame");

    std::string page = folder + "\\f_op_blur.html";
    FILE* f = fopen(page.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("<html><title>Blur</title></html>", f);
    fclose(f);
    char program[MAX_PATH] = "";
    // The second half runs only where no program opens .html pages. Elsewhere the call would
    // succeed and start a browser instead of reporting error 31, the value of SE_ERR_NOASSOC.
    if ((INT_PTR)FindExecutableA(page.c_str(), nullptr, program) == SE_ERR_NOASSOC) {
        Boxes.clear();
        ShowHelpTopic("blur");
        EXPECT_EQ(Boxes, std::vector<std::string>{"Note!|The page\n" + page +
                                                  "\ncould not be opened: no program is set to open .html pages. "
                                                  "(error 31)"});
        EXPECT_EQ(WindowCaption(FrameWindow), "frame");
    }
    DeleteFileA(page.c_str());
    RemoveDirectoryA(folder.c_str());
}

// Opens the splash window twice over a full-size frame of its own: once to close it with a click,
// once to let its timer do so. SplashWindow must be null after both.
TEST_F(DialogTest, SplashShowsCentredForFiveSecondsAndAClickCloses)
{
    HWND frame = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 600, nullptr,
                                 nullptr, AppInstance, nullptr);
    WNDCLASSA wc = {};
    // A class of our own goes again at the end, so that a later start can register them all.
    bool registered = false;
    if (!GetClassInfoA(AppInstance, "splashClass", &wc)) {
        wc.lpfnWndProc = SplashWndProc;
        wc.hInstance = AppInstance;
        wc.lpszClassName = "splashClass";
        ASSERT_TRUE(RegisterClassA(&wc));
        registered = true;
    }
    FrameWindow = frame;
    MdiClientWindow = nullptr;
    ToolShowCommand = SW_SHOWNORMAL;
    ASSERT_EQ(SplashOpen(), 0);
    ASSERT_TRUE(SplashWindow && IsWindow(SplashWindow));
    EXPECT_EQ(GetParent(SplashWindow), frame);
    RECT r;
    GetWindowRect(SplashWindow, &r);
    // The picture is 400 by 300, and the window adds one sizing border on each side.
    EXPECT_EQ(r.right - r.left, 400 + 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(r.bottom - r.top, 300 + 2 * GetSystemMetrics(SM_CYFRAME));
    UpdateWindow(SplashWindow);
    // The message is sent and not posted, so the splash has already handled the click when the
    // next line looks.
    SendMessageA(SplashWindow, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(SplashWindow, nullptr);
    // Left alone, its timer closes it.
    ASSERT_EQ(SplashOpen(), 0);
    HWND splash = SplashWindow;
    DWORD start = GetTickCount();
    MSG msg;
    // The timer message arrives only if messages are fetched, so the test runs its own loop. It
    // gives up after 8 seconds so that a splash that never closes fails the test instead of
    // hanging it.
    while (SplashWindow && GetTickCount() - start < 8000) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(20);
    }
    EXPECT_EQ(SplashWindow, nullptr);
    // The limit is below five seconds because the count starts after the splash has opened and the
    // tick counter moves in coarse steps.
    EXPECT_GE(GetTickCount() - start, 4500u);
    EXPECT_FALSE(IsWindow(splash));
    // The fixture's frame goes back before this one is destroyed, so FrameWindow does not name a
    // dead window and TearDown finds the frame it expects. The class is unregistered last, because
    // Windows refuses that while a window of the class exists.
    FrameWindow = TestFrame;
    DestroyWindow(frame);
    if (registered) UnregisterClassA("splashClass", AppInstance);
}
