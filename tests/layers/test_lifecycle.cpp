// The lifecycle rule under the sanitizers: closing a layer's last view hides it, destroying a
// layer or a master leaves no node, Master field or image-list slot pointing at freed
// records, detaching and destroying from the layer dialog, reordering, resizing the master,
// and a conversion to a layered image that fails half way.
#include "layers/lifecycle.h"

#include <cstring>

#include "core/hooks.h"
#include "core/labelalloc.h"
#include "core/lists.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/newimage.h"
#include "display/undo.h"
#include "layers/convert.h"
#include "layers/layerlist.h"
#include "layers/layermodes.h"
#include "layers/newimagewith.h"
#include "opframework/opstate.h"
#include "tests/display/newimagetext.h"
#include "tests/layers/layerfixture.h"

// The core tells the run state and the layers of every image it destroys, as the program has
// it do.
static void ForgetDestroyed(ImageRecord* image)
{
    OpStateForgetImage(image);
    LayerImageDestroyed(image);
}

class LifecycleTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        // Each ImageDestroy in these tests reaches the layer code through this hook. Without it a
        // destroyed layer would keep its node in the master's list, and a destroyed master would
        // not deal with its layers.
        CoreHooks.ImageDestroyed = ForgetDestroyed;
    }
};

// A master with three listed layers: `shown` has a view, `hidden` and `deep` have none.
struct ThreeLayers {
    ImageRecord* Master;
    ImageRecord* Shown;
    ImageRecord* Hidden;
    ImageRecord* Deep;
};

// Builds the stack most tests here start from. The layer list runs from nearest to deepest, so
// Shown is index 0, Hidden 1 and Deep 2. With the master ahead of them, the image list holds four
// slots in the order Master, Shown, Hidden, Deep.
static ThreeLayers MakeThreeLayers(void)
{
    ThreeLayers t;
    t.Master = MakeMaster(4, 4);
    t.Shown = AddLayer(t.Master, 4, 4, Rgba(0, 0, 200, 255), LAYER_MODE_NORMAL, 0, 0);
    // Two by two pixels at offset (1, 1): this layer covers only (1, 1) to (2, 2) of the 4 x 4
    // master, so (0, 0) and (1, 1) can show different layers once the order changes.
    t.Hidden = AddLayer(t.Master, 2, 2, Rgba(0, 200, 0, 255), LAYER_MODE_NORMAL, 1, 1);
    t.Deep = AddLayer(t.Master, 4, 4, Rgba(200, 0, 0, 255), LAYER_MODE_NORMAL);
    for (ImageRecord* image : {t.Master, t.Shown, t.Hidden, t.Deep}) ListImage(image);
    // The master's view has to be added first: later tests read it as ViewTable[0], and cutting
    // ViewCount to 1 keeps it while dropping the view of Shown.
    AddView(t.Master);
    AddView(t.Shown);
    return t;
}

TEST_F(LifecycleTest, ClosingTheLastViewOfALayerHidesIt)
{
    ThreeLayers t = MakeThreeLayers();
    ImageRecord* atomic = MakeImage(2, 2, 0);
    struct Case {
        const char* What;
        ImageRecord* Image;
        int Expected;
    } cases[] = {
        {"a listed layer stays", t.Shown, 1},
        {"a hidden layer stays", t.Hidden, 1},
        {"a master closes as any image", t.Master, 0},
        {"an atomic image closes as any image", atomic, 0},
        {"no image", nullptr, 0},
    };
    // The answer 1 means that the caller keeps the image and only hides it; 0 means that the
    // ordinary closing goes on. Whether the layer has a view makes no difference to the answer, as
    // Shown and Hidden both give 1.
    for (const Case& c : cases) EXPECT_EQ(LayerViewClosing(c.Image), c.Expected) << c.What;
    ImageRecord* stray = MakeImage(1, 1, 0);
    // The layer fields are set by hand and no node is added, so the flag and the Master pointer
    // alone must not be enough: the master's own list decides.
    stray->IsLayer = 1;
    stray->Master = t.Master;
    EXPECT_EQ(LayerViewClosing(stray), 0) << "a record its master does not list is an image like any other";
    stray->IsLayer = 0;
    stray->Master = nullptr;
    EXPECT_EQ(LayerDetach(t.Master, t.Shown), 0);
    EXPECT_EQ(LayerViewClosing(t.Shown), 0) << "a detached layer closes as any image";
}

