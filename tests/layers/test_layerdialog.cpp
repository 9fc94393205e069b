// The Layer Control dialog's work without its window: the anchored two-row move, Nearer and
// Deeper, the settings fields and their ranges, detaching, renaming and the texts it shows.
#include "layers/layerdialog.h"

#include <string>

#include "core/lists.h"
#include "display/imagelist.h"
#include "layers/layermodes.h"
#include "tests/layers/layerfixture.h"

// Runs the dialog's functions on a master with four layers, L0 nearest to L3 deepest, and reads
// the results back from the records themselves. The state under test lies in globals: the master,
// the current row LayerDialogRow, the anchor row LayerDialogAnchor, and the rename buffer with its
// target and confirmation. SetUp therefore resets the dialog before starting it on the new master,
// and TearDown resets it again. A typical test picks a row, calls an action, and compares Order()
// or the fields of Layers.
class LayerDialogTest : public LayerTest {
protected:
    // Indexed by creation, not by row: Layers[1] stays L1 wherever a move puts it.
    ImageRecord* Layers[4] = {};
    void SetUp() override
    {
        LayerTest::SetUp();
        LayerDialogReset();
        ImageRecord* master = MakeMaster(8, 8);
        // The master is listed too, so the image list starts with five entries; the detach test
        // counts on that.
        ListImage(master);
        for (int i = 0; i < 4; i++) {
            Layers[i] = AddLayer(master, 2, 2, 0, LAYER_MODE_NORMAL);
            snprintf(Layers[i]->Name, sizeof Layers[i]->Name, "L%d", i);
            ListImage(Layers[i]);
        }
        LayerDialogStart(master);
    }
    void TearDown() override
    {
        LayerDialogReset();
        LayerTest::TearDown();
    }
    // Names of the rows, nearest first.
    std::string Order(void)
    {
        std::string names;
        for (int32_t row = 0; ImageRecord* layer = LayerAtIndex(LayerDialogMaster, row); row++) names += layer->Name;
        return names;
    }
};

TEST_F(LayerDialogTest, TwoSelectedRowsMoveTheAnchorsLayer)
{
    const int32_t one[] = {0};
    EXPECT_EQ(LayerDialogSelection(0, one, 1), 0);
    // Row 0 became the anchor with the single selection above. When row 3 joins it, L0 goes to row
    // 3 and the others close up; the pair answers 1 where one row answered 0.
    const int32_t pair[] = {0, 3};
    EXPECT_EQ(LayerDialogSelection(3, pair, 2), 1);
    EXPECT_EQ(Order(), "L1L2L3L0");
    EXPECT_EQ(LayerDialogRow, 3);
    EXPECT_EQ(LayerDialogAnchor, 3);

    // Nearer moves row 2 to row 1 and keeps the anchor at 2; rows 1 and 3 then hold no anchor.
    const int32_t two[] = {2};
    // The order is now L1L2L3L0, so row 2 holds L3 and Nearer makes it L1L3L2L0.
    LayerDialogSelection(2, two, 1);
    EXPECT_EQ(LayerDialogNearer(), 1);
    EXPECT_EQ(LayerDialogRow, 1);
    EXPECT_EQ(LayerDialogAnchor, 2);
    std::string before = Order();
    const int32_t apart[] = {1, 3};
    EXPECT_EQ(LayerDialogSelection(3, apart, 2), 1);
    EXPECT_EQ(Order(), before);
    // Nothing moved, yet the current row went from 1 back to the anchor's row 2.
    EXPECT_EQ(LayerDialogRow, 2);
    const int32_t three[] = {0, 1, 2};
    EXPECT_EQ(LayerDialogSelection(1, three, 3), 0);
}

TEST_F(LayerDialogTest, NearerAndDeeperStopAtTheEnds)
{
    LayerDialogRow = 0;
    EXPECT_EQ(LayerDialogNearer(), 0);
    LayerDialogRow = 3;
    EXPECT_EQ(LayerDialogDeeper(), 0);
    // L1 changes places with L2. Deeper takes the anchor along to row 2, while Nearer in the test
    // above left it behind.
    LayerDialogRow = 1;
    EXPECT_EQ(LayerDialogDeeper(), 1);
    EXPECT_EQ(Order(), "L0L2L1L3");
    EXPECT_EQ(LayerDialogRow, 2);
    EXPECT_EQ(LayerDialogAnchor, 2);
}

