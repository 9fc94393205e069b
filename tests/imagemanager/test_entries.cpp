// The entry list: a folder's cache read into entries, the name filter and its patterns, the
// six stable sorts, Find and Find Next, Select Matching Files, selection by clicks, and the
// bytes of the selection handed to the time line.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "imagemanager/entries.h"
#include "imagemanager/managersettings.h"
#include "tests/imagemanager/imtest.h"

typedef std::vector<std::string> Names_;

TEST_F(ImageManagerTest, ReadingTheCacheGivesOneEntryPerThumbnailOfItsImage)
{
    Put("a.png", "aaaa");
    PutThumb("a.png");
    PutThumb("b.gif");                        // its image is missing
    Put("vozavevo/c.tga.JPG", "thumb");       // the search is blind to case
    Put("vozavevo/notes.txt", "not a thumbnail");
    Put("vozavevo/d.png.jpeg", "only *.jpg is searched");
    Put("vozavevo/.jpg", "no image name");
    Put("vozavevo/..jpg", "names the folder itself");
    ASSERT_EQ(mkdir(Path("vozavevo/e.png.jpg").c_str(), 0777), 0);
    Read();
    EXPECT_EQ(Names(), (Names_{"a.png", "b.gif", "c.tga"}));
    EXPECT_EQ(State->EntryCount, 3);
    EXPECT_EQ(std::string(State->FolderPath), Folder + "/");
    ThumbEntry* a = Entry("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(a->ImagePath), Path("a.png"));
    EXPECT_EQ(std::string(a->ThumbPath), Path("vozavevo/a.png.jpg"));
    EXPECT_EQ(a->NameLength, 5u);
    EXPECT_EQ(a->SizeLow, 4u);
    EXPECT_NE(a->ModTimeHigh, 0u);
    ThumbEntry* b = Entry("b.gif");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ModTimeHigh | b->ModTimeLow | b->SizeLow | b->SizeHigh, 0u);
    EXPECT_EQ(std::string(Entry("c.tga")->ImagePath), Path("c.tga"));
}

TEST_F(ImageManagerTest, FoldersWithoutCacheOrOutsideTheFileSystemGiveNoEntries)
{
    std::string bare = Folder + "/bare";
    ASSERT_EQ(mkdir(bare.c_str(), 0777), 0);
    Read(bare);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(std::string(State->FolderPath), bare + "/");
    ImageManagerHook.SetTitle = [](ImageManagerState*, const char* title) { Recorded.Boxes.push_back(title); };
    ASSERT_EQ(ThumbListNew(State), 0);
    ReadThumbFolderPath(State, "");           // a virtual folder: only the title changes
    EXPECT_STREQ(State->FolderPath, "");
    EXPECT_TRUE(Names().empty());
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0], "The Image Manager 0 Files shown - Filter = *.* ");
}

TEST_F(ImageManagerTest, PathsThatDoNotFitAreRefusedNotCut)
{
    // The folder's own path is about 30 characters; the fields hold 269.
    std::string fits = std::string(269 - (Folder.size() + strlen("/vozavevo/") + strlen(".png.jpg")), 'f') + ".png";
    std::string tooLong = "g" + fits;
    PutThumb(fits);
    PutThumb(tooLong);
    Read();
    EXPECT_EQ(Names(), Names_{fits});

    struct Case {
        const char* Path;
        int Added;
    } cases[] = {
        {"/p/vozavevo/x.png.jpg", 1},
        {"c:\\p\\VOZAVEVO\\y.png.jpg", 1},
        {"/p/other/x.png.jpg", 0},       // not in a cache folder
        {"vozavevo/x.png.jpg", 0},       // no folder before the cache
        {"/p/vozavevo/.jpg", 0},
        {"/p/vozavevo/...jpg", 0},
    };
    for (const Case& c : cases) {
        int32_t before = (int32_t)Names().size();
        EXPECT_EQ(AddThumbEntry(State, c.Path, 0, 0, 0, 0) == 0, c.Added == 1) << c.Path;
        EXPECT_EQ((int32_t)Names().size(), before + c.Added) << c.Path;
    }
    EXPECT_STREQ(Entry("y.png")->ImagePath, "c:\\p\\y.png");
}

