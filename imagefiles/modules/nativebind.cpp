// Native builds link the three format modules into the program: this enters their entries in
// the module loader under the modules' file names, so the one-call bindings find them there.
// The FITS importer stands above the image files and enters itself (ModuleLinkExtra).
#include "imagefiles/moduleloader.h"
#include "imagefiles/modules/formatmodule.h"
#include "imagefiles/readers.h"

void FormatModulesLinkNative(void)
{
    ModuleLinkEntry(FORMAT_MODULE_JPEG_LOAD, "ImageLoad", (ModuleProc)JpegModuleLoad);
    ModuleLinkEntry(FORMAT_MODULE_JPEG_SAVE, "ImageSave", (ModuleProc)JpegModuleSave);
    ModuleLinkEntry(FORMAT_MODULE_TIFF, "ImageLoad", (ModuleProc)TiffModuleLoad);
    ModuleLinkEntry(FORMAT_MODULE_TIFF, "ImageSave", (ModuleProc)TiffModuleSave);
}
