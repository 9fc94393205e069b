// The image files' way up: the plug-in call that importers are made through, the operations
// that take the size of a loaded image and the turn of a thumbnail, and the area tracker the
// file dialogs release. The program fills the table at start-up; until then the quiet
// defaults below run.
#pragma once
#include <cstdint>

struct ImageRecord;
struct PlugStruct;

struct ImageFileHookTable {
    // One call of an importer module (the plug-in convention): 0 when it was loaded and
    // called, 1 when it could not be.
    int (*CallPlugin)(PlugStruct* record, const char* path, uint32_t mode);
    // A file loaded into a new view: Enlarge and Reduce take its size as the old size.
    void (*TakeLoadedSize)(int32_t width, int32_t height);
    // Turns an image by quarter turns (1..3) as the Turn 90 operation does.
    void (*TurnImage)(ImageRecord* image, int32_t quarterTurns);
    // A modal dialog closed: the area tracker forgets the press that was under way.
    void (*ForgetTrackPress)(void);
    // A film read from a file becomes the filmstrip's frames: 0 installed (the filmstrip owns
    // the array), 1 refused (reported; the caller still owns it).
    int (*InstallFilm)(ImageRecord** film, int32_t count, int32_t width, int32_t height);
    // A project file is read (its images, operations' settings and time line): 0 read, 1 not.
    int (*OpenProject)(const char* path);
};

extern ImageFileHookTable ImageFileHooks;

// Back to the defaults: no module can be called, nothing is told, nothing is turned, no
// film is taken and no project read.
void ImageFileHooksReset(void);
