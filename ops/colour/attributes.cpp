// The Attrib group: author, copyright, resolution and annotation of an image. Their dialogs
// change an image's attribute at once; run as operations they only carry the attribute the
// first frame of a generated sequence had into every later frame.
#include "ops/colour/colourops.h"

#include <cstring>

#include "core/image.h"
#include "core/memory.h"
#include "core/messages.h"
#include "opframework/applydrivers.h"
#include "services/generationstate.h"
#include "services/opids.h"

char AttribTextKept[256];
char AnnotationKept[304];
int32_t ResolutionKept[2];

enum { ATTRIB_ANNOTATION_BLOCK = 1024 };

// Copies at most size - 1 characters and always terminates.
static void CopyBounded(char* to, const char* from, size_t size)
{
    size_t n = from ? strnlen(from, size - 1) : 0;
    if (n) memcpy(to, from, n);
    to[n] = 0;
}

// Refuses outside a generated sequence: the dialog is the way to change one image.
static int NotGenerating(void)
{
    if (SequenceGenerating) return 0;
    ShowNumberedMessage(107, 0);
    return 1;
}

static int KeepText(char* field, size_t size)
{
    if (NotGenerating()) return 2;
    if (GenerateFrameIndex == 0) CopyBounded(AttribTextKept, field, size);
    CopyBounded(field, AttribTextKept, size);
    return 0;
}

int AuthorNameSetup(ImageRecord* image, int32_t)
{
    return KeepText(image->Author, sizeof image->Author);
}

int CopyrightSetup(ImageRecord* image, int32_t)
{
    return KeepText(image->Copyright, sizeof image->Copyright);
}

// DPI and Aspect Ratio keep the first frame's resolution as whole numbers over 1.
int DpiSetup(ImageRecord* image, int32_t)
{
    if (NotGenerating()) return 2;
    if (GenerateFrameIndex == 0) {
        ResolutionKept[0] = image->XResNum / (image->XResDen ? image->XResDen : 1);
        ResolutionKept[1] = image->YResNum / (image->YResDen ? image->YResDen : 1);
    }
    image->XResNum = ResolutionKept[0];
    image->YResNum = ResolutionKept[1];
    image->XResDen = image->YResDen = 1;
    return 0;
}

int AspectRatioSetup(ImageRecord* image, int32_t viewIndex)
{
    return DpiSetup(image, viewIndex);
}

int AnnotationSetup(ImageRecord* image, int32_t)
{
    if (NotGenerating()) return 2;
    const int first = GenerateFrameIndex == 0;
    if (first) CopyBounded(AnnotationKept, image->Annotation, sizeof AnnotationKept);
    if (!image->Annotation && ImageAllocAnnotation(image, ATTRIB_ANNOTATION_BLOCK) != 0) {
        ShowNumberedMessage(22, 0);
        return 1;
    }
    // The first frame keeps its own text whole, even beyond what the kept copy holds.
    if (first && image->Annotation[0]) return 0;
    // A block read from a file may be shorter than the kept text.
    uint32_t size = MemSizeOf(image->Annotation);
    if (size == 0) return 1;
    CopyBounded(image->Annotation, AnnotationKept, size < sizeof AnnotationKept ? size : sizeof AnnotationKept);
    return 0;
}

// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char AspectRatioPanel[] = R"panel(caption "Aspect Ratio"
    combo 388 "Image"
    group -1 "DPI/Aspect:"
    editpair 6032 6034 "DPI:" "X" "Y"
    valuepair 6044 6048 "Size (inches):" "X" "Y"
    valuepair 6054 6058 "Size (mm):" "X" "Y"
    endgroup
    group -1 "Set Aspect"
    button 6014 "Square"
    button 6015 "NTSC"
    button 6016 "PAL"
    endgroup
)panel";
extern const OpSpec AspectRatioOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_ASPECT_RATIO, {"ASPECTDlg", AspectRatioPanel}, 0,
    {AspectRatioSetup, nullptr, ApplyWholeImage, NoOpCallback, nullptr, nullptr, nullptr},
    {}, nullptr};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char DpiPanel[] = R"panel(caption "DPI"
    combo 388 "Image"
    editpair 6032 6034 "DPI:" "X" "Y"
    valuepair 6044 6048 "Size (inches):" "X" "Y"
    valuepair 6054 6058 "Size (mm):" "X" "Y"
)panel";
extern const OpSpec DpiOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_DPI, {"DPIDlg", DpiPanel}, 0,
    {DpiSetup, nullptr, ApplyWholeImage, NoOpCallback, nullptr, nullptr, nullptr},
    {}, nullptr};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow AuthorNameFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_SOURCE, 6500, 0, 0, nullptr},
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char AuthorNamePanel[] = R"panel(caption "Author Name"
    combo 6500 "Source"
    edit 6327 "Author"
)panel";
extern const OpSpec AuthorNameOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_AUTHOR_NAME, {"AuthorDlg", AuthorNamePanel, nullptr, AuthorNameFill}, 0,
    {AuthorNameSetup, nullptr, ApplyWholeImage, NoOpCallback, nullptr, nullptr, nullptr},
    {}, nullptr};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char AnnotationPanel[] = R"panel(caption "Annotation"
    combo 388 "Views"
    edit 6328 "Annotation"
)panel";
extern const OpSpec AnnotationOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_ANNOTATION, {"AnnoDlg", AnnotationPanel}, 0,
    {AnnotationSetup, nullptr, ApplyWholeImage, NoOpCallback, nullptr, nullptr, nullptr},
    {}, nullptr};
// Its panel's bars, what the panel shows in its other controls, and what they do.
static const OpFillRow CopyrightFill[] = {
    // kind, control, caption id, position, text
    {PANEL_FILL_VIEWS, 388, 0, 0, nullptr},
};
// Its panel: the caption, then the controls that tools/gen_opdialogs.py lays out.
static const char CopyrightPanel[] = R"panel(caption "Copyright"
    combo 388 "Views"
    edit 6329 "Copyright"
)panel";
extern const OpSpec CopyrightOpRow = {
    // id, dialog {template, controls}, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, keywords
    OP_COPYRIGHT, {"COPYRDlg", CopyrightPanel, nullptr, CopyrightFill}, 0,
    {CopyrightSetup, nullptr, ApplyWholeImage, NoOpCallback, nullptr, nullptr, nullptr},
    {}, nullptr};
