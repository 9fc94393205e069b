// The copy engine over an in-memory medium and system: the dry run's counts per target, the
// real run's folders, files, backups and shortcuts, what failed and what was really copied,
// Stop with both answers, folder creation failures and the removal of what the run made.
#include <cstring>
#include <string>

#include "installer/copyengine.h"
#include "installer/instsys.h"
#include "installer/wizard.h"
#include "tests/installer/insttest.h"

// Runs the installer's copy engine against a small medium on M: and a target system on C:, both
// held in FakeFs. SetUp lays out the files, fills WizardState with the folders and lets
// FormDefaultFolders derive the rest; a test may then change a folder or set a failure switch
// before it starts the engine. DryThenCopy takes the usual path, a counting run followed by the
// copying run. Results are read from three places: CopyState for counts and failures, WizardState
// for the abort flag and the closing text, and FakeFs for what was really written.
class CopyEngineTest : public InstallerTest {
protected:
    void SetUp() override
    {
        InstallerTest::SetUp();
        InstallFakeFileSystem();
        // AddFolder also makes the parents, so C:\windows and C:\Start exist without being listed.
        const char* folders[] = {"M:\\nt9895", "C:\\windows\\system32", "C:\\PF", "C:\\Start\\Programs"};
        for (const char* f : folders) FakeFs.AddFolder(f);
        struct {
            const char* Name;
            size_t Size;
        } files[] = {
            {"qv.exe", 10},   {"qvldjpeg.dll", 3}, {"qvldtiff.dll", 3}, {"qvpal.dll", 4},     {"qvsvjpeg.dll", 3},
            {"colorset.ini", 5}, {"lumqv.ini", 6}, {"msvcrt.dll", 7},   {"msvcp50.dll", 8},  {"data\\a.tml", 2},
            {"data\\plugins\\qvfits.lvp", 9},   {"data\\psys\\p.psy", 1}, {"images\\x.png", 11},
            {"html_docs\\f_toc.html", 12},      {"html_docs\\pics\\p.png", 1},
        };
        // Medium files consist of the letter m, so their contents can be told from the two files
        // already on the target.
        for (const auto& f : files) FakeFs.AddFile(std::string("M:\\nt9895\\") + f.Name, std::string(f.Size, 'm'));
        // These two files exist before the installation and are treated differently: msvcrt.dll is
        // left alone, while lumqv.ini is backed up and then replaced.
        FakeFs.AddFile("C:\\windows\\system32\\msvcrt.dll", "system");
        FakeFs.AddFile("C:\\windows\\lumqv.ini", "user's settings");
        // The sibling program is asked for although the medium lacks it, which lets the shortcut
        // test see that it is passed over.
        WizardState.InstallSibling = 1;
        snprintf(WizardState.SourceFolder, WIZ_PATH, "M:\\nt9895\\");
        snprintf(WizardState.WindowsFolder, WIZ_PATH, "C:\\windows");
        snprintf(WizardState.SystemFolder, WIZ_PATH, "C:\\windows\\system32");
        snprintf(WizardState.ProgramsFolder, WIZ_PATH, "C:\\Start\\Programs");
        snprintf(WizardState.ProgramFilesFolder, WIZ_PATH, "C:\\PF");
        // Has to follow the lines above, since the default targets, such as C:\PF\Lumivexo7, are
        // built from them. Tests that want another folder overwrite it after SetUp.
        FormDefaultFolders();
    }

    // The dry run as step 6 runs it, then the real run.
    int32_t DryThenCopy()
    {
        // EXPECT is used because the fatal ASSERT macros return without a value and so do not
        // compile in a function that returns a result.
        EXPECT_EQ(InstallCopyFiles(COPYMODE_COUNT), COPY_DONE);
        PrepareSpaceStep();
        return InstallCopyFiles(COPYMODE_COPY);
    }
};

