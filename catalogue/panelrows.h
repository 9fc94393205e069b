// Which variable each operation's bars and boxes drive on the panel, and the numbers its own
// boxes compute: the bar rows of the operations' descriptors, the seed boxes, the Histogram's range markers, Enlarge's and
// Reduce's pixel sizes, Remap's strip, Perspective's boxes, and the image fields that the
// Author, Copyright, Annotation and DPI boxes store. The Win32 panel code calls these.
#pragma once
#include <cstdint>

#include "opframework/panellogic.h"

struct ImageRecord;

// The variables the panel keeps for itself.
extern int32_t PerspectiveHoldRatio;     // "Hold 1:1": H and V zoom move together
extern int32_t HistogramMarkerLow;       // markers last drawn into the Histogram graph, 0..255 scale
extern int32_t HistogramMarkerHigh;
extern int32_t PanelOpIndex;             // table index of Aura, Fire or Extend when their panel was filled
extern int32_t PanelDpiPair[2];          // the DPI pair the DPI or Aspect Ratio panel last showed or stored
void PanelLogicReset(void);

// The current bar row of the operation for the bar (its descriptor's bars). 0 found, 1 not
// (out cleared).
int PanelFindSlider(int32_t opId, int32_t bar, PanelBinding* out);
// The built-in bindings of an edit box (slider rows, Fire by entry range, the seed boxes).
// Remap's palette size, Perspective's boxes and the text/DPI boxes are not bindings: 1.
int PanelFindEdit(int32_t opId, int32_t edit, PanelBinding* out);

// The Histogram's marker positions for its brightness and contrast.
void PanelHistogramMarkers(int32_t brightness, int32_t contrast, int32_t* low, int32_t* high);
// Enlarge and Reduce: pixels for a percentage and the other way (an old size below 1 is 1).
int32_t PanelSizeFromPercent(int32_t percent, int32_t oldSize);
int32_t PanelPercentFromSize(int32_t size, int32_t oldSize);
// The pixel size a panel shows for a percentage: the size kept when it still gives that
// percentage (a typed 333 of 160 is 208 %, and stays 333), else the percentage's size.
int32_t PanelSizeForPercent(int32_t size, int32_t percent, int32_t oldSize);
// Remap: palette size clamped to 1..1024, the first shown entry into 0..size-1, the worker's
// copy updated. Returns the strip bar's maximum n (palette size - 1, at least 1).
int32_t PanelRemapClamp(void);

// The image fields the panel's text boxes store (null image: nothing). Author and Copyright
// keep 99 characters; an image without an annotation block gets one. 0 stored, 1 not.
int PanelStoreAuthor(ImageRecord* image, const char* text);
int PanelStoreCopyright(ImageRecord* image, const char* text);
int PanelStoreAnnotation(ImageRecord* image, const char* text);
// The DPI boxes: x and y clamped to 1..10000; each that differs from the dots per inch the
// image shows (PanelImageDpi) is stored as x/1 (y/1), the other keeps its fraction. 1 when
// the image changed.
int PanelStoreDpi(ImageRecord* image, int32_t x, int32_t y);
// The resolution shown for an image: Num / Den, a Den of 0 counting as 1.
int32_t PanelImageDpi(int32_t num, int32_t den);
// Perspective's boxes store what is typed, unclamped: the variable of a box, null for others.
int32_t* PanelPerspectiveValue(int32_t edit);
