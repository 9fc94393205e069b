// File operations with thumbnails over temporary folders: rename, move and copy (with the
// move check), delete, destroy and cut. No failed step may lose or hide a file, and every
// failure is reported.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/numeric.h"
#include "imagemanager/fileops.h"
#include "imagemanager/filesystem.h"
#include "imagemanager/managersettings.h"
#include "tests/imagemanager/imtest.h"

typedef std::vector<std::string> Names_;

namespace {

// Paths whose rename, remove or size the fakes below change.
std::set<std::string> FailRename, FailRemove, LongerThanItIs;
int RenameCalls;
// The file functions as they were before the fakes went in. SetUp must copy them first; copied
// later, each fake would call itself without end.
ImageManagerFileSystem Real;

// Only the source path is matched, as exact text. Listing "d.png" therefore lets a.png become
// d.png but stops the way back, which is how a failing roll-back is staged.
int FakeRename(const char* from, const char* to)
{
    RenameCalls++;
    if (FailRename.count(from)) return 1;
    return Real.Rename(from, to);
}

int FakeRemove(const char* path)
{
    if (FailRemove.count(path)) return 1;
    return Real.Remove(path);
}

// The file itself stays as it is; only the reported size grows by 10. A reader that trusts the
// size then gets fewer bytes than promised, as with a file that is cut short while being read.
int FakeFacts(const char* path, ImageFileFacts* out)
{
    int rc = Real.Facts(path, out);
    if (rc == 0 && LongerThanItIs.count(path)) out->SizeLow += 10;
    return rc;
}

// What the TV_MOVECHECK stand-in answers, one row per time it is shown.
struct MoveCheckAnswer {
    int Skip;
    int NoMore;
    const char* Name;   // null keeps the name offered
};
// Used up from the front, one row per question. A question asked when no row is left is still
// recorded but leaves the dialog's variables as they were.
std::vector<MoveCheckAnswer> MoveCheckAnswers;
std::vector<std::string> MoveCheckAsked;

// The offered name is recorded before the answer may overwrite it, so MoveCheckAsked holds what
// the caller put up for checking and not what the answer made of it.
void FakeMoveCheck(ImageManagerState*)
{
    MoveCheckAsked.push_back(MoveCheckName);
    if (MoveCheckAnswers.empty()) return;
    MoveCheckAnswer answer = MoveCheckAnswers.front();
    MoveCheckAnswers.erase(MoveCheckAnswers.begin());
    MoveCheckSkip = answer.Skip;
    MoveCheckNoMore = answer.NoMore;
    if (answer.Name) snprintf(MoveCheckName, sizeof MoveCheckName, "%s", answer.Name);
}

std::vector<std::string> Titles;
void RecordTitle(ImageManagerState*, const char* title)
{
    Titles.push_back(title);
}

}  // namespace

class FileOpsTest : public ImageManagerTest {
protected:
    void SetUp() override
    {
        ImageManagerTest::SetUp();
        Real = ImageFiles;
        ImageFiles.Rename = FakeRename;
        ImageFiles.Remove = FakeRemove;
        ImageFiles.Facts = FakeFacts;
        // These variables live at file scope and outlast a test, so a path left in them would make
        // a later test fail its renames or removes.
        FailRename.clear(), FailRemove.clear(), LongerThanItIs.clear();
        RenameCalls = 0;
        MoveCheckAnswers.clear(), MoveCheckAsked.clear(), Titles.clear();
        ImageManagerHook.MoveCheckDialog = FakeMoveCheck;
        ImageManagerHook.SetTitle = RecordTitle;
        // Dest lies inside Folder, so the fixture's TearDown deletes it along with the rest.
        Dest = Folder + "/dest";
        ASSERT_EQ(mkdir(Dest.c_str(), 0777), 0);
    }
    // Images with their thumbnails, each image's bytes its own name repeated.
    void Images(const Names_& names)
    {
        // The bytes tell where a file came from: a.png holds "a.pnga.png", so a copy found under
        // another name still shows its source.
        for (const std::string& name : names) {
            Put(name, name + name);
            PutThumb(name, "thumb of " + name);
        }
        Read();
    }
    // Adds to the selection and never clears it; the last name given becomes the current entry.
    // Tests that need an exact selection call ThumbDeselectAll first.
    void Select(const Names_& names)
    {
        for (const std::string& name : names) {
            ThumbEntry* entry = Entry(name);
            ASSERT_NE(entry, nullptr) << name;
            entry->Selected = 1;
            State->CurrentEntry = entry;
        }
    }
    std::string Dest;
};

