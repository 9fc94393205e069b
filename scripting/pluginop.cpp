// The Plugin operation: the current plug-in module run on the action image with the source,
// brush and action images locked and described in its record, the mask, the region, the
// selection's centre and outline and the undo copy's pixels. Its parameter rows point into
// the current record.
#include <cstdio>
#include <cstring>

#include "areas/pointlists.h"
#include "areas/selection.h"
#include "core/image.h"
#include "display/displaysettings.h"
#include "display/palette.h"
#include "display/undo.h"
#include "layers/layermodes.h"
#include "opframework/applydrivers.h"
#include "opframework/opregion.h"
#include "opframework/opstate.h"
#include "scripting/plugins.h"
#include "scripting/scriptops.h"
#include "services/opids.h"

char CurrentPluginPath[OP_TEXT_PARAM_SIZE];

int PluginOpSetup(ImageRecord*, int32_t)
{
    return 0;
}

// Describes image (locked here when it can be) in Image[slot]; 1 when it was locked.
static int DescribeImage(int slot, ImageRecord* image)
{
    PlugStruct* p = &CurrentPlugStruct;
    memset(&p->Image[slot], 0, sizeof p->Image[slot]);
    PlugSetImage(p, slot, 0, nullptr, 0, 0);
    if (!image) return 0;
    int unusable = image->IsLayer && (image->Flags & LayerHoldsMap);
    int locked = ImageLock(image) == 0;
    PlugSetImage(p, slot, ImageToPluginHandle(image), locked && !unusable ? image->Pixels : nullptr, image->Width,
                 image->Height);
    PluginImageDescriptor* d = &p->Image[slot];
    d->HasAlpha = image->HasAlpha;
    d->IsLayer = image->IsLayer;
    d->TransferMode = image->TransferMode;
    d->Unusable = unusable;
    return locked;
}

// The unchanged copy the run's capture made of the whole target, which the module reads while
// it writes the target; null when the capture is not that.
static const uint8_t* UndoCopyOf(const ImageRecord* target)
{
    const ImageRecord* level = CurrentUndoCapture;
    if (!level || level->Origin != target || !UndoCopyPixels) return nullptr;
    if (UndoX0 != 0 || UndoY0 != 0 || UndoWidth != target->Width || UndoHeight != target->Height) return nullptr;
    return UndoCopyPixels;
}

static void SetAddress(uint32_t* field, uint64_t* tail, const void* address)
{
    *field = 0;
#if UINTPTR_MAX == 0xFFFFFFFFu
    *field = (uint32_t)(uintptr_t)address;
#endif
    *tail = (uint64_t)(uintptr_t)address;
}

int PluginOpWorker(uint8_t*, uint8_t* mask)
{
    PlugStruct* p = &CurrentPlugStruct;
    ImageRecord* images[3] = {SourceImage, ActionImage, BrushImage};
    int locked[3];
    locked[0] = DescribeImage(0, images[0]);
    locked[2] = DescribeImage(2, images[2]);
    locked[1] = DescribeImage(1, images[1]);
    int failed = 0;
    if (locked[1]) {
        ImageRecord* target = images[1];
        SetAddress(&p->Mask, &p->Tail.Mask, mask);
        p->RegionLeft = OpRegion.Left;
        p->RegionRight = OpRegion.Right;
        p->RegionTop = OpRegion.Top;
        p->RegionBottom = OpRegion.Bottom;
        p->CentreX = SelectionCentre[0];
        p->CentreY = SelectionCentre[1];
        p->AreaTool = AreaToolMode;
        p->OutlineCount = ImagePointList.Count;
        SetAddress(&p->OutlineX, &p->Tail.OutlineX, ImagePointList.X);
        SetAddress(&p->OutlineY, &p->Tail.OutlineY, ImagePointList.Y);
        SetAddress(&p->UndoPixels, &p->Tail.UndoPixels, UndoCopyOf(target));
        p->TargetWidth = target->Width;
        p->TargetHeight = target->Height;
        p->TargetHasAlpha = target->HasAlpha;
        p->TargetUnusable = p->Image[1].Unusable;
        if (p->TargetUnusable) SetAddress(&p->UndoPixels, &p->Tail.UndoPixels, nullptr);
        failed = LoadPluginModule(p, CurrentPluginPath, PLUGMODE_EXECUTE) != 0;
    }
    for (int slot = 0; slot < 3; slot++) {
        if (locked[slot]) ImageUnlock(images[slot]);
        PlugSetImage(p, slot, PlugImageHandle(p, slot), nullptr, p->Image[slot].Width, p->Image[slot].Height);
    }
    SetAddress(&p->Mask, &p->Tail.Mask, nullptr);
    SetAddress(&p->UndoPixels, &p->Tail.UndoPixels, nullptr);
    return failed;
}


