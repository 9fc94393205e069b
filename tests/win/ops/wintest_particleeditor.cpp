// The particle editors as a user drives them from the Particles panel's "Edit System": the
// system file shown in the fields, sizes held to their ranges on read-back, Test drawing the
// preview, a test time of 1.1 answered by "Rendering Error", a force added in the Force Editor
// and listed, and a file that stands at the old fixed test name left untouched. A capture of
// the editor is written as particleeditor.bmp (kept with QV_KEEP_SHOTS).
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/host.h"
#include "display/viewtable.h"
#include "display/undo.h"
#include "opframework/opstate.h"
#include "opframework/win/oppanel.h"
#include "ops/generators/particleedit.h"
#include "ops/generators/particles.h"
#include "services/log.h"
#include "ops/operationsettings.h"
#include "shell/settingsfile.h"
#include "services/win/appwin.h"
#include "tests/win/bmpfixture.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programrun.h"

namespace {

const char* const System =
    "qvpsystem 1\nparticlecount 300\nforcecount 1\nxw 0.7 yw 0.7 zw 0.5\ndist circular\nminsize 2 maxsize 4\n"
    "timeadvancerange 1 advancerange 0.5 zscale 0.5 seed 11\n\nforce 1\nftype radial\nfyv 0.3 ftr 2 fta 0.3\n";
const char* const UserFile = "c:\\zgzqqp.psy";
const char* const UserText = "a file of the user's\n";

std::vector<std::string> Boxes;

int RecordBox(const char* text, const char* caption, int)
{
    Boxes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

bool WriteText(const std::string& path, const char* text)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fputs(text, f);
    return fclose(f) == 0;
}

std::string ReadText(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "(missing)";
    char buffer[256];
    size_t n = fread(buffer, 1, sizeof buffer, f);
    fclose(f);
    return std::string(buffer, n);
}

int32_t TempSystemFiles(void)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    std::string pattern = std::string(folder) + "psy*.tmp";
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int32_t n = 0;
    do n++;
    while (FindNextFileA(h, &found));
    FindClose(h);
    return n;
}

// Pixels of the preview frame that are neither black nor the frame's grey.
int32_t LitPreviewPixels(HWND dialog)
{
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HWND frame = GetDlgItem(dialog, 1080);
    programrun::Capture c = programrun::CaptureWindow(frame);
    int32_t lit = 0;
    for (int32_t y = 1; y < 126 && y < c.Height; y++)
        for (int32_t x = 1; x < 126 && x < c.Width; x++) {
            FixtureRgb p = c.At(x, y);
            lit += (p.R | p.G | p.B) != 0 && !(p.R == 128 && p.G == 128 && p.B == 128);
        }
    return lit;
}

class ParticleEditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(programrun::StartSuite("qvparteditor"));
    }
    static void TearDownTestSuite()
    {
        programrun::EndSuite();
    }
    void TearDown() override
    {
        if (OpPanelDialog) DestroyOpPanel();
        if (FrameWindow && IsWindow(FrameWindow)) DestroyWindow(FrameWindow);
        FrameWindow = nullptr;
        LogClose();
        ViewTablesReset();
        UndoReset();
        SettingsReset();
        ParticleEditorReset();
        if (KeptBox) Host.MessageBox = KeptBox;
        DeleteFileA(UserFile);
    }
    std::string InFolder(const std::string& name) const { return std::string(programrun::SettingsFolder()) + "\\" + name; }
    int (*KeptBox)(const char*, const char*, int) = nullptr;
};

}  // namespace

