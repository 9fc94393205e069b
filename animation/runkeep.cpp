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

static int32_t RunDepth;                     // runs begun and not ended (one, unless nested)
static std::vector<ImageRecord*> Opened;     // pictures the run opened itself
static std::vector<ImageRecord*> Changed;    // the user's pictures with unsaved changes at the start

static int Holds(const std::vector<ImageRecord*>& list, const ImageRecord* image)
{
    return image && std::find(list.begin(), list.end(), image) != list.end();
}

static void Drop(std::vector<ImageRecord*>& list, const ImageRecord* image)
{
    list.erase(std::remove(list.begin(), list.end(), image), list.end());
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
    Opened.clear();
    Changed.clear();
    for (int32_t i = 0; i < ImageCount; i++)
        if (ImageList[i] && ImageList[i]->ChangeCount) Changed.push_back(ImageList[i]);
    ActionView = UserActiveView();
    ActionImage = ImageOfView(ActionView);
}

void UserRunEnd(UserRunKeep* keep)
{
    RunDepth--;
    if (!keep->Kept) return;
    SelectionPutBack(&keep->Area);
    AreaToolMode = keep->AreaMode;
    WorkMethod = keep->WorkMethod;
    if (CurrentOpId != keep->OpId) {
        AnimHost.OpPanelFollow(CurrentOpId, keep->OpId);
        CurrentOpId = keep->OpId;
    }
    OpStateRestoreImages(&keep->Roles);
    for (ImageRecord* image : Changed)
        if (ImageListIndexOf(image) >= 0 && image->ChangeCount == 0) image->ChangeCount = 1;
    int32_t view = ViewIndexFromWindow(keep->ActiveView);
    if (view >= 0) {
        // A view the run opened took the activation; the user's view has it back.
        if (ActiveViewWindow != keep->ActiveView) ViewHost.BringToTop(keep->ActiveView);
        ActiveViewWindow = keep->ActiveView;
        ActiveViewIndex = view;
    }
    ActionView = UserActiveView();
    Opened.clear();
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
    if (RunDepth > 0 ? !Holds(Changed, image) : !image->ChangeCount) return 0;
    if (image->ChangeCount == 0) image->ChangeCount = 1;
    if (RemoteCommandRunning) return 2;
    return AskSaveBeforeReplacing(image) ? 1 : 0;
}

void UserRunForgetImage(const ImageRecord* image)
{
    Drop(Opened, image);
    Drop(Changed, image);
}
