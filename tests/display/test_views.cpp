// Views of images on a fake window system: where a new view goes and how big it is, how an
// image is put on the screen, titles with their zoom suffix, closing views with the question
// about unsaved changes, and the questions before a project is saved and at exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/image.h"
#include "display/imagelist.h"
#include "display/viewdialogs.h"
#include "display/viewtable.h"
#include "display/views.h"
#include "display/zoom.h"
#include "services/currentop.h"
#include "display/displaysettings.h"
#include "services/settings.h"
#include "tests/display/viewfake.h"

static HostWindow Show(ImageRecord* image)
{
    EXPECT_EQ(ImageAddAndView(image, 1), 0);
    return ViewCount > 0 ? ViewTable[ViewCount - 1].Window : nullptr;
}

static std::string TitleOf(HostWindow window)
{
    FakeWindow* w = FakeOf(window);
    return w ? w->Title : "(gone)";
}

TEST_F(ViewTest, NewViewsCascadeAndTakeTheFirstReductionThatFits)
{
    struct Case {
        int32_t Width, Height, XRes, YRes;  // image (0: no image), resolution numerators
        int32_t Open;                       // views already open
        ViewPlace Expected;
    } cases[] = {
        {0, 0, 200, 200, 0, {136, 69, 278, 184}},       // no image: PosView
        {200, 100, 200, 200, 0, {136, 69, 208, 127}},   // 1:1 plus the frame
        {200, 100, 200, 200, 2, {156, 115, 208, 127}},  // cascaded by border + 6, caption + border
        {2000, 1500, 200, 200, 0, {126, 69, 674, 527}}, // 1/3 fits, pulled back from the right edge
        {100, 100, 100, 200, 0, {136, 69, 108, 77}},    // pixel aspect on the height only
        {100, 100, 200, 0, 0, {136, 69, 278, 184}},     // a zero resolution fits nowhere
        {1, 1, 200, 200, 0, {136, 69, 278, 184}},       // one row is too low to show
        {200, 100, 200, 200, 70, {4, 4, 208, 127}},     // cascade beyond the client starts at 4
    };
    ViewFrameMetrics metrics = {4, 4, 19, 1024, 768, 0, 0};
    for (const Case& c : cases) {
        ImageRecord* image = c.Width ? MakeViewImage(c.Width, c.Height, "p") : nullptr;
        if (image) {
            image->XResNum = c.XRes;
            image->YResNum = c.YRes;
        }
        ViewPlace p;
        ViewNewPlace(image, c.Open, &metrics, FAKE_CLIENT_WIDTH, FAKE_CLIENT_HEIGHT, &p);
        EXPECT_EQ(p.X, c.Expected.X) << c.Width << " " << c.Open;
        EXPECT_EQ(p.Y, c.Expected.Y) << c.Width << " " << c.Open;
        EXPECT_EQ(p.Width, c.Expected.Width) << c.Width << " " << c.Open;
        EXPECT_EQ(p.Height, c.Expected.Height) << c.Width << " " << c.Open;
        if (image) ImageDestroy(image);
    }
}

TEST_F(ViewTest, AnImageIsListedShownAndMadeSourceAndBrush)
{
    PreferenceTable[PREF_SMALL_IMAGE_1TO1].Value = 1;
    ImageRecord* a = MakeViewImage(300, 200, "a");
    HostWindow w = Show(a);
    ASSERT_EQ(ViewCount, 1);
    EXPECT_EQ(ImageList[0], a);
    const ViewEntry& e = ViewTable[0];
    EXPECT_EQ(e.Image, a);
    EXPECT_EQ(e.NeedsRender, 1);
    EXPECT_EQ(e.Zoomed, 0);
    EXPECT_EQ(e.X1 * 1000 + e.Y1, 299 * 1000 + 199);
    EXPECT_EQ(SourceImage, a);
    EXPECT_EQ(BrushImage, a);
    EXPECT_EQ(FakeClientWidth(w) * 1000 + FakeClientHeight(w), 300 * 1000 + 200);   // sized 1:1
    EXPECT_EQ(TitleOf(w), "View - a (1:1)");
    EXPECT_EQ(FakeOf(w)->NameItem, "a");

    // A view without an image is filled by the next image instead of opening another.
    ViewTable[0].Image = nullptr;
    ImageRecord* b = MakeViewImage(300, 200, "b");
    EXPECT_EQ(Show(b), w);
    EXPECT_EQ(ViewCount, 1);
    EXPECT_EQ(ViewTable[0].Image, b);
    EXPECT_EQ(SourceImage, a);
}

