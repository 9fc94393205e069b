// The part of the area selection that every operation reads: the selected box, the mask that
// confines a run, the splatter switch and whether the coming run fills or generates. The area
// tools build and reset it (areas/selection.h); the apply drivers lock and read it.
//
// Everything that makes up the area the user drew lives in one record, SelectionState: the
// names the program knows its parts by (here, in display/outline.h, areas/selection.h,
// areas/pointlists.h, areas/wand.h and areas/tracker.h) are its fields. A run that takes the area out of
// its way copies the record and gives it back whole, so a part added to the area later
// cannot be left behind.
#pragma once
#include <cstdint>

#include "core/recordfields.h"

struct HWND__;   // the platform's window handle (HostWindow, display/viewtable.h)
struct ImageRecord;

// Window coordinates; right and bottom exclusive.
struct OutlineRect {
    int32_t Left, Top, Right, Bottom;
};

// A growable list of shape points (window or image coordinates, or thousandths of a box).
struct OutlinePointList {
    int32_t* X;
    int32_t* Y;
    uint8_t* Stroke;   // 0: the point starts a new stroke
    int32_t Count;
    int32_t Capacity;  // entries of the three arrays
};
// A point list as a record field: the points it holds, not where they are kept.
extern const RecordFieldKind RecordPoints;

struct SelectionStateRecord {
    // The box and the mask (SelectionBox ... MaskHeight, below).
    int32_t Box[4];
    int32_t Centre[2];
    int32_t Radii[2];
    int32_t Reach[4];
    uint32_t MaskHandle;
    uint8_t* Mask;
    uint32_t WholeMaskHandle;
    uint64_t WholeMaskSerial;   // the mask's lock number under which its every byte was seen 255
    int32_t MaskWidth, MaskHeight;
    // The box in the window of the view it was drawn in (WindowBox, WindowCentre).
    int32_t WindowBox[4];
    int32_t WindowCentre[2];
    // The mask before the current shape (PreviousMask ...).
    uint8_t* PreviousMask;
    int32_t PreviousMaskWidth, PreviousMaskHeight;
    // How and where it was built (LastBuiltMode ... FontPosY, areas/selection.h).
    int32_t BuiltMode, BuiltWidth, BuiltHeight;
    int32_t ViewIndex;
    // The picture it was drawn on (null for one drawn on none: a script's, a stored one's
    // before it is built), and whether that picture has closed since: the area is then no
    // open picture's. A key or a run in another picture's view neither uses nor destroys it.
    const ImageRecord* Owner;
    int16_t OwnerClosed;
    int16_t FromRecord;
    int16_t StoredPending;
    int16_t StoredBoxRead;
    int16_t BoxFromMask;
    int16_t MaskOutlineShown;
    int32_t BuiltBox[4], BuiltCentre[2], BuiltRadii[2];
    int32_t ShapeFrame[4];
    int32_t NumRect[4];
    int32_t TextAnchor[2];   // FontPosX, FontPosY
    int32_t WandSeed[2];     // areas/wand.h
    // The shape's points (ShapePoints ..., display/outline.h and areas/pointlists.h).
    OutlinePointList WindowPoints, PrevWindowPoints, WindowControlPoints;
    OutlinePointList ImagePoints, PrevImagePoints, ImageControlPoints;
    // Its outline on the screen (OutlineWindow, OutlineBounds, RubberX0 ... RubberY1).
    HWND__* OutlineView;
    OutlineRect OutlineCovers;
    int32_t Rubber[4];
};

extern SelectionStateRecord SelectionState;

extern int32_t (&SelectionBox)[4];      // image pixels, inclusive: left, top, right, bottom
extern int32_t (&SelectionCentre)[2];
extern int32_t (&SelectionRadii)[2];    // larger distance from the centre to either side
extern int32_t (&MaskReach)[4];         // pixels the mask reaches past each side of the box (its
                                        // feathered edge): the operations' region covers them
extern uint32_t& SelectionMaskHandle;   // moveable block "Mask", 0 when none
extern uint8_t*& SelectionMask;         // its bytes while locked, else null
extern uint32_t& WholeMaskHandle;       // the mask that stands for no area drawn: the one a run
                                        // made because there was none, or Clear area selection's
extern int32_t &MaskWidth, &MaskHeight;
extern int32_t& SplatterOption;         // transparency per splatter blob (services/areatoolstate.h)
extern int32_t FillOrGeneratorOp;       // the operation about to run fills or generates

// 1 when the mask stands for no area (WholeMaskHandle), has the picture's size, and every byte
// of it was seen 255 with no lock taken on it since and none held now: a run need not read it.
int MaskKnownWhole(const ImageRecord* image);
// The caller holds the mask's only lock and knows every byte of it is 255: MaskKnownWhole
// holds until the mask is next locked.
void MaskSeenWhole(void);
