// The execution driver's run state, one field per line in opstate.h.
#include "opframework/opstate.h"

#include "core/messages.h"
#include "opframework/bands.h"
#include "opframework/ophooks.h"
#include "opframework/opregion.h"
#include "opframework/savedimages.h"
#include "services/shellstate.h"

int32_t SourceWidth, SourceHeight;
uint8_t* SourcePixels;
uint32_t* SourceRows;
int32_t BrushWidth, BrushHeight;
uint8_t* BrushPixels;
uint32_t* BrushRows;
int32_t OpAlphaMode;
int32_t OperationApplying;
int32_t OpRunDepth;
uint16_t OpMadeNewImage;
uint16_t OpResizedImage;
ImageRecord* OpResultImage;
int32_t ApplyOpId;
int32_t ActionView;
int32_t OpBeforeMakeArea;
int16_t SavedWorkMethod;
int32_t KeySampleRequest;
OpRunSlots RunOp;
uint16_t RunMapCapable;
OpRegionRect OpRegion;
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
    SavedImages = nullptr;
    HeldImages = nullptr;
    ExecuteLastWindow = HostWindow();
    ExecuteLastView = 0;
    BandsReset();
}

int SetCurrentApplyOperation(int32_t opId)
{
    ApplyOpId = opId;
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

static void ForgetSaved(OpSavedImages* s, const ImageRecord* image)
{
    if (s->Source == image) {
        s->Source = nullptr;
        s->SourceWidth = s->SourceHeight = 0;
        s->SourcePixels = nullptr;
        s->SourceRows = nullptr;
    }
    if (s->Brush == image) {
        s->Brush = nullptr;
        s->BrushWidth = s->BrushHeight = 0;
        s->BrushPixels = nullptr;
        s->BrushRows = nullptr;
    }
    if (s->Action == image) s->Action = nullptr;
    if (s->Result == image) s->Result = nullptr;
}

void OpStateForgetImage(const ImageRecord* image)
{
    if (!image) return;
    if (SourceImage == image) SourceImage = nullptr;
    if (BrushImage == image) BrushImage = nullptr;
    if (ActionImage == image) ActionImage = nullptr;
    if (OpResultImage == image) OpResultImage = nullptr;
    for (OpSavedImages* s = SavedImages; s; s = s->Outer) ForgetSaved(s, image);
    for (OpHeldImage* h = HeldImages; h; h = h->Outer)
        if (h->Image == image) h->Image = nullptr;
    OpHooks.ForgetImage(image);
}

OpHeldImage::OpHeldImage(ImageRecord* image) : Image(image), Outer(HeldImages)
{
    HeldImages = this;
}

OpHeldImage::~OpHeldImage()
{
    OpHeldImage** link = &HeldImages;
    while (*link && *link != this) link = &(*link)->Outer;
    if (*link) *link = Outer;
}

void OpStateSaveImages(OpSavedImages* saved)
{
    *saved = {ActionImage, SourceImage, BrushImage, OpResultImage, SourceWidth, SourceHeight, BrushWidth, BrushHeight,
              SourcePixels, BrushPixels, SourceRows, BrushRows, SavedImages};
    SavedImages = saved;
}

void OpStateRestoreImages(OpSavedImages* saved)
{
    OpSavedImages** link = &SavedImages;
    while (*link && *link != saved) link = &(*link)->Outer;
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
