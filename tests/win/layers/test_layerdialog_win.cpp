// The Layer Control dialog in the running program, driven by messages from a view's key L:
// converting an atomic image, Create, Shadow, the two-row move, Nearer and Deeper at the
// ends, the Opacity and Factor fields, renaming, attaching, the warp factor, a detached layer
// counted as changed and Return in the Mode list; the master's composite is checked by its
// pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/image.h"
#include "core/lists.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/newimage.h"
#include "display/viewtable.h"
#include "layers/composite.h"
#include "layers/effects.h"
#include "layers/layerdialog.h"
#include "layers/layerlist.h"
#include "layers/layermodes.h"
#include "layers/warp.h"
#include "layers/win/layerdlg.h"
#include "qv_res.h"
#include "shell/win/shellwin.h"
#include "tests/win/dialogscript.h"
#include "tests/win/keyinput.h"
#include "tests/win/programstart.h"
#include "tests/win/unixtools.h"

namespace {

class LayerDialogWinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ProgramTestFolderMake("qvlayerdlg")); }
    static void TearDownTestSuite() { ProgramTestFolderRemove(); }
    // No splash and no tip: the screenshot shows the dialog over the image alone.
    void SetUp() override { ASSERT_EQ(StartProgramInTestFolder("[LumQv]\nOpenSplash=0\nUserPrefs018=0\n"), 1); }
    void TearDown() override
    {
        ExpectScriptDone();
        StopProgramInTestFolder();
    }
    // A 48 x 36 image in a view: an opaque disc of a colour ramp on a transparent ground.
    static ImageRecord* DiscImage(const char* name)
    {
        NewImageWidth = 48, NewImageHeight = 36;
        TransNewImage = 1;
        snprintf(NewImageName, sizeof NewImageName, "%s", name);
        if (CreateNewImage() != 0) return nullptr;
        ImageRecord* image = LastNewImage;
        ImageLock(image);
        for (int32_t y = 0; y < 36; y++)
            for (int32_t x = 0; x < 48; x++) {
                uint8_t* p = ImagePixel(image, x, y);
                int inside = (x - 24) * (x - 24) + (y - 18) * (y - 18) <= 14 * 14;
                p[0] = (uint8_t)(x * 5), p[1] = (uint8_t)(y * 7), p[2] = 200, p[3] = inside ? 255 : 0;
            }
        ImageUnlock(image);
        return image;
    }
    static HWND ViewOf(const ImageRecord* image)
    {
        for (int32_t i = 0; i < ViewCount; i++)
            if (ViewTable[i].Image == image) return (HWND)ViewTable[i].Window;
        return nullptr;
    }
};

std::vector<std::string> ListRows(HWND dialog)
{
    std::vector<std::string> rows;
    int n = (int)SendDlgItemMessageA(dialog, IDC_LAYER_LIST, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        char text[300] = "";
        SendDlgItemMessageA(dialog, IDC_LAYER_LIST, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        rows.push_back(text);
    }
    return rows;
}

std::vector<int> SelectedRows(HWND dialog)
{
    int items[16];
    int n = (int)SendDlgItemMessageA(dialog, IDC_LAYER_LIST, LB_GETSELITEMS, 16, (LPARAM)items);
    return std::vector<int>(items, items + (n > 0 ? n : 0));
}

// The user's selection in the list: rows selected (the caret on the last), then notified.
void SelectRows(HWND dialog, std::vector<int> rows)
{
    HWND list = GetDlgItem(dialog, IDC_LAYER_LIST);
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    for (int row : rows) SendMessageA(list, LB_SETSEL, TRUE, row);
    SendMessageA(list, LB_SETCARETINDEX, (WPARAM)rows.back(), FALSE);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LAYER_LIST, LBN_SELCHANGE), (LPARAM)list);
}

uint32_t MasterPixel(ImageRecord* master, int32_t x, int32_t y)
{
    ImageLock(master);
    CompositeLayers(master);
    uint32_t v;
    memcpy(&v, ImagePixel(master, x, y), 4);
    ImageUnlock(master);
    return v;
}

void Key(HWND window, int32_t key)
{
    KeystrokeDispatch(0, key, window);
}

uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | g << 8 | b << 16 | a << 24;
}

}  // namespace

