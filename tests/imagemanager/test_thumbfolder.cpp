// Thumbnailing from the manager: which files of a folder get thumbnails, markers for images
// that cannot be loaded (never tried again), Re-Thumb, and the thumbnails themselves judged by
// ImageMagick: exact size and quality, pixels close to ImageMagick's own point sampling.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imagefiles/filesettings.h"
#include "imagemanager/thumbfolder.h"
#include "services/progress.h"
#include "tests/imagemanager/imtest.h"

// Runs the thumbnailing on real files in the fixture's folder and judges it by what appears in the
// vozavevo cache below it: a .jpg added to the image's name for a thumbnail, a .bad for a marker.
// Each test puts its images there and, where it runs ThumbnailFolder, first sets State->FolderPath
// with a closing slash. ThumbnailFolder makes only what is missing, while ReThumbSelected replaces
// the thumbnails of selected entries, which Read must have listed first. The two tests that need
// ImageMagick skip themselves without it; the pixel comparison must exceed this threshold, in
// decibels.
static const double PsnrThreshold = 22.0;

// Looks at the same fixed paths the tests later run, so an ImageMagick installed elsewhere counts
// as absent.
static bool HaveMagick(void)
{
    return access("/usr/bin/identify", X_OK) == 0 && access("/usr/bin/convert", X_OK) == 0 &&
           access("/usr/bin/compare", X_OK) == 0;
}