TEST_F(ImageManagerTest, FilterPatternsDecideWhatIsListed)
{
    struct Case {
        const char* Pattern;
        const char* Name;
        int Accepted;
    } cases[] = {
        {"*.PNG|*.gif", "x.png", 1},  {"*.PNG|*.gif", "y.GIF", 1},  {"*.PNG|*.gif", "z.jpg", 0},
        {"[~a-c]*", "apple.png", 0},  {"[~a-c]*", "Cat.png", 0},    {"[~a-c]*", "dog.png", 1},
        {"[a-m]*", "kite.png", 1},    {"[a-m]*", "zebra.png", 0},   {"[m-a]*", "kite.png", 0},
        {"[abx]?.png", "xy.png", 1},  {"[~xyv]*", "v1.png", 0},     {"?.png", "ab.png", 0},
        {"*", "anything.tif", 1},     {"|*.bmp", "a.bmp", 1},       {"*.bmp|", "a.png", 0},
    };
    State->FilterOn = 1;
    for (const Case& c : cases) {
        snprintf(State->FilterPattern, sizeof State->FilterPattern, "%s", c.Pattern);
        std::string thumb = std::string("/f/vozavevo/") + c.Name + ".jpg";
        EXPECT_EQ(ThumbFileAccepted(State, thumb.c_str()), c.Accepted) << c.Pattern << " " << c.Name;
    }
    struct Extension {
        const char* Thumb;
        int Accepted;
    } extensions[] = {{"/f/vozavevo/a.png.jpg", 1}, {"/f/vozavevo/a.png.JPEG", 1}, {"/f/vozavevo/notes.txt", 0},
                      {"/f/vozavevo/", 0}};
    State->FilterOn = 0;
    for (const Extension& e : extensions) EXPECT_EQ(ThumbFileAccepted(State, e.Thumb), e.Accepted) << e.Thumb;

    for (const char* name : {"x.png", "y.GIF", "z.jpg"}) PutThumb(name);
    State->FilterOn = 1;
    snprintf(State->FilterPattern, sizeof State->FilterPattern, "*.PNG|*.gif");
    ImageManagerHook.SetTitle = [](ImageManagerState*, const char* text) { Recorded.Boxes.push_back(text); };
    Read();
    EXPECT_EQ(Names(), (Names_{"x.png", "y.GIF"}));
    EXPECT_EQ(Recorded.Boxes.back(), "The Image Manager 2 Files shown - Filter = *.PNG|*.gif ");
}

TEST_F(ImageManagerTest, SortsAreStableAndMissingImagesComeFirstByDate)
{
    struct Row {
        const char* Name;
        uint32_t TimeHigh, TimeLow, SizeLow, SizeHigh;
    } rows[] = {
        {"b.png", 1, 5, 100, 0}, {"A.png", 0, 0, 0, 0}, {"c.png", 1, 5, 50, 1}, {"B.png", 2, 0, 100, 0},
        {"_x.png", 1, 4, 7, 0},
    };
    for (const Row& r : rows) {
        std::string thumb = std::string("/p/vozavevo/") + r.Name + ".jpg";
        ASSERT_EQ(AddThumbEntry(State, thumb.c_str(), r.TimeHigh, r.TimeLow, r.SizeLow, r.SizeHigh), 0);
    }
    struct Case {
        uint32_t Mode;
        Names_ Order;
    } cases[] = {
        {IMSORT_NONE, {"b.png", "A.png", "c.png", "B.png", "_x.png"}},
        {IMSORT_NAME_UP, {"_x.png", "A.png", "b.png", "B.png", "c.png"}},
        {IMSORT_NAME_DOWN, {"c.png", "b.png", "B.png", "A.png", "_x.png"}},
        {IMSORT_DATE_UP, {"A.png", "_x.png", "b.png", "c.png", "B.png"}},
        {IMSORT_DATE_DOWN, {"B.png", "b.png", "c.png", "_x.png", "A.png"}},
        {IMSORT_SIZE_UP, {"A.png", "_x.png", "b.png", "B.png", "c.png"}},
        {IMSORT_SIZE_DOWN, {"c.png", "b.png", "B.png", "_x.png", "A.png"}},
    };
    for (const Case& c : cases) {
        // Each sort starts from the insertion order, so equal keys show that it is stable.
        ASSERT_EQ(ThumbListNew(State), 0);
        for (const Row& r : rows) {
            std::string thumb = std::string("/p/vozavevo/") + r.Name + ".jpg";
            AddThumbEntry(State, thumb.c_str(), r.TimeHigh, r.TimeLow, r.SizeLow, r.SizeHigh);
        }
        ImageManagerSortCommand(State, c.Mode);
        EXPECT_EQ(Names(), c.Order) << c.Mode;
        EXPECT_EQ(IMsortmode, (int32_t)c.Mode);
        EXPECT_EQ(State->SortMode, c.Mode);
    }
    // Removed entries sort along, and only the others are numbered.
    Entry("b.png")->Removed = 1;
    ImageManagerSortCommand(State, IMSORT_NAME_UP);
    EXPECT_EQ(Entry("_x.png")->VisibleIndex, 0u);
    EXPECT_EQ(Entry("A.png")->VisibleIndex, 1u);
    EXPECT_EQ(Entry("B.png")->VisibleIndex, 2u);
    EXPECT_EQ(Entry("c.png")->VisibleIndex, 3u);
}