// ---- Rename ----

TEST_F(FileOpsTest, RenameRenamesTheImageAndItsThumbnail)
{
    Images({"a.png"});
    // The entry is changed in place by the rename, so this pointer stays good and shows the new
    // name and paths below.
    ThumbEntry* a = Entry("a.png");
    EXPECT_EQ(RenameThumbEntryTo(State, a, "b.png"), 0);
    EXPECT_FALSE(Exists(Path("a.png")));
    EXPECT_EQ(FileText(Path("b.png")), "a.pnga.png");
    EXPECT_FALSE(Exists(Path("vozavevo/a.png.jpg")));
    EXPECT_EQ(FileText(Path("vozavevo/b.png.jpg")), "thumb of a.png");
    EXPECT_STREQ(a->Name, "b.png");
    EXPECT_EQ(a->NameLength, 5u);
    EXPECT_EQ(std::string(a->ImagePath), Path("b.png"));
    EXPECT_EQ(std::string(a->ThumbPath), Path("vozavevo/b.png.jpg"));
    EXPECT_TRUE(Recorded.Boxes.empty());
}

TEST_F(FileOpsTest, ARenameThatCannotBeDoneChangesNothingAndSaysSo)
{
    struct Case {
        const char* NewName;
        const char* FailingPath;   // relative to the folder, or null
        const char* Reason;
    };
    // Fits the name field but not the image path's: refused, never cut to another file's name.
    const std::string longName = std::string(260, 'n') + ".png";
    // The first five names are refused with no help from the fakes. The last two fail at one
    // rename each: the image's own, or the thumbnail's after the image has already become c.png,
    // which then has to be undone.
    const Case cases[] = {
        {longName.c_str(), nullptr, "a.png has a path too long for the destination and was left where it is."},
        {"taken.png", nullptr, "a.png cannot take that name: a file of that name exists."},
        {"../up.png", nullptr, "a.png cannot take that name: a file name may not hold a folder."},
        {"sub/x.png", nullptr, "a.png cannot take that name: a file name may not hold a folder."},
        {"", nullptr, "a.png cannot take that name: a file name may not hold a folder."},
        {"c.png", "a.png", "a.png could not be renamed."},
        {"c.png", "vozavevo/a.png.jpg", "a.png was not renamed: its thumbnail could not be renamed."},
    };
    Images({"a.png", "taken.png"});
    ThumbEntry* a = Entry("a.png");
    for (const Case& c : cases) {
        FailRename.clear();
        if (c.FailingPath) FailRename.insert(Path(c.FailingPath));
        Recorded.Boxes.clear();
        EXPECT_EQ(RenameThumbEntryTo(State, a, c.NewName), 1) << c.NewName;
        EXPECT_EQ(FileText(Path("a.png")), "a.pnga.png") << c.NewName;
        EXPECT_EQ(FileText(Path("taken.png")), "taken.pngtaken.png") << c.NewName;
        EXPECT_EQ(FileText(Path("vozavevo/a.png.jpg")), "thumb of a.png") << c.NewName;
        // In the thumbnail case c.png did exist for a moment, so its absence shows that the image
        // was renamed back.
        EXPECT_FALSE(Exists(Path("c.png"))) << c.NewName;
        EXPECT_STREQ(a->Name, "a.png");
        EXPECT_EQ(std::string(a->ImagePath), Path("a.png"));
        ASSERT_EQ(Recorded.Boxes.size(), 1u) << c.NewName;
        EXPECT_EQ(Recorded.Boxes[0], c.Reason);
        EXPECT_EQ(Recorded.Captions[0], "Rename Single Image");
    }
}