TEST_F(LifecycleTest, DestroyingAMasterDetachesShownLayersAndTakesTheOthersAlong)
{
    ThreeLayers t = MakeThreeLayers();
    // Taken before the master goes. Three records must disappear: the master, Hidden and Deep.
    // Shown survives because it still has a view.
    int32_t liveBefore = ImageRegistryCount;
    ImageList[0] = nullptr;   // the view code takes the master out of the list first
    // Closes the gap at slot 0 by moving the three layers down. The old slot 3 still holds a copy
    // of Deep's pointer, which the count of 3 puts out of reach.
    memmove(&ImageList[0], &ImageList[1], 3 * sizeof ImageList[0]);
    ImageCount = 3;
    ImageDestroy(t.Master);
    EXPECT_EQ(ImageRegistryCount, liveBefore - 3);
    // Of the three slots left, those of Hidden and Deep go with their records, and Shown moves
    // into slot 0.
    ASSERT_EQ(ImageCount, 1);
    EXPECT_EQ(ImageList[0], t.Shown);
    EXPECT_EQ(t.Shown->IsLayer, 0);
    EXPECT_NE(t.Shown->ChangeCount, 0) << "the layer that lives on is a picture that no file holds";
    EXPECT_EQ(t.Shown->Master, nullptr);
    EXPECT_EQ(PixelAt(t.Shown, 3, 3), Rgba(0, 0, 200, 255)) << "the detached image keeps its pixels";
    EXPECT_EQ(LayerViewClosing(t.Shown), 0);
}

TEST_F(LifecycleTest, DestroyingALayerTakesItOutOfItsMastersList)
{
    ThreeLayers t = MakeThreeLayers();
    // Starts the counter from zero, so that the 1 expected below comes from this one destruction
    // and not from building the stack.
    t.Master->LayersChanged = 0;
    // Destroys the layer's record directly, without LayerDestroy, so only the destruction hook can
    // take the node out of the master's list.
    ImageDestroy(t.Hidden);
    EXPECT_EQ(ListCount(t.Master->Layers), 2);
    EXPECT_EQ(ListIndexOfData(t.Master->Layers, (uintptr_t)t.Hidden), -1);
    EXPECT_EQ(t.Master->LayersChanged, 1u);
    EXPECT_EQ(ViewTable[0].NeedsRender, 1) << "the master's view is marked";
    // Compositing walks the layer list, so a node still pointing at the destroyed record would be
    // read here and reported by the sanitizers.
    Composite(t.Master);
    EXPECT_EQ(PixelAt(t.Master, 1, 1), Rgba(0, 0, 200, 255));
    // Drops the view of Shown, which is index 1, and keeps the master's at index 0.
    ViewCount = 1;   // the view code closes the view of an image before it destroys it
    ImageDestroy(t.Shown);
    ImageDestroy(t.Deep);
    EXPECT_EQ(ListCount(t.Master->Layers), 0);
    Composite(t.Master);
    // With an empty layer list the composite is white with alpha 0.
    EXPECT_EQ(PixelAt(t.Master, 0, 0), 0x00FFFFFFu);
}

TEST_F(LifecycleTest, ClosingTheLayersThenTheMasterLeavesNothingBehind)
{
    ThreeLayers t = MakeThreeLayers();
    int32_t liveBefore = ImageRegistryCount;
    // Every layer view closes first (hidden), then the master's last view: the view code
    // removes the master from the list and destroys it.
    ASSERT_EQ(LayerViewClosing(t.Shown), 1);
    // With no view left, not even Shown is detached as a survivor, so the master takes all three
    // layers with it: four records fewer, and three image slots down to none.
    ViewCount = 0;
    memmove(&ImageList[0], &ImageList[1], 3 * sizeof ImageList[0]);
    ImageCount = 3;
    ImageDestroy(t.Master);
    EXPECT_EQ(ImageCount, 0);
    EXPECT_EQ(ImageRegistryCount, liveBefore - 4);
}

TEST_F(LifecycleTest, DetachKeepsTheImageAndTheMasterForgetsIt)
{
    ThreeLayers t = MakeThreeLayers();
    // Cleared first, so that a count other than zero afterwards can only come from the detaching.
    t.Hidden->ChangeCount = 0;
    EXPECT_EQ(LayerDetach(t.Master, t.Hidden), 0);
    EXPECT_EQ(LayerDetach(t.Master, t.Hidden), 1) << "no longer a layer of that master";
    EXPECT_EQ(t.Hidden->IsLayer, 0);
    EXPECT_NE(t.Hidden->ChangeCount, 0) << "a picture of its own that no file holds";
    EXPECT_EQ(t.Hidden->Master, nullptr);
    EXPECT_EQ(ListCount(t.Master->Layers), 2);
    // Detaching touches the master's list alone; the image keeps its slot in the image list.
    EXPECT_GE(ImageListIndexOf(t.Hidden), 0);
    // Hidden has no view and would go with its master if it were still a layer. It lives on here
    // only because it was detached before.
    ImageDestroy(t.Master);
    EXPECT_EQ(PixelAt(t.Hidden, 0, 0), Rgba(0, 200, 0, 255)) << "the master's end leaves the detached image";
    // A null master gives the same answer as a layer that the master does not list.
    EXPECT_EQ(LayerDetach(nullptr, t.Hidden), 1);
}

