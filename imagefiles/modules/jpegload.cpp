// The JPEG loading module "QVLDJPEG.DLL": libjpeg-turbo decodes the file straight into the
// rows of a locked image made through the host's create callback. Files wrapped in a 128-byte
// MacBinary header (or the 2780-byte preview header the dispatcher also recognises) are read
// from where the JPEG data starts.
#include <cstdio>
#include <cstring>

#include "core/filelength.h"
#include "imagefiles/modules/formatmodule.h"
#include "imagefiles/modules/jpegerror.h"

enum { JPEG_ROW_BATCH = 16, JPEG_STEP_ROWS = 32 };

struct JpegLoadJob {
    jpeg_decompress_struct Info;
    JpegErrorTrap Trap;
    const ModuleCallbacks* Cb;
    const char* Path;
    FILE* Stream;
    ImageRecord* Image;
    uint8_t* CmykRow;           // module memory, only for CMYK files
    int32_t ProgressOpen;
    int32_t Decoding;           // the markers before the picture were taken: its data is read
    int32_t Message;            // numbered message of the failure, 0 when none is due
};

// Offset of the SOI marker: 0, or behind one of the wrappers; -1 when none is found.
static long JpegDataStart(FILE* stream)
{
    static const long starts[] = {0, 128, 2780};
    for (long start : starts) {
        uint8_t head[3] = {0, 0, 0};
        if (fseek(stream, start, SEEK_SET) != 0) break;
        if (fread(head, 1, 3, stream) != 3) break;
        if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return start;
    }
    return -1;
}

// JFIF density in dots per inch; files without absolute units get 72.
static void JpegSetResolution(ImageRecord* image, const jpeg_decompress_struct* info)
{
    int32_t x = 72, y = 72, den = 1;
    if (info->density_unit == 1 && info->X_density && info->Y_density) {
        x = info->X_density;
        y = info->Y_density;
    } else if (info->density_unit == 2 && info->X_density && info->Y_density) {
        x = info->X_density * 254;
        y = info->Y_density * 254;
        den = 100;
    }
    image->XResNum = x;
    image->YResNum = y;
    image->XResDen = image->YResDen = den;
}

// Adobe writes CMYK inverted; plain CMYK is ink amounts.
static void CmykRowToRgba(const uint8_t* cmyk, uint8_t* rgba, int32_t width, int inverted)
{
    for (int32_t x = 0; x < width; x++, cmyk += 4, rgba += 4) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        rgba[0] = (uint8_t)(c * k / 255);
        rgba[1] = (uint8_t)(m * k / 255);
        rgba[2] = (uint8_t)(y * k / 255);
        rgba[3] = 255;
    }
}