TEST_F(LayerDialogWinTest, KeyLConvertsAndTheDialogBuildsAndEditsLayers)
{
    ImageRecord* image = DiscImage("disc");
    ASSERT_NE(image, nullptr);
    HWND view = ViewOf(image);
    ASSERT_NE(view, nullptr);
    ImageRecord* master = nullptr;
    std::vector<std::string> rowsAfterCreate, rowsAfterShadow, rowsAfterMove;
    std::string caption, convertText;
    int modes = 0;
    const char* shotFolder = getenv("QV_SHOT_DIR");
    ScriptDialogs({
        {"Convert Atomic Image to Layered?", [](HWND d) { PostCommand(d, IDOK); }},
        {"", [&](HWND d) {
             caption = WindowCaption(d);
             master = LayerDialogMaster;
             modes = (int)SendDlgItemMessageA(d, IDC_LAYER_MODE, CB_GETCOUNT, 0, 0);
             EXPECT_EQ(ListRows(d), std::vector<std::string>{"[L-1] disc"});
             EXPECT_EQ(DialogText(d, IDC_LAYER_XDIM), "Xdim=48");
             EXPECT_EQ(DialogText(d, IDC_LAYER_OPACITY), "100");
             Command(d, IDC_LAYER_CREATE);
             rowsAfterCreate = ListRows(d);
             EXPECT_EQ(SelectedRows(d), std::vector<int>{1});
             SelectRows(d, {0});
             PostCommand(d, IDC_LAYER_SHADOW);
         }},
        {"Shadow Settings", [](HWND d) {
             EXPECT_EQ(DialogText(d, IDC_EFFECT_FIRST), "4");
             SetDlgItemTextA(d, IDC_EFFECT_FIRST, "3");   // typed and confirmed with Enter
             Command(d, IDOK);
         }},
        {"[M-disc] \"disc\"", [&](HWND d) {
             rowsAfterShadow = ListRows(d);
             EXPECT_EQ(SelectedRows(d), std::vector<int>{1});
             if (shotFolder) {
                 UpdateWindow(d);
                 UnixOutput(std::string(shotFolder) + "\\", "import -window root layerdialog.png; echo ok");
             }
             // Row 0 alone, then row 2 added: the layer of row 0 moves to row 2.
             SelectRows(d, {0});
             SelectRows(d, {0, 2});
             rowsAfterMove = ListRows(d);
             EXPECT_EQ(SelectedRows(d), std::vector<int>{2});
             // Nothing moves past either end.
             SelectRows(d, {0});
             Command(d, IDC_LAYER_NEARER);
             SelectRows(d, {2});
             Command(d, IDC_LAYER_DEEPER);
             EXPECT_EQ(ListRows(d), rowsAfterMove);
             // Opacity 101 is refused and the stored value shown again; 40 is taken.
             TypeAndLeave(d, IDC_LAYER_OPACITY, "101", IDC_LAYER_LIST);
             EXPECT_EQ(DialogText(d, IDC_LAYER_OPACITY), "100");
             TypeAndLeave(d, IDC_LAYER_OPACITY, "40", IDC_LAYER_LIST);
             EXPECT_EQ(LayerAtIndex(LayerDialogMaster, 2)->Opacity, 40);
             // A mode that reads the Factor enables it: 30000 is taken, 30001 is not.
             int maskRow = LayerModeRowIndex(LAYER_MODE_GREY_MASK);
             SendDlgItemMessageA(d, IDC_LAYER_MODE, CB_SETCURSEL, (WPARAM)maskRow, 0);
             SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_LAYER_MODE, CBN_SELCHANGE), 0);
             EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_LAYER_FACTOR)));
             TypeAndLeave(d, IDC_LAYER_FACTOR, "30000", IDC_LAYER_LIST);
             TypeAndLeave(d, IDC_LAYER_FACTOR, "30001", IDC_LAYER_LIST);
             EXPECT_EQ(DialogText(d, IDC_LAYER_FACTOR), "30000");
             EXPECT_EQ(LayerAtIndex(LayerDialogMaster, 2)->Factor, 30000);
             SendDlgItemMessageA(d, IDC_LAYER_MODE, CB_SETCURSEL, (WPARAM)LayerModeRowIndex(LAYER_MODE_NORMAL), 0);
             SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_LAYER_MODE, CBN_SELCHANGE), 0);
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_LAYER_FACTOR)));
             EXPECT_EQ(DialogText(d, IDC_LAYER_FACTOR), "");
             Command(d, IDOK);
         },
         // The shadow is diffused with a progress that lets the script's timer in: the dialog is
         // ready once its list shows the new layer.
         [](HWND shown) { return ListRows(shown).size() == 3; }},
    });
    Key(view, 'L');
    ExpectScriptDone();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(caption, "[M-disc] \"disc\"");
    EXPECT_EQ(modes, 73);
    EXPECT_EQ(rowsAfterCreate, (std::vector<std::string>{"[L-1] disc", "[L-2] disc"}));
    EXPECT_EQ(rowsAfterShadow, (std::vector<std::string>{"[L-1] disc", "[L-3] disc_shadow", "[L-2] disc"}));
    EXPECT_EQ(rowsAfterMove, (std::vector<std::string>{"[L-3] disc_shadow", "[L-2] disc", "[L-1] disc"}));
    ImageRecord* shadow = LayerAtIndex(master, 0);
    EXPECT_EQ(shadow->OffsetX, 3);   // the offset typed and confirmed with Enter
    EXPECT_EQ(shadow->TransferMode, LAYER_MODE_MULTIPLY);
}