TEST_F(LifecycleTest, DestroyRemovesAViewlessLayerAtOnce)
{
    ThreeLayers t = MakeThreeLayers();
    int32_t liveBefore = ImageRegistryCount, listedBefore = ImageCount;
    // One call removes the record, the image-list slot and the node in the master's list, which
    // the three counts below check one by one.
    EXPECT_EQ(LayerDestroy(t.Master, t.Deep), 0);
    EXPECT_EQ(ImageRegistryCount, liveBefore - 1);
    EXPECT_EQ(ImageCount, listedBefore - 1);
    EXPECT_EQ(ListCount(t.Master->Layers), 2);
    Composite(t.Master);
    // Deep lay under Shown at this pixel, so the composite stays blue after the removal.
    EXPECT_EQ(PixelAt(t.Master, 0, 0), Rgba(0, 0, 200, 255));
}

TEST_F(LifecycleTest, ReorderedLayersStillGoWithTheirMaster)
{
    ThreeLayers t = MakeThreeLayers();
    // The nearest opaque layer's colour lands exactly over the others.
    ListMoveIndex(0, 2, t.Master->Layers);   // the blue layer becomes the deepest
    // The order is now Hidden, Deep, Shown. At (0, 0) Hidden does not reach, so Deep's red shows;
    // at (1, 1) Hidden is nearest and gives green.
    Composite(t.Master);
    EXPECT_EQ(PixelAt(t.Master, 0, 0), Rgba(200, 0, 0, 255));
    EXPECT_EQ(PixelAt(t.Master, 1, 1), Rgba(0, 200, 0, 255));
    // Moves the blue layer back to the front, so it covers (1, 1) again.
    ListMoveIndex(2, 0, t.Master->Layers);
    Composite(t.Master);
    EXPECT_EQ(PixelAt(t.Master, 1, 1), Rgba(0, 0, 200, 255));
    int32_t liveBefore = ImageRegistryCount;
    ImageDestroy(t.Master);
    EXPECT_EQ(ImageRegistryCount, liveBefore - 3) << "the master and its two viewless layers";
}

TEST_F(LifecycleTest, ResizedMasterTakesOverListViewsAndSlot)
{
    ThreeLayers t = MakeThreeLayers();
    ImageRecord* old = t.Master;
    // Only the move of this pointer to the new record is tested; the eight bytes are not read
    // here.
    t.Master->Annotation = (char*)MemAlloc(8, "Iann");
    // the run state names the master in every role, and it has an undo level of the old size
    SourceImage = ActionImage = BrushImage = OpResultImage = old;
    // The corners are inclusive, hence Width - 1 and Height - 1: the level covers (0, 0) to (3,
    // 3), the whole 4 x 4 master.
    ASSERT_EQ(CaptureUndo(0, 0, old->Width - 1, old->Height - 1, old), 0);
    // The captured level is unlocked again before the resize drops it from the undo stack.
    ImageUnlock(CurrentUndoCapture);
    // A resize gives a new record instead of changing the old one, so callers must go on with the
    // returned pointer. From here on t.Master still names the old record and must not be used.
    ImageRecord* fresh = ResizeMasterTo(old, 6, 5);
    ASSERT_NE(fresh, old);
    for (ImageRecord* role : {SourceImage, ActionImage, BrushImage, OpResultImage}) EXPECT_EQ(role, fresh);
    // The stack pointer may be null when no levels are held, so the loop condition tests it before
    // indexing.
    for (int32_t i = 0; UndoStack && i < UndoStackSlots; i++) EXPECT_EQ(UndoStack[i], nullptr) << "a level of the old record";
    EXPECT_EQ(fresh->Width, 6);
    EXPECT_EQ(fresh->Height, 5);
    EXPECT_EQ(fresh->IsMaster, 1);
    EXPECT_NE(fresh->Annotation, nullptr) << "the annotation moved";
    // The old master was in slot 0; the new record stands in the last slot, so a resize changes
    // the order of the image list.
    EXPECT_EQ(ImageListIndexOf(fresh), ImageCount - 1);
    EXPECT_EQ(ViewTable[0].Image, fresh);
    for (ImageRecord* layer : {t.Shown, t.Hidden, t.Deep}) {
        EXPECT_EQ(layer->Master, fresh);
        // The resize counts one change on each layer, whether it has a view or not.
        EXPECT_EQ(layer->ChangeCount, 1);
    }
    Composite(fresh);
    EXPECT_EQ(PixelAt(fresh, 3, 3), Rgba(0, 0, 200, 255));
    // The last pixel of the 6 x 5 master lies outside the 4 x 4 layers, so it has the empty
    // composite's value.
    EXPECT_EQ(PixelAt(fresh, 5, 4), 0x00FFFFFFu);
    struct Case {
        int32_t Width, Height;
    } unchanged[] = {{6, 5}, {0, 5}, {6, -1}};
    // The present size, a zero width and a negative height each return the same record, so a
    // caller can compare pointers to learn whether anything was replaced.
    for (const Case& c : unchanged) EXPECT_EQ(ResizeMasterTo(fresh, c.Width, c.Height), fresh);
    // A count of 0 makes the very next allocation fail, and -1 switches the failures off again.
    MemFailAfter = 0;
    EXPECT_EQ(ResizeMasterTo(fresh, 9, 9), fresh) << "no memory for the new record";
    MemFailAfter = -1;
    EXPECT_EQ(ListCount(fresh->Layers), 3);
    // The roles are globals that outlast this test, so they must not go on naming one of its
    // images.
    SourceImage = ActionImage = BrushImage = OpResultImage = nullptr;
}

