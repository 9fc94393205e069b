// Stand-ins for the selection state that the outline drawers and the transparency ramp read,
// until area selection lands: no shape, no previous shape, no template and no handles.
#include "display/colorutil.h"
#include "display/outline.h"

OutlinePointList ShapePoints;
OutlinePointList PrevShapePoints;
OutlinePointList IShapeTemplate;
OutlinePointList CurvePoints;
int32_t SelectionBox[4];
int32_t SelectionCentre[2];
int32_t DragStartBox[4];
int32_t RoundRectPercent;
int32_t ShapeHandlesShown;
int32_t TranLevel;
int32_t TranEdge = 100;
int32_t TranGrow;
