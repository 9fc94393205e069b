// The current area selection: the program-wide selection state, the selection mask that
// confines every operation, and the road from a finished shape to that mask (building,
// merging with the previous mask, transparency, the masking step before an operation).
// Window handles are the platform's, passed through as HostWindow.
#pragma once
#include <cstdint>

#include "display/outline.h"
#include "display/viewtable.h"
#include "opframework/opregion.h"
#include "services/areatoolstate.h"
#include "services/selectionstate.h"

struct ImageRecord;
struct OutlineRect;

// The area tools; the values are the Area Tools buttons' command ids.
enum AreaMode {
    AREA_FREEHAND = 9750,
    AREA_POLYGON = 9751,
    AREA_ISHAPE = 9752,
    AREA_RECT = 9753,
    AREA_ROUNDRECT = 9754,
    AREA_ELLIPSE = 9755,
    AREA_POLYARC = 9756,
    AREA_SPLINE = 9757,
    AREA_BEZIER = 9758,
    AREA_NUMRECT = 9759,
    AREA_WAND = 9760,
    AREA_ENTIRE = 9761,
    AREA_FONT = 9762,
    AREA_REDO = 9763,
    AREA_EDIT = 9764,    // an option of the Area Tools, never a shape
    AREA_KEY = 9765
};

// How a finished shape merges with the previous mask (SelectionCombineCode).
enum CombineCode {
    COMBINE_NONE = 0,
    COMBINE_MAXIMUM = 1,    // Shift, or Union
    COMBINE_SUBTRACT = 2,   // Ctrl
    COMBINE_MINIMUM = 3,    // Shift+Ctrl, or Intersection
    COMBINE_COMPLEMENT = 4
};

// The Boolean modifier of the Area Tools (SelectionCombineMode).
enum CombineMode { MODIFY_NONE = 0, MODIFY_COMPLEMENT = 1, MODIFY_INTERSECTION = 2, MODIFY_UNION = 3 };

enum { BOX_LEFT = 0, BOX_TOP = 1, BOX_RIGHT = 2, BOX_BOTTOM = 3 };

enum {
    SUPERSAMPLE = 4,              // antialiased shapes are drawn 4 x 4 times larger
    COORD_LIMIT = 1 << 28         // selection coordinates are kept within +- this
};

// ---- The selection state (AreaToolMode, AreaAntialias and Feathering are settings,
// display/displaysettings.h and areas/areasettings.h; the box, the mask and the splatter switch are
// services/selectionstate.h's; the window point lists are display/outline.h's). The drawn
// area's part of it is fields of SelectionState (services/selectionstate.h), and the settings
// an area object carries are fields of AreaToolState (services/areatoolstate.h). ----
extern int32_t& LastBuiltMode;       // mode of the last finished, loaded or restored selection
extern int32_t& LastBuiltWidth;      // the size of the image it was made on
extern int32_t& LastBuiltHeight;
extern int32_t& MaskViewIndex;       // the view the last selection was built or applied for
extern int16_t& SelectionFromRecord; // the state was restored from an area object or file
extern int16_t& StoredSelectionPending;  // a file's selection waits to be built at that size
extern int16_t& StoredBoxRead;       // the file gave the exact image box
// WindowBox and WindowCentre (display/outline.h): the same box in the view's window; its
// nine handles are the edit frame.
extern int32_t (&BuiltBox)[4];       // box, centre and radii a box shape was built from, before
extern int32_t (&BuiltCentre)[2];    // feathering widened the box to the mask's bounds: what
extern int32_t (&BuiltRadii)[2];     // area-selection files keep
extern int32_t (&ShapeFrame)[4];     // the box tools' dragged frame, window coordinates
                                     // (the wand's seed in its left and top)
extern int32_t (&NumRect)[4];        // the numeric rectangle, image pixels
extern uint8_t*& PreviousMask;       // "oldm": the mask before the current shape
extern int32_t &PreviousMaskWidth, &PreviousMaskHeight;
extern int32_t& SelectionCombineMode;   // CombineMode
extern uint16_t SelectionCombineCode;  // CombineCode
extern int32_t& ExcludeArea;         // invert the built mask
extern int32_t& ColorKeyOption;      // restrict shapes to the key colours
extern int16_t AreaAutoFill;         // shapes are filled; off: only their outlines
extern int16_t& BoxFromMask;         // the box was taken from the mask
extern int16_t& MaskOutlineShown;    // the outline shown is the one traced from the mask
extern int32_t& DiscriminatorOn;     // remove the discriminator's colours at masking time
extern int32_t (&DiscriminatorFrom)[3];   // R, G, B lower bounds
extern int32_t (&DiscriminatorTo)[3];     // and upper bounds
extern int16_t SelectionNeverMasked; // no masking step has run since start-up
extern float &FontW, &FontH;         // the Font mode's scale,
extern float &FontRot, &FontShear;   //   rotation in degrees and shear,
extern int32_t &FontPosX, &FontPosY; //   and the text's anchor in image pixels (SelectionState's)

