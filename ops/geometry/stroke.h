// The Stroke operation's running state and the functions that transform, place and paint one
// stamp of the brush; the worker sequences the stamps along the selection's outline.
#pragma once
#include <cstdint>

#include "ops/generators/shapepoints.h"

struct ImageRecord;

enum StrokeSeedSlot { STROKE_SEED_BARREL, STROKE_SEED_SIZE, STROKE_SEED_ROTATE, STROKE_SEED_FLIP, STROKE_SEED_DISPLACE,
                      STROKE_SEED_COUNT };

struct StrokeStateRecord {
    int32_t BarrelIndex;                 // next layer in order; persists between runs
    int32_t BarrelLast;                  // visible brush layers - 1
    int32_t LastIndex;                   // stamps of the current stroke - 1
    int32_t StampCounter;                // stamps painted in this run
    uint8_t* AbsMask;                    // "abstrans", one byte a pixel, or null
    uint32_t Seeds[STROKE_SEED_COUNT];   // carry the random sequences on from run to run
};
extern StrokeStateRecord StrokeState;
// Shows the Area Tools window's fill button (2 pressed, 0 released); the shell installs it.
extern void (*StrokeAreaButtonHook)(int32_t state);

// Seeds 1, barrel index 0, no mask: as at start-up (tests).
void StrokeStateReset(void);

// The n-th visible layer of the image's master, or the master when it has fewer (or none).
ImageRecord* BrushBarrelLayer(ImageRecord* image, int32_t n);
int32_t BrushBarrelLayerCount(const ImageRecord* image);

// A new brush sized, flipped and rotated for stamp i, or null when nothing changes. Null
// tables mean fresh draws of the generator. The brush is locked; the copy is not.
ImageRecord* StrokeTransformBrush(const ShapePoint* points, ImageRecord* brush, const int32_t* sizes, int32_t i,
                                  const int32_t* rotations, const int32_t* flips);
// Adds stamp i's coverage to StrokeState.AbsMask.
void StrokePlaceAtPoint(const ShapePoint* points, uint8_t* pixels, int32_t w, int32_t h, const uint8_t* brush,
                        int32_t bw, int32_t bh, int32_t ax, int32_t ay, int32_t hasAlpha, int32_t i);
// Paints stamp i with its fade, colour mode and shadow.
void StrokePaint(const ShapePoint* points, uint8_t* pixels, int32_t w, int32_t h, const uint8_t* brush, int32_t bw,
                 int32_t bh, int32_t ax, int32_t ay, int32_t hasAlpha, int32_t i, ImageRecord* brushImage);
// Makes the shadow of a brush once for the stamps that follow, locked, until released; stamps
// of any other brush (a transformed copy, a barrel layer) still make their own.
void StrokeHoldShadow(ImageRecord* brush);
void StrokeReleaseShadow(void);
// The brush's silhouette, black on white (white on black for an inverted-mask layer), blurred.
ImageRecord* MakeShadowImage(ImageRecord* brush);
// Blurs R, G, B in place with the shared kernel for a softness in tenths of a pixel: 0, or the
// kernel's failure code.
int BlurShadowImage(ImageRecord* image, int32_t softness);
// Destroys a brush copy made for one stamp; its borrowed layer fields are dropped first.
void StrokeDestroyCopy(ImageRecord* copy);

// The panel: whether a control of the Stroke dialog applies to the current modes.
int StrokeControlApplies(int32_t control, int layeredBrush);
