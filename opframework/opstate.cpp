// The execution driver's run state, one field per line in opstate.h.
#include "opframework/opstate.h"

#include "opframework/execute.h"

ImageRecord* ActionImage;
ImageRecord* SourceImage;
ImageRecord* BrushImage;
int32_t SourceWidth, SourceHeight;
uint8_t* SourcePixels;
uint32_t* SourceRows;
int32_t BrushWidth, BrushHeight;
uint8_t* BrushPixels;
uint32_t* BrushRows;
int32_t OpAlphaMode;
int32_t OperationApplying;
int32_t RegionPreset;
uint16_t OpMadeNewImage;
uint16_t OpResizedImage;
ImageRecord* OpResultImage;
int32_t ApplyOpId;
int32_t ActionView;
int32_t AppliedOpCount;
int32_t OpBeforeMakeArea;
int16_t SavedWorkMethod;
OpRunSlots RunOp;
uint16_t RunMapCapable;

void OpStateReset(void)
{
    ActionImage = SourceImage = BrushImage = nullptr;
    SourceWidth = SourceHeight = BrushWidth = BrushHeight = 0;
    SourcePixels = BrushPixels = nullptr;
    SourceRows = BrushRows = nullptr;
    OpAlphaMode = OperationApplying = RegionPreset = 0;
    OpMadeNewImage = OpResizedImage = 0;
    OpResultImage = nullptr;
    ApplyOpId = ActionView = AppliedOpCount = OpBeforeMakeArea = 0;
    SavedWorkMethod = 0;
    RunOp = OpRunSlots();
    RunMapCapable = 0;
    ExecuteLastWindow = HostWindow();
    ExecuteLastView = 0;
}

void OpStateForgetImage(const ImageRecord* image)
{
    if (!image) return;
    if (SourceImage == image) SourceImage = nullptr;
    if (BrushImage == image) BrushImage = nullptr;
    if (ActionImage == image) ActionImage = nullptr;
    if (OpResultImage == image) OpResultImage = nullptr;
}