TEST_F(ParticleEditorTest, EditSystemShowsTestsAddsAForceAndLeavesNoFile)
{
    std::string psy = InFolder("storm.psy");
    ASSERT_TRUE(WriteText(psy, System));
    ASSERT_TRUE(WriteText(UserFile, UserText)) << "the drive root of the test prefix is writable";
    ASSERT_EQ(programrun::Start(""), 1);
    KeptBox = Host.MessageBox;
    Host.MessageBox = RecordBox;
    Boxes.clear();
    programrun::Pump();
    SendMessageA(FrameWindow, WM_COMMAND, 3701, 0);
    programrun::Pump();
    ASSERT_NE(OpPanelDialog, nullptr);
    HWND field = GetDlgItem(OpPanelDialog, 10102);
    ASSERT_NE(field, nullptr);
    SetWindowTextA(field, psy.c_str());
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(10102, EN_KILLFOCUS), (LPARAM)field);
    programrun::Pump();
    ASSERT_EQ(std::string(ParticleSystem), psy);
    int32_t temporaries = TempSystemFiles();

    std::string shownCount, shownMin, shownMax, shownRadius, firstLine, addedLine, forceTitle;
    int32_t emptyLit = -1, testLit = -1, listed = -1, boxesAtError = -1;
    char shot[MAX_PATH];
    snprintf(shot, sizeof shot, "%s\\particleeditor.bmp", programrun::SettingsFolder());
    ScriptDialogs({
        {"Particle System Editor",
         [&](HWND d) {
             shownCount = DialogText(d, 1082);
             shownRadius = DialogText(d, 1085);
             char line[64] = "";
             SendDlgItemMessageA(d, 1048, LB_GETTEXT, 0, (LPARAM)line);
             firstLine = line;
             emptyLit = LitPreviewPixels(d);
             // Sizes read back within their ranges when a check box refreshes the fields.
             TypeAndLeave(d, 1076, "0.5", 1077);
             TypeAndLeave(d, 1077, "3000", 1076);
             Command(d, 1047);
             Command(d, 1047);
             shownMin = DialogText(d, 1076);
             shownMax = DialogText(d, 1077);
             TypeAndLeave(d, 1077, "4", 1076);
             Command(d, 1049);
             testLit = LitPreviewPixels(d);
             RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
             programrun::Capture c = programrun::CaptureWindow(d);
             WriteBmpFixture(shot, c.Width, c.Height, [&c](int32_t x, int32_t y) { return c.At(x, y); });
             // A time outside 0..1 is refused with a box.
             TypeAndLeave(d, 10102, "1.1", 10113);
             Command(d, 1049);
             boxesAtError = (int32_t)Boxes.size();
             TypeAndLeave(d, 10102, "1", 10113);
             Command(d, 1034);   // the Force Editor step below runs inside
             listed = (int32_t)SendDlgItemMessageA(d, 1048, LB_GETCOUNT, 0, 0);
             SendDlgItemMessageA(d, 1048, LB_GETTEXT, 1, (LPARAM)line);
             addedLine = line;
             Command(d, 1041);
         },
         [](HWND d) { return IsWindowVisible(d) != 0; }},
        {"Force Editor",
         [&](HWND d) {
             forceTitle = WindowCaption(d);
             Command(d, 1062);
             TypeAndLeave(d, 10121, "2", 10122);
             TypeAndLeave(d, 10122, "3", 10121);
             Command(d, 1038);   // Test from the Force Editor, into the editor's preview
             Command(d, 1035);
         }},
    });
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(1036, BN_CLICKED), (LPARAM)GetDlgItem(OpPanelDialog, 1036));
    programrun::Pump();
    ExpectScriptDone();
    printf("capture particleeditor.bmp in %s (kept with QV_KEEP_SHOTS)\n", programrun::SettingsFolder());

    EXPECT_EQ(shownCount, "300");
    EXPECT_EQ(shownRadius, "0");
    EXPECT_EQ(firstLine, "Radial (w/Turbulence)");
    EXPECT_EQ(emptyLit, 0) << "the empty preview is black inside its outline";
    EXPECT_EQ(shownMin, "1");
    EXPECT_EQ(shownMax, "1000");
    EXPECT_GT(testLit, 0) << "Test drew particles";
    ASSERT_GE(boxesAtError, 1);
    EXPECT_EQ(Boxes[boxesAtError - 1], "Rendering Error: Time setting must be between 0 and 1.0");
    EXPECT_EQ(forceTitle, "Force Editor");
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(addedLine, "Vortex (w/Turbulence)");
    // Nothing was written: the user's file at the old test name, the system file and the
    // operation's file name are as they were, and no temporary file stayed.
    EXPECT_EQ(ReadText(UserFile), UserText);
    EXPECT_EQ(ReadText(psy), System);
    EXPECT_EQ(std::string(ParticleSystem), psy);
    EXPECT_EQ(TempSystemFiles(), temporaries);
    EXPECT_EQ(ParticleEditorSystem.forces, nullptr) << "the record went with the dialog";
}