TEST_F(CopyEngineTest, DryRunCountsPerTargetAndWritesNothing)
{
    size_t before = FakeFs.Entries.size();
    EXPECT_EQ(InstallCopyFiles(COPYMODE_COUNT), COPY_DONE);
    EXPECT_EQ(FakeFs.Entries.size(), before);
    EXPECT_EQ(FakeFs.ProgressOpens, 0);
    // msvcrt.dll is in the System folder already: neither counted nor copied.
    EXPECT_EQ(CopyState.TargetBytes[TARGET_SYSTEM], 8);
    // The Windows target gets colorset.ini with 5 bytes and lumqv.ini with 6. The program target's
    // 23 are 10 + 3 + 3 + 4 + 3 for qv.exe and its four libraries.
    EXPECT_EQ(CopyState.TargetBytes[TARGET_WINDOWS], 11);
    EXPECT_EQ(CopyState.TargetBytes[TARGET_PROGRAM], 23);
    EXPECT_EQ(CopyState.TargetBytes[TARGET_PICTURES], 11);
    EXPECT_EQ(CopyState.TargetBytes[TARGET_HELP], 13);
    EXPECT_EQ(CopyState.TargetBytes[TARGET_DATA], 12);
    // The fifteen files on the medium less msvcrt.dll. The bytes add up as 8 + 11 + 23 + 11 + 13 +
    // 12 = 78.
    EXPECT_EQ(CopyState.FileCount, 14);
    EXPECT_EQ(CopyState.ByteCount, 78);
    EXPECT_EQ(CopyState.CopiedFiles, 0);
}

TEST_F(CopyEngineTest, RealRunPutsEveryFileInPlaceWithBackupsAndShortcuts)
{
    ASSERT_EQ(DryThenCopy(), COPY_DONE);
    const char* made[] = {"C:\\PF\\Lumivexo7",        "C:\\PF\\Lumivexo7\\Images",
                          "C:\\PF\\Lumivexo7\\Html_docs", "C:\\PF\\Lumivexo7\\Html_docs\\pics",
                          "C:\\PF\\Lumivexo7\\Html_docs\\anims", "C:\\PF\\Lumivexo7\\Data"};
    // Six folders in a fixed order come first, at least eight more follow, and the Start menu
    // group is made last. Made keeps the spelling the engine passed, so these comparisons depend
    // on upper and lower case.
    ASSERT_GE(FakeFs.Made.size(), 6u + 8u + 1u);
    for (size_t i = 0; i < 6; i++) EXPECT_EQ(FakeFs.Made[i], made[i]);
    EXPECT_EQ(FakeFs.Made.back(), "C:\\Start\\Programs\\Lumivexor7");
    const char* placed[] = {"C:\\PF\\Lumivexo7\\qv.exe",  "C:\\PF\\Lumivexo7\\qvpal.dll", "C:\\windows\\colorset.ini",
                            "C:\\windows\\lumqv.ini",    "C:\\windows\\system32\\msvcp50.dll",
                            "C:\\PF\\Lumivexo7\\Data\\a.tml", "C:\\PF\\Lumivexo7\\Data\\plugins\\qvfits.lvp",
                            "C:\\PF\\Lumivexo7\\Data\\psys\\p.psy", "C:\\PF\\Lumivexo7\\Images\\x.png",
                            "C:\\PF\\Lumivexo7\\Html_docs\\f_toc.html", "C:\\PF\\Lumivexo7\\Html_docs\\pics\\p.png"};
    for (const char* p : placed) EXPECT_TRUE(FakeFs.IsFile(p)) << p;
    EXPECT_EQ(FakeFs.Data("C:\\windows\\system32\\msvcrt.dll"), "system");
    // The backup holds the old text and the live file the new one, which works only if the backup
    // is taken before the overwrite.
    EXPECT_EQ(FakeFs.Data("C:\\windows\\lumqv.ini.bak"), "user's settings");
    EXPECT_EQ(FakeFs.Data("C:\\windows\\lumqv.ini"), std::string(6, 'm'));
    EXPECT_FALSE(FakeFs.IsFile("C:\\windows\\colorset.ini.bak"));   // there was none before
    EXPECT_EQ(CopyState.CopiedFiles, 14);
    EXPECT_EQ(CopyState.CopiedBytes, 78);
    EXPECT_EQ(CopyState.FailureCount, 0);
    // No shortcut to the sibling program: it was not on the medium.
    ASSERT_EQ(FakeFs.Links.size(), 2u);
    EXPECT_EQ(FakeFs.Links[0], "C:\\Start\\Programs\\Lumivexor7\\Qv_7.lnk|C:\\PF\\Lumivexo7\\qv.exe|Shortcut to qv.exe");
    EXPECT_EQ(FakeFs.Links[1], "C:\\Start\\Programs\\Lumivexor7\\R7 Manual.lnk|C:\\PF\\Lumivexo7\\Html_docs\\f_toc.html|"
                               "Shortcut to f_toc.html");
    EXPECT_EQ(FakeFs.ProgressOpens, 1);
    EXPECT_EQ(FakeFs.ProgressCloses, 1);
    // One report for each installed file, carrying the running count; the backup of lumqv.ini adds
    // none.
    ASSERT_EQ(FakeFs.ProgressValues.size(), 14u);
    EXPECT_EQ(FakeFs.ProgressValues.back(), 14);
    EXPECT_EQ(PrepareFinalMessage(), 1);
    EXPECT_STREQ(WizardState.HaltMessage, "Install Complete\n\n\t14 files copied\n\n\t78 bytes copied");
}

