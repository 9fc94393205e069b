// What the views call in other subsystems that no header of theirs declares yet, one group
// per owner. Until each lands its stand-in lives in
// the owner's folder (stubs_*.cpp); marked "Win32" are defined only in the Windows build.
#pragma once
#include <cstdint>

#include "areas/selection.h"
#include "areas/tracker.h"
#include "display/viewtable.h"

struct ImageRecord;

// ---- Display: undo steps (as display/undo.h has them; that header and the shell's
// neighbours.h disagree on UndoFreeAll, so Win32 code takes these from here) ----
int UndoToChosenLevel(int32_t ask);
int UndoToChosenLevelAsk(void);
int DeUndoToChosenLevel(int32_t ask);
int DeUndoToChosenLevelAsk(void);

// ---- Image files: the save front end and layered files ----
int SaveImageAsCommand(ImageRecord* image);   // 0 saved; the image's ChangeCount tells the rest
int SaveElfFileAs(ImageRecord* image);        // 0 saved

// ---- Area selection ----
// TrackAreaShape, DrawSelectionOutline and the tracking flags (TrackButtonDown, ClickArmed,
// ShapeMoving, EditHandle, AreaEditOn, ShapeIdle) are areas/tracker.h's.
// The text's glyphs and frame in the view from window point (x, y). 0, or 1 without a glyph buffer.
int DrawFontOutline(int32_t viewIndex, ImageRecord* image, int32_t x, int32_t y, const char* text);
extern int32_t AreaShapePresent;
extern int32_t PrevShapeShown;
extern int32_t AreaRedrawSuppressed;
extern int32_t AreaRectOutlineShown;  // the rectangle outline that tracking keeps on screen
extern HostWindow AreaRectOutlineWindow;
extern int32_t AreaRectOutlineBox[4]; // left, top, right, bottom
extern int32_t AreaTextOutlineShown;  // the text outline and where it stands
extern HostWindow AreaTextOutlineWindow;
extern int32_t AreaTextOutlineX;
extern int32_t AreaTextOutlineY;

// ---- Operations: tone dialogs, Perspective, Enlarge and Reduce ----
void RunLevels(HostWindow window);
void RunWindowing(HostWindow window);
void RunContrastBrightness(HostWindow window);
extern int16_t PerspectiveQuadShown;  // the Perspective quad is on screen in one view
extern int32_t PerspectiveViewIndex;  // that view, -1 none
void PerspectiveMarkOutlineGone(void);
void DrawPerspectiveOutline(void);
int PerspectiveRefreshView(void);
// The new-size fields of Enlarge and Reduce take the size of a clicked view's image.
void ResizeOpsTakeSize(int32_t width, int32_t height);

// ---- Animation: the filmstrip ----
extern ImageRecord** FilmFrames;      // the film's frames, null while there is no film
extern int32_t FilmNeedsRender;
extern int32_t FilmDirtyFrame;        // the frame whose bitmap is rebuilt, -1 every frame
int FilmShiftFramesLeft(void);        // 1 when there is no film
int StoreFilmFrame(ImageRecord* image, ImageRecord** frames, int32_t slot);

// ---- Layers (Win32) ----
void OpenLayerDialog(HostWindow window);

// ---- Shell ----
extern uint16_t DeZoomTool;           // the shell's zoom-out tool is armed
void CopyTextToClipboard(const char* text);   // Win32
