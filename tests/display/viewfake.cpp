// The fake window system of the view tests and the fixture that installs it.
#include "tests/display/viewfake.h"

#include <cstdio>
#include <cstring>

#include "core/image.h"
#include "core/lists.h"
#include "core/memory.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/undo.h"
#include "display/zoom.h"
#include "services/currentop.h"
#include "services/settings.h"
#include "services/shellstate.h"

// Stands in for the window system by keeping each view as a record in Fake.Windows and handing out
// handles computed from the record's index. SetUp installs these functions in ViewHost, so view
// code that creates, moves or titles a window changes records that a test reads back through
// FakeOf. Questions are logged and answered from a queue the test fills beforehand. The image
// builders supply pictures for those views, and TearDown destroys what is still registered.
FakeViewHost Fake;

// Index 0 gives 0x1000 and index 2 gives 0x1020, so even the first window has a handle that
// differs from null.
HostWindow FakeHandle(int32_t n)
{
    return (HostWindow)(uintptr_t)(0x1000 + 16 * n);
}

// Reverses FakeHandle: 0x1020 gives index 2, while 0x1008 is no multiple of 16 past the base and
// gives null. Destroyed windows give null too. The pointer goes into a vector, so it must not be
// kept across a Create, which may move the records.
FakeWindow* FakeOf(HostWindow window)
{
    uintptr_t v = (uintptr_t)window;
    if (v < 0x1000 || (v - 0x1000) % 16) return nullptr;
    size_t n = (v - 0x1000) / 16;
    return n < Fake.Windows.size() && Fake.Windows[n].Alive ? &Fake.Windows[n] : nullptr;
}

// Derived from the outer size on each call, so it follows Resize and Place at once: an outer width
// of 278 gives 270. A dead or unknown window gives 0.
int32_t FakeClientWidth(HostWindow window)
{
    FakeWindow* w = FakeOf(window);
    return w ? w->Outer.Width - FAKE_FRAME_WIDTH : 0;
}

int32_t FakeClientHeight(HostWindow window)
{
    FakeWindow* w = FakeOf(window);
    return w ? w->Outer.Height - FAKE_FRAME_HEIGHT : 0;
}

static int ClientArea(int32_t* width, int32_t* height)
{
    *width = FAKE_CLIENT_WIDTH;
    *height = FAKE_CLIENT_HEIGHT;
    return 0;
}

static void Metrics(ViewFrameMetrics* out)
{
    *out = {4, 4, 19, 1024, 768, 0, 0};
}

static void Nothing(void) {}

static HostWindow Create(const ViewPlace* place, int fullScreen)
{
    // Recorded before the failure check, so a test can see the requested place even when
    // FailCreate makes the call return null.
    Fake.Created.push_back(*place);
    if (Fake.FailCreate) return nullptr;
    FakeWindow w = {};
    w.Outer = *place;
    w.State = fullScreen ? VIEWWIN_MAXIMISED : VIEWWIN_MDI_CHILD;
    w.Alive = 1;
    Fake.Windows.push_back(w);
    return FakeHandle((int32_t)Fake.Windows.size() - 1);
}

static void Show(HostWindow, int, const ImageRecord*) {}

static void Destroy(HostWindow window, int)
{
    FakeWindow* w = FakeOf(window);
    // The record stays in the table, since erasing it would shift the later indexes and make their
    // handles name other windows.
    if (w) w->Alive = 0;
}

static uint32_t State(HostWindow window)
{
    FakeWindow* w = FakeOf(window);
    return w ? w->State : 0;
}

static int ClientSize(HostWindow window, int32_t* width, int32_t* height)
{
    // On failure the outputs keep whatever the caller had in them.
    if (!FakeOf(window)) return 1;
    *width = FakeClientWidth(window);
    *height = FakeClientHeight(window);
    return 0;
}

static int WindowRect(HostWindow window, ViewPlace* place)
{
    FakeWindow* w = FakeOf(window);
    if (!w) return 1;
    *place = w->Outer;
    return 0;
}

static void Resize(HostWindow window, int32_t width, int32_t height)
{
    FakeWindow* w = FakeOf(window);
    if (!w) return;
    // Only the size changes here; Place replaces the whole rectangle, position included.
    w->Outer.Width = width;
    w->Outer.Height = height;
}

static void Place(HostWindow window, const ViewPlace* place)
{
    FakeWindow* w = FakeOf(window);
    if (w) w->Outer = *place;
}

static int Title(HostWindow window, const char* title)
{
    FakeWindow* w = FakeOf(window);
    if (!w) return 1;
    w->Title = title;
    return 0;
}

static void NameItem(HostWindow window, const char* name)
{
    FakeWindow* w = FakeOf(window);
    if (w) w->NameItem = name;
}

static void Invalidate(HostWindow window, int)
{
    FakeWindow* w = FakeOf(window);
    if (w) w->Invalidated++;
}

static void WindowCall(HostWindow) {}

static void ShowBar(HostWindow window, int bar, int show)
{
    FakeWindow* w = FakeOf(window);
    if (!w) return;
    // Each test excludes the opposite bar, so a value that is neither VIEWSB_VERT nor VIEWSB_HORZ
    // sets both entries.
    if (bar != VIEWSB_VERT) w->ScrollShown[0] = show;
    if (bar != VIEWSB_HORZ) w->ScrollShown[1] = show;
}

static void Scroll(HostWindow window, int bar, int32_t, int32_t position)
{
    FakeWindow* w = FakeOf(window);
    // The comparison serves as the index: 1 for the vertical bar, 0 for anything else.
    if (w) w->ScrollPosition[bar == VIEWSB_VERT] = position;
}

