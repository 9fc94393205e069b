// Encrypt Image: a second run with the same password restores every byte, on a plain image
// and on every layer of a layered one; short passwords and unlockable layers change nothing;
// the password is never recorded.
#include "tests/ops/filtertest.h"

#include <cstring>

#include "animation/imagecell.h"
#include "core/lists.h"
#include "core/memory.h"
#include "display/imagelist.h"
#include "layers/layermodes.h"

// Runs operation 3227 on views of seeded noise and compares raw pixel bytes taken before and
// after. The password travels through the global EncryptPassword, so each test sets it before
// calling Run, or relies on the one SetUp puts there. Layered builds a master and its layer list
// by hand, LayersOf reads the list back as a vector, and ViewOf finds the view index that Run
// needs. Refusals are judged by a nonzero result together with unchanged bytes. The last two tests
// skip Run and look at the settings record and the keystream state directly.
class EncryptTest : public FilterTest {
protected:
    void SetUp() override
    {
        FilterTest::SetUp();
        snprintf(EncryptPassword, sizeof EncryptPassword, "%s", "correct horse");
    }
    // A master of 8 x 6 with layers of the given sizes, each filled with seeded noise.
    ImageRecord* Layered(std::vector<std::pair<int32_t, int32_t>> sizes, uint32_t seed)
    {
        int32_t view = NoiseView(8, 6, seed, 1);
        ImageRecord* master = ImageOf(view);
        master->IsMaster = 1;
        ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0);
        for (auto [w, h] : sizes) {
            // The seed varies with the width alone, so two layers of width 4 under seed 40 both
            // get seed 44.
            ImageRecord* layer = ImageOf(NoiseView(w, h, seed + (uint32_t)w, 1));
            layer->HasAlpha = 1;
            ListNode* node = ListAppend(master->Layers);
            // The node carries the record's address as an integer; LayersOf casts it back.
            node->Data = (uintptr_t)layer;
            layer->IsLayer = 1;
            layer->Master = master;
            layer->Flags = LayerVisible;
            // The master's own LayerNumber is the running counter, raised before use, so each
            // layer gets a different number.
            layer->LayerNumber = ++master->LayerNumber;
        }
        return master;
    }
    static std::vector<ImageRecord*> LayersOf(ImageRecord* master)
    {
        std::vector<ImageRecord*> layers;
        for (ListNode* n = master->Layers->First; n; n = n->ln_succ) layers.push_back((ImageRecord*)n->Data);
        return layers;
    }
    static int32_t ViewOf(ImageRecord* image)
    {
        for (int32_t i = 0; i < ViewCount; i++)
            if (ViewTable[i].Image == image) return i;
        // No view shows this image.
        return -1;
    }
};

TEST_F(EncryptTest, ASecondRunRestoresEveryByteAlphaIncluded)
{
    // The second password has exactly eight characters, and the last is eight bytes above 0x7F,
    // which are negative where char is signed.
    const struct {
        const char* Password;
        int Alpha;
    } cases[] = {{"correct horse", 1}, {"correct horse", 0}, {"abcdefgh", 1}, {"\xE9\xE8\xFF\xC0\x80\x81\x90\xA0", 1}};
    for (const auto& c : cases) {
        snprintf(EncryptPassword, sizeof EncryptPassword, "%s", c.Password);
        int32_t view = NoiseView(13, 7, 5, 1);
        ImageOf(view)->HasAlpha = (int16_t)c.Alpha;
        std::string before = Pixels(ImageOf(view));
        ASSERT_EQ(Run(3227, view), 0);
        std::string scrambled = Pixels(ImageOf(view));
        size_t colourChanged = 0, alphaChanged = 0;
        // The conditional picks which counter to raise: every fourth byte is alpha. A 13 x 7 image
        // has 364 bytes, 273 of colour and 91 of alpha, so the limits below ask for more than 182
        // and more than 45 changed bytes.
        for (size_t i = 0; i < before.size(); i++) (i % 4 == 3 ? alphaChanged : colourChanged) += before[i] != scrambled[i];
        EXPECT_GT(colourChanged, before.size() / 2) << c.Password;
        if (c.Alpha) EXPECT_GT(alphaChanged, before.size() / 8) << c.Password;
        else EXPECT_EQ(alphaChanged, 0u) << "an image without alpha keeps its alpha bytes";
        ASSERT_EQ(Run(3227, view), 0);
        EXPECT_EQ(Pixels(ImageOf(view)), before) << c.Password;
    }
}

TEST_F(EncryptTest, DifferentPasswordsScrambleDifferently)
{
    // Both views use seed 9 and the same size, which leaves the password as the difference between
    // the two runs.
    int32_t a = NoiseView(16, 16, 9), b = NoiseView(16, 16, 9);
    snprintf(EncryptPassword, sizeof EncryptPassword, "%s", "password1");
    ASSERT_EQ(Run(3227, a), 0);
    snprintf(EncryptPassword, sizeof EncryptPassword, "%s", "password2");
    ASSERT_EQ(Run(3227, b), 0);
    EXPECT_NE(Pixels(ImageOf(a)), Pixels(ImageOf(b)));
}