TEST_F(FileOpsTest, RenameKeepsTheEntryOnTheImageWhenEvenTheRollBackFails)
{
    Images({"a.png"});
    ThumbEntry* a = Entry("a.png");
    // Three renames are tried: a.png to d.png works, the thumbnail's fails, and d.png back to
    // a.png fails as well because d.png is listed as a source. The image is left as d.png with its
    // thumbnail under the old name.
    FailRename = {Path("vozavevo/a.png.jpg"), Path("d.png")};
    EXPECT_EQ(RenameThumbEntryTo(State, a, "d.png"), 1);
    EXPECT_EQ(FileText(Path("d.png")), "a.pnga.png");
    EXPECT_EQ(std::string(a->ImagePath), Path("d.png"));   // the entry follows the image
    EXPECT_EQ(std::string(a->ThumbPath), Path("vozavevo/a.png.jpg"));
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0], "a.png was renamed, but neither its thumbnail nor the image could be renamed back.");
    // A thumbnail that is already gone does not hold a rename back.
    FailRename.clear();
    remove(Path("vozavevo/a.png.jpg").c_str());
    EXPECT_EQ(RenameThumbEntryTo(State, a, "e.png"), 0);
    EXPECT_EQ(FileText(Path("e.png")), "a.pnga.png");
}

// ---- Move and copy ----

TEST_F(FileOpsTest, CopyLeavesTheEntriesAndMoveRemovesThem)
{
    Images({"n0.png", "n1.png", "n2.png", "n3.png", "n4.png", "n5.png", "n6.png", "n7.png", "n8.png", "n9.png"});
    Select({"n1.png", "n2.png"});
    // MoveMode 0 copies and 1 moves; MoveOrCopySelected serves both.
    MoveMode = 0;
    MoveOrCopySelected(State, Dest.c_str());
    EXPECT_EQ(FileText(Dest + "/n1.png"), "n1.pngn1.png");
    EXPECT_EQ(FileText(Dest + "/vozavevo/n2.png.jpg"), "thumb of n2.png");
    EXPECT_TRUE(Exists(Path("n1.png")));
    EXPECT_EQ(Names().size(), 10u);
    EXPECT_EQ(State->CurrentEntry, nullptr);

    // Select only adds, so whatever the copy left selected has to be cleared, or it would be moved
    // too.
    ThumbDeselectAll(State);
    Select({"n3.png", "n5.png", "n7.png"});
    MoveMode = 1;
    // This destination ends in a separator and the one above does not; both have to lead to the
    // same folder.
    MoveOrCopySelected(State, (Dest + "/").c_str());
    for (const char* name : {"n3.png", "n5.png", "n7.png"}) {
        EXPECT_EQ(FileText(Dest + "/" + name), std::string(name) + name);
        EXPECT_TRUE(Exists(Dest + "/vozavevo/" + name + ".jpg"));
        EXPECT_FALSE(Exists(Path(name)));
        EXPECT_FALSE(Exists(Path(std::string("vozavevo/") + name + ".jpg")));
    }
    // Ten entries less the three moved leave seven. The moved ones are not neighbours, so the walk
    // over the selection has to carry on correctly past each entry it removes.
    EXPECT_EQ(Names(), (Names_{"n0.png", "n1.png", "n2.png", "n4.png", "n6.png", "n8.png", "n9.png"}));
    EXPECT_EQ(State->EntryCount, 7);
    ASSERT_FALSE(Titles.empty());
    EXPECT_EQ(Titles.back(), "The Image Manager 7 Files shown - Filter = *.* ");
    EXPECT_TRUE(Recorded.Boxes.empty());
    // Nothing is left half-written beside the copies.
    EXPECT_FALSE(Exists(SafeTempOf(Dest + "/n3.png")));
}