static void NoBitmap(HostBitmap) {}

// The next queued answer goes to AskSaveResult (or KeepLoaded); none queued: the dialog
// could not be shown.
static int Dialog(int dialog)
{
    // Logged before the queue is looked at, so a question that gets no answer still counts as
    // asked.
    Fake.Dialogs.push_back(dialog);
    if (Fake.Answers.empty()) return -1;
    int answer = Fake.Answers.front();
    // Each answer serves one question. With {2, 1} queued, the first dialog takes 2 and the second
    // takes 1.
    Fake.Answers.erase(Fake.Answers.begin());
    if (dialog == VIEWDLG_CATCH_LAST_LAYER)
        KeepLoaded = answer;
    else
        AskSaveResult = (int16_t)answer;
    return 1;
}

static int FrameExtra(HostWindow window, int32_t* width, int32_t* height)
{
    if (!FakeOf(window)) return 1;
    *width = FAKE_FRAME_WIDTH;
    *height = FAKE_FRAME_HEIGHT;
    return 0;
}

static int KeyDown(int key)
{
    return key == HOSTKEY_CTRL ? Fake.KeyCtrl : key == HOSTKEY_SHIFT ? Fake.KeyShift : 0;
}

void InstallFakeViewHost(void)
{
    // Drops all windows, logs, queued answers and key states. Handles start again from 0x1000, so
    // one kept from before may name a new window.
    Fake = FakeViewHost();
    // The entries are matched to ViewHost's fields by position alone, so a field added or moved
    // there needs the same change here.
    ViewHost = {ClientArea, Metrics,   Nothing,    Create,     Show,       Destroy, State,
                ClientSize, WindowRect, Resize,    Place,      Title,      NameItem, Invalidate,
                WindowCall, WindowCall, ShowBar,   Scroll,     NoBitmap,   Dialog,  Nothing, FrameExtra};
    Host.KeyDown = KeyDown;
}

ImageRecord* MakeViewImage(int32_t width, int32_t height, const char* name)
{
    ImageRecord* image = ImageCreate(width, height, "test");
    // A name longer than the field is cut to fit and still terminated.
    if (image) snprintf(image->Name, sizeof image->Name, "%s", name);
    return image;
}

ImageRecord* MakeLayeredImage(const char* name, int32_t layers)
{
    ImageRecord* master = MakeViewImage(40, 30, name);
    master->IsMaster = 1;
    snprintf(master->MasterName, sizeof master->MasterName, "%s", name);
    ListCreate(&master->Layers, "layerlist", nullptr, nullptr, 0);
    for (int32_t k = 0; k < layers; k++) {
        ImageRecord* layer = MakeViewImage(40, 30, "layer");
        ListNode* node = ListAppend(master->Layers);
        // The list node carries the layer's pointer as an integer; LayerOf casts it back.
        node->Data = (uintptr_t)layer;
        layer->IsLayer = 1;
        layer->Master = master;
        // The master's LayerNumber is the running counter, so the layers are numbered from 1 in
        // the order they are appended.
        layer->LayerNumber = ++master->LayerNumber;
        snprintf(layer->MasterName, sizeof layer->MasterName, "%s", name);
    }
    return master;
}

ImageRecord* LayerOf(ImageRecord* master, int32_t row)
{
    ListNode* node = ListNodeAt(master->Layers, row);
    return node ? (ImageRecord*)node->Data : nullptr;
}

ImageRecord* MakeListedImage(int32_t width, int32_t height, const char* name)
{
    ImageRecord* image = MakeViewImage(width, height, name);
    ImageLock(image);
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            uint8_t* p = ImagePixel(image, x, y);
            // Coordinates are stored in single bytes, so they repeat every 256 pixels: x = 300 is
            // stored as 44.
            p[0] = (uint8_t)x, p[1] = (uint8_t)y, p[2] = 0, p[3] = 255;
        }
    ImageUnlock(image);
    ImageListAppend(image);
    return image;
}

void ViewTest::SetUp()
{
    QvTest::SetUp();
    ViewTablesReset();
    ZoomStackReset();
    UndoReset();   // an earlier test's levels went with the memory manager's reset
    InstallFakeViewHost();
    SourceImage = BrushImage = ActionImage = nullptr;
    // A failed assertion leaves SetUp here, before the settings below are made.
    ASSERT_EQ(ViewTablesAlloc(), 0);
    KeepAspect = 0;
    // The first view's place as a fresh settings file gives it.
    const int32_t posView[4] = {136, 69, 278, 184};
    memcpy(PosView, posView, sizeof PosView);
    PreferenceTable[PREF_UNSAVED_IMAGE].Value = 1;
    PreferenceTable[PREF_SMALL_IMAGE_1TO1].Value = 1;
}

// Every image still alive is destroyed and every table freed, so each test ends clean.
void ViewTest::TearDown()
{
    ViewHostReset();
    ViewCount = 0;
    ImageCount = 0;
    for (int i = 0; i < IMAGE_REGISTRY_SLOTS;) {
        // The index moves on only past an empty slot, so the loop relies on ImageDestroy to clear
        // the slot; otherwise it would not end.
        if (ImageRegistry[i])
            ImageDestroy(ImageRegistry[i]);
        else
            i++;
    }
    ViewTablesFree();
    ViewTablesReset();
    ZoomStackFree();
    SourceImage = BrushImage = ActionImage = nullptr;
    QvTest::TearDown();
}