// With the operation on a system file and the dialogs' folder at its first "c:": Test draws
// without a "DIAG" box when the system names no palette; Save starts in the system's folder
// and gives a name typed without an extension ".PSY" (in the letter case the dialog takes),
// which the Load dialog's filter shows;
// a palette that cannot be opened is named in the box.
TEST_F(ParticleEditorTest, SaveGoesToTheSystemsFolderAsPsyAndOnlyANamedPaletteIsLoaded)
{
    std::string psy = InFolder("storm.psy");
    ASSERT_TRUE(WriteText(psy, System));
    ASSERT_EQ(programrun::Start(""), 1);
    ASSERT_EQ(std::string(PartiPath), "c:");
    KeptBox = Host.MessageBox;
    Host.MessageBox = RecordBox;
    Boxes.clear();
    programrun::Pump();
    SendMessageA(FrameWindow, WM_COMMAND, 3701, 0);
    programrun::Pump();
    ASSERT_NE(OpPanelDialog, nullptr);
    HWND field = GetDlgItem(OpPanelDialog, 10102);
    SetWindowTextA(field, psy.c_str());
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(10102, EN_KILLFOCUS), (LPARAM)field);
    programrun::Pump();
    ASSERT_EQ(std::string(ParticleSystem), psy);

    std::vector<std::string> boxesAfterTest, boxesAfterPalette;
    int32_t lit = -1;
    std::string saveFolder, loadFolder;
    std::string typed;
    std::vector<std::string> listed;
    std::string missingPalette = InFolder("no such.pal");
    ScriptDialogs({
        {"Particle System Editor",
         [&](HWND d) {
             Command(d, 1049);
             lit = LitPreviewPixels(d);
             boxesAfterTest = Boxes;
             PostCommand(d, 1039);
         },
         [](HWND d) { return IsWindowVisible(d) != 0; }},
        DialogStep("Save Particle System",
                   [&](HWND d) {
                       saveFolder = FileDialogAnswer(d, CDM_GETFOLDERPATH);
                       SetFocus(GetDlgItem(d, cmb13));
                       TypeText("my sparks 2");
                   },
                   UpFor(300)),
        DialogStep("Save Particle System",
                   [&](HWND d) {
                       typed = DialogText(d, cmb13);
                       PressKey(VK_RETURN);
                   },
                   UpFor(300)),
        {"Particle System Editor", [&](HWND d) { PostCommand(d, 1038); }},
        DialogStep("Load Particle System",
                   [&](HWND d) {
                       loadFolder = FileDialogAnswer(d, CDM_GETFOLDERPATH);
                       listed = FileDialogListed(d);
                       PostCommand(d, IDCANCEL);
                   },
                   UpFor(400)),
        {"Particle System Editor",
         [&](HWND d) {
             Boxes.clear();
             TypeAndLeave(d, 10103, missingPalette.c_str(), 1082);
             Command(d, 1049);
             boxesAfterPalette = Boxes;
             Command(d, 1041);
         }},
    });
    SendMessageA(OpPanelDialog, WM_COMMAND, MAKEWPARAM(1036, BN_CLICKED), (LPARAM)GetDlgItem(OpPanelDialog, 1036));
    programrun::Pump();
    ExpectScriptDone();

    std::string saved = InFolder("my sparks 2.PSY");
    EXPECT_GT(lit, 0) << "Test drew particles";
    EXPECT_EQ(boxesAfterTest, std::vector<std::string>{}) << "no palette named: nothing to say";
    EXPECT_EQ(saveFolder, std::string(programrun::SettingsFolder()));
    EXPECT_EQ(typed, "my sparks 2");
    EXPECT_EQ(ReadText(saved).substr(0, 12), "qvpsystem 1\n");
    EXPECT_EQ(GetFileAttributesA(InFolder("my sparks 2").c_str()), INVALID_FILE_ATTRIBUTES);
    // The dialog may take the extension's letter case from the filter's pattern.
    EXPECT_STRCASEEQ(ParticleSystem, saved.c_str());
    EXPECT_EQ(loadFolder, std::string(programrun::SettingsFolder()));
    EXPECT_NE(std::find_if(listed.begin(), listed.end(),
                           [](const std::string& name) { return _stricmp(name.c_str(), "my sparks 2.PSY") == 0; }),
              listed.end())
        << "the load filter *.PSY shows the saved file";
    EXPECT_EQ(boxesAfterPalette, std::vector<std::string>{"DIAG: Could not open\n" + missingPalette});
    // The file read back is the system as it was edited.
    ParticleSystemRecord back = {};
    ASSERT_EQ(ReadParticleSystem(saved.c_str(), &back, 0), 0);
    EXPECT_EQ(back.particlecount, 300);
    EXPECT_EQ(back.forcecount, 1);
    FreeParticleSystem(&back);
}