static const OpRowSpec PluginRows[] = {
    // value, palette slot, caption id, kind, slider, entry, period, table
    {CurrentPlugStruct.Color[0], nullptr, 3901, 2, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Color[1], nullptr, 3902, 2, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Color[2], nullptr, 3903, 2, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Color[3], nullptr, 3904, 2, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Longs[0], nullptr, 3907, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Longs[1], nullptr, 3908, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Longs[2], nullptr, 3909, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Longs[3], nullptr, 3910, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Longs[4], nullptr, 3911, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Longs[5], nullptr, 3912, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Longs[6], nullptr, 3913, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Longs[7], nullptr, 3914, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Floats[0], nullptr, 3915, 1, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Floats[1], nullptr, 3916, 1, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Floats[2], nullptr, 3917, 1, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Floats[3], nullptr, 3918, 1, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Floats[4], nullptr, 3919, 1, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Floats[5], nullptr, 3920, 1, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Floats[6], nullptr, 3921, 1, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Floats[7], nullptr, 3922, 1, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Switches[0], nullptr, 3923, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Switches[1], nullptr, 3924, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Switches[2], nullptr, 3925, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Switches[3], nullptr, 3926, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Switches[4], nullptr, 3927, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Switches[5], nullptr, 3928, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Switches[6], nullptr, 3929, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Switches[7], nullptr, 3930, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Rads[0], nullptr, 3931, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Rads[1], nullptr, 3932, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Rads[2], nullptr, 3933, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Rads[3], nullptr, 3934, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Rads[4], nullptr, 3935, 0, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Str1, nullptr, 3936, 17, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Str2, nullptr, 3937, 18, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Palette[0], nullptr, 3938, 3, 0, 0, 0, 0, 0, ""},   // "variable"
    {&CurrentPlugStruct.Palette[1], nullptr, 3939, 4, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Profile[0], nullptr, 3940, 5, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Profile[1], nullptr, 3941, 6, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Profile[2], nullptr, 3942, 7, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Profile[3], nullptr, 3943, 8, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Profile[4], nullptr, 3944, 9, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Profile[5], nullptr, 3945, 10, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Profile[6], nullptr, 3946, 11, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Profile[7], nullptr, 3947, 12, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Profile[8], nullptr, 3948, 13, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Profile[9], nullptr, 3949, 14, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Profile[10], nullptr, 3950, 15, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPlugStruct.Profile[11], nullptr, 3951, 16, 0, 0, 0, 0, 0, ""},   // "variable"
    {CurrentPluginPath, nullptr, 3937, 20, 0, 0, 0, 0, 0, ""},   // "variable"
};
const OpSpec PluginOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_PLUGIN, "PLUGIN", OPF_NEEDS_SOURCE | OPF_WHOLE_IMAGE | OPF_MAP_CAPABLE | OPF_NEEDS_BRUSH,
    {PluginOpSetup, nullptr, ApplyWholeImage, PluginOpWorker, nullptr, nullptr, nullptr},
    {nullptr, OP_PANEL(PluginResetAndRefresh), nullptr, OP_PANEL(PluginPaintSwatches), nullptr, nullptr, OP_PANEL(PluginPanelCommand), nullptr, nullptr},
    PluginRows};

int RegisterPluginOp(int32_t index, int32_t groupId)
{
    PluginOpIndex = index;
    PluginRangeRow = 4;
    int next = RegisterOp(index, groupId, PluginOpRow);
    PluginApplyRanges();
    return next;
}