TEST_F(FileOpsTest, AMoveThatCannotWriteItsCopyKeepsTheSource)
{
    Images({"a.png", "b.png", "empty.png", "short.png"});
    // Emptied after the list was read: the entry still describes the 18 bytes of
    // "empty.pngempty.png", so the refusal has to come from the file as it is at the time of the
    // move.
    Put("empty.png", "");
    // short.png holds 18 bytes and is now reported with 28. The copy comes up 10 short, must not
    // appear at the destination, and must not cost the source.
    LongerThanItIs.insert(Path("short.png"));
    ASSERT_EQ(mkdir((Dest + "/a.png").c_str(), 0777), 0);   // a folder where the copy would go
    State->MoveCheckOn = 0;                                 // replace quietly
    Select({"a.png", "b.png", "empty.png", "short.png"});
    MoveMode = 1;
    MoveOrCopySelected(State, Dest.c_str());
    for (const char* kept : {"a.png", "empty.png", "short.png"}) {
        EXPECT_TRUE(Exists(Path(kept))) << kept;
        EXPECT_TRUE(Exists(Path(std::string("vozavevo/") + kept + ".jpg"))) << kept;
        EXPECT_EQ(Entry(kept)->Removed, 0u) << kept;
    }
    EXPECT_EQ(FileText(Path("a.png")), "a.pnga.png");
    EXPECT_FALSE(Exists(Dest + "/empty.png"));
    EXPECT_FALSE(Exists(Dest + "/short.png"));
    EXPECT_FALSE(Exists(SafeTempOf(Dest + "/short.png")));
    EXPECT_EQ(Names(), (Names_{"a.png", "empty.png", "short.png"}));   // b.png moved
    // One box gathers the whole command's failures, a line per file in list order. b.png went
    // through and is not mentioned, and a failure before it did not stop it.
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0],
              "a.png could not be written to the destination and was left where it is.\n"
              "empty.png is empty and was left where it is.\n"
              "short.png could not be read completely and was left where it is.");
    EXPECT_EQ(Recorded.Captions[0], "Move Selected Image(s)");

    // A destination folder that is not there at all.
    Recorded.Boxes.clear();
    ThumbDeselectAll(State);
    Select({"a.png"});
    MoveOrCopySelected(State, (Folder + "/missing").c_str());
    EXPECT_TRUE(Exists(Path("a.png")));
    EXPECT_EQ(Recorded.Boxes.size(), 1u);

    // A destination whose paths would not fit the entry fields: nothing is cut or moved.
    Recorded.Boxes.clear();
    Select({"a.png"});
    // This folder does not exist either, yet the message speaks of the length: the paths are
    // measured before anything is written.
    MoveOrCopySelected(State, (Dest + "/" + std::string(260, 'd')).c_str());
    EXPECT_TRUE(Exists(Path("a.png")));
    EXPECT_EQ(Entry("a.png")->Removed, 0u);
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0], "a.png has a path too long for the destination and was left where it is.");
}

TEST_F(FileOpsTest, MovingOntoItselfUnderAnotherSpellingKeepsTheFile)
{
    Images({"a.png"});
    std::string alias = Folder + "/alias";
    // Through the link, source and destination are one file under two different texts, so
    // comparing the paths as strings would miss it. A move that copied and then deleted its source
    // would destroy the only copy.
    ASSERT_EQ(symlink(Folder.c_str(), alias.c_str()), 0);
    // With the check off no question is asked about the existing name, so nothing but the
    // manager's own recognition of the same file protects it.
    State->MoveCheckOn = 0;
    MoveMode = 1;
    for (const std::string& destination : {alias, Folder + "/", Folder + "/./"}) {
        Select({"a.png"});
        MoveOrCopySelected(State, destination.c_str());
        EXPECT_EQ(FileText(Path("a.png")), "a.pnga.png") << destination;
        EXPECT_EQ(FileText(Path("vozavevo/a.png.jpg")), "thumb of a.png") << destination;
        EXPECT_EQ(Names(), Names_{"a.png"});
    }
    EXPECT_TRUE(Recorded.Boxes.empty());
}