TEST_F(LayerDialogWinTest, TheCompositeFollowsVisibilityOffsetAndOpacity)
{
    ImageRecord* image = DiscImage("disc");
    ASSERT_NE(image, nullptr);
    ImageRecord* master = nullptr;
    uint32_t shown = 0, hidden = 0, shifted = 0, halfway = 0;
    ScriptDialogs({
        {"Convert Atomic Image to Layered?", [](HWND d) { PostCommand(d, IDOK); }},
        {"", [&](HWND d) {
             master = LayerDialogMaster;
             shown = MasterPixel(master, 24, 18);
             ClickCheck(d, IDC_LAYER_VISIBLE);
             hidden = MasterPixel(master, 24, 18);
             ClickCheck(d, IDC_LAYER_VISIBLE);
             Command(d, IDC_LAYER_RIGHT);   // the disc moves one pixel right
             EXPECT_EQ(DialogText(d, IDC_LAYER_XOFF), "Xoff=1");
             shifted = MasterPixel(master, 11, 18);
             TypeAndLeave(d, IDC_LAYER_OPACITY, "0", IDC_LAYER_LIST);
             halfway = MasterPixel(master, 24, 18);
             Command(d, IDOK);
         }},
    });
    Key(ViewOf(image), 'L');
    ExpectScriptDone();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(shown, Rgba(120, 126, 200, 255));   // the disc's own pixel at its centre
    EXPECT_EQ(hidden, Rgba(255, 255, 255, 0));    // a master starts from transparent white
    EXPECT_EQ(shifted, Rgba(50, 126, 200, 255));  // x 11 now shows the disc's x 10
    EXPECT_EQ(halfway, Rgba(255, 255, 255, 0));   // opacity 0 shows nothing of the layer
}

TEST_F(LayerDialogWinTest, RenameAttachAndTheZoomFactor)
{
    ImageRecord* image = DiscImage("disc");
    ImageRecord* loose = DiscImage("loose");
    ASSERT_NE(loose, nullptr);
    ImageRecord* master = nullptr;
    WarpZoomFactor = 2.0f;
    std::string renameTitle;
    ScriptDialogs({
        {"Convert Atomic Image to Layered?", [](HWND d) { PostCommand(d, IDOK); }},
        {"", [&](HWND d) {
             master = LayerDialogMaster;
             PostCommand(d, IDC_LAYER_RENAME);
         }},
        {"Layer #1 [Normal]", [&](HWND d) {
             renameTitle = WindowCaption(d);
             SetDlgItemTextA(d, IDC_RENAME_EDIT, "sky");   // confirmed with Enter
             Command(d, IDOK);
         }},
        {"[M-disc] \"disc\"", [](HWND d) {
             EXPECT_EQ(ListRows(d), std::vector<std::string>{"[L-1] sky"});
             PostCommand(d, IDC_LAYER_ATTACH);
         }},
        {"Attach Loaded Image As Layer", [](HWND d) {
             EXPECT_EQ(SendDlgItemMessageA(d, IDC_ATTACH_LIST, LB_GETCOUNT, 0, 0), 1);
             SendDlgItemMessageA(d, IDC_ATTACH_LIST, LB_SETCURSEL, 0, 0);
             SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_ATTACH_LIST, LBN_DBLCLK), 0);
         }},
        {"[M-disc] \"disc\"", [](HWND d) {
             EXPECT_EQ(ListRows(d), (std::vector<std::string>{"[L-1] sky", "[L-2] loose"}));
             PostCommand(d, IDC_LAYER_CREATE_WARP);
         }},
        {"[M-disc] \"disc\"", [](HWND d) { PostCommand(d, IDC_LAYER_SCALE_WARP); }},
        {"Zoom Factor", [](HWND d) {
             EXPECT_EQ(DialogText(d, IDC_FACTOR_EDIT), "2.000000");
             TypeAndLeave(d, IDC_FACTOR_EDIT, "17", IDOK);
             SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_FACTOR_EDIT, EN_KILLFOCUS), 0);
             EXPECT_EQ(DialogText(d, IDC_FACTOR_EDIT), "2.000000");   // out of range: shown again
             SetDlgItemTextA(d, IDC_FACTOR_EDIT, "0.0625");
             Command(d, IDOK);
         }},
        {"[M-disc] \"disc\"", [](HWND d) { Command(d, IDOK); }},
    });
    Key(ViewOf(image), 'L');
    ExpectScriptDone();
    EXPECT_EQ(renameTitle, "Layer #1 [Normal]");
    ASSERT_NE(master, nullptr);
    EXPECT_STREQ(image->Name, "sky");
    EXPECT_EQ(loose->IsLayer, 1);
    EXPECT_EQ(loose->Master, master);
    EXPECT_EQ(ListCount(master->Layers), 3);
    ImageRecord* warp = LayerAtIndex(master, 2);
    EXPECT_EQ(warp->TransferMode, LAYER_MODE_WARP);
    EXPECT_TRUE(warp->Flags & LayerWarpZoomed);   // the zoom of 0.0625 was integrated
    EXPECT_FLOAT_EQ(WarpZoomFactor, 0.0625f);
}

