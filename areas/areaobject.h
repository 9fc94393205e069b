// Area objects: snapshots of the area-tool state that the time line and area files keep
// (restored into a view's selection at a frame by animation/areaapply.h), and blended between
// two keyed objects over frames.
#pragma once
#include <cstddef>
#include <cstdint>

#include "areas/pointlists.h"
#include "display/viewtable.h"

enum {
    AREA_RECORD_KIND = 3,       // the cell record kind of area cells
    AREA_CELL_MARKERS = 11,     // time-line cell values below this are markers
    AREA_FONT_FACE = 60,
    AREA_SHAPE_NAME = 40
};

struct AreaObject {
    uint16_t RecordKind;        // always 3
    uint16_t Mode;              // the area mode
    int32_t Width, Height;      // the image the selection belongs to
    int32_t CentreX, CentreY;
    int32_t Left, Top, Right, Bottom;   // image box; a mirrored I-shape has Left > Right
    float MagX, MagY;           // the Font mode's scale, rotation and shear
    float Rotation;
    float Shear;
    char FontFace[AREA_FONT_FACE];
    int32_t FontHeight;         // positive point size
    int32_t TextX, TextY;       // the Font mode's text anchor
    char ShapeName[AREA_SHAPE_NAME];
    int32_t Roundness;
    int32_t TranLevel, TranEdge, TranGrow;
    int32_t PointCount;
    AreaPoint* Points;          // "apts": image pixels, control points or I-shape thousandths
    char* Text;                 // "atxt": the Font mode's text
    uint16_t Interpolate;       // blend toward the level's next area object
    uint16_t Splined;           // the centre follows a spline through the level's objects
    uint16_t Prompt;
    uint16_t Modify;            // SelectionCombineMode
    uint16_t Exclude;
    int16_t KeyRed, KeyGreen, KeyBlue;
    int16_t RangeRed, RangeGreen, RangeBlue;
    uint16_t OnHue;             // the key method was 1
    uint16_t KeySpace;          // the key method was 2
    uint16_t DiscriminatorOn;
    int16_t DiscRedLow, DiscRedHigh, DiscGreenLow, DiscGreenHigh, DiscBlueLow, DiscBlueHigh;
    uint16_t Use;               // ColorKeyOption
    uint16_t SplatterOn;
    int32_t SplatterNumber, SplatterSeed, SplatterSize;
    uint16_t SplatterRectangle, SplatterHoldSquare, SplatterEdge;
    int32_t Feather;            // tenths of a pixel
};

// A new snapshot of the present area-tool state with that mode, or null.
AreaObject* CreateAreaObject(int32_t mode);
// A font or shape name into to (size bytes), cut to fit and always ended; null is empty.
void CopyAreaName(char* to, size_t size, const char* from);
// Frees an object with its point list and text; values below 11 are time-line markers and
// are ignored. Returns 0.
int FreeAreaObject(AreaObject* object);
// The masking pass's step for a stored selection: its mode made current for the pass, box,
// centre and radii derived for an image of that size. Returns 0.
int RestoreShapeGeometry(int32_t width, int32_t height, int32_t viewIndex);

// ---- Over frames ----
struct MaskBlendRecord {
    int32_t Frame, FirstFrame, SecondFrame;
    AreaObject* Second;
    int32_t Left, Right, Top, Bottom;   // the first key's box
    uint8_t* FirstMask;                 // "cmask"
};
extern AreaObject* InBetweenAreaObject;   // "aream": the last interpolated object
extern uint16_t MaskBlendPending;
extern MaskBlendRecord MaskBlendState;

// The object to restore at frame f between keys at f0 and f1 (f1 0: the frame count).
AreaObject* InterpolateAreaObjects(AreaObject* first, AreaObject* second, int32_t f0, int32_t f1, int32_t f);
// Blends the first key's mask into mask (the second key's) span by span. 0, or 1.
int InterpolateMasks(uint8_t* mask, const uint8_t* first, int32_t width, int32_t height, int32_t frame,
                     int32_t firstFrame, int32_t secondFrame);
// A "cmask" copy of width x height bytes, or null.
uint8_t* CopyMaskBlock(const uint8_t* mask, int32_t width, int32_t height);
// Shut-down: the in-between object and its blocks.
void FreeInBetweenAreaObject(void);
// Forgotten, not freed (tests).
void AreaObjectsReset(void);

// ---- The time line's area cells ----
extern int32_t MakeAreaUpdateTimeLine;   // Make Area's "Update the Time Line": its next run replaces the cell
                                         // (animation/areacells.h)
