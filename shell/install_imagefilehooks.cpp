// The program's entries in the image files' hook table: the plug-in call and the film a file
// fills.
#include "shell/programhooks.h"

#include "animation/filmstore.h"
#include "imagefiles/filehooks.h"
#include "imagefiles/moduleloader.h"
#include "plugins/fits/fits.h"
#include "scripting/plugins.h"

#if defined(QV_LINKED_FORMAT_MODULES)
// Native builds link the FITS importer in: the loader finds it under its module's file name.
static void LinkFitsImporter(void)
{
    ModuleLinkEntry(FITS_MODULE_FILE, "PluginLoad", (ModuleProc)FitsPluginLoad);
}
#endif

void ImageFileHooksInstall(void)
{
    ImageFileHooks.CallPlugin = LoadPluginModule;
    ImageFileHooks.InstallFilm = FilmInstallFrames;
#if defined(QV_LINKED_FORMAT_MODULES)
    // The loader's table was made before start-up without it; later resets enter it again.
    if (ModuleLinkExtra != LinkFitsImporter) {
        ModuleLinkExtra = LinkFitsImporter;
        LinkFitsImporter();
    }
#endif
}
