// Default entries of the image files' hook table: what runs when nothing above the image
// files is installed (the readers' fuzz targets, tools that only load and save).
#include "imagefiles/filehooks.h"

ImageFileHookTable ImageFileHooks;

static int NoPlugin(PlugStruct*, const char*, uint32_t)
{
    return 1;
}

// Without the animation there is no filmstrip to take a film.
static int NoFilmstrip(ImageRecord**, int32_t, int32_t, int32_t)
{
    return 1;
}

static int NoProject(const char*)
{
    return 1;
}

void ImageFileHooksReset(void)
{
    ImageFileHooks.CallPlugin = NoPlugin;
    ImageFileHooks.InstallFilm = NoFilmstrip;
    ImageFileHooks.OpenProject = NoProject;
}

// The table is usable before anything calls ImageFileHooksReset.
static struct ImageFileHooksInit {
    ImageFileHooksInit() { ImageFileHooksReset(); }
} imageFileHooksInit;
