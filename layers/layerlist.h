// Layer list operations: adding a new, duplicated or attached layer, giving the master a new
// canvas, moving a layer with the layers locked to it, clearing change counts after a save,
// and finding a layer's node. The warp and effect layers are made by the same procedure.
#pragma once
#include <cstdint>

struct ImageRecord;
struct ListNode;

extern int32_t MasterSizeX;   // the size the "Resize Master Image" dialog asks for
extern int32_t MasterSizeY;

// The settings of a layer about to be made.
struct LayerRecordSettings {
    int32_t Width, Height;
    const char* Name;
    int32_t OffsetX, OffsetY;
    int32_t Mode;               // LayerTransferMode
    uint32_t Flags;             // LayerFlags
    int32_t Opacity, Factor;    // brought into their ranges
};

// The layer-record procedure: a new image through the New Image command (transparent, the
// master's resolution), entered in the master's list as the deepest layer, or directly
// deeper than the node `after` when given. The new layer is unlocked, its pixels those the
// command gave it. Null when no node or no image could be made (nothing is left behind).
ImageRecord* LayerRecordMake(ImageRecord* master, ListNode* after, const LayerRecordSettings* settings);
// The part of the procedure after the image exists: the image becomes the layer the node
// carries, numbered and with the master's name and resolution and the given settings.
void LayerRecordAdopt(ImageRecord* master, ListNode* node, ImageRecord* layer, const LayerRecordSettings* settings);
// R, G, B 255 and alpha 0 over a locked image: the pixels of a new plain layer.
void LayerFillTransparentWhite(ImageRecord* image);
// Titles the first view of a new layer "[L->%d] View %s (of \"%s\")" with the given name.
void LayerTitleNewView(const ImageRecord* layer, const char* name);

// Each returns the new layer, or null when none was made.
ImageRecord* CreateLayer(ImageRecord* master);
ImageRecord* DuplicateLayer(ImageRecord* master, ImageRecord* layer);
// An atomic image becomes the deepest layer, centred. 0 done; 1 no node could be made or
// the image cannot be a layer of that master (null, the master itself, a master or a layer).
int AttachImageAsLayer(ImageRecord* master, ImageRecord* image);

// A master record of the new size takes over the layer list, the views and the image-list
// place of the old one, which is destroyed. Returns the master in force: the given one when
// the size is unchanged or below 1, or when the new record cannot be made or locked.
ImageRecord* ResizeMasterTo(ImageRecord* master, int32_t width, int32_t height);
void CopyImageAttributes(ImageRecord* destination, ImageRecord* source);

// Moves the layer, and the lockstep layers directly above it, by (dx, dy). Not a layer:
// nothing. Offsets stop at the ends of 32 bits.
void MoveLayerOffset(ImageRecord* layer, int32_t dx, int32_t dy);
// A whole number typed into a layer field, read as "%d" reads it but refusing values beyond
// 32 bits. 1 and *value set; 0 when the text holds no such number (*value untouched).
int LayerParseInt(const char* text, int32_t* value);
// The arrow step: 1, or 10 with Shift, plus 50 with Ctrl.
int32_t LayerArrowStep(int shift, int ctrl);
void LayersMarkUnchanged(ImageRecord* image);
// A change to what a layered file keeps (the layers, their order, settings, offsets and names)
// counts on the given layer of the master, or on its first layer when that one is not in the
// list (it left it): closing the picture and exit then ask, as they ask about changed pixels.
void LayersMarkChanged(ImageRecord* master, ImageRecord* layer);
// The image's node in its master's list, or null.
ListNode* LayerFindNode(ImageRecord* image);

// MasterSizeX and MasterSizeY back to 640 x 480 (tests).
void LayerListReset(void);
