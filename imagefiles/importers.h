// Importer plug-ins and the external format modules. The importer list names the modules of
// the importer folder that describe themselves as importers; the load dispatcher offers every
// file to them first. The format modules are loaded for one ImageLoad or ImageSave call.
#pragma once
#include <cstdint>

#include "core/callconv.h"
#include "imagefiles/readers.h"

struct ListHeader;
struct PlugStruct;

// One qualifying importer module, a memory-manager block "pifn".
struct ImporterEntry {
    char Name[32];        // the module's self-description
    char FileName[260];   // as found in the folder
    char Folder[260];     // the importer folder, ending in '\'
};

extern ListHeader* ImporterList;   // "import_list", node data: ImporterEntry*
extern int32_t ImporterCount;
extern PlugStruct ImporterPlug;    // the importers' own record

void BuildImporterList(void);
void FreeImporterList(void);

// The create callback handed to ImageLoad: a locked new image as ImageCreateLocked makes it
// (through LoaderCreateImage, so the readers' size cap holds), remembered so that one the
// module made but did not hand back is destroyed after the call.
ImageRecord* QVAPI ModuleCreateImage(int32_t width, int32_t height, const char* label);

// Frees the importer list and clears the importer record (tests).
void ImportersReset(void);
