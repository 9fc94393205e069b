// How layer records live and die beside their master: the one rule that image destruction,
// view closing and the layer commands all follow, so that no list node, Master field or
// image-list slot is ever left pointing at a record that is gone.
//
// 1. A layer is an ordinary image: the image list owns it and views show it. Its master owns
//    only the layer list ("layerlist", no callbacks), whose nodes point at the layers; each
//    layer points back through Master.
// 2. Closing the last view of a layer hides it: the view code closes the window but keeps
//    the record in the image list and in its master's list, asks nothing and destroys
//    nothing (LayerViewClosing answers 1). The hidden layer is composited as before.
// 3. Destroying a layer (ImageDestroy) first takes it out of its master's list and marks the
//    master for compositing again.
// 4. Destroying a master (ImageDestroy) frees its layer list itself; nobody else frees it.
//    A layer with a view is detached and lives on as an ordinary image with its views. A
//    layer without a view has nothing else that refers to it: it leaves the image list, its
//    undo levels are dropped and it is destroyed with the master. So destroying a master can
//    take further records out of ImageList; callers walking the list look at it again.
// 5. Detaching clears IsLayer and Master: a former layer never points at a master.
#pragma once
#include <cstdint>

struct ImageRecord;

// Called by ImageDestroy before anything is freed; applies rules 3 and 4.
void LayerImageDestroyed(ImageRecord* image);

// Called by the view code when the last view of an image is about to close. 1: the image is
// a layer of a live master and stays hidden (close the window only: no question, no removal
// from the image list, no destruction); 0: close as for any image.
int LayerViewClosing(ImageRecord* image);

// Takes the layer out of the master's list; it becomes an ordinary image, counted as changed
// (no file holds it as a picture of its own), and one without a view is shown so that it can
// be seen and closed. 0 done; 1 not a layer of that master.
int LayerDetach(ImageRecord* master, ImageRecord* layer);

// Detaches the layer and closes its views; a layer without views is destroyed at once.
// 0 done; 1 not a layer of that master.
int LayerDestroy(ImageRecord* master, ImageRecord* layer);

// Takes an image out of the program again: its views are closed (the view code destroys it
// with the last one), or, without views, it leaves the image list and is destroyed here.
void LayerDiscardImage(ImageRecord* image);

// 1 when some entry of ViewTable shows the image.
int LayerHasView(const ImageRecord* image);