TEST_F(CopyEngineTest, FailedCopiesAreNamedAndNotCounted)
{
    // The switch is compared with an upper-case key, so a path in mixed case would never match.
    FakeFs.FailCopyTo = "C:\\PF\\LUMIVEXO7\\QVPAL.DLL";
    FakeFs.LinksReady = 1;
    // A failed file does not end the run: the result is still COPY_DONE, and the failures show in
    // CopyState instead.
    ASSERT_EQ(DryThenCopy(), COPY_DONE);
    EXPECT_EQ(CopyState.CopiedFiles, 13);
    // qvpal.dll has 4 bytes, so 78 - 4 = 74. The second failure is the shortcut group, because
    // LinksBegin returned 1.
    EXPECT_EQ(CopyState.CopiedBytes, 74);
    EXPECT_EQ(CopyState.FailureCount, 2);
    EXPECT_NE(strstr(CopyState.Failures, "could not copy qvpal.dll"), nullptr);
    EXPECT_NE(strstr(CopyState.Failures, "could not make the shortcuts in Lumivexor7"), nullptr);
    EXPECT_TRUE(FakeFs.Links.empty());
    EXPECT_EQ(PrepareFinalMessage(), 0);
    EXPECT_EQ(strstr(WizardState.HaltMessage, "Install Complete"), nullptr);
}

// A name whose joined path does not fit is reported, never written under a shortened name.
TEST_F(CopyEngineTest, APathTooLongToJoinIsAFailureNotAShortenedName)
{
    std::string name(240, 'N');   // the fake lists names in upper case
    FakeFs.AddFile("M:\\nt9895\\images\\" + name + ".png", "long");
    size_t before = FakeFs.Entries.size();
    ASSERT_EQ(DryThenCopy(), COPY_DONE);
    EXPECT_NE(strstr(CopyState.Failures, ("could not copy " + name).c_str()), nullptr);
    // The other fourteen files are still copied after the refusal.
    EXPECT_EQ(CopyState.CopiedFiles, 14);
    size_t longest = 0;
    // Looks at the target drive alone, as the long name legitimately exists on the medium. A
    // shortened copy could still pass the length check, which is why the failure text and the
    // count are tested too.
    for (const auto& entry : FakeFs.Entries)
        if (entry.first.rfind("C:", 0) == 0 && entry.first.size() > longest) longest = entry.first.size();
    EXPECT_LT(longest, (size_t)WIZ_PATH);
    EXPECT_GT(FakeFs.Entries.size(), before);
}

