// What the small view dialogs do to the views, on plain values: the question that closing
// the last view of a changed image asks, and turning a view into an alpha view and back.
#pragma once
#include <cstddef>
#include <cstdint>

struct ImageRecord;

extern int32_t DisplayAlphaViewSelection;   // the view index chosen in "VAlphaDlg"

// "Do you want to save changes to:\r%s\rbefore closing?" with the image's name.
void AskSaveQuestionText(const ImageRecord* image, char* out, size_t size);
// The view shows the alpha channel (alpha non-zero) or the image; it renders again and its
// image's views are retitled. 0; 1 when there is no such view.
int DisplayAlphaViewSet(int32_t viewIndex, int alpha);