TEST_F(LifecycleTest, BorrowedNewImageSettingsComeBackOnEveryPath)
{
    // Each setting gets its own value, so that one restored from the wrong field or reset to a
    // default shows up in the text compared below.
    NewImageWidth = 321;
    NewImageHeight = 201;
    NewImageXRes = 99;
    NewImageYRes = 98;
    NewImageRed = 10, NewImageGreen = 20, NewImageBlue = 30;
    TransNewImage = 0;
    snprintf(NewImageName, sizeof NewImageName, "NEW_7");
    const std::string users = NewImageSettingsText();
    for (int fail = 0; fail < 2; fail++) {
        // The first pass creates the image and the second fails at the first allocation. The
        // borrowed settings have to come back on both ways out.
        MemFailAfter = fail ? 0 : -1;
        NewImageRequest request = {5, 6, 72, 72, 1, "tmp"};
        ImageRecord* image = CreateNewImageWith(&request);
        MemFailAfter = -1;
        if (fail) EXPECT_EQ(image, nullptr);
        // The conditional keeps a null image from being read, so a failed creation is reported as
        // a wrong name and not as a crash.
        if (!fail) EXPECT_STREQ(image ? image->Name : "", "tmp");
        EXPECT_EQ(NewImageSettingsText(), users) << (fail ? "no memory" : "made");
    }
}

TEST_F(LifecycleTest, AFailedLayerCreationLeavesNoNode)
{
    ImageRecord* master = MakeMaster(3, 3);
    AddLayer(master, 3, 3, 0, LAYER_MODE_NORMAL);
    int32_t liveBefore = ImageRegistryCount;
    MemFailAfter = 0;
    EXPECT_EQ(CreateLayer(master), nullptr);
    MemFailAfter = -1;
    EXPECT_EQ(ListCount(master->Layers), 1);
    EXPECT_EQ(ImageRegistryCount, liveBefore);
    // A failed creation does not use up a layer number: the master still stands at 1, from the
    // layer added above.
    EXPECT_EQ(master->LayerNumber, 1);
}

