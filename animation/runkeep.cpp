// The user's state kept across a run the user started, and the pictures the run may replace:
// a sequence works through the selection, the area tool, the current operation and the roles
// as it goes, and none of that is the user's choice.
#include "animation/runkeep.h"

#include <algorithm>
#include <vector>

#include "animation/animhost.h"
#include "core/image.h"
#include "display/displaysettings.h"
#include "display/imagelist.h"
#include "display/viewhost.h"
#include "display/views.h"
#include "opframework/opstate.h"
#include "services/currentop.h"

// A picture and its change count at some moment.
struct CountedImage {
    ImageRecord* Image;
    int32_t Changes;
};

static int32_t RunDepth;                     // runs begun and not ended (one, unless nested)
static std::vector<ImageRecord*> Opened;     // pictures the run opened itself
static std::vector<CountedImage> Unsaved;    // pictures with unsaved changes at the start
static std::vector<ImageRecord*> Changed;    // those of them the user changed
// Pictures earlier runs left changed, as they left them: until the user changes one again,
// its changes are a run's (a Preview before Perform, a Run after a Run), not the user's.
static std::vector<CountedImage> Left;

static int Holds(const std::vector<ImageRecord*>& list, const ImageRecord* image)
{
    return image && std::find(list.begin(), list.end(), image) != list.end();
}

static void Drop(std::vector<ImageRecord*>& list, const ImageRecord* image)
{
    list.erase(std::remove(list.begin(), list.end(), image), list.end());
}

static CountedImage* Entry(std::vector<CountedImage>& list, const ImageRecord* image)
{
    for (CountedImage& c : list)
        if (c.Image == image) return &c;
    return nullptr;
}

static void Forget(std::vector<CountedImage>& list, const ImageRecord* image)
{
    if (CountedImage* c = Entry(list, image)) *c = list.back(), list.pop_back();
}

// Unsaved changes the user made: a picture changed since a run left it, or by the user alone.
static int UsersChanges(const ImageRecord* image)
{
    const CountedImage* left = Entry(Left, image);
    return image->ChangeCount != 0 && !(left && left->Changes == image->ChangeCount);
}

// At a run's end every picture it changed is recorded as it left it; one with the user's
// changes from before the run is the user's.
static void RecordWhatTheRunLeft(void)
{
    for (int32_t i = 0; i < ImageCount; i++) {
        ImageRecord* image = ImageList[i];
        if (!image) continue;
        CountedImage* left = Entry(Left, image);
        if (Holds(Changed, image) || image->ChangeCount == 0)
            Forget(Left, image);
        else if (left)
            left->Changes = image->ChangeCount;
        else
            Left.push_back({image, image->ChangeCount});
    }
}

static ImageRecord* ImageOfView(int32_t view)
{
    return view >= 0 && view < ViewCount ? ViewTable[view].Image : nullptr;
}

int32_t UserActiveView(void)
{
    int32_t view = ViewIndexFromWindow(ActiveViewWindow);
    if (view < 0 && !ActiveViewWindow) view = ActiveViewIndex;
    if (ImageOfView(view)) return view;
    return ImageOfView(ExecuteLastView) ? ExecuteLastView : 0;
}

void UserRunBegin(UserRunKeep* keep)
{
    keep->Kept = RunDepth++ == 0;
    if (!keep->Kept) return;
    keep->ActiveView = ViewIndexFromWindow(ActiveViewWindow) >= 0 ? ActiveViewWindow : nullptr;
    keep->OpId = CurrentOpId;
    keep->AreaMode = AreaToolMode;
    keep->WorkMethod = WorkMethod;
    OpStateSaveImages(&keep->Roles);
    SelectionSetAside(&keep->Area);
    KeepAreaToolSettings(&keep->AreaSettings);
    Opened.clear();
    Unsaved.clear();
    Changed.clear();
    for (int32_t i = 0; i < ImageCount; i++) {
        ImageRecord* image = ImageList[i];
        if (image && image->ChangeCount) Unsaved.push_back({image, image->ChangeCount});
        if (image && UsersChanges(image)) Changed.push_back(image);
    }
    ActionView = UserActiveView();
    ActionImage = ImageOfView(ActionView);
}

void UserRunEnd(UserRunKeep* keep)
{
    RunDepth--;
    if (!keep->Kept) return;
    SelectionPutBack(&keep->Area);
    GiveBackAreaToolSettings(&keep->AreaSettings);
    AreaToolMode = keep->AreaMode;
    WorkMethod = keep->WorkMethod;
    if (CurrentOpId != keep->OpId) {
        AnimHost.OpPanelFollow(CurrentOpId, keep->OpId);
        CurrentOpId = keep->OpId;
    }
    OpStateRestoreImages(&keep->Roles);
    // The time line counts none of its frames' changes: what was unsaved stays so.
    for (const CountedImage& c : Unsaved)
        if (ImageListIndexOf(c.Image) >= 0 && c.Image->ChangeCount == 0) c.Image->ChangeCount = c.Changes;
    RecordWhatTheRunLeft();
    int32_t view = ViewIndexFromWindow(keep->ActiveView);
    if (view >= 0) {
        // A view the run opened took the activation; the user's view has it back.
        if (ActiveViewWindow != keep->ActiveView) ViewHost.BringToTop(keep->ActiveView);
        ActiveViewWindow = keep->ActiveView;
        ActiveViewIndex = view;
    }
    ActionView = UserActiveView();
    Opened.clear();
    Unsaved.clear();
    Changed.clear();
}

void UserRunOpened(ImageRecord* image)
{
    if (RunDepth > 0 && image && !Holds(Opened, image)) Opened.push_back(image);
}

int UserRunOwns(const ImageRecord* image)
{
    return Holds(Opened, image);
}

int UserRunMayReplace(ImageRecord* image)
{
    if (!image || Holds(Opened, image)) return 0;
    // The changes a run made itself are not the user's: the time line counts none, and what
    // the sheet's frames did to a picture that was saved is the run's to replace.
    if (RunDepth > 0 ? !Holds(Changed, image) : !UsersChanges(image)) return 0;
    // The time line set the count to 0 for its run: the question sees the user's.
    const CountedImage* found = Entry(Unsaved, image);
    if (image->ChangeCount == 0) image->ChangeCount = found ? found->Changes : 1;
    if (RemoteCommandRunning) return 2;
    return AskSaveBeforeReplacing(image) ? 1 : 0;
}

void UserRunForgetImage(const ImageRecord* image)
{
    Drop(Opened, image);
    Forget(Unsaved, image);
    Drop(Changed, image);
    Forget(Left, image);
}

void UserRunReset(void)
{
    RunDepth = 0;
    Opened.clear();
    Unsaved.clear();
    Changed.clear();
    Left.clear();
}