TEST_F(ViewTest, AnImageThatCannotBeShownIsStillListedOrNotAtAll)
{
    Fake.FailCreate = 1;
    ImageRecord* a = MakeViewImage(30, 20, "a");
    EXPECT_EQ(ImageAddAndView(a, 1), 0);
    EXPECT_EQ(ImageCount, 1);
    EXPECT_EQ(ViewCount, 0);
    EXPECT_EQ(ImageAddAndView(nullptr, 1), 1);
    EXPECT_EQ(ImageCount, 1);
}

TEST_F(ViewTest, NewViewsAreSizedByTheSmallImagePreference)
{
    struct Case {
        int32_t SmallOneToOne;
        int32_t Width, Height;
        uint16_t Zoomed;
        int32_t ClientWidth, ClientHeight;
    } cases[] = {
        // margin 35, factor 0.7: the rectangle grows to -35..85 by -28..68 and shows 1:1
        {1, 50, 40, 2, 120, 96},
        {1, 300, 200, 0, 300, 200},
        {0, 50, 40, 0, 120, 96},   // 120 window pixels across
        {0, 240, 100, 0, 120, 50},
    };
    for (const Case& c : cases) {
        PreferenceTable[PREF_SMALL_IMAGE_1TO1].Value = c.SmallOneToOne;
        HostWindow w = Show(MakeViewImage(c.Width, c.Height, "s"));
        const ViewEntry& e = ViewTable[ViewIndexFromWindow(w)];
        EXPECT_EQ(e.Zoomed, c.Zoomed) << c.Width;
        EXPECT_EQ(FakeClientWidth(w), c.ClientWidth) << c.Width;
        EXPECT_EQ(FakeClientHeight(w), c.ClientHeight) << c.Width;
        if (c.Zoomed) EXPECT_EQ(e.X0 * 1000 + e.X1, -35 * 1000 + 85);
    }
}

// The fake MDI client is 800 x 600 and every frame adds 8 x 27: a view whose frame would not
// fit at 1:1 (or at 120 pixels across) takes the first of 1/2 .. 1/9 of that which does, and
// failing those the size that just fits; it lies inside the client either way.
TEST_F(ViewTest, ANewViewFitsTheMdiClientArea)
{
    struct Case {
        int32_t SmallOneToOne, KeepAspect;
        int32_t Width, Height, XRes, YRes;
        int32_t ClientWidth, ClientHeight;   // 0: the width that just fits
        const char* Suffix;
    } cases[] = {
        {1, 0, 2000, 1500, 200, 200, 666, 500, "(1:3)"},
        {1, 0, 792, 573, 200, 200, 792, 573, "(1:1)"},     // fills the client exactly
        {1, 0, 793, 100, 200, 200, 396, 50, "(1:2)"},
        {1, 1, 600, 400, 100, 200, 600, 200, nullptr},     // twice as wide with its pixel aspect
        {0, 0, 50, 2000, 200, 200, 13, 533, nullptr},      // 120 across over 9
        {1, 0, 20000, 100, 200, 200, 0, 3, nullptr},
    };
    for (const Case& c : cases) {
        PreferenceTable[PREF_SMALL_IMAGE_1TO1].Value = c.SmallOneToOne;
        KeepAspect = c.KeepAspect;
        ImageRecord* image = MakeViewImage(c.Width, c.Height, "big");
        image->XResNum = c.XRes;
        image->YResNum = c.YRes;
        HostWindow w = Show(image);
        const ViewPlace& p = FakeOf(w)->Outer;
        if (c.ClientWidth)
            EXPECT_EQ(FakeClientWidth(w), c.ClientWidth) << c.Width;
        else
            EXPECT_NEAR(FakeClientWidth(w), FAKE_CLIENT_WIDTH - FAKE_FRAME_WIDTH, 1) << c.Width;
        EXPECT_EQ(FakeClientHeight(w), c.ClientHeight) << c.Width;
        EXPECT_GE(p.X, 0) << c.Width;
        EXPECT_GE(p.Y, 0) << c.Width;
        EXPECT_LE(p.X + p.Width, FAKE_CLIENT_WIDTH) << c.Width;
        EXPECT_LE(p.Y + p.Height, FAKE_CLIENT_HEIGHT) << c.Width;
        if (c.Suffix) EXPECT_NE(TitleOf(w).find(c.Suffix), std::string::npos) << TitleOf(w);
        ImageDiscard(image);
    }
}

