// The JPEG saving module "QVsvJPEG.dll": libjpeg-turbo encodes the locked image's rows as
// they are (RGBX input, no copy) at the quality the host passes; the image's HasAlpha carries
// the host's chroma choice. The file is written beside the target and replaces it only
// when everything was written; a save the user stops leaves the target as it was.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/safefile.h"
#include "imagefiles/modules/formatmodule.h"
#include "imagefiles/modules/jpegerror.h"

enum { JPEG_ROW_BATCH = 16, JPEG_STEP_ROWS = 32 };

struct JpegSaveJob {
    jpeg_compress_struct Info;
    JpegErrorTrap Trap;
    SafeFile File;
    const ModuleCallbacks* Cb;
    ImageRecord* Image;
    int32_t Quality;
    int32_t FullChroma;         // no chroma subsampling
    int32_t ProgressOpen;
    int32_t Stopped;            // the user stopped the save
};

// Dots per inch of one direction as a JFIF density (1..65535).
static uint16_t JpegDensity(int32_t num, int32_t den)
{
    int64_t dpi = den > 0 ? (int64_t)num / den : num;
    return (uint16_t)(dpi < 1 ? 1 : dpi > 65535 ? 65535 : dpi);
}

static void JpegSetup(JpegSaveJob* job)
{
    jpeg_compress_struct* info = &job->Info;
    ImageRecord* image = job->Image;
    info->image_width = (JDIMENSION)image->Width;
    info->image_height = (JDIMENSION)image->Height;
    info->input_components = 4;
    info->in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, job->Quality, TRUE);
    if (job->FullChroma)
        for (int c = 0; c < info->num_components; c++)
            info->comp_info[c].h_samp_factor = info->comp_info[c].v_samp_factor = 1;
    info->density_unit = 1;
    info->X_density = JpegDensity(image->XResNum, image->XResDen);
    info->Y_density = JpegDensity(image->YResNum, image->YResDen);
}

// The next batch's rows asked into the caches while the encoder works the one before: its
// colour conversion would otherwise wait on memory for each line.
static void JpegPrefetchRows(const ImageRecord* image, uint32_t first, uint32_t height)
{
    const size_t bytes = (size_t)image->Width * 4;
    for (uint32_t y = first; y < first + JPEG_ROW_BATCH && y < height; y++) {
        const uint8_t* row = ImagePixel(image, 0, (int32_t)y);
        for (size_t i = 0; i < bytes; i += 64) __builtin_prefetch(row + i);
    }
}

// Every libjpeg call sits in here: a fatal library error (a failed write too) lands at the setjmp.
static int JpegEncode(JpegSaveJob* job)
{
    jpeg_compress_struct* info = &job->Info;
    errno = 0;
    // A failed write of the library's lands here too: its reason is the system's error number.
    if (setjmp(job->Trap.Jump)) {
        SafeFileWriteFailed(&job->File);
        return 1;
    }
    jpeg_stdio_dest(info, job->File.Stream);
    JpegSetup(job);
    jpeg_start_compress(info, TRUE);
    job->Cb->BeginAbortable("Saving JPEG", job->Image->Height, 5);
    job->ProgressOpen = 1;
    JSAMPROW rows[JPEG_ROW_BATCH];
    while (info->next_scanline < info->image_height) {
        uint32_t first = info->next_scanline;
        uint32_t count = info->image_height - first;
        if (count > JPEG_ROW_BATCH) count = JPEG_ROW_BATCH;
        for (uint32_t i = 0; i < count; i++) rows[i] = ImagePixel(job->Image, 0, (int32_t)(first + i));
        JpegPrefetchRows(job->Image, first + count, info->image_height);
        if (jpeg_write_scanlines(info, rows, count) == 0) return 1;
        if (info->next_scanline / JPEG_STEP_ROWS != first / JPEG_STEP_ROWS &&
            job->Cb->Step((int32_t)info->next_scanline)) {
            job->Stopped = 1;
            return 1;
        }
    }
    jpeg_finish_compress(info);
    return 0;
}

static int JpegSave(const char* path, ImageRecord* image, int32_t quality, const ModuleCallbacks* cb)
{
    if (!image || !image->Pixels || image->Width < 1 || image->Height < 1 || image->Width > 65500 ||
        image->Height > 65500) {
        cb->Message(MODMSG_WRITE_FAILED, 0, path ? path : "");
        return 1;
    }
    JpegSaveJob* job = (JpegSaveJob*)cb->Alloc(sizeof(JpegSaveJob), "jsav");
    if (!job) return 1;
    // The host's blocks come uninitialised; ProgressOpen must start clear.
    memset(job, 0, sizeof *job);
    job->Cb = cb;
    job->Image = image;
    job->Quality = quality < 0 ? 0 : quality > 100 ? 100 : quality;
    job->FullChroma = image->HasAlpha != 0;
    if (SafeFileOpen(&job->File, path)) {
        cb->Message(MODMSG_CANNOT_CREATE, 0, path ? path : "");
        cb->Free(job);
        return 1;
    }
    JpegTrapInstall((j_common_ptr)&job->Info, &job->Trap);
    jpeg_create_compress(&job->Info);
    int rc = JpegEncode(job);
    jpeg_destroy_compress(&job->Info);
    if (job->ProgressOpen) cb->End();
    if (rc == 0)
        rc = SafeFileCommit(&job->File);
    else
        SafeFileAbort(&job->File);
    if (rc) {
        char detail[SAFEFILE_PATH_SIZE + 100];
        WriteFailureDetail(detail, sizeof detail, path, job->Stopped ? 0 : job->File.Cause);
        cb->Message(job->Stopped ? MODMSG_SAVE_STOPPED : MODMSG_WRITE_FAILED, 0, detail);
    }
    cb->Free(job);
    return rc;
}

int QVAPI JpegModuleSave(const char* path, ImageRecord* image, void* instance, void* frameWindow, int32_t option,
                         ModuleBeginProgressFn begin, ModuleBeginProgressFn beginAbortable, ModuleStepProgressFn step,
                         ModuleEndProgressFn end, ModuleMemAllocFn alloc, ModuleMemFreeFn release,
                         ModuleMessageFn message)
{
    ModuleCallbacks cb = {begin, beginAbortable, step, end, nullptr, alloc, release, message};
    return JpegSave(path, image, option, &cb);
}

#if defined(QV_MODULE_DLL)
QVEXPORT int QVAPI ImageSave(const char* path, ImageRecord* image, void* instance, void* frameWindow, int32_t option,
                             ModuleBeginProgressFn begin, ModuleBeginProgressFn beginAbortable,
                             ModuleStepProgressFn step, ModuleEndProgressFn end, ModuleMemAllocFn alloc,
                             ModuleMemFreeFn release, ModuleMessageFn message)
{
    return JpegModuleSave(path, image, instance, frameWindow, option, begin, beginAbortable, step, end, alloc,
                          release, message);
}
#endif