// A name typed into the dialog is checked again like the first one, so the question repeats until
// the name is free or the file is skipped. Neither existing file may be replaced on the way.
TEST_F(FileOpsTest, TheMoveCheckAsksForEveryNameThatExists)
{
    Images({"a.png"});
    Put("dest/a.png", "old a");
    Put("dest/b.png", "old b");
    // "a.png" exists: renamed to "b.png", which exists too; then "Do Not Move".
    MoveCheckAnswers = {{0, 0, "b.png"}, {1, 0, nullptr}};
    Select({"a.png"});
    MoveMode = 1;
    MoveOrCopySelected(State, Dest.c_str());
    EXPECT_EQ(MoveCheckAsked, (Names_{"a.png", "b.png"}));
    EXPECT_EQ(FileText(Dest + "/a.png"), "old a");
    EXPECT_EQ(FileText(Dest + "/b.png"), "old b");
    EXPECT_EQ(FileText(Path("a.png")), "a.pnga.png");
    // Skipping one file is not the same as NoMore: the check stays on for the next.
    EXPECT_EQ(State->MoveCheckOn, 1u);
    EXPECT_TRUE(Recorded.Boxes.empty());

    // A new name that is free: moved under it.
    MoveCheckAsked.clear();
    // a.png still exists at the destination, so one question comes and takes this row. c.png is
    // free, so no second question follows, and the thumbnail takes the new name as well.
    MoveCheckAnswers = {{0, 0, "c.png"}};
    Select({"a.png"});
    MoveOrCopySelected(State, Dest.c_str());
    EXPECT_EQ(FileText(Dest + "/c.png"), "a.pnga.png");
    EXPECT_EQ(FileText(Dest + "/vozavevo/c.png.jpg"), "thumb of a.png");
    EXPECT_FALSE(Exists(Path("a.png")));
}

TEST_F(FileOpsTest, DontCheckAnyMoreReplacesNowAndLater)
{
    Images({"a.png", "b.png"});
    Put("dest/a.png", "old a");
    Put("dest/b.png", "old b");
    // Set to 1 here so that the 0 found at the end can only come from the answer.
    IMmovecheck = 1;
    // One row for two clashing files. A second question would find no row but would still be
    // recorded, and the check of MoveCheckAsked would fail.
    MoveCheckAnswers = {{0, 1, nullptr}};
    Select({"a.png", "b.png"});
    MoveMode = 0;
    MoveOrCopySelected(State, Dest.c_str());
    EXPECT_EQ(MoveCheckAsked, Names_{"a.png"});   // b.png was replaced without asking
    EXPECT_EQ(FileText(Dest + "/a.png"), "a.pnga.png");
    EXPECT_EQ(FileText(Dest + "/b.png"), "b.pngb.png");
    // The answer reaches both the running state and the setting, so it holds for later moves too.
    EXPECT_EQ(State->MoveCheckOn, 0u);
    EXPECT_EQ(IMmovecheck, 0);
}

TEST_F(FileOpsTest, AThumbnailStepThatFailsLeavesTheImageMovedAndTheEntryShown)
{
    Images({"a.png"});
    // A plain file in the cache folder's place makes creating that folder fail, while the image
    // itself can still be written beside it.
    Put("dest/vozavevo", "a file where the cache folder would be");
    Select({"a.png"});
    MoveMode = 1;
    MoveOrCopySelected(State, Dest.c_str());
    EXPECT_EQ(FileText(Dest + "/a.png"), "a.pnga.png");
    EXPECT_FALSE(Exists(Path("a.png")));
    EXPECT_TRUE(Exists(Path("vozavevo/a.png.jpg")));
    // The image has gone but its thumbnail is still in the old cache, so the entry stays in the
    // list and nothing is hidden from the user.
    EXPECT_EQ(Entry("a.png")->Removed, 0u);
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0], "a.png was copied, but the destination's thumbnail folder could not be made.");

    // A source that cannot be deleted stays, and so does its entry.
    Images({"b.png"});
    // Clears the way for the cache folder, so that the only step left to fail is deleting the
    // source.
    remove((Dest + "/vozavevo").c_str());
    FailRemove.insert(Path("b.png"));
    Recorded.Boxes.clear();
    ThumbDeselectAll(State);
    Select({"b.png"});
    MoveOrCopySelected(State, Dest.c_str());
    EXPECT_EQ(FileText(Dest + "/b.png"), "b.pngb.png");
    EXPECT_TRUE(Exists(Path("b.png")));
    // The source's thumbnail stays as long as the source does; without it the image would vanish
    // from the next reading of the cache.
    EXPECT_TRUE(Exists(Path("vozavevo/b.png.jpg")));
    EXPECT_EQ(Entry("b.png")->Removed, 0u);
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0], "b.png was copied, but the original could not be deleted.");
}