TEST_F(ViewTest, ZoomSuffixFollowsTheClientWidthLessOne)
{
    struct Case {
        int32_t Client, Shown;
        const char* Suffix;
    } cases[] = {
        {100, 100, " (1:1.01)"},   // 1:1 views up to 100 pixels wide
        {150, 150, " (1:1)"},
        {1000, 1000, " (1:1)"},
        {201, 100, " (2:1)"},
        {251, 100, " (2.50:1)"},
        {51, 100, " (1:2)"},
        {25, 100, " (1:4.17)"},
        {1, 0, " (1:10000)"},      // nothing shown: no division by zero
    };
    for (const Case& c : cases) {
        char suffix[40];
        ViewZoomSuffix(c.Client, c.Shown, suffix, sizeof suffix);
        EXPECT_STREQ(suffix, c.Suffix) << c.Client << "/" << c.Shown;
    }
}

TEST_F(ViewTest, TitlesNumberTheViewsOfAnImageAndNameMastersAndLayers)
{
    ImageRecord* image = MakeViewImage(120, 80, "cat");
    ImageRecord* master = MakeLayeredImage("poster", 1);
    ImageRecord* layer = LayerOf(master, 0);
    struct Case {
        ImageRecord* Image;
        uint16_t Kind;
        int32_t Ordinal, Total;
        const char* Title;
    } cases[] = {
        {image, 0, 1, 1, "View - cat"},
        {image, 0, 2, 3, "View[2] - cat"},
        {image, 1, 1, 1, "Alpha - cat"},
        {image, 1, 1, 2, "Alpha[1] - cat"},
        {master, 0, 1, 1, "[M-poster] View - poster"},
        {layer, 0, 1, 1, "[L-1] View layer (of \"poster\")"},
        {layer, 0, 2, 3, "[L-1] View 2: layer (of \"poster\")"},
        {layer, 1, 1, 1, "[L-1] Alpha layer (of \"poster\")"},
    };
    for (const Case& c : cases) {
        char title[800];
        ViewTitleText(c.Image, c.Kind, c.Ordinal, c.Total, title, sizeof title);
        EXPECT_STREQ(title, c.Title);
    }
    HostWindow first = Show(image);
    HostWindow second = (ViewOpenAnother(image), ViewTable[ViewCount - 1].Window);
    EXPECT_EQ(TitleOf(first), "View[1] - cat (1:1)");
    EXPECT_EQ(TitleOf(second).rfind("View[2] - cat (", 0), 0u);
    EXPECT_EQ(ViewClose(first), 0);
    EXPECT_EQ(TitleOf(second).rfind("View - cat (", 0), 0u);
    EXPECT_EQ(ImageListIndexOf(image), 0);   // the image stays with its other view
}

