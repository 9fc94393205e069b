// The execution driver's run state, one field per line in opstate.h.
#include "opframework/opstate.h"

#include "core/messages.h"
#include "display/imagelist.h"
#include "opframework/bands.h"
#include "opframework/ophooks.h"
#include "opframework/opregion.h"
#include "opframework/savedimages.h"
#include "services/shellstate.h"

// Holds the images, copied image fields and flags that a run of an operation works with, and keeps
// them usable when images go away or runs nest. Part of the state lives in OpRun, and the
// references here are bound to its fields, so a write through either name reaches the same record.
// Saved image sets and held images form two lists, newest first, linked through Outer; the code
// here links and unlinks the nodes but never frees them. When an image goes, the live roles and
// both lists are corrected together, so a later restore does not bring its pointer back.
int32_t SourceWidth, SourceHeight;
uint8_t* SourcePixels;
uint32_t* SourceRows;
int32_t BrushWidth, BrushHeight;
uint8_t* BrushPixels;
uint32_t* BrushRows;
OpRunRecord OpRun;
int32_t& OpAlphaMode = OpRun.AlphaMode;
int32_t& OperationApplying = OpRun.Applying;
int32_t OpRunDepth;
uint16_t& OpMadeNewImage = OpRun.MadeNewImage;
uint16_t& OpResizedImage = OpRun.ResizedImage;
ImageRecord* OpResultImage;
int32_t ApplyOpId;
int32_t ActionView;
int32_t OpBeforeMakeArea;
int16_t SavedWorkMethod;
int32_t KeySampleRequest;
OpRunSlots& RunOp = OpRun.Slots;
uint16_t& RunMapCapable = OpRun.MapCapable;
OpRegionRect& OpRegion = OpRun.Region;
HostWindow ExecuteLastWindow;
int32_t ExecuteLastView;

static OpSavedImages* SavedImages;  // the newest saved set, or null
static OpHeldImage* HeldImages;     // the newest held image, or null

void OpStateReset(void)
{
    ActionImage = SourceImage = BrushImage = nullptr;
    SourceWidth = SourceHeight = BrushWidth = BrushHeight = 0;
    SourcePixels = BrushPixels = nullptr;
    SourceRows = BrushRows = nullptr;
    OpAlphaMode = OperationApplying = 0;
    OpMadeNewImage = OpResizedImage = 0;
    OpResultImage = nullptr;
    ApplyOpId = ActionView = OpBeforeMakeArea = 0;
    SavedWorkMethod = 0;
    RunOp = OpRunSlots();
    RunMapCapable = 0;
    // The lists are dropped without touching their nodes. A held image destroyed after this finds
    // no link to itself and changes nothing.
    SavedImages = nullptr;
    HeldImages = nullptr;
    ExecuteLastWindow = HostWindow();
    ExecuteLastView = 0;
    BandsReset();
}

int SetCurrentApplyOperation(int32_t opId)
{
    ApplyOpId = opId;
    // An id without a descriptor still becomes ApplyOpId, but RunOp keeps the ApplyDriver it had.
    if (const OperationDescriptor* d = OpDescriptorById(opId)) RunOp.ApplyDriver = d->Run.ApplyDriver;
    return 0;
}

int OperationUnderWay(void)
{
    return OpRunDepth > 0 || OperationRunning || OperationApplying || ViewOperationBusy;
}

int RefuseWhileRunning(void)
{
    if (!OperationUnderWay()) return 0;
    ShowNumberedMessage(78, 0);
    return 1;
}

// The one rule for the current operation's images: a role that names the dying image passes to
// the first image still open, or to none. The dying record is passed over should it still be
// listed, so that no role names a freed record.
static void PassRole(ImageRecord** role, const ImageRecord* image)
{
    // With A, B and C open and A dying, a role on A moves to B, while a role on C stays.
    if (*role != image) return;
    *role = nullptr;
    for (int32_t i = 0; ImageList && i < ImageCount; i++)
        if (ImageList[i] && ImageList[i] != image) {
            *role = ImageList[i];
            return;
        }
}

