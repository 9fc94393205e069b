// What a run the user starts (Generate, the sheet's Run, Perform and Preview, the remote
// "Sheet" command) takes of the user's state for its own use and gives back at its end,
// stopped or not. The run works on the view the user last activated; afterwards the area, the
// area tool and its settings, the working method, the current operation, the images' roles and
// the active view are as the user left them. Between its start and end it knows which
// pictures it opened itself and which had changes the user made and did not save, so that
// none of those goes unasked; the changes a run leaves on a picture count as the user's once
// the user adds to them.
#pragma once
#include <cstdint>

#include "animation/areaapply.h"
#include "areas/selection.h"
#include "display/viewtable.h"
#include "opframework/savedimages.h"

struct ImageRecord;

struct UserRunKeep {
    SelectionAside Area;
    AreaToolSettings AreaSettings;   // what the run's area objects set
    OpSavedImages Roles;
    HostWindow ActiveView;   // the view the user last activated, or none
    int32_t OpId;
    int16_t AreaMode;
    int16_t WorkMethod;
    int16_t Kept;            // 1 when this record holds the user's state (the outermost run)
};

// The view the user last activated when it shows a picture; else the one an operation last
// ran on; else 0.
int32_t UserActiveView(void);

// The start of a run: the user's state into the record; the run's view (ActionView) becomes
// the user's active view and its picture the action image.
void UserRunBegin(UserRunKeep* keep);
// The end: the run's own area goes and the user's state comes back from the record; a
// picture that had unsaved changes at the start and is still open counts as changed.
void UserRunEnd(UserRunKeep* keep);

// The run opened the image (a cell's picture in a view of its own or in another's place).
void UserRunOpened(ImageRecord* image);
// 1 when the run under way opened the image itself.
int UserRunOwns(const ImageRecord* image);
// Before a picture gives way to a cell's picture in its view: 0 it may go (the run's own, one
// without unsaved changes of the user's, or one saved now or let go by the user); 1 the user
// keeps it (Cancel, or a save that failed): the run stops; 2 it has unsaved changes and
// nothing can be asked while a remote command runs: it stays, and the cell's picture goes
// into a view of its own.
int UserRunMayReplace(ImageRecord* image);
// An image about to be destroyed is forgotten by the run and by what runs left.
void UserRunForgetImage(const ImageRecord* image);
// No run under way and none remembered (tests).
void UserRunReset(void);