// The title update that follows a rename, a save under a new name, a zoom's repaint, a switch
// to the alpha view, a second view or a new layer number keeps the layer dialog's form.
TEST_F(ViewTest, ALayersViewKeepsTheLayerFormThroughEveryRetitle)
{
    ImageRecord* master = MakeLayeredImage("poster", 1);
    ImageRecord* layer = LayerOf(master, 0);
    snprintf(layer->Name, sizeof layer->Name, "sky");
    HostWindow w = Show(layer);
    auto starts = [](const std::string& title, const char* form) { return title.rfind(form, 0) == 0; };
    EXPECT_PRED2(starts, TitleOf(w), "[L-1] View sky (of \"poster\") (");
    snprintf(layer->Name, sizeof layer->Name, "cloud.png");
    ViewUpdateTitles(layer);
    EXPECT_PRED2(starts, TitleOf(w), "[L-1] View cloud.png (of \"poster\") (");
    EXPECT_EQ(ViewZoomIn10(w), 0);
    ViewUpdateTitles(layer);
    EXPECT_PRED2(starts, TitleOf(w), "[L-1] View cloud.png (of \"poster\") (");
    layer->LayerNumber = 3;
    ViewUpdateTitles(layer);
    EXPECT_PRED2(starts, TitleOf(w), "[L-3] View cloud.png (of \"poster\") (");
    ASSERT_EQ(DisplayAlphaViewSet(ViewIndexFromWindow(w), 1), 0);
    EXPECT_PRED2(starts, TitleOf(w), "[L-3] Alpha cloud.png (of \"poster\") (");
    ASSERT_EQ(DisplayAlphaViewSet(ViewIndexFromWindow(w), 0), 0);
    ViewOpenAnother(layer);
    EXPECT_PRED2(starts, TitleOf(w), "[L-3] View 1: cloud.png (of \"poster\") (");
    EXPECT_PRED2(starts, TitleOf(ViewTable[ViewCount - 1].Window), "[L-3] View 2: cloud.png (of \"poster\") (");
}

TEST_F(ViewTest, ClosingTheLastViewOfAChangedImageAsksFirst)
{
    struct Case {
        int32_t Warning;         // "Unsaved Image"
        uint16_t Changes;
        std::vector<int> Answers;
        int Result;              // of ViewClose
        int Asked;               // questions asked
        int ImageLeft;           // the image is still listed
    } cases[] = {
        {1, 0, {}, 0, 0, 0},     // unchanged: closed without a question
        {1, 2, {0}, 0, 1, 0},    // No: closed, the image goes
        {1, 2, {-1}, 1, 1, 1},   // Cancel: the view stays
        {1, 2, {1}, 1, 1, 1},    // Yes, but the save left it changed: the view stays
        {1, 2, {}, 1, 1, 1},     // the question could not be shown: as Cancel
        {0, 2, {}, 0, 0, 0},     // no warning wanted: closed at once
    };
    for (const Case& c : cases) {
        PreferenceTable[PREF_UNSAVED_IMAGE].Value = c.Warning;
        Fake.Dialogs.clear();
        Fake.Answers = c.Answers;
        ImageRecord* image = MakeViewImage(40, 30, "c");
        image->ChangeCount = c.Changes;
        HostWindow w = Show(image);
        int32_t live = ImageRegistryCount;
        EXPECT_EQ(ViewClose(w), c.Result) << c.Changes;
        EXPECT_EQ((int)Fake.Dialogs.size(), c.Asked) << c.Changes;
        if (c.Asked) EXPECT_EQ(AskSaveImage, image);
        EXPECT_EQ(ImageListIndexOf(image) >= 0, c.ImageLeft != 0) << c.Changes;
        EXPECT_EQ(ViewIndexFromWindow(w) >= 0, c.ImageLeft != 0) << c.Changes;
        EXPECT_EQ(ImageRegistryCount, c.ImageLeft ? live : live - 1) << c.Changes;
        if (c.ImageLeft) ImageDiscard(image);
    }
    EXPECT_EQ(ViewClose(FakeHandle(999)), 1);   // no such view
}

TEST_F(ViewTest, ClosingAViewKeepsTheActiveViewRight)
{
    struct Case {
        int32_t Active, Closed;
        int32_t ActiveIndex;      // afterwards
        int32_t ActiveWindow;     // fake window number afterwards, -1 none
    } cases[] = {
        {0, 0, -1, -1},           // the active view 0 closes: none is active
        {3, 3, 0, 0},             // an active later view closes: view 0 becomes active
        {3, 1, 2, 3},             // an earlier view closes: the active one moves down with it
        {1, 3, 1, 1},             // a later view closes: nothing changes
    };
    for (const Case& c : cases) {
        HostWindow windows[4];
        for (int32_t n = 0; n < 4; n++) windows[n] = Show(MakeViewImage(40, 30, "v"));
        ActiveViewWindow = windows[c.Active];
        ActiveViewIndex = c.Active;
        EXPECT_EQ(ViewClose(windows[c.Closed]), 0);
        EXPECT_EQ(ActiveViewIndex, c.ActiveIndex) << c.Active << " " << c.Closed;
        HostWindow expected = c.ActiveWindow < 0 ? nullptr : windows[c.ActiveWindow];
        EXPECT_EQ(ActiveViewWindow, expected) << c.Active << " " << c.Closed;
        while (ViewCount) ViewClose(ViewTable[0].Window);
    }
}