TEST_F(EncryptTest, ShortPasswordsAreRefusedAndChangeNothing)
{
    // "1234567" is one character short of the limit; the eight of "abcdefgh" are accepted in the
    // round-trip test.
    for (const char* password : {"<pwd>", "1234567", ""}) {
        snprintf(EncryptPassword, sizeof EncryptPassword, "%s", password);
        // Cleared on each pass, so the single caption expected below belongs to this password.
        Recorded = HostRecord{};
        int32_t view = NoiseView(5, 5, 2, 1);
        std::string before = Pixels(ImageOf(view));
        EXPECT_NE(Run(3227, view), 0) << password;
        EXPECT_EQ(Pixels(ImageOf(view)), before);
        ASSERT_EQ(Recorded.Captions.size(), 1u);
        EXPECT_EQ(Recorded.Captions[0], "Password Error");
        EXPECT_EQ(Recorded.Boxes[0], "Please enter a password with 8 characters or more");
    }
}

TEST_F(EncryptTest, EveryLayerIsScrambledFromTheStartAndOneUndoRestoresThemAll)
{
    ImageRecord* master = Layered({{4, 3}, {4, 3}, {5, 2}}, 40);
    std::vector<ImageRecord*> layers = LayersOf(master);
    // Two layers of the same content and size scramble alike: each starts the keystream afresh.
    ImageLock(layers[1]);
    ImageLock(layers[0]);
    // 4 wide, 3 high, 4 bytes a pixel: 48 bytes, copied while both layers are locked.
    memcpy(layers[1]->Pixels, layers[0]->Pixels, 4 * 3 * 4);
    ImageUnlock(layers[0]);
    ImageUnlock(layers[1]);
    std::vector<std::string> before;
    for (ImageRecord* l : layers) before.push_back(Pixels(l));
    std::string masterBefore = Pixels(master);
    int32_t view = ViewOf(master);
    ASSERT_EQ(Run(3227, view), 0);
    // Only the layers are scrambled; the master's own pixels stay.
    EXPECT_EQ(Pixels(master), masterBefore);
    EXPECT_EQ(Pixels(layers[0]), Pixels(layers[1]));
    for (size_t i = 0; i < layers.size(); i++) EXPECT_NE(Pixels(layers[i]), before[i]) << i;
    ASSERT_EQ(UndoImage(master), 0);
    for (size_t i = 0; i < layers.size(); i++) EXPECT_EQ(Pixels(layers[i]), before[i]) << "undone " << i;
    // And a second run restores them as well.
    ASSERT_EQ(Run(3227, view), 0);
    // The undo had left plain pixels, so the run before this one scrambles them again and this one
    // brings them back.
    ASSERT_EQ(Run(3227, view), 0);
    for (size_t i = 0; i < layers.size(); i++) EXPECT_EQ(Pixels(layers[i]), before[i]) << "twice " << i;
    for (ImageRecord* l : layers) EXPECT_EQ(l->LockCount, 0);
}

TEST_F(EncryptTest, ALayerThatCannotBeLockedLeavesEveryLayerAsItWas)
{
    ImageRecord* master = Layered({{4, 3}, {3, 3}, {2, 2}}, 50);
    std::vector<ImageRecord*> layers = LayersOf(master);
    std::vector<std::string> before;
    for (ImageRecord* l : layers) before.push_back(Pixels(l));
    // The last layer's pixel block is not there: its lock fails.
    uint32_t handle = layers[2]->PixelHandle;
    // The broken layer is the last in the list, so a run that scrambled each layer as it locked it
    // would already have altered the first two.
    layers[2]->PixelHandle = 0xFFFF;
    int32_t view = ViewOf(master);
    EXPECT_NE(Run(3227, view), 0);
    // The real handle goes back before Pixels reads the layer again.
    layers[2]->PixelHandle = handle;
    for (size_t i = 0; i < layers.size(); i++) {
        EXPECT_EQ(Pixels(layers[i]), before[i]) << i;
        EXPECT_EQ(layers[i]->LockCount, 0) << i;
    }
    // A master without a layer list fails.
    ListFree(master->Layers);
    master->Layers = nullptr;
    // The list is gone but the vector still holds the records, so they can be detached from the
    // master here.
    for (ImageRecord* l : layers) l->IsLayer = 0, l->Master = nullptr;
    EXPECT_NE(Run(3227, view), 0);
    // The flag stays set through the run above, since a master with no list is the case being
    // tested.
    master->IsMaster = 0;
}

TEST_F(EncryptTest, ThePasswordIsNeverRecorded)
{
    // The table has to be built before the index is looked up in it.
    ASSERT_EQ(BuildOpTable(), 0);
    int32_t index = FindOpIndex(3227);
    ASSERT_EQ(OpTable[index].ParamKind[0], PARAM_TEXT1);
    EXPECT_EQ(OpParamRowIsKept(index, 0), 0);
    OpSettingsRecord* record = NewOpSettingsRecord(3227, 0);
    ASSERT_NE(record, nullptr);
    // The explicit length takes in the whole record, so zero bytes inside it do not end the search
    // early.
    std::string bytes((const char*)record, sizeof *record);
    EXPECT_EQ(bytes.find("correct horse"), std::string::npos);
    // The first four letters alone would reveal a copy that was cut short.
    EXPECT_EQ(bytes.find("corr"), std::string::npos);
    MemFree(record);
}

TEST_F(EncryptTest, TheKeystreamNeverStallsAtZero)
{
    EncryptState = 0xACE1;
    for (int i = 0; i < 20000; i++) {
        EncryptKeystreamNext();
        ASSERT_NE(EncryptState, 0) << i;
        // Stronger than the check for zero: a state whose lowest bit is set cannot be zero. The
        // start value 0xACE1 is odd, and each step must keep it so.
        ASSERT_EQ(EncryptState & 1, 1) << i;
    }
}
