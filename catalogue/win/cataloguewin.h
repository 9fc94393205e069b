// The operations' side of the panel: the command tables of the five families of groups, and the
// built-in fill, painting and input code of the operations without panel slots of their own.
// The panel machinery (opframework/win) reaches them through the table that start-up fills
// (CataloguePanelsInstall).
#pragma once
#include <windows.h>

#include <cstdint>

#include "opframework/win/panelcommands.h"

struct ImageRecord;

// The panel's catalogue table gets the families and the entries below.
void CataloguePanelsInstall(void);

// The tables of the five families.
extern const PanelCommandTable PanelCommandsRender;     // Lighting, Plasma, Render
extern const PanelCommandTable PanelCommandsGeom;       // Geom, Blur, Math
extern const PanelCommandTable PanelCommandsFilter;     // Pattern, Filter, Art, Photo, Video, Attrib
extern const PanelCommandTable PanelCommandsCollage;    // Collage
extern const PanelCommandTable PanelCommandsStandard;   // Standard, Alpha

// The built-in fill of op's controls (index: its table index).
void CatalogueFillPanel(HWND dialog, int32_t op, int32_t index);
// The swatches, strips and graph of op; frame: their frames too.
void CatalogueRepaintSwatches(HWND dialog, int32_t op, int32_t index, int frame);
// What follows a step or a typed value of the current operation (panelinput.cpp).
void CatalogueArrowStepped(HWND dialog, int32_t bar);
void CatalogueScrolled(HWND dialog, int32_t bar);
void CatalogueValueChanged(HWND dialog, int32_t control);
// A box left by the focus: stored by itself (1), or bound to no variable.
int CatalogueStoreBox(HWND dialog, int32_t e);
void CatalogueUnboundBox(HWND dialog, int32_t e);
// The DPI and Aspect Ratio panels' print size of the image at x by y dots per inch, in inches
// ("%5.2lf") and millimetres ("%5.1lf").
void CatalogueShowPrintSize(HWND dialog, const ImageRecord* image, int32_t x, int32_t y);