// Return in the Mode list, after the arrow key chose the next mode there, keeps that mode and
// the dialog; Done then ends it.
TEST_F(LayerDialogWinTest, ReturnInTheModeListKeepsTheDialogOpen)
{
    ImageRecord* image = DiscImage("disc");
    ASSERT_NE(image, nullptr);
    int32_t modeAfterReturn = -1, modeWanted = -2;
    bool focusInModes = false;
    ScriptDialogs({
        {"Convert Atomic Image to Layered?", [](HWND d) { PostCommand(d, IDOK); }},
        {"[M-disc] \"disc\"", [&](HWND d) {
             HWND modes = GetDlgItem(d, IDC_LAYER_MODE);
             SendMessageA(d, WM_NEXTDLGCTL, (WPARAM)modes, TRUE);
             modeWanted = LayerModeTable[SendMessageA(modes, CB_GETCURSEL, 0, 0) + 1].Mode;
             Keys({VK_DOWN, VK_RETURN});
         }},
        {"[M-disc] \"disc\"", [&](HWND d) {
             modeAfterReturn = LayerAtIndex(LayerDialogMaster, 0)->TransferMode;
             focusInModes = GetFocus() == GetDlgItem(d, IDC_LAYER_MODE);
             ClickCheck(d, IDOK);   // Done
         },
         UpFor(300)},
    });
    Key(ViewOf(image), 'L');
    ExpectScriptDone();
    EXPECT_EQ(modeAfterReturn, modeWanted);
    EXPECT_TRUE(focusInModes);
}

// A layer that Detach makes a picture of its own, after the layered picture was saved, is one
// that no file holds any more: Exit and Close ask about it by its change count.
TEST_F(LayerDialogWinTest, DetachedLayerOfASavedPictureCountsAsChanged)
{
    ImageRecord* image = DiscImage("disc");
    ASSERT_NE(image, nullptr);
    ImageRecord* detached = nullptr;
    ScriptDialogs({
        {"Convert Atomic Image to Layered?", [](HWND d) { PostCommand(d, IDOK); }},
        {"", [&](HWND d) {
             Command(d, IDC_LAYER_CREATE);
             LayersMarkUnchanged(LayerDialogMaster);   // as a save of the layered file leaves it
             SelectRows(d, {1});
             detached = LayerAtIndex(LayerDialogMaster, 1);
             Command(d, IDC_LAYER_DETACH);
             EXPECT_EQ(ListRows(d), std::vector<std::string>{"[L-1] disc"});
             Command(d, IDOK);
         }},
    });
    Key(ViewOf(image), 'L');
    ExpectScriptDone();
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->IsLayer, 0);
    EXPECT_NE(detached->ChangeCount, 0) << "the detached picture would go at Exit without a question";
    EXPECT_NE(ViewOf(detached), nullptr);
}
