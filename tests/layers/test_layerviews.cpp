// Layered images on the views' fake window system, with the layers' entries in the views' and
// the core's hook tables as the program installs them: a changed master is composited before
// it is shown, and the questions when a layered image's views close or the program exits.
#include <gtest/gtest.h>

#include <vector>

#include "core/hooks.h"
#include "core/image.h"
#include "display/depthconv.h"
#include "display/displayhooks.h"
#include "display/imagelist.h"
#include "display/render.h"
#include "display/viewtable.h"
#include "display/views.h"
#include "layers/composite.h"
#include "layers/layerlist.h"
#include "layers/lifecycle.h"
#include "tests/display/rendertest.h"
#include "tests/display/viewfake.h"

namespace {

// The layers reached from the views and from the destruction of images.
void InstallLayerEntries(void)
{
    DisplayHooks.CompositeLayers = CompositeLayers;
    DisplayHooks.LayerFindNode = LayerFindNode;
    DisplayHooks.LayerViewClosing = LayerViewClosing;
    DisplayHooks.LayersMarkUnchanged = LayersMarkUnchanged;
    CoreHooks.ImageDestroyed = LayerImageDestroyed;
}

class LayeredViewTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        InstallLayerEntries();
    }
    void TearDown() override
    {
        ViewTest::TearDown();
        DisplayHooksReset();
        CoreHooksReset();
    }
};

class LayeredRenderTest : public RenderFixture<LayeredViewTest> {};

HostWindow Show(ImageRecord* image)
{
    EXPECT_EQ(ImageAddAndView(image, 1), 0);
    return ViewCount > 0 ? ViewTable[ViewCount - 1].Window : nullptr;
}

}  // namespace

TEST_F(LayeredRenderTest, AChangedMasterIsCompositedBeforeItIsShown)
{
    ImageRecord* master = MakeLayeredImage("layered", 1);
    ImageRecord* layer = LayerOf(master, 0);
    layer->Flags = 1;   // visible
    layer->Opacity = 100;
    FillPicture(layer, 30, 60, 90, 255);
    FillPicture(master, 0, 0, 0, 255);
    int32_t view = OpenView(master, 40, 30, VIEWWIN_MDI_CHILD);
    master->LayersChanged = 0;
    Rendered before(RenderView(view));
    EXPECT_EQ(before.Rgb(5, 5), (std::vector<int>{0, 0, 0}));
    master->LayersChanged = 1;
    Rendered after(RenderView(view));
    EXPECT_EQ(after.Rgb(5, 5), (std::vector<int>{30, 60, 90}));
    EXPECT_EQ(master->LayersChanged, 1u);   // left for the next render
    // Window-less renders show the master's pixels as they are.
    FillPicture(master, 1, 1, 1, 255);
    Rendered plain(RenderImageToDib(master, nullptr, nullptr, DEPTH_RGB24, 0, 0, -1));
    EXPECT_EQ(plain.Rgb(5, 5), (std::vector<int>{1, 1, 1}));
}

// The layered image is asked about once, whether its master has no view, one or two.
TEST_F(LayeredViewTest, AtExitAChangedLayeredImageIsAskedAboutOnce)
{
    struct Case {
        int32_t MasterViews;
        std::vector<int> Answers;   // AskSave, then CATCHLASTLAYER
        int Result;
        std::vector<int> Asked;
    } cases[] = {
        {2, {0, 0}, 0, {VIEWDLG_ASK_SAVE, VIEWDLG_CATCH_LAST_LAYER}},
        {1, {0, 0}, 0, {VIEWDLG_ASK_SAVE, VIEWDLG_CATCH_LAST_LAYER}},
        {0, {0, 0}, 0, {VIEWDLG_ASK_SAVE, VIEWDLG_CATCH_LAST_LAYER}},
        {2, {0, 1}, 1, {VIEWDLG_ASK_SAVE, VIEWDLG_CATCH_LAST_LAYER}},   // Keep Loaded
        {2, {-1}, 1, {VIEWDLG_ASK_SAVE}},
        {2, {1}, 1, {VIEWDLG_ASK_SAVE}},                                // the save failed
    };
    for (const Case& c : cases) {
        ImageRecord* master = MakeLayeredImage("poster", 2);
        ImageAddAndView(master, 0);
        for (int32_t k = 0; k < 2; k++) ImageAddAndView(LayerOf(master, k), 0);
        for (int32_t k = 0; k < c.MasterViews; k++) ViewOpenAnother(master);
        ViewOpenAnother(LayerOf(master, 1));
        LayerOf(master, 1)->ChangeCount = 3;
        Fake.Dialogs.clear();
        Fake.Answers = c.Answers;
        EXPECT_EQ(AskSaveAllOnExit(), c.Result) << c.MasterViews;
        EXPECT_EQ(Fake.Dialogs, c.Asked) << c.MasterViews;
        if (c.Result == 0) {
            EXPECT_EQ(ImageCount, 0) << c.MasterViews;
            EXPECT_EQ(ViewCount, 0) << c.MasterViews;
            EXPECT_EQ(ImageRegistryCount, 0) << c.MasterViews;
            continue;
        }
        EXPECT_EQ(ImageListIndexOf(master), 0) << c.MasterViews;
        EXPECT_EQ(ViewCountOfImage(master), c.MasterViews);
        RemoteCommandRunning = 1;   // the next exit asks nothing and takes it all
        Fake.Dialogs.clear();
        EXPECT_EQ(AskSaveAllOnExit(), 0);
        EXPECT_TRUE(Fake.Dialogs.empty());
        EXPECT_EQ(ImageRegistryCount, 0);
        RemoteCommandRunning = 0;
    }
}