TEST_F(CopyEngineTest, BackupFailureKeepsTheUsersSettings)
{
    // Without a backup the new lumqv.ini must not be written, or the user's settings would be
    // lost.
    FakeFs.FailCopyTo = "C:\\WINDOWS\\LUMQV.INI.BAK";
    ASSERT_EQ(DryThenCopy(), COPY_DONE);
    EXPECT_EQ(FakeFs.Data("C:\\windows\\lumqv.ini"), "user's settings");
    EXPECT_NE(strstr(CopyState.Failures, "could not keep a backup of lumqv.ini"), nullptr);
}

TEST_F(CopyEngineTest, StopThenAbortCountsTheRestWithoutCopying)
{
    // Files are copied in the order qv.exe, qvldjpeg.dll, qvldtiff.dll, qvpal.dll. The stop comes
    // with the report for the third, which is already in place and therefore counts.
    FakeFs.StopAtFile = 3;
    FakeFs.AbortAnswer = 1;
    ASSERT_EQ(DryThenCopy(), COPY_DONE);
    EXPECT_EQ(WizardState.UserAborted, 1);
    EXPECT_EQ(CopyState.CopiedFiles, 3);
    EXPECT_TRUE(FakeFs.IsFile("C:\\PF\\Lumivexo7\\qvldtiff.dll"));
    EXPECT_FALSE(FakeFs.IsFile("C:\\PF\\Lumivexo7\\qvpal.dll"));
    EXPECT_EQ(FakeFs.ProgressValues.size(), 3u);   // no progress after the abort
    EXPECT_TRUE(FakeFs.Links.empty());
    EXPECT_EQ(CopyState.FileCount, 14);            // the rest of the list still counted
}

TEST_F(CopyEngineTest, StopThenCompleteNormallyGoesOn)
{
    FakeFs.StopAtFile = 3;
    // The answer 0 means carry on. Stop is reported just at count 3, so the question does not come
    // up again and the shortcuts are made as well.
    FakeFs.AbortAnswer = 0;
    ASSERT_EQ(DryThenCopy(), COPY_DONE);
    EXPECT_EQ(WizardState.UserAborted, 0);
    EXPECT_EQ(CopyState.CopiedFiles, 14);
    EXPECT_EQ(FakeFs.Links.size(), 2u);
}

TEST_F(CopyEngineTest, StopInsideAFolderCopyEndsItAtOnce)
{
    FakeFs.AddFile("M:\\nt9895\\images\\y.png", "yy");
    // Eight program, Windows and system files and three data files come before the pictures, which
    // makes x.png number 12.
    FakeFs.StopAtFile = 12;   // x.png, the first of the two pictures
    ASSERT_EQ(DryThenCopy(), COPY_DONE);
    EXPECT_EQ(WizardState.UserAborted, 1);
    EXPECT_EQ(CopyState.CopiedFiles, 12);
    EXPECT_FALSE(FakeFs.IsFile("C:\\PF\\Lumivexo7\\Images\\y.png"));
    // The twelve copied files plus two help files give 14. A full count would be 15, so the folder
    // walk really ended at x.png.
    EXPECT_EQ(CopyState.FileCount, 14);   // y.png never handled; the two help files only counted
}