// ---- Delete and destroy ----

TEST_F(FileOpsTest, DeleteAsksOnceAndRemovesOnlyWhatIsGone)
{
    Images({"a.png", "b.png", "c.png", "d.png"});
    Select({"a.png", "b.png", "c.png"});
    // 0 is a no: the question is recorded, and files, entries and selection stay as they are. The
    // second call below relies on that and does not select again.
    Questions.Answer = 0;
    DeleteSelectedImages(State);
    ASSERT_EQ(Questions.Texts.size(), 1u);
    EXPECT_EQ(Questions.Texts[0], "Delete these 3 files and their thumbnails?\n\na.png\nb.png\nc.png");
    EXPECT_EQ(Names().size(), 4u);
    EXPECT_TRUE(Exists(Path("a.png")));

    Questions.Answer = 1;
    // The two failures end differently. b.png's image stays, so its thumbnail and entry are kept;
    // c.png's image goes, so its entry is removed although the thumbnail is left behind.
    FailRemove.insert(Path("b.png"));
    FailRemove.insert(Path("vozavevo/c.png.jpg"));
    remove(Path("a.png").c_str());   // already gone: still counts as deleted
    DeleteSelectedImages(State);
    // Of four entries a.png and c.png are gone. A missing a.png counts as deleted, and its
    // thumbnail is still cleaned up.
    EXPECT_EQ(Names(), (Names_{"b.png", "d.png"}));
    EXPECT_EQ(State->EntryCount, 2);
    EXPECT_EQ(State->CurrentEntry, nullptr);
    EXPECT_FALSE(Exists(Path("vozavevo/a.png.jpg")));
    EXPECT_TRUE(Exists(Path("b.png")));
    EXPECT_TRUE(Exists(Path("vozavevo/b.png.jpg")));
    EXPECT_FALSE(Exists(Path("c.png")));
    EXPECT_TRUE(Exists(Path("vozavevo/c.png.jpg")));
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0], "b.png could not be deleted.\nc.png was deleted, but its thumbnail could not be.");
    EXPECT_EQ(Titles.back(), "The Image Manager 2 Files shown - Filter = *.* ");
}

TEST_F(FileOpsTest, DestroyOverwritesEachFileWithTheGeneratorsBytesBeforeDeleting)
{
    std::string big(70000, 'x');   // more than one block
    Put("a.png", big);
    PutThumb("a.png", "tiny");
    Read();
    Select({"a.png"});
    // Deleting moves the file aside, so what it held at the end can be read.
    ImageFiles.Remove = [](const char* path) {
        return rename(path, (std::string(path) + ".kept").c_str()) == 0 ? 0 : 1;
    };
    RandomSeed(77);
    DestroySelectedImages(State);
    ASSERT_EQ(Questions.Texts.size(), 1u);
    EXPECT_EQ(Questions.Texts[0],
              "Destroy a.png?\n\nIt is overwritten with random bytes and then deleted, with its thumbnail. This "
              "cannot be undone.");
    // The same seed replays the same sequence. The image took the first 70000 numbers and the
    // thumbnail the next 4, so the expected bytes have to be drawn in that order, the low 8 bits
    // of each number giving one byte.
    RandomSeed(77);
    std::string expectImage, expectThumb;
    for (size_t i = 0; i < big.size(); i++) expectImage += (char)(uint8_t)RandomNext();
    for (int i = 0; i < 4; i++) expectThumb += (char)(uint8_t)RandomNext();
    EXPECT_EQ(FileText(Path("a.png.kept")), expectImage);
    EXPECT_EQ(FileText(Path("vozavevo/a.png.jpg.kept")), expectThumb);
    EXPECT_TRUE(Names().empty());
    // A path without a file is a failure, not an empty success.
    EXPECT_EQ(OverwriteFileRandom(Path("nothing.png").c_str()), 1);
}

