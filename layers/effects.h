// Layer effects: a shadow, a glow and an emboss made from a layer's silhouette (its alpha),
// each a new opaque layer directly deeper than its source, and the whole-image diffusion
// that softens them.
#pragma once
#include <cstdint>

struct ImageRecord;
struct ListNode;

struct EffectColor {
    int32_t Red, Green, Blue;
};

// The parameter dialogs' values; they live for the whole run and are not saved.
extern int32_t ShadowOffsetX;     // 4
extern int32_t ShadowOffsetY;     // 4
extern int32_t ShadowDiffusion;   // 50
extern EffectColor ShadowColor;   // black
extern int32_t GlowExpansion;     // 3
extern int32_t GlowDiffusion;     // 50
extern EffectColor GlowColor;     // 127, 127, 127
extern int32_t EmbossDiffusion;   // 50
extern int32_t EmbossIntensity;   // 4
extern int32_t EmbossReverse;     // 0

// Each returns the new layer (inserted after the source's node), or null when none was made.
// When the source cannot be locked the new layer keeps the pixels the New Image command gave it.
ImageRecord* CreateShadowLayer(ImageRecord* master, ImageRecord* layer, ListNode* node);
ImageRecord* CreateGlowLayer(ImageRecord* master, ImageRecord* layer, ListNode* node);
// Diffuses and embosses the new layer itself.
ImageRecord* CreateEmbossLayer(ImageRecord* master, ImageRecord* layer, ListNode* node);

// The pixels of each effect from its source's alpha, over two locked images of one size.
void ShadowFill(ImageRecord* shadow, const ImageRecord* source);
// 1 when the working plane could not be allocated (the glow is then unchanged).
int GlowFill(ImageRecord* glow, const ImageRecord* source);
void EmbossFill(ImageRecord* emboss, const ImageRecord* source);

// Blurs the whole image by the Blur amount `amount`, leaving no undo step. 0 when done (a stop
// by the user included), else the failing status (2: an amount of 0, with message 65).
int DiffuseImage(ImageRecord* image, int32_t amount);
// Replaces the colour of a locked image by a grey relief of its colour; alpha is kept.
void EmbossRelief(ImageRecord* image, int32_t intensity);

// A parameter field that lost the focus: a number (first 19 characters) is stored in *value;
// any other text leaves it. 1 when stored.
int EffectNumberFromText(int32_t* value, const char* text);

void EffectsReset(void);
