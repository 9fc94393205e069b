// The image manager's heavy work: "Thumbnail this Directory" over a folder of 1600 x 1200 PNG
// photos at 128 x 128, quality 75, beside vipsthumbnail and mogrify -sample doing the same,
// single-threaded, in the same run; reading and sorting a folder of 10 000 thumbnails beside
// ls listing it; the pane's first 24 thumbnail loads beside djpeg decoding as many alike.
// Ratios "vs_..." above 1: we are faster.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/benchutil.h"
#include "core/image.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/moduleloader.h"
#include "imagefiles/modules/formatmodule.h"
#include "imagefiles/readers.h"
#include "imagemanager/entries.h"
#include "imagemanager/fileops.h"
#include "imagemanager/imstate.h"
#include "imagemanager/pane.h"
#include "imagemanager/thumbfolder.h"

namespace {

const int32_t PhotoWidth = 1600, PhotoHeight = 1200;
const int32_t SortedCount = 10000;
const int32_t PaneCells = 24;

// QV_BENCH_MANAGER_PHOTOS makes the folder smaller for a quick look; 500 by default.
int32_t PhotoCount(void)
{
    const char* wanted = getenv("QV_BENCH_MANAGER_PHOTOS");
    int32_t n = wanted ? atoi(wanted) : 0;
    return n > 0 ? n : 500;
}

int Shell(const std::string& command)
{
    return std::system(command.c_str());
}

// One photo written once, and every name of the folder a link to it: all tools read the same
// bytes from the page cache, none pays for the disk.
bool MakePhotoFolder(const std::string& folder, const std::string& photo, int32_t count)
{
    if (mkdir(folder.c_str(), 0777) != 0) return false;
    for (int32_t i = 0; i < count; i++) {
        char name[32];
        snprintf(name, sizeof name, "/p%04d.png", (int)i);
        if (link(photo.c_str(), (folder + name).c_str()) != 0) return false;
    }
    return true;
}

struct Folders {
    std::string Base, Photo, Ours, Vips, Magick, Sorted;
    bool Ready = false;
};

void RemoveFolders(void);

Folders& Setup(void)
{
    static Folders f;
    if (!f.Base.empty()) return f;
    f.Base = BenchTempBase("imagemanager");
    if (mkdir(f.Base.c_str(), 0777) != 0) return f;
    // Registered after the record was made, so it runs while the record still lives.
    atexit(RemoveFolders);
    FormatModulesLinkNative();
    f.Photo = f.Base + "/photo.png";
    ImageRecord* image = ImageCreate(PhotoWidth, PhotoHeight, "bench");
    ImageLock(image);
    PutRgb(image, PhotoLikeRgb(PhotoWidth, PhotoHeight, 7, true));
    ImageUnlock(image);
    bool ok = WritePng(image, f.Photo.c_str(), 24, 0) == 0;
    ImageDestroy(image);
    f.Ours = f.Base + "/ours", f.Vips = f.Base + "/vips", f.Magick = f.Base + "/magick";
    int32_t count = PhotoCount();
    ok = ok && MakePhotoFolder(f.Ours, f.Photo, count) && MakePhotoFolder(f.Vips, f.Photo, count) &&
         MakePhotoFolder(f.Magick, f.Photo, count) && mkdir((f.Magick + "/out").c_str(), 0777) == 0;
    // Ten thousand cached thumbnails with their images, for reading and sorting.
    f.Sorted = f.Base + "/sorted";
    ok = ok && Shell("mkdir -p '" + f.Sorted + "/vozavevo' && cd '" + f.Sorted + "' && for i in $(seq 1 " +
                     std::to_string(SortedCount) + "); do echo $i > img$i.png; done && cd vozavevo && for f in ../img*.png; do "
                     "n=${f#../}; echo t > $n.jpg; done") == 0;
    f.Ready = ok;
    return f;
}


void RemoveFolders(void)
{
    Shell("rm -rf '" + Setup().Base + "'");
}

void OpenOn(ImageManagerState* state, const std::string& folder)
{
    ImageManagerReset();
    ImageManagerInitState(state, 220, 50, 50, 5, 810, 590);
    snprintf(state->FolderPath, sizeof state->FolderPath, "%s/", folder.c_str());
    state->ThumbWidth = state->ThumbHeight = 128;
    state->FilterOn = 0;
}

// ---- Thumbnail this Directory ----

double VipsSeconds(const Folders& f)
{
    return SecondsOf("cd '" + f.Vips + "' && rm -f *.jpg && VIPS_CONCURRENCY=1 vipsthumbnail -s 128x128 -o '%s.jpg[Q=75]' *.png");
}

double MagickSeconds(const Folders& f)
{
    return SecondsOf("cd '" + f.Magick + "' && rm -f out/* && MAGICK_CONFIGURE_PATH='" + BenchFolder() +
                     "' /usr/bin/mogrify -limit thread 1 -path out -sample 128x128 -quality 75 *.png");
}

void BM_ThumbnailFolder(benchmark::State& state)
{
    Folders& f = Setup();
    if (!f.Ready) {
        state.SkipWithError("the photo folder could not be made");
        return;
    }
    ThumbX = ThumbY = 128, ThumbQ = 75, ThumbProp = 1, AAThumbs = 0;
    ImageManagerState* manager = &ImageManagerLive;
    double ours = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        Shell("rm -rf '" + f.Ours + "/vozavevo'");
        OpenOn(manager, f.Ours);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        ThumbnailFolder(manager);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ours = seconds < ours ? seconds : ours;
    }
    int32_t count = PhotoCount();
    state.counters["photos/s"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
    double vips = ReferenceOnce("vipsthumbnail", [&] { return VipsSeconds(f); });
    double magick = ReferenceOnce("mogrify", [&] { return MagickSeconds(f); });
    if (vips > 0) state.counters["vs_vipsthumbnail"] = vips / ours;
    if (magick > 0) state.counters["vs_mogrify"] = magick / ours;
}
BENCHMARK(BM_ThumbnailFolder)->Unit(benchmark::kSecond)->Iterations(2);

// ---- Reading and sorting ten thousand entries ----

void BM_ReadAndSortFolder(benchmark::State& state)
{
    Folders& f = Setup();
    if (!f.Ready) {
        state.SkipWithError("the thumbnail folder could not be made");
        return;
    }
    ImageManagerState* manager = &ImageManagerLive;
    for (auto _ : state) {
        OpenOn(manager, f.Sorted);
        manager->SortMode = IMSORT_DATE_DOWN;
        ThumbListNew(manager);
        ReadThumbFolderPath(manager, f.Sorted.c_str());
        SortThumbEntries(manager);
        benchmark::DoNotOptimize(manager->EntryCount);
        ThumbListFree(manager);
    }
    state.counters["entries/s"] = benchmark::Counter(SortedCount, benchmark::Counter::kIsIterationInvariantRate);
    // ls lists the cache, looks at every image and sorts them by time: the same work.
    double ls = 1e30;
    for (int i = 0; i < 3; i++) {
        double s = SecondsOf("cd '" + f.Sorted + "' && ls vozavevo > /dev/null && ls -lt > /dev/null");
        ls = s > 0 && s < ls ? s : ls;
    }
    state.counters["vs_ls"] = VersusReference(ls);
}
BENCHMARK(BM_ReadAndSortFolder)->Unit(benchmark::kMillisecond);

// ---- The pane's first paint: 24 thumbnails loaded ----

void BM_PaneFirstPaint(benchmark::State& state)
{
    Folders& f = Setup();
    std::string cache = f.Ours + "/vozavevo";
    struct stat info;
    if (!f.Ready || stat((cache + "/p0023.png.jpg").c_str(), &info) != 0) {
        state.SkipWithError("run after BM_ThumbnailFolder: its thumbnails are loaded here");
        return;
    }
    ImageManagerState* manager = &ImageManagerLive;
    OpenOn(manager, f.Ours);
    manager->CellWidth = manager->CellHeight = 128;
    manager->Columns = 6, manager->Rows = 4;
    ThumbListNew(manager);
    ReadThumbFolderPath(manager, f.Ours.c_str());
    ThumbCellsAlloc(manager, 1);
    std::vector<PaneSlot> slots(PaneCells);
    for (auto _ : state) {
        PaneLayout(manager, slots.data());
        for (const PaneSlot& slot : slots) {
            ImageRecord* image = slot.Entry ? ImageManagerLoadQuiet(slot.Entry->ThumbPath) : nullptr;
            benchmark::DoNotOptimize(image);
            if (image) ImageDestroy(image);
        }
    }
    ThumbCellsFree(manager);
    ThumbListFree(manager);
    state.counters["cells/s"] = benchmark::Counter(PaneCells, benchmark::Counter::kIsIterationInvariantRate);
    // Starting djpeg costs far more than decoding one 128 x 128 thumbnail, so djpeg decodes the
    // thumbnail tiled 40 x 30 times into one JPEG of the same quality (24 cells x Rounds), less
    // a run on a tiny JPEG; the folder's thumbnails are all alike (one photo linked).
    const int Rounds = 50;
    static_assert(40 * 30 == PaneCells * Rounds, "the tiled JPEG holds Rounds panes of cells");
    std::string tiled = f.Base + "/tiled.jpg", tiny = f.Base + "/tiny.jpg";
    std::string thumb = cache + "/p0000.png.jpg";
    int made = Shell(MagickQuiet("-size 5120x3840 'tile:" + thumb + "' -quality 75 '" + tiled + "'")) == 0 &&
               Shell(MagickQuiet("-size 8x8 xc:grey '" + tiny + "'")) == 0;
    double djpeg = made ? SecondsBeyond("djpeg '" + tiled + "' > /dev/null", "djpeg '" + tiny + "' > /dev/null", 5, 1e-9) : -1;
    if (djpeg > 0) state.counters["vs_djpeg"] = VersusReference(djpeg / Rounds);
}
BENCHMARK(BM_PaneFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