// libjpeg's stdio source skips a marker segment by refilling its buffer until the count is
// used up, and past the end every refill gives just a two-byte end marker: a 64 KB segment
// length in a short file cost 32,000 reads. The skip ends at the first refill that found the
// end, with that end marker left to be read.
static void JpegSkipData(j_decompress_ptr info, long count)
{
    JpegErrorTrap* trap = (JpegErrorTrap*)info->err;
    jpeg_source_mgr* source = info->src;
    if (count <= 0) return;
    while (count > (long)source->bytes_in_buffer) {
        count -= (long)source->bytes_in_buffer;
        source->bytes_in_buffer = 0;
        source->fill_input_buffer(info);
        if (trap->SawEndOfData) return;
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= (size_t)count;
}

// Whether the data after the headers is too short for the picture: a scan codes every block
// of its components in at least one bit (Huffman codes are never shorter), so a file of fewer
// bytes than an eighth of the first scan's blocks is cut short, and is refused before the
// picture is made. Arithmetic coding can take less than a bit a block: it is not measured.
static int JpegDataTooShort(JpegLoadJob* job)
{
    jpeg_decompress_struct* info = &job->Info;
    if (info->arith_code) return 0;
    uint64_t blocks = 0;
    for (int i = 0; i < info->comps_in_scan; i++)
        blocks += (uint64_t)info->cur_comp_info[i]->width_in_blocks * info->cur_comp_info[i]->height_in_blocks;
    int64_t length = FileLength(job->Stream);
    long here = ftell(job->Stream);
    if (length < 0 || here < 0) return 0;
    int64_t left = length - here + (int64_t)info->src->bytes_in_buffer;
    return left < 0 || (uint64_t)left * 8 < blocks;
}

// One batch of rows into the image; 0 done, 1 stopped by the user.
static int JpegReadRows(JpegLoadJob* job)
{
    jpeg_decompress_struct* info = &job->Info;
    ImageRecord* image = job->Image;
    JSAMPROW rows[JPEG_ROW_BATCH];
    uint32_t first = info->output_scanline;
    uint32_t count = info->output_height - first;
    if (count > JPEG_ROW_BATCH) count = JPEG_ROW_BATCH;
    if (job->CmykRow) {
        rows[0] = job->CmykRow;
        jpeg_read_scanlines(info, rows, 1);
        CmykRowToRgba(job->CmykRow, ImagePixel(image, 0, (int32_t)first), image->Width, info->saw_Adobe_marker);
    } else {
        for (uint32_t i = 0; i < count; i++) rows[i] = ImagePixel(image, 0, (int32_t)(first + i));
        uint32_t done = 0;
        while (done < count) {
            uint32_t got = jpeg_read_scanlines(info, rows + done, count - done);
            if (got == 0) break;
            done += got;
        }
    }
    if (info->output_scanline / JPEG_STEP_ROWS != first / JPEG_STEP_ROWS)
        return job->Cb->Step((int32_t)info->output_scanline) ? 1 : 0;
    return 0;
}

// Every libjpeg call sits in here: a fatal library error lands back at the setjmp.
static int JpegDecode(JpegLoadJob* job)
{
    jpeg_decompress_struct* info = &job->Info;
    if (setjmp(job->Trap.Jump)) {
        // The file starts as a JPEG does: it is cut short, or damaged in its markers or its data.
        job->Message = job->Trap.SawEndOfData ? MODMSG_TRUNCATED : job->Decoding ? MODMSG_OVERRUN : MODMSG_BAD_HEADER;
        return 1;
    }
    jpeg_stdio_src(info, job->Stream);
    info->src->skip_input_data = JpegSkipData;
    jpeg_read_header(info, TRUE);
    int cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBX;  // RGBX fills the fourth byte with 255
    // A size that cannot be held is refused as such by the host; one the data cannot fill, here.
    if (ImageSizeFits((int32_t)info->image_width, (int32_t)info->image_height) && JpegDataTooShort(job)) {
        job->Message = MODMSG_TRUNCATED;
        return 1;
    }
    job->Image = job->Cb->Create((int32_t)info->image_width, (int32_t)info->image_height, "ijpg");
    if (!job->Image) {
        job->Message = MODMSG_NO_MEMORY;
        return 1;
    }
    if (cmyk) {
        job->CmykRow = (uint8_t*)job->Cb->Alloc(info->image_width * 4u, "jcmy");
        if (!job->CmykRow) {
            job->Message = MODMSG_NO_MEMORY;
            return 1;
        }
    }
    JpegSetResolution(job->Image, info);
    jpeg_start_decompress(info);
    job->Decoding = 1;
    job->Cb->Begin("Reading JPEG", (int32_t)info->output_height, 5);
    job->ProgressOpen = 1;
    while (info->output_scanline < info->output_height && !job->Trap.SawEndOfData) {
        uint32_t before = info->output_scanline;
        if (JpegReadRows(job)) return 1;
        if (info->output_scanline == before) job->Trap.SawEndOfData = 1;  // no data came
    }
    if (job->Trap.SawEndOfData) {
        job->Message = MODMSG_TRUNCATED;
        return 1;
    }
    jpeg_finish_decompress(info);
    return 0;
}

static ImageRecord* JpegLoad(const char* path, const ModuleCallbacks* cb)
{
    JpegLoadJob job;
    memset(&job, 0, sizeof job);
    job.Cb = cb;
    job.Path = path;
    job.Stream = path ? fopen(path, "rb") : nullptr;
    if (!job.Stream) {
        cb->Message(MODMSG_CANNOT_OPEN, 0, path ? path : "");
        return nullptr;
    }
    long start = JpegDataStart(job.Stream);
    if (start < 0 || fseek(job.Stream, start, SEEK_SET) != 0) {
        fclose(job.Stream);
        cb->Message(MODMSG_WRONG_TYPE, 0, path);
        return nullptr;
    }
    JpegTrapInstall((j_common_ptr)&job.Info, &job.Trap);
    jpeg_create_decompress(&job.Info);
    int failed = JpegDecode(&job);
    jpeg_destroy_decompress(&job.Info);
    fclose(job.Stream);
    if (job.ProgressOpen) cb->End();
    if (job.CmykRow) cb->Free(job.CmykRow);
    if (failed) {
        // The host destroys an image it made for this call and did not get back.
        if (job.Message) cb->Message(job.Message, 0, path);
        return nullptr;
    }
    job.Image->BitsPerPixel = 24;
    snprintf(job.Image->FormatName, sizeof job.Image->FormatName, "JPEG");
    return job.Image;
}

ImageRecord* QVAPI JpegModuleLoad(const char* path, void* frameWindow, void* instance, ModuleBeginProgressFn begin,
                                  ModuleBeginProgressFn beginAbortable, ModuleStepProgressFn step,
                                  ModuleEndProgressFn end, ModuleCreateImageFn create, ModuleMemAllocFn alloc,
                                  ModuleMemFreeFn release, ModuleMessageFn message)
{
    ModuleCallbacks cb = {begin, beginAbortable, step, end, create, alloc, release, message};
    return JpegLoad(path, &cb);
}

#if defined(QV_MODULE_DLL)
QVEXPORT ImageRecord* QVAPI ImageLoad(const char* path, void* frameWindow, void* instance, ModuleBeginProgressFn begin,
                                      ModuleBeginProgressFn beginAbortable, ModuleStepProgressFn step,
                                      ModuleEndProgressFn end, ModuleCreateImageFn create, ModuleMemAllocFn alloc,
                                      ModuleMemFreeFn release, ModuleMessageFn message)
{
    return JpegModuleLoad(path, frameWindow, instance, begin, beginAbortable, step, end, create, alloc, release,
                          message);
}
#endif