TEST_F(LayerDialogTest, OpacityAndFactorFieldsKeepTheirRanges)
{
    // The cases run in order on one layer, and a refused text keeps the earlier value: "101"
    // expects the 100 stored just before it, and "30001" and "" expect the 30000.
    struct Case {
        bool Opacity;
        const char* Text;
        int Stored;
        int32_t Value;
    } cases[] = {
        {true, "0", 1, 0},       {true, "100", 1, 100},      {true, "101", 0, 100},      {true, "x", 0, 100},
        {true, "-1", 0, 100},    {false, "30000", 1, 30000}, {false, "30001", 0, 30000}, {false, "", 0, 30000},
        {false, "7", 1, 7},
    };
    for (const Case& c : cases) {
        // No row was selected, so the fields act on row 0, which is Layers[0].
        int stored = c.Opacity ? LayerDialogOpacityText(c.Text) : LayerDialogFactorText(c.Text);
        EXPECT_EQ(stored, c.Stored) << c.Text;
        EXPECT_EQ(c.Opacity ? Layers[0]->Opacity : Layers[0]->Factor, c.Value) << c.Text;
    }
}

TEST_F(LayerDialogTest, PropertiesFollowTheAlphabeticList)
{
    LayerProperties p;
    Layers[0]->TransferMode = LAYER_MODE_WARP;
    Layers[0]->Flags = LayerVisible | LayerLockstep;
    ASSERT_EQ(LayerDialogProperties(0, &p), 0);
    // Row 70 is Warp's place in the alphabetic list. Warp uses no factor, so that field is off.
    EXPECT_EQ(p.ModeRow, 70);
    EXPECT_EQ(p.FactorEnabled, 0);
    EXPECT_EQ(p.Visible + p.Lockstep, 2);
    EXPECT_EQ(p.LocalStack + p.GlobalMask, 0);
    LayerDialogSetModeRow(0);   // "Absolute Difference"
    EXPECT_EQ(Layers[0]->TransferMode, LAYER_MODE_ABSOLUTE_DIFFERENCE);
    LayerDialogProperties(0, &p);
    EXPECT_EQ(p.FactorEnabled, 1);
    LayerDialogSetFlag(LayerGlobalMask, 1);
    LayerDialogSetFlag(LayerVisible, 0);
    EXPECT_EQ(Layers[0]->Flags, (uint32_t)(LayerLockstep | LayerGlobalMask));
    // The four layers end at row 3, so row 9 has no properties and the call answers 1.
    EXPECT_EQ(LayerDialogProperties(9, &p), 1);
}

TEST_F(LayerDialogTest, DetachNeedsTwoLayersAndLeavesTheFormerLayerWhole)
{
    LayerDialogRow = 2;
    ASSERT_EQ(LayerDialogDetach(), 0);
    EXPECT_EQ(Order(), "L0L1L3");
    // The current row is 0 after the detach, so the destroy below takes L0; Layers[0] must not be
    // read after it.
    EXPECT_EQ(LayerDialogRow, 0);
    EXPECT_EQ(Layers[2]->IsLayer, 0);
    EXPECT_STREQ(Layers[2]->Name, "L2");
    ASSERT_EQ(LayerDialogDestroy(), 0);
    EXPECT_EQ(Order(), "L1L3");
    EXPECT_EQ(ImageCount, 4) << "the destroyed layer, which had no view, left the image list";
    // This takes L1 out and leaves L3 alone, which the next call refuses to detach.
    LayerDialogDetach();
    EXPECT_EQ(LayerDialogDetach(), 1) << "the last layer stays";
    EXPECT_EQ(Order(), "L3");
}

TEST_F(LayerDialogTest, TextsOfTheDialog)
{
    char text[300];
    LayerDialogTitle(text, sizeof text);
    EXPECT_STREQ(text, "[M-base] \"base\"");
    // Layers[1] shows as L-2 because layer numbers count from 1.
    LayerListRowText(Layers[1], text, sizeof text);
    EXPECT_STREQ(text, "[L-2] L1");
    snprintf(Layers[1]->MasterName, sizeof Layers[1]->MasterName, "poster");
    // The two numbers are the view's own and how many views there are; with a single view the
    // title leaves the number out.
    LayerViewTitle(Layers[1], 1, 1, text, sizeof text);
    EXPECT_STREQ(text, "[L-2] View L1 (of \"poster\")");
    LayerViewTitle(Layers[1], 2, 3, text, sizeof text);
    EXPECT_STREQ(text, "[L-2] View 2: L1 (of \"poster\")");
    LayerDialogRow = 1;
    Layers[1]->TransferMode = LAYER_MODE_BURN;
    LayerDialogRenameLayerBegin();
    LayerRenameTitle(text, sizeof text);
    EXPECT_STREQ(text, "Layer #2 [Burn]");
}