// What the question named is what is done, whatever is selected by the time it is answered;
// a long selection is named by its first files and a count.
TEST_F(FileOpsTest, DeleteAndDestroyActOnWhatTheQuestionNamed)
{
    Images({"a.png", "b.png", "c.png", "d.png", "e.png", "f.png", "g.png", "h.png", "i.png", "j.png", "k.png"});
    // Asked is selected when the command starts, Then replaces it while the question is open, and
    // Left is what the list must hold afterwards. The cases run on one folder and build on each
    // other: 11 files lose 1, then 2, then the last 8.
    struct Case {
        void (*Command)(ImageManagerState*);
        Names_ Asked, Then, Left;
        const char* Question;
    } cases[] = {
        {DestroySelectedImages, {"b.png"}, {"a.png"}, {"a.png", "c.png", "d.png", "e.png", "f.png", "g.png", "h.png",
                                                       "i.png", "j.png", "k.png"},
         "Destroy b.png?\n\nIt is overwritten with random bytes and then deleted, with its thumbnail. This cannot "
         "be undone."},
        {DeleteSelectedImages, {"c.png", "d.png"}, {"a.png", "e.png"},
         {"a.png", "e.png", "f.png", "g.png", "h.png", "i.png", "j.png", "k.png"},
         "Delete these 2 files and their thumbnails?\n\nc.png\nd.png"},
        {DestroySelectedImages, {"e.png", "f.png", "g.png", "h.png", "i.png", "j.png", "k.png", "a.png"}, {},
         {},
         "Destroy these 8 files?\n\na.png\ne.png\nf.png\ng.png\nh.png\ni.png\nj.png\nk.png\n\nEach is "
         "overwritten with random bytes and then deleted, with its thumbnail. This cannot be undone."},
    };
    for (const Case& c : cases) {
        // Drops the previous case's text and callback; the count of one question below would
        // otherwise be wrong.
        Questions = QuestionRecord();
        ThumbDeselectAll(State);
        Select(c.Asked);
        // In the first two cases a.png is selected only while the question is open. Its unchanged
        // bytes show that it was neither overwritten nor deleted in place of the files named.
        std::string kept = FileText(Path("a.png"));
        Names_ then = c.Then;
        // Runs inside RecordQuestion, after the text has been made and before the yes is returned.
        // A command that read the selection again after the answer would act on Then.
        Questions.While = [this, then] {
            ThumbDeselectAll(State);
            Select(then);
        };
        c.Command(State);
        ASSERT_EQ(Questions.Texts.size(), 1u);
        EXPECT_EQ(Questions.Texts[0], c.Question);
        EXPECT_EQ(Names(), c.Left);
        for (const std::string& name : c.Asked) EXPECT_FALSE(Exists(Path(name))) << name;
        // The last case destroys a.png too, so there is nothing to compare.
        if (!c.Left.empty()) EXPECT_EQ(FileText(Path("a.png")), kept);
    }
}

TEST_F(FileOpsTest, AQuestionNamesTheFirstFilesAndHowManyMore)
{
    Names_ names;
    // Numbers from 10 to 21 all have two digits, so sorting by name keeps them in counting order,
    // and the first eight, p10 to p17, are known.
    for (int i = 0; i < 12; i++) names.push_back("p" + std::to_string(10 + i) + ".png");
    Images(names);
    Select(names);
    Questions.Answer = 0;
    DeleteSelectedImages(State);
    ASSERT_EQ(Questions.Texts.size(), 1u);
    // Twelve files, eight named, leave 4 for the count. Exactly eight, as in the test before, are
    // all named with no such line.
    EXPECT_EQ(Questions.Texts[0], "Delete these 12 files and their thumbnails?\n\np10.png\np11.png\np12.png\np13.png"
                                  "\np14.png\np15.png\np16.png\np17.png\n...and 4 more");
    EXPECT_EQ(Names().size(), 12u);
}

