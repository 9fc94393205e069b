// qvsave <in.pam> <out path> <SaveType> <depth code> [compress] [quality]: reads a PAM
// (RGB or RGB_ALPHA, maxval 255) and saves it through the program's save front end, so the
// files we write can be checked by independent tools. An RGB_ALPHA input marks the image as
// having alpha. Exit code 0 only when the save succeeded.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/text.h"
#include "display/outputpalette.h"
#include "imagefiles/filesettings.h"
#include "imagefiles/saveimage.h"
#include "shell/programhooks.h"
#include "shell/settingsfile.h"
#include "tests/tools/vectorcheck.h"

static int PrintDialog(int)
{
    fprintf(stderr, "%s: %s %s\n", MsgBuf.Title, MsgBuf.Text, MsgBuf.Detail);
    return 1;
}

static int PrintBox(const char* text, const char* caption, int)
{
    fprintf(stderr, "%s: %s\n", caption, text);
    return 1;
}

// The header's fields up to ENDHDR; 0 when it is a PAM this tool takes.
static int ReadPamHeader(FILE* in, int* width, int* height, int* depth)
{
    char line[256];
    int maxval = 0;
    if (!fgets(line, sizeof line, in) || strncmp(line, "P7", 2) != 0) return 1;
    while (fgets(line, sizeof line, in)) {
        if (strncmp(line, "ENDHDR", 6) == 0)
            return *width > 0 && *height > 0 && (*depth == 3 || *depth == 4) && maxval == 255 ? 0 : 1;
        sscanf(line, "WIDTH %d", width);
        sscanf(line, "HEIGHT %d", height);
        sscanf(line, "DEPTH %d", depth);
        sscanf(line, "MAXVAL %d", &maxval);
    }
    return 1;
}

static ImageRecord* ReadPam(const char* path)
{
    FILE* in = fopen(path, "rb");
    if (!in) return nullptr;
    int width = 0, height = 0, depth = 0;
    ImageRecord* image = nullptr;
    if (ReadPamHeader(in, &width, &height, &depth) == 0 && (image = ImageCreate(width, height, "pam")) &&
        ImageLock(image) == 0) {
        image->HasAlpha = depth == 4;
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++) {
                uint8_t* p = ImagePixel(image, x, y);
                if (fread(p, 1, (size_t)depth, in) != (size_t)depth) {
                    ImageDestroy(image);
                    fclose(in);
                    return nullptr;
                }
            }
        ImageUnlock(image);
    }
    fclose(in);
    return image;
}

int main(int argc, char** argv)
{
    if (ToolRefusesVectorPath("qvsave")) return 64;
    if (argc < 5) {
        fprintf(stderr, "usage: qvsave <in.pam> <out path> <SaveType> <depth code> [compress] [quality]\n");
        return 2;
    }
    HostReset();
    ProgramHooksInstall();
    SettingsReset();   // the settings' start values, as the program starts
    Host.RunMessageDialog = PrintDialog;
    Host.MessageBox = PrintBox;
    OutputPaletteAlloc();
    ImageRecord* image = ReadPam(argv[1]);
    if (!image) {
        fprintf(stderr, "qvsave: cannot read %s\n", argv[1]);
        return 1;
    }
    SaveType = atoi(argv[3]);
    SaveDepth = atoi(argv[4]);
    if (argc > 5) SaveCompress = atoi(argv[5]);
    if (argc > 6) JPEGQuality = atoi(argv[6]);
    char path[QV_MAX_PATH];
    snprintf(path, sizeof path, "%s", argv[2]);
    int rc = SaveImageFile(image, path);
    ImageDestroy(image);
    return rc ? 1 : 0;
}
