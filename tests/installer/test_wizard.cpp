// The wizard's decisions: folder and group name checks and their message, drive roots, the
// free-space check with its 30 % margin and the SPACEDLG lines, the step order, and the
// texts of the confirmation and final dialogs.
#include <cstring>
#include <string>

#include "installer/copyengine.h"
#include "installer/instsys.h"
#include "installer/wizard.h"
#include "tests/installer/insttest.h"

// Drives the installer wizard's decision functions directly, with no dialog shown, and compares
// their return codes and exact texts. Most tests write the globals WizardState and CopyState by
// hand, call one function and read the result from the same globals or from a text buffer. The
// free-space tests add a fake file system whose FreeBytes map, keyed by drive root, stands for the
// disks. Because state is shared, the order of calls inside a test matters: several checks build
// on what an earlier call left behind.
class WizardTest : public InstallerTest {};

// The table pairs a path with the code it must give. A drive or a share with nothing behind it
// counts as a root, and the double backslash that opens a share name is not taken for a repeated
// separator. A colon is accepted only after the drive letter, so both "C:\a:b" and ":\a" fail.
TEST_F(WizardTest, InstallPathChecks)
{
    struct Case {
        const char* Path;
        int32_t Code;
        char Bad;
    } cases[] = {
        {"C:\\", PATHERR_ROOT, 0},
        {"C:", PATHERR_ROOT, 0},
        {"C:\\a\\\\b", PATHERR_SEPARATORS, 0},
        {"\\\\server\\share\\dir", PATHERR_NONE, 0},
        {"\\\\server\\share\\", PATHERR_ROOT, 0},
        {"C:\\my.dir", PATHERR_CHARACTER, '.'},
        {"C:\\a*b", PATHERR_CHARACTER, '*'},
        {"C:\\a\"b", PATHERR_CHARACTER, '"'},
        {"C:\\a/b", PATHERR_CHARACTER, '/'},
        {"C:\\Program Files\\Lumivexo7", PATHERR_NONE, 0},
        {"C:\\!#$%&'()+,-;=@[]^_`{}~", PATHERR_NONE, 0},
        {"C:\\caf\xe9\\\xff", PATHERR_NONE, 0},
        {"C:\\a:b", PATHERR_COLON, 0},
        {":\\a", PATHERR_COLON, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so a character left by an earlier row cannot satisfy the
        // comparison below.
        InvalidPathChar = 0;
        EXPECT_EQ(ValidateInstallPath(c.Path), c.Code) << c.Path;
        if (c.Code == PATHERR_CHARACTER) EXPECT_EQ(InvalidPathChar, c.Bad) << c.Path;
    }
    // Three characters of root and 257 letters give a path of 260 characters.
    std::string longPath = "C:\\" + std::string(257, 'a');
    EXPECT_EQ(ValidateInstallPath(longPath.c_str()), PATHERR_TOO_LONG);
    // A byte above 0x7F is not remembered: a separator after "\\\x80" still follows one.
    EXPECT_EQ(ValidateInstallPath("C:\\a\x80\\b"), PATHERR_NONE);
    EXPECT_EQ(ValidateInstallPath("C:\\a\\\x80\\b"), PATHERR_SEPARATORS);
}

// Group names follow looser rules than folders: a backslash and a colon inside the name both pass.
// The length limit is pinned from both sides, 255 accepted and 256 refused. A refused character is
// reported through the same InvalidPathChar that the folder check uses.
TEST_F(WizardTest, GroupNameChecks)
{
    EXPECT_EQ(ValidateGroupName("Lumivexor7"), PATHERR_NONE);
    EXPECT_EQ(ValidateGroupName("Tools\\Lumivexor: 7"), PATHERR_NONE);
    EXPECT_EQ(ValidateGroupName(std::string(255, 'g').c_str()), PATHERR_NONE);
    EXPECT_EQ(ValidateGroupName(std::string(256, 'g').c_str()), PATHERR_TOO_LONG);
    EXPECT_EQ(ValidateGroupName("Lumi|vexor"), PATHERR_CHARACTER);
    EXPECT_EQ(InvalidPathChar, '|');
}

// The root keeps its closing backslash when the path has one, and for a share it covers server and
// share name together. A path that ends before that backslash, such as "C:", comes back unchanged,
// and the case of the drive letter is kept.
TEST_F(WizardTest, RootsOfDrivesAndShares)
{
    struct Case {
        const char* Path;
        const char* Root;
    } cases[] = {
        {"C:\\Program Files\\x", "C:\\"},  {"d:\\", "d:\\"},       {"C:", "C:"},
        {"\\\\srv\\share\\a\\b", "\\\\srv\\share\\"}, {"\\\\srv\\share", "\\\\srv\\share"},
    };
    char root[WIZ_PATH];
    for (const Case& c : cases) {
        PathRootOf(c.Path, root);
        EXPECT_STREQ(root, c.Root) << c.Path;
    }
}

TEST_F(WizardTest, RequestChangeTexts)
{
    char text[512];
    // Called only for its side effect: it leaves '.' in InvalidPathChar, which the message for
    // PATHERR_CHARACTER then shows in its brackets.
    ValidateInstallPath("C:\\my.dir");
    ReqChangeText(text, sizeof text, PATHERR_CHARACTER, "Lumivexor folder");
    EXPECT_STREQ(text, "There is a problem with the name of the...\n\n\t\t\"Lumivexor folder\"\n\nThe error is...\n\n"
                       "\"Illegal character in filename [.]\"");
    ReqChangeText(text, sizeof text, PATHERR_ROOT, "Data folder");
    EXPECT_STREQ(text, "There is a problem with the name of the...\n\n\t\t\"Data folder\"\n\nThe error is...\n\n"
                       "\"Path to root unacceptable, (too many files)\"");
    ReqChangeText(text, sizeof text, PATHERR_SEPARATORS, "Help folder");
    EXPECT_NE(strstr(text, "\"Multiple path separators (\\) not at root position\""), nullptr);
}

// Fills all six target folders. The system and Windows folders are fixed on C:, so that drive
// takes part in every free-space test whatever the caller passes.
static void SetFolders(const char* program, const char* pictures, const char* help, const char* data)
{
    snprintf(WizardState.SystemFolder, WIZ_PATH, "C:\\windows\\system32");
    snprintf(WizardState.WindowsFolder, WIZ_PATH, "C:\\windows");
    snprintf(WizardState.ProgramFolder, WIZ_PATH, "%s", program);
    snprintf(WizardState.PicturesFolder, WIZ_PATH, "%s", pictures);
    snprintf(WizardState.HelpFolder, WIZ_PATH, "%s", help);
    snprintf(WizardState.DataFolder, WIZ_PATH, "%s", data);
}

TEST_F(WizardTest, FreeSpaceSumsTargetsPerDriveWithThirtyPercentMargin)
{
    InstallFakeFileSystem();
    SetFolders("D:\\Prog", "E:\\Pics", "d:\\Help", "D:\\Data");
    // The order is system, Windows, program, pictures, help, data. That puts 100 + 200 = 300 bytes
    // on C:, 1,000,000 + 30,000 + 4 = 1,030,004 on D: and 2,000 on E:.
    int64_t bytes[INSTALL_TARGETS] = {100, 200, 1000000, 2000, 30000, 4};
    memcpy(CopyState.TargetBytes, bytes, sizeof bytes);
    FakeFs.FreeBytes["C:\\"] = 390;                 // 300 x 1.3 = 390: just enough
    // Integer arithmetic drops the fraction: 13,390,052 / 10 gives 1,339,005, and that amount must
    // still be enough.
    FakeFs.FreeBytes["D:\\"] = 1030004 * 13 / 10;
    FakeFs.FreeBytes["E:\\"] = 2600;
    EXPECT_EQ(CheckFreeSpace(), 0);
    // An assertion, because the lines below index the roots and mean nothing if fewer were found.
    // Three entries also prove that "d:\Help" and "D:\Prog" were joined as one drive despite the
    // different case.
    ASSERT_EQ(DriveRoots.Count, 3);
    EXPECT_STREQ(DriveRoots.Roots[0], "C:\\");
    EXPECT_STREQ(DriveRoots.Roots[1], "D:\\");
    EXPECT_STREQ(DriveRoots.Roots[2], "E:\\");
    EXPECT_EQ(DriveRoots.Bytes[0], 300);
    EXPECT_EQ(DriveRoots.Bytes[1], 1030004);
    char line[300];
    SpaceLineText(line, sizeof line, 1);
    EXPECT_STREQ(line, "Space used on \"D:\\\" will be 1,030,004 bytes");
    // Index 3 lies just past the last of the three drives, and such a line shows "--" instead of a
    // size.
    SpaceLineText(line, sizeof line, 3);
    EXPECT_STREQ(line, "--");

    // One byte below the 390 needed on C: is enough to make the whole check fail, though the other
    // drives still have room.
    FakeFs.FreeBytes["C:\\"] = 389;
    EXPECT_EQ(CheckFreeSpace(), 1);
    FakeFs.FreeBytes["C:\\"] = 390;
    FakeFs.FreeBytes.erase("E:\\");   // the system cannot tell: no room
    EXPECT_EQ(CheckFreeSpace(), 1);
}

TEST_F(WizardTest, HelpFolderCountsOnlyWithDocsAndMain)
{
    InstallFakeFileSystem();
    SetFolders("C:\\Prog", "C:\\Pics", "H:\\Help", "C:\\Data");
    CopyState.TargetBytes[TARGET_HELP] = 50;
    // Without the documents, HelpFolder can hold a notice such as "(accessed from CDROM)" instead
    // of a path, so it must add neither a drive nor its 50 bytes. Only C: remains.
    WizardState.InstallDocs = 0;
    CheckFreeSpace();
    EXPECT_EQ(DriveRoots.Count, 1);
    WizardState.InstallDocs = 1;
    CheckFreeSpace();
    ASSERT_EQ(DriveRoots.Count, 2);
    EXPECT_EQ(DriveRoots.Bytes[1], 50);
}

// PrepareSpaceStep moves the counts of the dry run from CopyState to the totals in WizardState and
// sets the file count back to zero. It then records the verdict both as a flag and as the message
// to show.
TEST_F(WizardTest, SpaceStepTakesTheDryRunCounts)
{
    InstallFakeFileSystem();
    SetFolders("C:\\P", "C:\\I", "C:\\H", "C:\\D");
    CopyState.FileCount = 12;
    CopyState.ByteCount = 1234567;
    CopyState.TargetBytes[TARGET_PROGRAM] = 1234567;
    FakeFs.FreeBytes["C:\\"] = 1;
    PrepareSpaceStep();
    EXPECT_EQ(WizardState.FileTotal, 12);
    EXPECT_EQ(WizardState.ByteTotal, 1234567);
    EXPECT_EQ(CopyState.FileCount, 0);
    EXPECT_EQ(WizardState.EnoughSpace, 0);
    EXPECT_STREQ(WizardState.HaltMessage, "Using the locations you selected, there is not enough space available.\n\n"
                                          "Reassign compenents or make more space available.");
    // The LL suffix is needed: shifting a 32-bit int by 40 places would be undefined.
    FakeFs.FreeBytes["C:\\"] = 1LL << 40;
    PrepareSpaceStep();
    EXPECT_EQ(WizardState.EnoughSpace, 1);
    EXPECT_STREQ(WizardState.HaltMessage, "Using the locations you selected, there is enough free space to install.");
}

// The documents step is passed over in both directions when the main program is not chosen:
// components leads straight to locations, and locations leads back to components.
TEST_F(WizardTest, StepsFollowDirectionAndComponents)
{
    struct Case {
        int32_t Step, Direction, Main;
        int32_t Next;
    } cases[] = {
        {STEP_WELCOME, 1, 1, STEP_COMPONENTS},   {STEP_COMPONENTS, 1, 1, STEP_DOCS},
        {STEP_COMPONENTS, 1, 0, STEP_LOCATIONS}, {STEP_COMPONENTS, -1, 1, STEP_WELCOME},
        {STEP_DOCS, -1, 1, STEP_COMPONENTS},     {STEP_LOCATIONS, -1, 1, STEP_DOCS},
        {STEP_LOCATIONS, -1, 0, STEP_COMPONENTS}, {STEP_LOCATIONS, 1, 0, STEP_GROUP},
        {STEP_SPACE, 1, 1, STEP_COPY},           {STEP_SPACE, -1, 1, STEP_CONFIRM},
    };
    for (const Case& c : cases) {
        WizardState.Direction = c.Direction;
        WizardState.InstallMain = c.Main;
        // Set again for each row, so that the check below can see the step function clear it.
        WizardState.InstallDocs = 1;
        EXPECT_EQ(WizardNextStep(c.Step), c.Next) << c.Step << " " << c.Direction << " " << c.Main;
        // Skipping the documents step must also withdraw the choice made there, or an old tick
        // would survive without its dialog.
        if (c.Next == STEP_LOCATIONS && c.Step == STEP_COMPONENTS) EXPECT_EQ(WizardState.InstallDocs, 0);
    }
}

// The three other folders are formed below the program folder. SetSourceFolder adds a separator
// only where one is lacking, so "D:\" and "D:\cd" both give single backslashes, and the result
// ends in one.
TEST_F(WizardTest, DefaultsAndSourceFolder)
{
    snprintf(WizardState.ProgramFilesFolder, WIZ_PATH, "c:");
    FormDefaultFolders();
    EXPECT_STREQ(WizardState.ProgramFolder, "c:\\Lumivexo7");
    EXPECT_STREQ(WizardState.PicturesFolder, "c:\\Lumivexo7\\Images");
    EXPECT_STREQ(WizardState.HelpFolder, "c:\\Lumivexo7\\Html_docs");
    EXPECT_STREQ(WizardState.DataFolder, "c:\\Lumivexo7\\Data");
    EXPECT_STREQ(WizardState.GroupName, "Lumivexor7");
    SetSourceFolder("D:\\");
    EXPECT_STREQ(WizardState.SourceFolder, "D:\\nt9895\\");
    SetSourceFolder("D:\\cd");
    EXPECT_STREQ(WizardState.SourceFolder, "D:\\cd\\nt9895\\");
    EXPECT_FALSE(SystemSupported(0, 5));
    EXPECT_FALSE(SystemSupported(1, 3));
    EXPECT_TRUE(SystemSupported(2, 4));
}

TEST_F(WizardTest, LocationsHelpFolderFollowsTheDocsChoice)
{
    snprintf(WizardState.ProgramFilesFolder, WIZ_PATH, "C:\\PF");
    FormDefaultFolders();
    WizardState.InstallDocs = 0;
    WizardState.InstallMain = 1;
    EXPECT_EQ(LocationsPrepareHelpFolder(), 0);
    EXPECT_STREQ(WizardState.HelpFolder, "(accessed from CDROM)");
    WizardState.InstallMain = 0;
    LocationsPrepareHelpFolder();
    EXPECT_STREQ(WizardState.HelpFolder, "(not used, part of QV)");
    // Choosing the documents again replaces the notice with the default folder, even though the
    // main program is still off.
    WizardState.InstallDocs = 1;
    EXPECT_EQ(LocationsPrepareHelpFolder(), 1);
    EXPECT_STREQ(WizardState.HelpFolder, "C:\\PF\\Lumivexo7\\Html_docs");
    // A path of the user's own must survive another visit to the step; only the notice gives way
    // to the default.
    snprintf(WizardState.HelpFolder, WIZ_PATH, "E:\\mine");
    LocationsPrepareHelpFolder();
    EXPECT_STREQ(WizardState.HelpFolder, "E:\\mine");
}

TEST_F(WizardTest, ConfirmationTexts)
{
    char group[300];
    WizardState.InstallMain = 1;
    WizardState.InstallDocs = 0;
    WizardState.InstallSibling = 0;
    EXPECT_STREQ(ConfirmHelpText(), "Help will be used directly from the CDROM");
    EXPECT_STREQ(ConfirmMainText(), "QV will be installed in your computer");
    EXPECT_STREQ(ConfirmSiblingText(), "Twistel will not be installed");
    WizardState.InstallMain = 0;
    EXPECT_STREQ(ConfirmHelpText(), "QV Help not required");
    // The test sets no group name, so the expected text relies on the default being in the state
    // it starts from.
    ConfirmGroupText(group, sizeof group);
    EXPECT_STREQ(group, "Shortcuts will be placed in the \"Lumivexor7\" Group");
}

// With no failures the result is 1 and the message gives the totals; 999 and 1,000 mark where the
// first comma appears, and 12,345,678,901 does not fit in 32 bits. With a failure the result is 0,
// and the failure list replaces the success heading while the number of copied files stays.
TEST_F(WizardTest, FinalMessageCountsWhatWasCopiedOrNamesFailures)
{
    // The bytes are written as the space dialog writes them: ',' every three digits.
    struct Case {
        int32_t Files;
        int64_t Bytes;
        const char* Message;
    } cases[] = {
        {3, 4096, "Install Complete\n\n\t3 files copied\n\n\t4,096 bytes copied"},
        {14, 78, "Install Complete\n\n\t14 files copied\n\n\t78 bytes copied"},
        {1, 999, "Install Complete\n\n\t1 files copied\n\n\t999 bytes copied"},
        {2, 1000, "Install Complete\n\n\t2 files copied\n\n\t1,000 bytes copied"},
        {215, 12345678901LL, "Install Complete\n\n\t215 files copied\n\n\t12,345,678,901 bytes copied"},
    };
    for (const Case& c : cases) {
        CopyState.CopiedFiles = c.Files;
        CopyState.CopiedBytes = c.Bytes;
        EXPECT_EQ(PrepareFinalMessage(), 1);
        EXPECT_STREQ(WizardState.HaltMessage, c.Message);
    }
    CopyState.CopiedFiles = 3;
    CopyState.FailureCount = 1;
    snprintf(CopyState.Failures, sizeof CopyState.Failures, "  could not copy qv.exe\n");
    EXPECT_EQ(PrepareFinalMessage(), 0);
    EXPECT_EQ(strstr(WizardState.HaltMessage, "Install Complete"), nullptr);
    EXPECT_NE(strstr(WizardState.HaltMessage, "could not copy qv.exe"), nullptr);
    EXPECT_NE(strstr(WizardState.HaltMessage, "3 files copied, 1 items failed"), nullptr);
}

// A sibling program whose files are not on the medium is not installed, and its box says
// why; one that is there keeps the choice.
TEST_F(WizardTest, SiblingNotOnTheMediumIsNotInstalled)
{
    struct Case {
        int OnMedium, Chosen;
        int32_t Installed;
        const char* Box;
        const char* Confirm;
    } cases[] = {
        {0, 1, 0, "Twistel (not on this medium)", "Twistel will not be installed"},
        {0, 0, 0, "Twistel (not on this medium)", "Twistel will not be installed"},
        {1, 1, 1, "Twistel", "Twistel will be installed in your computer"},
        {1, 0, 0, "Twistel", "Twistel will not be installed"},
    };
    for (const Case& c : cases) {
        // Starts each row afresh, so neither the choice nor the medium's state carries over from
        // the row before.
        WizardReset();
        WizardState.InstallSibling = c.Chosen;
        // Must follow the choice, since it may withdraw it. It never makes one: a sibling that is
        // on the medium but not chosen stays off.
        TakeSiblingOnMedium(c.OnMedium);
        EXPECT_EQ(WizardState.InstallSibling, c.Installed) << c.OnMedium << c.Chosen;
        EXPECT_STREQ(SiblingBoxText(), c.Box);
        EXPECT_STREQ(ConfirmSiblingText(), c.Confirm);
    }
}

TEST_F(WizardTest, HaltTexts)
{
    SetHaltTexts(HALT_NO_MEDIUM);
    EXPECT_STREQ(WizardState.HaltMessage, "Cannot locate install data on source media");
    EXPECT_STREQ(WizardState.HaltSuggestion, "Contact Technical Support, install data appears to be corrupt.");
    SetHaltTexts(HALT_ABORTED);
    EXPECT_STREQ(WizardState.HaltSuggestion, "Please re-run the installer at a later time.");
}