TEST_F(FileOpsTest, AFileThatCannotBeOverwrittenIsNotDeleted)
{
    Images({"a.png"});
    Select({"a.png"});
    chmod(Path("a.png").c_str(), 0444);
    if (access(Path("a.png").c_str(), W_OK) == 0) {
        // Running as root opens it anyway: make the overwrite fail by a folder instead.
        remove(Path("a.png").c_str());
        // A folder cannot be opened for writing, whatever rights the user has, so the overwrite
        // fails here as well.
        ASSERT_EQ(mkdir(Path("a.png").c_str(), 0777), 0);
    }
    DestroySelectedImages(State);
    EXPECT_TRUE(Exists(Path("a.png")));
    EXPECT_EQ(Names(), Names_{"a.png"});
    ASSERT_EQ(Recorded.Boxes.size(), 1u);
    EXPECT_EQ(Recorded.Boxes[0], "a.png could not be overwritten, so it was not deleted.");
}

// ---- Cut ----

static int ClipboardAnswer;
static int ClipboardCalls;
static int32_t ClipboardWidth;
// Returns 0 when the image was taken, anything else when it was refused. The width is copied out
// because the test looks at it after the call, when the image may have been released.
static int FakeClipboard(ImageRecord* image)
{
    ClipboardCalls++;
    ClipboardWidth = image->Width;
    return ClipboardAnswer;
}

TEST_F(FileOpsTest, CutDeletesOnlyWhenTheClipboardTookTheImage)
{
    PutImage("a.png", 30, 20);
    PutThumb("a.png");
    Put("b.png", "not an image");
    PutThumb("b.png");
    Read();
    ThumbEntry* a = Entry("a.png");
    // These counters are static and SetUp does not touch them, so the test sets its own start.
    ClipboardCalls = 0;

    Questions.Answer = 0;
    EXPECT_EQ(CutSingleImage(State, a, FakeClipboard), 1);
    // A no ends the cut before the clipboard is tried at all.
    EXPECT_EQ(ClipboardCalls, 0);
    EXPECT_NE(Questions.Texts[0].find("Cut a.png?"), std::string::npos);

    Questions.Answer = 1;
    ClipboardAnswer = 1;
    // The user agrees but the clipboard refuses: the image was loaded and offered once, and the
    // file has to stay.
    EXPECT_EQ(CutSingleImage(State, a, FakeClipboard), 1);
    EXPECT_EQ(ClipboardCalls, 1);
    EXPECT_TRUE(Exists(Path("a.png")));
    EXPECT_EQ(a->Removed, 0u);
    EXPECT_EQ(Recorded.Boxes.back(), "a.png was not put on the clipboard, so it was not deleted.");

    EXPECT_EQ(CutSingleImage(State, Entry("b.png"), FakeClipboard), 1);
    // Still 1: b.png fails while loading, so the clipboard is never called for it.
    EXPECT_EQ(ClipboardCalls, 1);
    EXPECT_EQ(Recorded.Boxes.back(), "b.png could not be loaded.");
    EXPECT_TRUE(Exists(Path("b.png")));

    ClipboardAnswer = 0;
    // Made current on purpose, so that the null below shows the cut let go of the removed entry.
    State->CurrentEntry = a;
    EXPECT_EQ(CutSingleImage(State, a, FakeClipboard), 0);
    EXPECT_EQ(ClipboardWidth, 30);
    EXPECT_FALSE(Exists(Path("a.png")));
    EXPECT_FALSE(Exists(Path("vozavevo/a.png.jpg")));
    EXPECT_EQ(a->Removed, 1u);
    EXPECT_EQ(State->CurrentEntry, nullptr);
    EXPECT_EQ(State->EntryCount, 1);
    // No image is left registered after the refused cut, the failed load and the successful one,
    // so each path released what it had loaded.
    EXPECT_EQ(ImageRegistryCount, 0);
}
