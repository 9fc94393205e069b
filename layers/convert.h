// Turning an atomic image (neither master nor layer) into a layered one: a new master of the
// same size takes the image as its single layer. The question before it is the
// "Convert Atomic Image to Layered?" dialog (layers/win/).
#pragma once

struct ImageRecord;

// The image the conversion question is about.
extern ImageRecord* PendingConversionImage;

// The new master, or null when the conversion could not be made; then every step is undone:
// the image is as before (its MasterName included) and no master is left open.
ImageRecord* ConvertToLayered(ImageRecord* image);

// The conversion dialog's answer: OK sets IsMaster of PendingConversionImage. 1 when it was
// set; the flag is cleared again, since it carried only the answer.
int TakeConversionAnswer(void);