// A saved set's roles follow the same rule; its copies of the dying image's fields go.
static void ForgetSaved(OpSavedImages* s, const ImageRecord* image)
{
    if (s->Source == image) {
        PassRole(&s->Source, image);
        s->SourceWidth = s->SourceHeight = 0;
        s->SourcePixels = nullptr;
        s->SourceRows = nullptr;
    }
    if (s->Brush == image) {
        PassRole(&s->Brush, image);
        s->BrushWidth = s->BrushHeight = 0;
        s->BrushPixels = nullptr;
        s->BrushRows = nullptr;
    }
    PassRole(&s->Action, image);
    if (s->Result == image) s->Result = nullptr;
}

void OpStateForgetImage(const ImageRecord* image)
{
    // Null has to stop here: it would match every empty role below and give it the first open
    // image.
    if (!image) return;
    PassRole(&SourceImage, image);
    PassRole(&BrushImage, image);
    PassRole(&ActionImage, image);
    if (OpResultImage == image) OpResultImage = nullptr;
    for (OpSavedImages* s = SavedImages; s; s = s->Outer) ForgetSaved(s, image);
    for (OpHeldImage* h = HeldImages; h; h = h->Outer)
        if (h->Image == image) h->Image = nullptr;
    OpHooks.ForgetImage(image);
}

void OpStateReplaceImage(const ImageRecord* old, ImageRecord* image)
{
    if (!old || !image) return;
    if (SourceImage == old) SourceImage = image;
    if (BrushImage == old) BrushImage = image;
    if (ActionImage == old) ActionImage = image;
    // A saved set's copies of the old image's fields go with it.
    for (OpSavedImages* s = SavedImages; s; s = s->Outer) {
        // The matches are noted first because ForgetSaved moves the roles off the old image, after
        // which the comparisons would fail.
        int source = s->Source == old, brush = s->Brush == old, action = s->Action == old;
        ForgetSaved(s, old);
        if (source) s->Source = image;
        if (brush) s->Brush = image;
        if (action) s->Action = image;
    }
}

OpHeldImage::OpHeldImage(ImageRecord* image) : Image(image), Outer(HeldImages)
{
    // Outer already holds the former head, so the older nodes stay reachable.
    HeldImages = this;
}

OpHeldImage::~OpHeldImage()
{
    // Walking the links rather than the nodes lets the head and an inner node be removed alike, so
    // nodes may go in any order.
    OpHeldImage** link = &HeldImages;
    while (*link && *link != this) link = &(*link)->Outer;
    if (*link) *link = Outer;
}

void OpStateSaveImages(OpSavedImages* saved)
{
    *saved = {ActionImage, SourceImage, BrushImage, OpResultImage, SourceWidth, SourceHeight, BrushWidth, BrushHeight,
              SourcePixels, BrushPixels, SourceRows, BrushRows, SavedImages};
    // The set stays linked until it is restored, so it must live that long.
    SavedImages = saved;
}

void OpStateRestoreImages(OpSavedImages* saved)
{
    OpSavedImages** link = &SavedImages;
    while (*link && *link != saved) link = &(*link)->Outer;
    // A set no longer on the list, as after OpStateReset, skips the unlinking but still gives its
    // values back.
    if (*link) *link = saved->Outer;
    ActionImage = saved->Action;
    SourceImage = saved->Source;
    BrushImage = saved->Brush;
    OpResultImage = saved->Result;
    SourceWidth = saved->SourceWidth;
    SourceHeight = saved->SourceHeight;
    BrushWidth = saved->BrushWidth;
    BrushHeight = saved->BrushHeight;
    SourcePixels = saved->SourcePixels;
    BrushPixels = saved->BrushPixels;
    SourceRows = saved->SourceRows;
    BrushRows = saved->BrushRows;
}