TEST_F(LifecycleTest, AFailedConversionUndoesEveryStep)
{
    ImageRecord* image = MakeImage(3, 2, Rgba(10, 20, 30, 255));
    snprintf(image->Name, sizeof image->Name, "photo");
    snprintf(image->MasterName, sizeof image->MasterName, "before");
    image->HasAlpha = 0;
    ListImage(image);
    AddView(image);
    int32_t liveBefore = ImageRegistryCount;
    // Each allocation of the conversion fails in turn (the master's record and blocks, the
    // list, its node): whatever was made is taken back and the image is as before.
    for (int32_t failAfter = 0; failAfter < 8; failAfter++) {
        // Each count is tried on both allocators, first the plain one and then the labelled one,
        // which makes sixteen conversions in all.
        for (int labelled = 0; labelled < 2; labelled++) {
            (labelled ? LabelFailAfter : MemFailAfter) = failAfter;
            ImageRecord* master = ConvertToLayered(image);
            // Both failure counts are switched off before the checks and the clean-up, which may
            // allocate themselves.
            MemFailAfter = LabelFailAfter = -1;
            if (master) {   // once images can be shown, late failures give way to success
                // Leaves the image its own slot and view. Because it has a view, destroying the
                // master detaches it and does not destroy it, so the next round can use it again.
                ImageCount = ViewCount = 1;
                ImageDestroy(master);
                // Detaching does not bring back these two values, which a successful conversion
                // changes, so the next round needs them set by hand.
                snprintf(image->MasterName, sizeof image->MasterName, "before");
                image->HasAlpha = 0;
                continue;
            }
            EXPECT_EQ(ImageRegistryCount, liveBefore) << failAfter;
            EXPECT_STREQ(image->MasterName, "before") << failAfter;
            EXPECT_EQ(image->IsLayer, 0);
            EXPECT_EQ(image->IsMaster, 0);
            EXPECT_EQ(image->Master, nullptr);
            EXPECT_EQ(image->HasAlpha, 0);
            EXPECT_EQ(ImageCount, 1);
        }
    }
    EXPECT_EQ(ConvertToLayered(nullptr), nullptr);
}

TEST_F(LifecycleTest, ConversionMakesTheImageTheSingleLayerOfANewMaster)
{
    // The conversion makes its master through the new-image settings; these two values must read
    // the same afterwards.
    NewImageWidth = 320;
    NewImageXRes = 100;
    // The alpha byte is 0 while HasAlpha is off, so it carries no meaning yet. Kept as it is, it
    // would make the new layer invisible, so the conversion has to write 255.
    ImageRecord* image = MakeImage(5, 4, Rgba(10, 20, 30, 0));
    snprintf(image->Name, sizeof image->Name, "photo");
    image->HasAlpha = 0;
    // The resolution is a fraction: 144 / 2 gives 72, which is the numerator expected on the
    // master.
    image->XResNum = 144;
    image->XResDen = 2;
    ListImage(image);
    ImageRecord* master = ConvertToLayered(image);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->Width, 5);
    EXPECT_EQ(master->Height, 4);
    EXPECT_EQ(master->XResNum, 72);
    EXPECT_EQ(master->IsMaster, 1);
    EXPECT_EQ(master->LayerNumber, 1);
    EXPECT_STREQ(master->Name, "photo");
    EXPECT_STREQ(master->MasterName, "photo");
    EXPECT_EQ(master->LayersChanged, 1u);
    ASSERT_EQ(ListCount(master->Layers), 1);
    EXPECT_EQ((ImageRecord*)master->Layers->First->Data, image);
    EXPECT_EQ(image->IsLayer, 1);
    EXPECT_EQ(image->IsMaster, 0);
    EXPECT_EQ(image->LayerNumber, 1);
    EXPECT_EQ(image->Master, master);
    EXPECT_EQ(image->HasAlpha, 1);
    EXPECT_EQ(PixelAt(image, 4, 3), Rgba(10, 20, 30, 255)) << "an image without alpha becomes opaque";
    EXPECT_EQ(NewImageWidth, 320);
    EXPECT_EQ(NewImageXRes, 100);
    Composite(master);
    EXPECT_EQ(PixelAt(master, 0, 0), Rgba(10, 20, 30, 255));
    // The first conversion turned this image into a layer and the new record into a master, and
    // both kinds are refused with null.
    EXPECT_EQ(ConvertToLayered(image), nullptr) << "a layer is not converted again";
    EXPECT_EQ(ConvertToLayered(master), nullptr);
}

TEST_F(LifecycleTest, TheConversionAnswerIsTakenBackFromTheImage)
{
    ImageRecord* image = MakeImage(1, 1, 0);
    // The dialog leaves its answer in the IsMaster flag of the pending image, so a flag of 0 reads
    // as no conversion.
    PendingConversionImage = image;
    EXPECT_EQ(TakeConversionAnswer(), 0);
    image->IsMaster = 1;   // OK in the dialog
    EXPECT_EQ(TakeConversionAnswer(), 1);
    // Taking the answer also clears the flag; otherwise an atomic image would go on passing for a
    // master.
    EXPECT_EQ(image->IsMaster, 0);
    PendingConversionImage = nullptr;
    // With no image pending the answer is 0.
    EXPECT_EQ(TakeConversionAnswer(), 0);
}