// The selection state, the masks, the stack, the key space and the point lists forgotten,
// not freed (tests).
void SelectionReset(void);
// Shut-down: the masks, the key space, the in-between area object and the kept alpha.
void FreeSelectionBuffers(void);
// Frees the mask and the previous mask (shut-down and tests).
void SelectionFreeMasks(void);
// Frees the mask alone; MaskWidth and MaskHeight stay.
void SelectionFreeMaskBlock(void);

// The area a user had, taken out of the way of a run that makes areas of its own and put back
// after it: the whole record (the mask blocks and point lists it names are the aside's
// meanwhile), the view it was built for, whose index may change, and the operations' region
// it gave. What the run made instead is freed.
// The Area Tools' settings the current area was built with. A mode pressed since is for the
// next shape: building this one again takes these, and so does the masking before a run.
struct AreaBuiltWith {
    AreaToolStateRecord Tools;   // the I-shape template and the splatter stay the user's
    uint16_t CombineCode;
    int32_t Antialias;
    int16_t AutoFill, AutoClose;
};
extern AreaBuiltWith ShapeBuiltWith;

struct SelectionAside {
    SelectionStateRecord Area;
    AreaBuiltWith BuiltWith;
    HostWindow View;
    OpRegionRect Region;
    SelectionAside* Outer;   // the one set aside before it, while this one is
};
// 1 when no area is drawn for the picture: there is no mask, or the one there is stands for
// none (WholeMaskHandle) and still selects every pixel, or was made for another picture (of
// another size, or drawn on another one: AreaOfAnotherPicture). The box of such a selection
// says nothing: it is what start-up, another picture or an operation's setup left.
int NothingSelected(const ImageRecord* image);
// 1 when an area is drawn and it is another picture's than this one, or that of a picture
// that has closed. While a sequence generates the area is the run's, for every frame.
int AreaOfAnotherPicture(const ImageRecord* image);
// A picture that takes another's place in its views (a cell's picture) takes its area too,
// current or set aside.
void SelectionReplaceImage(const ImageRecord* old, const ImageRecord* image);
// A builder drew the area on the picture: it is now that picture's, and no longer stands for
// none (WholeMaskHandle).
void AreaDrawnOn(const ImageRecord* image);
// A picture about to be destroyed: an area drawn on it, current or set aside, is no open
// picture's from now on (kept whole, and used on none).
void SelectionForgetImage(const ImageRecord* image);

// The run then starts with no area; its outline, if one shows, is taken off the screen, and
// comes back with the area when its view is still open.
void SelectionSetAside(SelectionAside* aside);
void SelectionPutBack(const SelectionAside* aside);
// Work on the picture that another picture's area must not reach (a run, a key's script):
// that area set aside as above. 1 when it was; SelectionPutBack then gives it back.
int SelectionSetAsideFrom(SelectionAside* aside, const ImageRecord* image);

// ---- The road from a shape to the mask ----
// The fill and generator operations (FillOrGeneratorOp of a run); IsFillOrGeneratorOp: 1 when
// the current operation is one of them.
extern const int32_t FillAndGeneratorOps[];
extern const int32_t FillAndGeneratorOpCount;
int IsFillOrGeneratorOp(void);
// A shape finished in a view: builds the selection and, when run is set, runs the current
// operation on the view. The run's result, else 0.
int StartAreaSelection(HostWindow window, int32_t viewIndex, int runOperation);
// The area already drawn, built again in the view for the operation now current (its fill
// rule and box margin may differ) from its shape in picture pixels as it was built, not from
// the window's copies, which each repaint projects again through a mapping that rounds where
// the view is zoomed. StartAreaSelection's result.
int RebuildAreaSelection(HostWindow window, int32_t viewIndex);
// 0, or 1 when the view has no image.
int FinishAreaShape(HostWindow window, int32_t viewIndex);
int BuildSelectionMask(ImageRecord* image, int32_t viewIndex);
// The masking step before an operation. 0, or 1 when the view has no image or a whole-image
// mask cannot be made.
int ApplySelectionMask(HostWindow window, int32_t viewIndex);
uint16_t SelectionCombineFlag(void);
// 0, or 1 when there is no mask or no memory.
int SavePreviousMask(void);
int CombineWithPreviousMask(uint16_t code);
void SetSelectionBoxFromWindow(int32_t width, int32_t height, int32_t viewIndex);
// Forgets the rubber band's outline; with repaint, its rectangle of the view is painted again. 0.
int EraseRubberBand(int repaint);
#if defined(_WIN32)
// That repaint from the view's screen bitmap (areas/win/outlineerase.cpp). 0, or 1 when the
// window is no view.
int AreaErasePaintWin(HostWindow window, const OutlineRect* rect);
#endif
// 0, or 1 when the window is no view.
int SelectionToWindowPoints(HostWindow window);
// The radii from the centre and the box.
void UpdateSelectionRadii(void);
// (a + b) / 2 truncated, and |a - b| / 2, for any two coordinates.
inline int32_t Midpoint(int32_t a, int32_t b)
{
    return (int32_t)(((int64_t)a + b) / 2);
}
inline int32_t ClampCoordinate(int64_t v)
{
    const int64_t limit = COORD_LIMIT;
    return (int32_t)(v < -limit ? -limit : v > limit ? limit : v);
}
inline int32_t HalfDistance(int32_t a, int32_t b)
{
    int64_t d = (int64_t)a - b;
    return (int32_t)((d < 0 ? -d : d) / 2);
}
// WindowBox and its centre from the image box in that view.
void ProjectSelectionBox(int32_t viewIndex);