// A No to the layered image lets its changes go only when the exit goes on: a Cancel at a
// later picture keeps it, its changes and its views.
TEST_F(LayeredViewTest, AtExitACancelAfterANoToALayeredImageKeepsItsChanges)
{
    ImageRecord* master = MakeLayeredImage("poster", 2);
    ImageAddAndView(master, 0);
    for (int32_t k = 0; k < 2; k++) ImageAddAndView(LayerOf(master, k), 0);
    ViewOpenAnother(master);
    ViewOpenAnother(LayerOf(master, 1));
    LayerOf(master, 1)->ChangeCount = 3;
    ImageRecord* plain = MakeViewImage(40, 30, "plain");
    ImageAddAndView(plain, 1);
    plain->ChangeCount = 1;
    int32_t views = ViewCount;
    Fake.Dialogs.clear();
    Fake.Answers = {0, 0, -1};   // the layered image: No, not kept; the plain one: Cancel
    EXPECT_EQ(AskSaveAllOnExit(), 1);
    EXPECT_EQ(Fake.Dialogs, (std::vector<int>{VIEWDLG_ASK_SAVE, VIEWDLG_CATCH_LAST_LAYER, VIEWDLG_ASK_SAVE}));
    EXPECT_EQ(ImageCount, 4);
    EXPECT_EQ(ViewCount, views);
    EXPECT_EQ(LayerOf(master, 1)->ChangeCount, 3u);
    EXPECT_EQ(plain->ChangeCount, 1u);
    RemoteCommandRunning = 1;
    EXPECT_EQ(AskSaveAllOnExit(), 0);
    EXPECT_EQ(ImageRegistryCount, 0);
    RemoteCommandRunning = 0;
}

TEST_F(LayeredViewTest, ClosingTheOnlyViewOfALayeredImageAsksOnceForTheWhole)
{
    ImageRecord* master = MakeLayeredImage("poster", 2);
    ImageAddAndView(master, 0);
    for (int32_t k = 0; k < 2; k++) ImageAddAndView(LayerOf(master, k), 0);
    HostWindow masterView = (ViewOpenAnother(master), ViewTable[ViewCount - 1].Window);
    HostWindow layerView = (ViewOpenAnother(LayerOf(master, 0)), ViewTable[ViewCount - 1].Window);
    LayerOf(master, 1)->ChangeCount = 1;

    Fake.Answers = {-1};
    EXPECT_EQ(LayeredViewClose(masterView), LAYERED_CANCELLED);
    EXPECT_EQ(ViewCount, 2);

    Fake.Dialogs.clear();
    Fake.Answers = {0, 0};   // No, then Destroy All Layers
    EXPECT_EQ(LayeredViewClose(masterView), LAYERED_CLOSED);
    EXPECT_EQ(Fake.Dialogs, std::vector<int>({VIEWDLG_ASK_SAVE, VIEWDLG_CATCH_LAST_LAYER}));
    EXPECT_EQ(ViewIndexFromWindow(layerView), -1);
    EXPECT_EQ(ViewCount, 0);
    EXPECT_EQ(ImageCount, 0);
    EXPECT_EQ(ImageRegistryCount, 0);
}

TEST_F(LayeredViewTest, TheLastViewOfALayerOnlyHidesIt)
{
    ImageRecord* master = MakeLayeredImage("poster", 1);
    ImageRecord* layer = LayerOf(master, 0);
    ImageAddAndView(master, 1);
    HostWindow w = Show(layer);
    layer->ChangeCount = 1;
    EXPECT_EQ(ViewClose(w), 0);
    EXPECT_TRUE(Fake.Dialogs.empty());
    EXPECT_EQ(ImageListIndexOf(layer), 1);
    EXPECT_EQ(layer->Master, master);
}
