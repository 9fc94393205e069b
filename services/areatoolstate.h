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

#include "core/recordfields.h"
#include "services/selectionstate.h"

enum { AREA_FONT_FACE_SIZE = 32, AREA_SHAPE_NAME_SIZE = 40 };

// The start values are those of a program that has read no settings file; the settings rows
// of the area tools and of the run put theirs in before main.
#define AREA_TOOL_STATE_FIELDS(X, R)                                                               \
    X(R, RecordPoints, OutlinePointList, ShapeTemplate, , = {})   /* IShapeTemplate: the I-shape, */ \
                                                                  /* thousandths of its box */       \
    X(R, RecordF32, float, FontW, , = 1.0f)                       /* the Font mode's scale, */        \
    X(R, RecordF32, float, FontH, , = 1.0f)                                                          \
    X(R, RecordF32, float, FontRot, , = 0.0f)                     /* rotation and shear */           \
    X(R, RecordF32, float, FontShear, , = 0.0f)                                                      \
    X(R, RecordChars, char, FontFace, [AREA_FONT_FACE_SIZE], = {})   /* AreaFontFace */             \
    X(R, RecordI32, int32_t, FontHeight, , = 0)                   /* AreaFontHeight */               \
    X(R, RecordChars, char, ShapeName, [AREA_SHAPE_NAME_SIZE], = "Triangle")   /* CurrentShapeName */ \
    X(R, RecordI32, int32_t, Feathering, , = 0)                                                      \
    X(R, RecordI32, int32_t, Roundness, , = 50)                   /* RoundRectPercent */             \
    X(R, RecordI32, int32_t, TranLevel, , = 255)                                                     \
    X(R, RecordI32, int32_t, TranEdge, , = 0)                                                        \
    X(R, RecordI32, int32_t, TranGrow, , = 100)                                                      \
    X(R, RecordI32, int32_t, CombineMode, , = 0)                  /* SelectionCombineMode */         \
    X(R, RecordI32, int32_t, Exclude, , = 0)                      /* ExcludeArea */                  \
    X(R, RecordI32, int32_t, ColorKeyOption, , = 0)                                                  \
    X(R, RecordI32, int32_t, DiscriminatorOn, , = 0)                                                 \
    X(R, RecordI32, int32_t, DiscriminatorFrom, [3], = {25, 65, 100})                                \
    X(R, RecordI32, int32_t, DiscriminatorTo, [3], = {50, 75, 150})                                  \
    X(R, RecordI32, int32_t, KeyColor, [3], = {})                                                    \
    X(R, RecordI32, int32_t, KeyMode, , = 0)                                                         \
    X(R, RecordI32, int32_t, KeyRgbRange, [3], = {})                                                 \
    X(R, RecordI32, int32_t, SplatterOption, , = 0)                                                  \
    X(R, RecordI32, int32_t, SplatterNumber, , = 0)                                                  \
    X(R, RecordI32, int32_t, SplatterSeed, , = 0)                                                    \
    X(R, RecordI32, int32_t, SplatterSizing, , = 0)                                                  \
    X(R, RecordI16, int16_t, SplatterRects, , = 0)                                                   \
    X(R, RecordI16, int16_t, SplatterHoldSquare, , = 0)                                              \
    X(R, RecordI16, int16_t, SplatterInFromEdge, , = 0)
struct AreaToolStateRecord {
    AREA_TOOL_STATE_FIELDS(RECORD_MEMBER, AreaToolStateRecord)
};
extern const RecordFieldTable AreaToolStateFields;

extern AreaToolStateRecord AreaToolState;