// Entries n0.png .. n{count-1}.png in list order, Columns 3.
static void MakeNumbered(ImageManagerState* state, int count)
{
    ASSERT_EQ(ThumbListNew(state), 0);
    for (int i = 0; i < count; i++) {
        std::string thumb = "/p/vozavevo/n" + std::to_string(i) + ".png.jpg";
        ASSERT_EQ(AddThumbEntry(state, thumb.c_str(), 0, 0, 0, 0), 0);
    }
    NumberThumbEntries(state);
    state->EntryCount = count;
    state->Columns = 3;
}

TEST_F(ImageManagerTest, FindStartsAtTheFirstCellShownAndFindNextMovesOn)
{
    MakeNumbered(State, 12);
    snprintf(State->FindPattern, sizeof State->FindPattern, "N1*");
    // Cells 3.. are shown (row 1): n3.png is the first shown, n10 the first match from there.
    State->TopRow = 1;
    EXPECT_EQ(FindFromTop(State), 1);
    EXPECT_EQ(Selected(), Names_{"n10.png"});
    EXPECT_STREQ(State->CurrentEntry->Name, "n10.png");
    EXPECT_EQ(FindIndex, 10);
    EXPECT_EQ(State->TopRow, 3);
    // A match in the first cell shown is found again by a second Find.
    snprintf(State->FindPattern, sizeof State->FindPattern, "n9.png");
    EXPECT_EQ(FindFromTop(State), 1);
    State->TopRow = 3;
    snprintf(State->FindPattern, sizeof State->FindPattern, "N*");
    EXPECT_EQ(FindFromTop(State), 1);
    EXPECT_EQ(Selected(), Names_{"n9.png"});
    EXPECT_EQ(FindFromTop(State), 1);
    EXPECT_EQ(Selected(), Names_{"n9.png"});
    // Find Next moves past it, forwards, and with Shift backwards.
    EXPECT_EQ(FindNextImage(State, 0), 1);
    EXPECT_EQ(Selected(), Names_{"n10.png"});
    EXPECT_EQ(FindNextImage(State, 1), 1);
    EXPECT_EQ(Selected(), Names_{"n9.png"});
    // With Search Backwards ticked, Shift searches forwards.
    SearchBackwards = 1;
    EXPECT_EQ(FindNextImage(State, 1), 1);
    EXPECT_EQ(Selected(), Names_{"n10.png"});
    EXPECT_EQ(FindNextImage(State, 0), 1);
    EXPECT_EQ(Selected(), Names_{"n9.png"});
}

