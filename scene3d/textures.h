// Solid procedural textures of the ray tracer: ten colour textures, the weight map that blends
// a rect's two textures, four normal perturbations and the name lookups that fill a texture
// block.
#pragma once
#include <cstdint>

#include "scene3d/scene.h"

enum { TEXTURE_FLAG_SELECTOR = 0, TEXTURE_FLAG_P1, TEXTURE_FLAG_P2, TEXTURE_FLAG_P3, TEXTURE_FLAGS };

enum TextureListKind { TEXTURE_LIST_COLOR = 0, TEXTURE_LIST_NORMAL, TEXTURE_LIST_BLEND };

// Fills a block from a tag: the three numbers and their set-flags, then the selector of the
// name in its list (case ignored); a name not on the list stores 0 and turns the flags off.
void TextureBlockFromName(TextureBlock* block, int32_t flags[TEXTURE_FLAGS], const char* name, const float numbers[3],
                          int list);

// flag 1: the point lies in -1..1 per coordinate; anything else: 0..1. Selectors outside
// 1..10 leave *out as it was.
void TextureColor(Vec3* out, Vec3 c0, Vec3 c1, Vec3 c2, TextureBlock block, Vec3 point, int flag);
// 0..1; the map rotation does not enter the weight.
double TextureBlendWeight(Vec3 mapRotation, TextureBlock block, Vec3 point, int flag);
// Adds the perturbation (turned by the angles in degrees) and normalises.
void NormalTexture(Vec3* normal, Vec3 angles, TextureBlock block, Vec3 point, int flag);