TEST_F(LayerDialogTest, RenamesTakeEffectOnlyWhenConfirmed)
{
    LayerDialogRow = 1;
    LayerDialogRenameLayerBegin();
    EXPECT_STREQ(LayerRenameBuffer, "L1");
    snprintf(LayerRenameBuffer, sizeof LayerRenameBuffer, "sky");
    // LayerRenameConfirmed was not set, so the text in the buffer is dropped.
    LayerDialogRenameEnd();
    EXPECT_STREQ(Layers[1]->Name, "L1");
    LayerDialogRenameLayerBegin();
    snprintf(LayerRenameBuffer, sizeof LayerRenameBuffer, "sky");
    LayerRenameConfirmed = 1;
    LayerDialogRenameEnd();
    EXPECT_STREQ(Layers[1]->Name, "sky");
    EXPECT_EQ(LayerRenameTarget, nullptr);
    LayerDialogRenameBaseBegin();
    snprintf(LayerRenameBuffer, sizeof LayerRenameBuffer, "scene");
    LayerRenameConfirmed = 1;
    LayerDialogRenameEnd();
    // A base rename goes to MasterName of the master and of its layers; the master's own Name
    // stays.
    EXPECT_STREQ(LayerDialogMaster->MasterName, "scene");
    EXPECT_STREQ(LayerDialogMaster->Name, "base");
    for (ImageRecord* layer : Layers) EXPECT_STREQ(layer->MasterName, "scene");
}

TEST_F(LayerDialogTest, AtomicImagesAreCountedInListOrder)
{
    // Five images are listed, but neither a master nor its layers count as atomic.
    EXPECT_EQ(CountAtomicImages(), 0);
    ImageRecord* a = MakeImage(1, 1, 0);
    ImageRecord* b = MakeImage(1, 1, 0);
    ListImage(a);
    ListImage(b);
    EXPECT_EQ(CountAtomicImages(), 2);
    EXPECT_EQ(AtomicImageAt(1), b);
    EXPECT_EQ(AtomicImageAt(2), nullptr);
    EXPECT_EQ(LayerDialogAttach(b), 0);
    // The attached image becomes the deepest layer, below rows 0 to 3, and the current one.
    EXPECT_EQ(LayerDialogRow, 4);
    EXPECT_EQ(CountAtomicImages(), 1);
}

// Whatever the dialog changes of what a layered file keeps counts as a change of the layered
// picture (a layer's change count, which closing and exit ask about); what changes nothing
// does not.
TEST_F(LayerDialogTest, EveryChangeMarksTheLayeredPictureChanged)
{
    // Static, because the lambdas below must capture nothing to convert to plain function
    // pointers.
    static const int32_t one[] = {1}, pair[] = {1, 3};
    struct Case {
        const char* What;
        void (*Act)(void);
        bool Changes;
    } cases[] = {
        {"Nearer", [] { LayerDialogNearer(); }, true},
        {"Deeper", [] { LayerDialogDeeper(); }, true},
        {"a two-row move", [] { LayerDialogSelection(3, pair, 2); }, true},
        {"a flag", [] { LayerDialogSetFlag(LayerLockstep, 1); }, true},
        {"a mode", [] { LayerDialogSetModeRow(3); }, true},
        {"an opacity", [] { LayerDialogOpacityText("40"); }, true},
        {"a factor", [] { LayerDialogFactorText("7"); }, true},
        {"an arrow", [] { LayerDialogArrow(1, 0, 0, 0); }, true},
        {"a confirmed rename", [] { LayerDialogRenameLayerBegin(), LayerRenameConfirmed = 1, LayerDialogRenameEnd(); }, true},
        {"a new base name", [] { LayerDialogRenameBaseBegin(), LayerRenameConfirmed = 1, LayerDialogRenameEnd(); }, true},
        {"Detach", [] { LayerDialogDetach(); }, true},
        {"Nearer on the nearest row", [] { LayerDialogRow = 0, LayerDialogNearer(); }, false},
        {"a cancelled rename", [] { LayerDialogRenameLayerBegin(), LayerDialogRenameEnd(); }, false},
        {"an opacity out of range", [] { LayerDialogOpacityText("101"); }, false},
        {"the opacity it has", [] { LayerDialogOpacityText("100"); }, false},
    };
    // The cases share one dialog, so their order matters. The opacity 40 goes to L0, which is at
    // row 1 by then; Detach later removes L0 and leaves L3 at row 1, still at opacity 100, as the
    // last case needs.
    for (const Case& c : cases) {
        for (ImageRecord* layer : Layers) layer->ChangeCount = 0;
        // Puts both the current row and the anchor at 1, which the two-row move of rows 1 and 3
        // relies on.
        LayerDialogSelection(1, one, 1);
        // The cancelled rename comes after two confirmed ones and clears nothing itself, so it
        // also shows that a confirmation does not carry over to the next rename.
        c.Act();
        int changed = 0;
        // Walks the list instead of Layers, so for Detach the change has to show on a layer that
        // remains.
        for (int32_t row = 0; ImageRecord* layer = LayerAtIndex(LayerDialogMaster, row); row++) changed += layer->ChangeCount != 0;
        EXPECT_EQ(changed != 0, c.Changes) << c.What;
    }
}