// The files of the folder's cache, sorted.
static std::vector<std::string> CacheFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::string listing = CommandOutput("ls -1 '" + folder + "/vozavevo'");
    size_t start = 0, end;
    // Each name ends at its newline, so an empty listing gives an empty vector.
    while ((end = listing.find('\n', start)) != std::string::npos) {
        names.push_back(listing.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// Only the last extension counts, in any case of letters: x.txt.png is allowed and x.png.txt is
// not. A name without an extension is allowed too.
TEST(ThumbnailAllowedTest, SeventeenExtensionsAreNeverThumbnailed)
{
    struct Case {
        const char* Name;
        int Allowed;
    } cases[] = {
        {"a.png", 1},   {"b.txt", 0},      {"c.exe", 0},     {"C.EXE", 0},    {"d.Html", 0},  {"d.htm", 1},
        {"README", 1},  {"x.txt.png", 1},  {"x.png.txt", 0}, {"s.lvs", 0},    {"p.lvp", 0},   {"t.tpr", 0},
        {"t.tpt", 0},   {"q.qvp", 0},      {"a.asf", 0},     {"i.ish", 0},    {"i.ini", 0},   {"h.hlp", 0},
        {"t.tml", 0},   {"l.l3d", 0},      {"v.vbs", 0},     {"c.com", 0},    {"b.bat", 0},   {"b.bmp", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ThumbnailAllowed(c.Name), c.Allowed) << c.Name;
}

TEST_F(ImageManagerTest, ThumbnailThisDirectoryMakesOnlyTheMissingImageThumbnails)
{
    PutImage("a.png", 40, 30);
    Put("b.txt", "text");
    Put("c.exe", "MZ");
    // A folder with an image's name: the extension alone would let it through, so it must be left
    // out for not being a file.
    ASSERT_EQ(mkdir(Path("sub.png").c_str(), 0777), 0);
    FastThumbs = 0, ThumbOLan = 0;   // the manager makes thumbnails whatever the preview's switches say
    State->FolderPath[0] = 0;
    snprintf(State->FolderPath, sizeof State->FolderPath, "%s/", Folder.c_str());
    ThumbnailFolder(State);
    EXPECT_EQ(CacheFiles(Folder), std::vector<std::string>{"a.png.jpg"});
    EXPECT_EQ(FastThumbs, 0);
    EXPECT_EQ(ThumbOLan, 0);
    EXPECT_EQ(Thumbing, 0);
    EXPECT_TRUE(Recorded.Boxes.empty());
    Read();
    EXPECT_EQ(Names(), std::vector<std::string>{"a.png"});
}

// Kept at file scope because the hook lambdas below capture nothing.
static std::vector<std::string> Titles;
static int StopAfter;

// A folder of many pictures: the title tells how far the run is before each thumbnail, and a
// Stop ends the run between two of them; the thumbnails made stay, and the next run makes
// only the rest.
TEST_F(ImageManagerTest, ThumbnailThisDirectoryShowsHowFarItIsAndStops)
{
    for (int i = 0; i < 6; i++) PutImage("p" + std::to_string(i) + ".png", 12, 8);
    snprintf(State->FolderPath, sizeof State->FolderPath, "%s/", Folder.c_str());
    snprintf(State->BaseTitle, sizeof State->BaseTitle, "The Image Manager");
    Titles.clear();
    StopAfter = 2;
    ImageManagerHook.SetTitle = [](ImageManagerState*, const char* title) { Titles.push_back(title); };
    ImageManagerHook.LetUserStop = [](ImageManagerState*) {
        // The title comes before each thumbnail, so with StopAfter 2 the request falls after the
        // third title, "2 of 6", when two thumbnails are finished; the third is not made.
        if ((int)Titles.size() > StopAfter) RequestProgressAbort();
    };
    ThumbnailFolder(State);
    EXPECT_EQ(Titles, (std::vector<std::string>{
                          "The Image Manager Thumb Folder: 0 of 6 made - Stop or Esc ends it",
                          "The Image Manager Thumb Folder: 1 of 6 made - Stop or Esc ends it",
                          "The Image Manager Thumb Folder: 2 of 6 made - Stop or Esc ends it",
                      }));
    EXPECT_EQ(CacheFiles(Folder).size(), 2u);
    EXPECT_EQ(ProgressStopRequested, 0) << "the stop ended with the run";
    Read();
    EXPECT_EQ(Names().size(), 2u);

    // The stop condition and the count checked below both go by the size of this list, so the
    // first run's titles must go.
    Titles.clear();
    StopAfter = 100;
    ThumbnailFolder(State);
    EXPECT_EQ(CacheFiles(Folder).size(), 6u);
    ASSERT_EQ(Titles.size(), 4u);
    // Two of the six exist already, so this run counts only the remaining four, and its last title
    // still says 3 because it precedes the last thumbnail.
    EXPECT_EQ(Titles[3], "The Image Manager Thumb Folder: 3 of 4 made - Stop or Esc ends it");
}

TEST_F(ImageManagerTest, AnImageThatCannotBeLoadedLeavesAMarkerAndIsNotTriedAgain)
{
    Put("broken.png", "not an image at all");
    snprintf(State->FolderPath, sizeof State->FolderPath, "%s/", Folder.c_str());
    ThumbnailFolder(State);
    // The marker sits in the cache under the image's full name plus .bad and holds a single X.
    EXPECT_EQ(FileText(Path("vozavevo/broken.png.bad")), "X");
    EXPECT_FALSE(Exists(Path("vozavevo/broken.png.jpg")));
    // Now loadable, but the marker keeps it from being tried.
    remove(Path("broken.png").c_str());
    PutImage("broken.png", 20, 20);
    ThumbnailFolder(State);
    EXPECT_FALSE(Exists(Path("vozavevo/broken.png.jpg")));
    EXPECT_TRUE(Recorded.Boxes.empty());
}

TEST_F(ImageManagerTest, AMissingCacheFolderIsMadeAndOneThatCannotBeEndsQuietly)
{
    PutImage("a.png", 16, 16);
    snprintf(State->FolderPath, sizeof State->FolderPath, "%s/", Folder.c_str());
    rmdir(Path("vozavevo").c_str());
    // A plain file now has the cache folder's name, so the folder cannot be created; the run must
    // neither replace that file nor show a message.
    Put("vozavevo", "a file in the way");
    ThumbnailFolder(State);
    EXPECT_EQ(FileText(Path("vozavevo")), "a file in the way");
    EXPECT_TRUE(Recorded.Boxes.empty());
    remove(Path("vozavevo").c_str());
    // With the name free again the same call creates the folder by itself before it writes the
    // thumbnail.
    ThumbnailFolder(State);
    EXPECT_TRUE(Exists(Path("vozavevo/a.png.jpg")));
}

TEST_F(ImageManagerTest, ThumbnailsHaveTheManagersSizeAndQuality)
{
    if (!HaveMagick()) GTEST_SKIP() << "ImageMagick judges the thumbnails";
    PutImage("wide.png", 300, 100);
    PutImage("tall.png", 50, 120);
    snprintf(State->FolderPath, sizeof State->FolderPath, "%s/", Folder.c_str());
    struct Case {
        int32_t Width, Height, Quality;
    } cases[] = {{128, 128, 75}, {64, 192, 90}, {100, 100, 40}};
    for (const Case& c : cases) {
        State->ThumbWidth = c.Width, State->ThumbHeight = c.Height;
        ThumbQ = c.Quality;
        Read();
        // The list holds only images that have a thumbnail, so it is empty in the first round and
        // ThumbnailFolder does the work. In later rounds the thumbnails exist and ThumbnailFolder
        // would pass over them, so selecting and remaking them is what brings in the new size and
        // quality.
        ThumbSelectAll(State);
        ReThumbSelected(State);   // also thumbnails what has no thumbnail yet
        ThumbnailFolder(State);
        for (const char* name : {"wide.png", "tall.png"}) {
            // Width, height and JPEG quality as read from the file. The size is the whole box
            // whatever the shape of the picture: the 300 x 100 image still gives 128 x 128 in the
            // first round.
            std::string got = CommandOutput("/usr/bin/identify -format '%w %h %Q' '" + Path(std::string("vozavevo/") + name + ".jpg") + "'");
            EXPECT_EQ(got, std::to_string(c.Width) + " " + std::to_string(c.Height) + " " + std::to_string(c.Quality))
                << name;
        }
    }
    EXPECT_EQ(ThumbX, 128);   // the user's own settings are back
}

TEST_F(ImageManagerTest, ThumbnailPixelsFollowImageMagicksSampling)
{
    if (!HaveMagick()) GTEST_SKIP() << "ImageMagick judges the thumbnails";
    // Photo-like fixtures: a plasma fractal has detail at every scale.
    struct Case {
        const char* Name;
        const char* Size;
    } cases[] = {{"wide.png", "320x200"}, {"tall.png", "150x400"}, {"square.png", "256x256"}, {"small.png", "50x30"}};
    for (const Case& c : cases)
        CommandOutput(std::string("/usr/bin/convert -seed 7 -size ") + c.Size + " plasma:fractal -depth 8 '" + Path(c.Name) + "'");
    // Must be the same colour as the -background of the reference below, or the bands beside the
    // picture would spoil the comparison.
    ThumbBackDrop[0] = 30, ThumbBackDrop[1] = 160, ThumbBackDrop[2] = 90;
    // Keeps the picture's proportions, as -sample 128x128 does: 320 x 200 becomes 128 x 80 with
    // bands of 24 rows above and below.
    ThumbProp = 1;
    ThumbQ = 90;
    State->ThumbWidth = State->ThumbHeight = 128;
    snprintf(State->FolderPath, sizeof State->FolderPath, "%s/", Folder.c_str());
    ThumbnailFolder(State);
    for (const Case& c : cases) {
        // Written into the same folder, but only after ThumbnailFolder has run, so the references
        // get no thumbnails themselves.
        std::string reference = Path(std::string(c.Name) + ".ref.png");
        CommandOutput("/usr/bin/convert '" + Path(c.Name) + "' -sample 128x128 -background 'rgb(30,160,90)' -gravity center "
              "-extent 128x128 '" + reference + "'");
        // compare prints the figure on its error stream, hence 2>&1, and null: drops the
        // difference picture. If it prints an error text instead of a number, atof gives 0 and the
        // check fails.
        std::string psnr = CommandOutput("/usr/bin/compare -metric PSNR '" + Path(std::string("vozavevo/") + c.Name + ".jpg") +
                                 "' '" + reference + "' null: 2>&1");
        // Point samples may fall a pixel apart from ImageMagick's, and the band edges with them.
        EXPECT_GT(atof(psnr.c_str()), PsnrThreshold) << c.Name << ": " << psnr;
    }
}

TEST_F(ImageManagerTest, ReThumbReplacesTheSelectedThumbnailsOnly)
{
    PutImage("a.png", 32, 32);
    PutImage("b.png", 32, 32);
    // Plain text in place of a JPEG, so that a replaced thumbnail can be told from one left alone.
    PutThumb("a.png", "stale");
    PutThumb("b.png", "stale");
    Read();
    Entry("a.png")->Selected = 1;
    ReThumbSelected(State);
    EXPECT_NE(FileText(Path("vozavevo/a.png.jpg")), "stale");
    // FF D8 are the two bytes that open a JPEG file.
    EXPECT_EQ(FileText(Path("vozavevo/a.png.jpg")).substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(FileText(Path("vozavevo/b.png.jpg")), "stale");
    // An entry whose image has a marker is left as it is.
    Put("vozavevo/b.png.bad", "X");
    Entry("b.png")->Selected = 1;
    ReThumbSelected(State);
    EXPECT_EQ(FileText(Path("vozavevo/b.png.jpg")), "stale");
}