TEST_F(CopyEngineTest, FolderTwoLevelsBelowAMissingOneHaltsAndRemovesWhatWasMade)
{
    // FakeMakeFolder needs an existing parent, so neither Pics nor deeper can be made while
    // C:\missing is absent.
    snprintf(WizardState.PicturesFolder, WIZ_PATH, "C:\\missing\\deeper\\Pics");
    ASSERT_EQ(DryThenCopy(), COPY_NO_FOLDERS);
    EXPECT_EQ(FakeFs.Halts, 1);
    EXPECT_STREQ(WizardState.HaltMessage,
                 "The Install Wizard was unable to create all of the directories required.\n\nInstallation terminated.");
    // The program folder is made before the pictures folder fails, so it is the one thing to take
    // back.
    ASSERT_EQ(FakeFs.Made.size(), 1u);
    ASSERT_EQ(FakeFs.Removed.size(), 1u);
    EXPECT_EQ(FakeFs.Removed[0], "C:\\PF\\Lumivexo7");
    EXPECT_FALSE(FakeFs.IsFolder("C:\\PF\\Lumivexo7"));
    EXPECT_EQ(CopyState.CopiedFiles, 0);
    // The progress window is closed on this early way out too.
    EXPECT_EQ(FakeFs.ProgressCloses, 1);
}

TEST_F(CopyEngineTest, DataSubFolderFailureRemovesTheDataTree)
{
    FakeFs.FailMakeFolder = "C:\\PF\\LUMIVEXO7\\DATA\\SCRIPTS";
    ASSERT_EQ(DryThenCopy(), COPY_NO_FOLDERS);
    // FakeRemoveFolder refuses a folder that still has contents, so these can all be gone only if
    // children are removed before their parents. C:\PF was there before the run and has to
    // survive.
    for (const char* gone : {"C:\\PF\\Lumivexo7\\Data\\land_pals", "C:\\PF\\Lumivexo7\\Data", "C:\\PF\\Lumivexo7",
                             "C:\\PF\\Lumivexo7\\Html_docs\\pics"})
        EXPECT_FALSE(FakeFs.IsFolder(gone)) << gone;
    EXPECT_TRUE(FakeFs.IsFolder("C:\\PF"));
}

TEST_F(CopyEngineTest, ExistingFoldersAreKeptWhenAFailureRemovesTheRest)
{
    FakeFs.AddFolder("C:\\PF\\Lumivexo7");
    // A file under the group's name blocks the last folder to be made, so the failure strikes when
    // all the others already exist.
    FakeFs.AddFile("C:\\Start\\Programs\\Lumivexor7", "a file with the group's name");
    ASSERT_EQ(DryThenCopy(), COPY_NO_FOLDERS);
    // The FOLDER_EXISTED mark is what spares the program folder in the clean-up, while Images,
    // made by this run, is removed.
    EXPECT_EQ(CopyState.FolderCreated[FOLDER_PROGRAM], FOLDER_EXISTED);
    EXPECT_TRUE(FakeFs.IsFolder("C:\\PF\\Lumivexo7"));
    EXPECT_FALSE(FakeFs.IsFolder("C:\\PF\\Lumivexo7\\Images"));
}

TEST_F(CopyEngineTest, WithoutDocsNoHelpFolderAndAnEmptyHelpMarker)
{
    WizardState.InstallDocs = 0;
    ASSERT_EQ(DryThenCopy(), COPY_DONE);
    EXPECT_FALSE(FakeFs.IsFolder("C:\\PF\\Lumivexo7\\Html_docs"));
    EXPECT_STREQ(CopyState.HelpPathText, "");
    EXPECT_EQ(CopyState.TargetBytes[TARGET_HELP], 0);
    // The manual's shortcut goes with the manual, leaving the one to qv.exe.
    EXPECT_EQ(FakeFs.Links.size(), 1u);
}

TEST_F(CopyEngineTest, DataFolderWithSpacesInTheMarkerTexts)
{
    snprintf(WizardState.DataFolder, WIZ_PATH, "C:\\My Data\\Q v");
    SetTemplatePaths();
    EXPECT_STREQ(CopyState.DataPathText, "C:\\My Data\\Q v");
    // Each space becomes a bar in this second form, while the backslashes and the plain form stay
    // as they are.
    EXPECT_STREQ(CopyState.DataPathBars, "C:\\My|Data\\Q|v");
    EXPECT_STREQ(CopyState.ImagesPathText, WizardState.PicturesFolder);
}