TEST_F(ImageManagerTest, FindWithoutMatchClearsTheSelectionAndFindNextKeepsTheLastOne)
{
    MakeNumbered(State, 6);
    Entry("n1.png")->Selected = 1;
    snprintf(State->FindPattern, sizeof State->FindPattern, "nothing*");
    EXPECT_EQ(FindFromTop(State), 0);
    EXPECT_TRUE(Selected().empty());

    snprintf(State->FindPattern, sizeof State->FindPattern, "n4.png|n2.png");
    EXPECT_EQ(FindFromTop(State), 1);
    EXPECT_EQ(Selected(), Names_{"n2.png"});
    EXPECT_EQ(FindNextImage(State, 0), 1);
    EXPECT_EQ(Selected(), Names_{"n4.png"});
    int32_t index = FindIndex;
    EXPECT_EQ(FindNextImage(State, 0), 0);   // nothing further: the last one stays
    EXPECT_EQ(Selected(), Names_{"n4.png"});
    EXPECT_STREQ(State->CurrentEntry->Name, "n4.png");
    EXPECT_EQ(FindIndex, index);

    // Removed entries are skipped and do not count as positions.
    Entry("n0.png")->Removed = 1;
    State->TopRow = 0;
    snprintf(State->FindPattern, sizeof State->FindPattern, "n3.png");
    EXPECT_EQ(FindFromTop(State), 1);
    EXPECT_EQ(FindIndex, 2);

    // A first cell past the last entry (End): Find walks them all and finds nothing, and
    // Find Next either way starts past the end and finds nothing either.
    State->TopRow = 4;
    snprintf(State->FindPattern, sizeof State->FindPattern, "N*");
    EXPECT_EQ(FindFromTop(State), 0);
    EXPECT_EQ(FindIndex, 5);
    EXPECT_EQ(FindNextImage(State, 0), 0);
    EXPECT_EQ(FindNextImage(State, 1), 0);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(ImageManagerTest, SelectMatchingSelectsEveryMatchAndShowsTheFirst)
{
    MakeNumbered(State, 12);
    Entry("n0.png")->Selected = 1;
    Entry("n11.png")->Removed = 1;
    snprintf(State->MatchPattern, sizeof State->MatchPattern, "N1*|n7.PNG");
    SelectMatchingFiles(State);
    EXPECT_EQ(Selected(), (Names_{"n1.png", "n7.png", "n10.png"}));
    EXPECT_STREQ(State->CurrentEntry->Name, "n10.png");
    EXPECT_EQ(State->TopRow, 0);
    snprintf(State->MatchPattern, sizeof State->MatchPattern, "n[5-8]*");
    SelectMatchingFiles(State);
    EXPECT_EQ(Selected(), (Names_{"n5.png", "n6.png", "n7.png", "n8.png"}));
    EXPECT_EQ(State->TopRow, 1);
}

TEST_F(ImageManagerTest, ClicksSelectWithControlAndShift)
{
    MakeNumbered(State, 8);
    ThumbEntry* e[8];
    for (int i = 0; i < 8; i++) e[i] = Entry("n" + std::to_string(i) + ".png");

    // Shift without a current entry selects only the clicked one.
    e[6]->Selected = 1;
    ThumbClickSelect(State, e[2], THUMB_KEY_SHIFT);
    EXPECT_EQ(Selected(), (Names_{"n2.png", "n6.png"}));
    EXPECT_EQ(State->CurrentEntry, e[2]);
    // Shift with one selects the range, keeping what else was selected; removed ones stay out.
    e[4]->Removed = 1;
    ThumbClickSelect(State, e[5], THUMB_KEY_SHIFT);
    EXPECT_EQ(Selected(), (Names_{"n2.png", "n3.png", "n5.png", "n6.png"}));
    EXPECT_EQ(State->CurrentEntry, e[5]);
    // Control toggles; what it unselects stops being current.
    ThumbClickSelect(State, e[5], THUMB_KEY_CONTROL | THUMB_KEY_SHIFT);
    EXPECT_EQ(State->CurrentEntry, nullptr);
    EXPECT_EQ(e[5]->Selected, 0u);
    ThumbClickSelect(State, e[0], THUMB_KEY_CONTROL);
    EXPECT_EQ(State->CurrentEntry, e[0]);
    // A plain click selects only what it hits.
    ThumbClickSelect(State, e[7], 0);
    EXPECT_EQ(Selected(), Names_{"n7.png"});
    EXPECT_EQ(State->CurrentEntry, e[7]);

    ThumbSelectAll(State);
    EXPECT_EQ(Selected().size(), 7u);
    EXPECT_EQ(State->CurrentEntry, e[7]);
    e[1]->Selected = 0;
    ThumbInvertSelection(State);
    EXPECT_EQ(Selected(), Names_{"n1.png"});
    EXPECT_EQ(State->CurrentEntry, e[1]);
    ThumbDeselectAll(State);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(State->CurrentEntry, nullptr);
}

TEST_F(ImageManagerTest, SelectedFilesAreTheFolderAndNamesEachEndedByNul)
{
    ASSERT_EQ(AddThumbEntry(State, "C:\\pics\\vozavevo\\a.png.jpg", 0, 0, 0, 0), 0);
    ASSERT_EQ(AddThumbEntry(State, "C:\\pics\\vozavevo\\c.bmp.jpg", 0, 0, 0, 0), 0);
    ASSERT_EQ(AddThumbEntry(State, "C:\\pics\\vozavevo\\b.jpg.jpg", 0, 0, 0, 0), 0);
    ASSERT_EQ(AddThumbEntry(State, "C:\\pics\\vozavevo\\gone.png.jpg", 0, 0, 0, 0), 0);
    snprintf(State->FolderPath, sizeof State->FolderPath, "C:\\pics\\");
    EXPECT_EQ(ImageManagerSelectedFiles(State), 0);   // nothing selected
    Entry("a.png")->Selected = 1;
    Entry("b.jpg")->Selected = 1;
    Entry("gone.png")->Selected = 1;
    Entry("gone.png")->Removed = 1;
    State->Open = 0;
    EXPECT_EQ(ImageManagerSelectedFiles(State), 0);
    EXPECT_EQ(ImageManagerSelectedFiles(nullptr), 0);
    State->Open = 1;
    ASSERT_EQ(ImageManagerSelectedFiles(State), 1);
    const char expected[] = "C:\\pics\\\0a.png\0b.jpg\0";   // and the literal's own final NUL
    ASSERT_EQ(MemSizeOf(ImageManagerSelection), sizeof expected);
    EXPECT_EQ(memcmp(ImageManagerSelection, expected, sizeof expected), 0);
    // A second call replaces the first buffer.
    Entry("a.png")->Selected = 0;
    ASSERT_EQ(ImageManagerSelectedFiles(State), 1);
    EXPECT_EQ(memcmp(ImageManagerSelection, "C:\\pics\\\0b.jpg\0", 16), 0);
}
