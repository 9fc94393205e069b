// The area tools' settings that an area object carries besides its shape and place: the Font
// mode's scale and font, the I-shape, the soft edge, the transparency, the Boolean modifier,
// the options, the key colour and the discriminator, and the splatter.
//
// They live in one record, AreaToolState: the names the program knows them by (in
// areas/selection.h, areas/areasettings.h, areas/ishape.h, display/outline.h,
// display/colorutil.h, opframework/runsettings.h and services/selectionstate.h) are its fields.
// A run that puts objects of its own into them copies the record and gives it back whole, so a
// setting added here later cannot be left behind.
#pragma once
#include <cstdint>

#include "services/selectionstate.h"

enum { AREA_FONT_FACE_SIZE = 32, AREA_SHAPE_NAME_SIZE = 40 };

// The start values are those of a program that has read no settings file; the settings rows
// of the area tools and of the run put theirs in before main.
struct AreaToolStateRecord {
    OutlinePointList ShapeTemplate = {};   // IShapeTemplate: the I-shape, thousandths of its box
    float FontW = 1.0f, FontH = 1.0f;      // the Font mode's scale,
    float FontRot = 0.0f, FontShear = 0.0f;   // rotation and shear
    char FontFace[AREA_FONT_FACE_SIZE] = {};   // AreaFontFace
    int32_t FontHeight = 0;                // AreaFontHeight
    char ShapeName[AREA_SHAPE_NAME_SIZE] = "Triangle";   // CurrentShapeName
    int32_t Feathering = 0;
    int32_t Roundness = 50;                // RoundRectPercent
    int32_t TranLevel = 255, TranEdge = 0, TranGrow = 100;
    int32_t CombineMode = 0;               // SelectionCombineMode
    int32_t Exclude = 0;                   // ExcludeArea
    int32_t ColorKeyOption = 0;
    int32_t DiscriminatorOn = 0;
    int32_t DiscriminatorFrom[3] = {25, 65, 100};
    int32_t DiscriminatorTo[3] = {50, 75, 150};
    int32_t KeyColor[3] = {}, KeyMode = 0, KeyRgbRange[3] = {};
    int32_t SplatterOption = 0, SplatterNumber = 0, SplatterSeed = 0, SplatterSizing = 0;
    int16_t SplatterRects = 0, SplatterHoldSquare = 0, SplatterInFromEdge = 0;
};

extern AreaToolStateRecord AreaToolState;