// ---- Transparency and the masking path's merge ----
extern int32_t MakeAlphaWithExisting;   // Make Alpha's "With Existing": its transparency merges with the alpha
int MaskApplyTransparency(ImageRecord* image);
int MaskCombineWithPrevious(ImageRecord* image);
// Frees the image's alpha kept from before the merge (PendingAlphaPlane).
void FreeEarlyAlphaMask(void);
// Locks the mask, making a "Hmas" block of the image's size when there is none. 0, or 1.
int LockMaskForImage(const ImageRecord* image);

// ---- Supersampling ----
// Each mask byte the sum of its 4 x 4 block of the buffer (4w x 4h), shifted right by 4.
void ReduceSupersampledMask(uint8_t* mask, const uint8_t* buffer, int32_t width, int32_t height);
void ClearMaskBuffer(uint8_t* buffer, int64_t bytes);
// Test hook: shapes are supersampled over the whole image, not only over their box.
extern int32_t SupersampleWholeImage;

// ---- Mask builders: 0, or 1 on failure or stop ----
// The frame every builder shares: locks the image when needed and makes the mask the image's
// size, locked and cleared. Null on failure, with the message shown and the image unlocked.
uint8_t* PrepareMask(ImageRecord* image, int* imageLocked);
// Unlocks the mask, and the image when PrepareMask locked it.
void FinishMask(ImageRecord* image, int imageLocked);
// A caller that knows nothing but the rectangle, ellipse and rounded-rectangle builders wrote the
// mask since one of them last built it vouches so; the next PrepareMask then clears only where
// they drew. Taken by that PrepareMask, whoever calls it.
void MaskTrustBuiltBox(void);
// The mask was written by something other than those builders: the next build clears it whole.
void MaskBuiltForget(void);
int SelectEntireImage(int32_t viewIndex);
int RescaleSelectionMask(int32_t width, int32_t height);
int BuildRectMask(ImageRecord* image);
int BuildEllipseMask(ImageRecord* image);
int BuildRoundRectMask(ImageRecord* image);
int BuildPolygonMask(ImageRecord* image);
int FillShapeIntoMask(ImageRecord* image, uint8_t* mask);
// The same fill of a caller's own point chain (the selection's box, the region and the area
// point lists are left as they are), clearing only the part of the mask the fill can write,
// reported in written (left, top, right, bottom, inside the image); outside it the mask is
// left as it was. 1 when nothing of
// the chain lies in the image (written is then not set).
int FillChainIntoBox(ImageRecord* image, uint8_t* mask, const struct OutlinePointList* chain, int32_t written[4]);
// Part of the mask builders' interface, kept for its callers; the program itself does not call it.
void DrawMaskSpan(uint8_t* buffer, int32_t width, int32_t height, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Box, centre, radii and (view >= 0) WindowBox from the mask. 0, or 1 when it cannot be locked.
int ComputeMaskBounds(ImageRecord* image, int32_t viewIndex);
// MaskReach from how far the mask's non-zero bytes pass each side of the box (in order),
// which stays. 0, or 1 when the mask cannot be locked (no reach then).
int MeasureMaskReach(void);
int AreaSelectAll(void);
int SwapWithPreviousMask(void);
int SwapWithLastShape(HostWindow window);
void GrowSelectionMask(int32_t passes);
void ShrinkSelectionMask(int32_t passes);
// One grow (maximum) or shrink (minimum) pass of the 8 neighbours; work is a scratch plane.
void MaskNeighbourPass(uint8_t* mask, uint8_t* work, int32_t width, int32_t height, int grow);

// The mask's bytes, locking it when needed; *locked says whether this call locked it.
// Null when there is no mask or it cannot be locked.
uint8_t* MaskBytes(int* locked);
void MaskRelease(int locked);

// The image sampled outside the drivers: the action image, the active view's, or the first.
ImageRecord* SampleTargetImage(void);
// A locked mask of that image's size ("Hmask", all selected, when none exists). 0, 1 without
// an image, 3 when the mask cannot be made.
int EnsureAnalysisMask(void);

