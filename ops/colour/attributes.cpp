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

const OpSpec AspectRatioOpRow = {
    // id, template, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count
    OP_ASPECT_RATIO, "ASPECTDlg", 0,
    {AspectRatioSetup, nullptr, ApplyWholeImage, NoOpCallback, nullptr, nullptr, nullptr},
    {}, nullptr, 0};
const OpSpec DpiOpRow = {
    // id, template, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count
    OP_DPI, "DPIDlg", 0,
    {DpiSetup, nullptr, ApplyWholeImage, NoOpCallback, nullptr, nullptr, nullptr},
    {}, nullptr, 0};
const OpSpec AuthorNameOpRow = {
    // id, template, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count
    OP_AUTHOR_NAME, "AuthorDlg", 0,
    {AuthorNameSetup, nullptr, ApplyWholeImage, NoOpCallback, nullptr, nullptr, nullptr},
    {}, nullptr, 0};
const OpSpec AnnotationOpRow = {
    // id, template, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count
    OP_ANNOTATION, "AnnoDlg", 0,
    {AnnotationSetup, nullptr, ApplyWholeImage, NoOpCallback, nullptr, nullptr, nullptr},
    {}, nullptr, 0};
const OpSpec CopyrightOpRow = {
    // id, template, flags, run {Setup, Prepare, ApplyDriver, Worker, MapWorker, MapCoords, Finish}, panel, rows, count
    OP_COPYRIGHT, "COPYRDlg", 0,
    {CopyrightSetup, nullptr, ApplyWholeImage, NoOpCallback, nullptr, nullptr, nullptr},
    {}, nullptr, 0};