TEST_F(ViewTest, BeforeAProjectIsSavedEveryChangedImageIsAsked)
{
    struct Case {
        std::vector<int> Answers;
        int Result;
        int Asked;
    } cases[] = {
        {{0, 0}, 0, 2},    // neither saved: both asked, go on
        {{-1}, 1, 1},      // Cancel stops at the first
        {{1}, 1, 1},       // a save that leaves the image changed stops
        {{}, 1, 1},        // a question that cannot be shown stops
    };
    ImageRecord* a = MakeViewImage(40, 30, "a");
    ImageRecord* plain = MakeViewImage(40, 30, "plain");
    ImageRecord* b = MakeViewImage(40, 30, "b");
    a->ChangeCount = b->ChangeCount = 1;
    for (ImageRecord* image : {a, plain, b}) ImageAddAndView(image, 0);
    for (const Case& c : cases) {
        Fake.Dialogs.clear();
        Fake.Answers = c.Answers;
        EXPECT_EQ(AskSaveChangedImages(), c.Result);
        EXPECT_EQ((int)Fake.Dialogs.size(), c.Asked);
        EXPECT_EQ(Fake.Dialogs[0], VIEWDLG_ASK_SAVE_PROJECT);
    }
    RemoteCommandRunning = 1;
    Fake.Dialogs.clear();
    EXPECT_EQ(AskSaveChangedImages(), 0);
    EXPECT_TRUE(Fake.Dialogs.empty());
}

TEST_F(ViewTest, AtExitAChangedImageAnsweredNoGoesAndCancelKeepsEverything)
{
    // Every question comes before anything closes: a Cancel after a No, or a save that left
    // its image changed, keeps every image with its changes and views, the unchanged one too.
    struct Case {
        std::vector<int> Answers;   // for b, then c
        int Result;
    } cases[] = {
        {{-1}, 1},
        {{0, -1}, 1},
        {{0, 1}, 1},   // c's save failed: it is still changed
        {{}, 1},       // a question that cannot be shown
    };
    ImageRecord* a = MakeViewImage(40, 30, "a");
    ImageRecord* b = MakeViewImage(40, 30, "b");
    ImageRecord* c = MakeViewImage(40, 30, "c");
    b->ChangeCount = 1;
    c->ChangeCount = 2;
    for (ImageRecord* image : {a, b, c}) Show(image);
    for (const Case& t : cases) {
        Fake.Answers = t.Answers;
        EXPECT_EQ(AskSaveAllOnExit(), t.Result) << t.Answers.size();
        ASSERT_EQ(ImageCount, 3) << t.Answers.size();
        EXPECT_EQ(ImageList[0], a);
        EXPECT_EQ(ImageList[1], b);
        EXPECT_EQ(ImageList[2], c);
        EXPECT_EQ(ViewCount, 3);
        EXPECT_EQ(b->ChangeCount, 1u);
        EXPECT_EQ(c->ChangeCount, 2u);
    }

    Fake.Answers = {0, 0};
    EXPECT_EQ(AskSaveAllOnExit(), 0);
    EXPECT_EQ(ImageCount, 0);
    EXPECT_EQ(ViewCount, 0);
    EXPECT_EQ(ImageRegistryCount, 0);
    // The program goes on after a closed project: a new image gets a view of its own.
    HostWindow w = Show(MakeViewImage(40, 30, "later"));
    EXPECT_EQ(ViewIndexFromWindow(w), 0);
    EXPECT_EQ(ImageList[0], ViewTable[0].Image);
}

