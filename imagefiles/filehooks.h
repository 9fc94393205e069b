// The image files' way up: the plug-in call that importers are made through, the film a file
// fills and the project a file names. The program fills the table at start-up; until then the
// quiet defaults below run.
#pragma once
#include <cstdint>

struct ImageRecord;
struct PlugStruct;

struct ImageFileHookTable {
    // One call of an importer module (the plug-in convention): 0 when it was loaded and
    // called, 1 when it could not be.
    int (*CallPlugin)(PlugStruct* record, const char* path, uint32_t mode);
    // A film read from a file becomes the filmstrip's frames: 0 installed (the filmstrip owns
    // the array), 1 refused (reported; the caller still owns it).
    int (*InstallFilm)(ImageRecord** film, int32_t count, int32_t width, int32_t height);
    // A project file is read (its images, operations' settings and time line): 0 read, 1 not.
    int (*OpenProject)(const char* path);
};

extern ImageFileHookTable ImageFileHooks;

// Back to the defaults: no module can be called, nothing is told, no film is taken and no
// project read.
void ImageFileHooksReset(void);
