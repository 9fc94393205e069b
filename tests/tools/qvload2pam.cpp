// qvload2pam <image file> <out.pam>: loads any file through the program's load dispatcher and
// writes its pixels as a PAM (TUPLTYPE RGB_ALPHA), so independent tools can compare what we
// read; a layered file's picture is its layers composed, as its view shows it. Messages the
// reader shows go to stderr; the exit code is 0 only when the file loaded.
#include <cstdio>
#include <cstring>

#include "core/host.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/text.h"
#include "display/displayhooks.h"
#include "display/outputpalette.h"
#include "imagefiles/loadimage.h"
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

static int WritePam(ImageRecord* image, const char* path)
{
    FILE* out = fopen(path, "wb");
    if (!out) return 1;
    fprintf(out, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", image->Width,
            image->Height);
    int rc = 0;
    for (int32_t y = 0; y < image->Height && rc == 0; y++)
        if (fwrite(ImagePixel(image, 0, y), 4, (size_t)image->Width, out) != (size_t)image->Width) rc = 1;
    if (fclose(out)) rc = 1;
    return rc;
}

int main(int argc, char** argv)
{
    if (ToolRefusesVectorPath("qvload2pam")) return 64;
    if (argc != 3) {
        fprintf(stderr, "usage: qvload2pam <image file> <out.pam>\n");
        return 2;
    }
    HostReset();
    ProgramHooksInstall();
    SettingsReset();   // the settings' start values, as the program starts
    Host.RunMessageDialog = PrintDialog;
    Host.MessageBox = PrintBox;
    OutputPaletteAlloc();
    char path[QV_MAX_PATH];
    snprintf(path, sizeof path, "%s", argv[1]);
    ImageRecord* image = LoadImageFile(path);
    if (!image) return 1;
    int rc = ImageLock(image);
    if (rc == 0 && image->IsMaster && image->LayersChanged) DisplayHooks.CompositeLayers(image);
    rc = rc || WritePam(image, argv[2]);
    printf("%s %d x %d bits %d alpha %d\n", image->FormatName, image->Width, image->Height, image->BitsPerPixel,
           image->HasAlpha);
    ImageDestroy(image);
    return rc;
}
