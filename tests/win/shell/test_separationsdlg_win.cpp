// "Printer Color Separations" in a started program: typed values (past any range too) held
// to their ranges when the field is left, "Set Defaults" keeping "Negative Plates", the
// settings saved to a .CSP file and loaded back through the file dialogs, and "CMYK Seps"
// making the four named plates in views.
#include <windows.h>

#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/image.h"
#include "display/imagelist.h"
#include "display/separations.h"
#include "qv_res.h"
#include "display/views.h"
#include "display/win/separationswin.h"
#include "tests/win/dialogscript.h"
#include "tests/win/programstart.h"

namespace {

// The folder is made once for the suite, but the program is started and stopped around each test,
// so settings changed in the running program have to be put back by the test itself.
class SeparationsDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ProgramTestFolderMake("qvpseps")); }
    static void TearDownTestSuite() { ProgramTestFolderRemove(); }
    void SetUp() override { ASSERT_TRUE(StartProgramInTestFolder("[LumQv]\n")); }
    void TearDown() override { StopProgramInTestFolder(); }
};

// Fills in the name field of a common file dialog: the combo box cmb13 where the dialog has one,
// else the edit box edt1. OK is posted, not sent, so this handler returns before the dialog starts
// to close.
void AnswerFileDialog(HWND dialog, const std::string& path)
{
    HWND name = GetDlgItem(dialog, cmb13);
    SetWindowTextA(name ? name : GetDlgItem(dialog, edt1), path.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// Reads the dialog as seven strings in a fixed order: UCR, GCR, magenta, yellow, threshold, dot
// gain, then the check box as a word. The expected lists below depend on that order.
std::vector<std::string> Fields(HWND dialog)
{
    std::vector<std::string> texts;
    for (int id : {IDC_PSEPS_UCR, IDC_PSEPS_GCR, IDC_PSEPS_MAGENTA, IDC_PSEPS_YELLOW, IDC_PSEPS_THRESHOLD, IDC_PSEPS_DOTGAIN})
        texts.push_back(DialogText(dialog, id));
    texts.push_back(IsDlgButtonChecked(dialog, IDC_PSEPS_NEGATIVE) == BST_CHECKED ? "negative" : "positive");
    return texts;
}

}  // namespace

TEST_F(SeparationsDialogTest, TypedValuesSettingsFilesAndThePlates)
{
    ImageRecord* source = ImageCreate(2, 1, "source");
    ASSERT_NE(source, nullptr);
    snprintf(source->Name, sizeof source->Name, "photo");
    ASSERT_EQ(ImageLock(source), 0);
    // Two pixels of four bytes each: a mid grey one at x = 0 and a white one at x = 1, which the
    // plate check at the end looks at.
    const uint8_t pixels[8] = {128, 128, 128, 255, 255, 255, 255, 255};
    memcpy(ImagePixel(source, 0, 0), pixels, sizeof pixels);
    ImageUnlock(source);
    ASSERT_EQ(ImageAddAndView(source, 1), 0);
    // Counted after the source is added, so the plates are expected from this index on.
    int32_t images = ImageCount;
    // UCR 40 and threshold 250 differ from the defaults 25 and 300, so "Set Defaults" has
    // something visible to change.
    SeparationSettings = {40, 75, 32, 40, 250, 7, 0};
    std::string csp = InProgramTestFolder("plates.CSP");
    DeleteFileA(csp.c_str());

    std::string caption, high, low;
    std::vector<std::string> opened, defaults, loaded, held;
    // Numbers past the 32-bit range, below the field's range and no number at all.
    const struct {
        int Id;
        const char* Typed;
    } typed[] = {{IDC_PSEPS_DOTGAIN, "9999999999"}, {IDC_PSEPS_GCR, "-5"}, {IDC_PSEPS_MAGENTA, "abc"}};
    const char* title = "Printer Color Separations";
    // Steps are listed in the order the dialogs come up, the separations dialog again after each
    // file dialog. Its handlers end by posting the next command: a sent one would hold the handler
    // inside the file dialog that the following step has to answer.
    ScriptDialogs({
        {title,
         [&](HWND d) {
             caption = WindowCaption(d);
             opened = Fields(d);
             // Moving on to another field triggers the range check: 350 becomes 300 and 5 becomes
             // 200. The 200 stays and is what gets saved.
             TypeAndLeave(d, IDC_PSEPS_THRESHOLD, "350", IDC_PSEPS_DOTGAIN);
             high = DialogText(d, IDC_PSEPS_THRESHOLD);
             TypeAndLeave(d, IDC_PSEPS_THRESHOLD, "5", IDC_PSEPS_DOTGAIN);
             low = DialogText(d, IDC_PSEPS_THRESHOLD);
             SendMessageA(GetDlgItem(d, IDC_PSEPS_NEGATIVE), BM_CLICK, 0, 0);
             for (const auto& t : typed) {
                 TypeAndLeave(d, t.Id, t.Typed, IDC_PSEPS_UCR);
                 held.push_back(DialogText(d, t.Id));
             }
             // Dot gain takes the focus so that 60 is accepted before Save is posted.
             TypeAndLeave(d, IDC_PSEPS_UCR, "60", IDC_PSEPS_DOTGAIN);
             PostMessageA(d, WM_COMMAND, IDC_PSEPS_SAVE, 0);
         }},
        {"Save Colorsep Settings", [&](HWND d) { AnswerFileDialog(d, csp); }},
        {title,
         [&](HWND d) {
             Command(d, IDC_PSEPS_DEFAULTS);
             defaults = Fields(d);
             PostMessageA(d, WM_COMMAND, IDC_PSEPS_LOAD, 0);
         }},
        {"Load Colorsep Settings", [&](HWND d) { AnswerFileDialog(d, csp); }},
        {title,
         [&](HWND d) {
             loaded = Fields(d);
             PostMessageA(d, WM_COMMAND, IDC_PSEPS_CMYK, 0);
         }},
    });
    PrinterSeparationsDialog(source);
    ExpectScriptDone();

    EXPECT_EQ(caption, title);
    EXPECT_EQ(opened, (std::vector<std::string>{"40", "75", "32", "40", "250", "7", "positive"}));
    EXPECT_EQ(high, "300");
    EXPECT_EQ(low, "200");
    EXPECT_EQ(held, (std::vector<std::string>{"100", "0", "0"}));
    // Set Defaults leaves the plates negative.
    EXPECT_EQ(defaults, (std::vector<std::string>{"25", "75", "32", "40", "300", "7", "negative"}));
    // What was saved, not the defaults set in between: 60 typed, GCR and magenta held at 0, yellow
    // untouched at 40, threshold 200, dot gain held at 100.
    EXPECT_EQ(loaded, (std::vector<std::string>{"60", "0", "0", "40", "200", "100", "negative"}));

    FILE* f = fopen(csp.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    uint8_t bytes[64];
    size_t n = fread(bytes, 1, sizeof bytes, f);
    fclose(f);
    // An 8-byte signature and seven 4-byte values: 8 + 7 * 4 = 36. The threshold, fifth of them,
    // starts at 8 + 4 * 4 = 24, low byte first.
    ASSERT_EQ(n, 36u);
    EXPECT_EQ(std::string((const char*)bytes, 8), "LVQVCSEP");
    EXPECT_EQ(bytes[8], 60);
    EXPECT_EQ(bytes[24] | bytes[25] << 8, 200);
    EXPECT_EQ(bytes[28], 100);
    EXPECT_EQ(bytes[32], 1);

    ASSERT_EQ(ImageCount, images + 4);
    const char* names[4] = {"C_photo", "M_photo", "Y_photo", "K_photo"};
    for (int k = 0; k < 4; k++) {
        ImageRecord* plate = ImageList[images + k];
        EXPECT_STREQ(plate->Name, names[k]);
        ASSERT_EQ(ImageLock(plate), 0);
        // White needs no ink: a negative plate is black there.
        EXPECT_EQ(ImagePixel(plate, 1, 0)[0], 0) << k;
        ImageUnlock(plate);
    }
    SeparationGlobalsReset();
}
