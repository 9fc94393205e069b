// The busy rules of the frame's commands, looked up by id in the command table and answered
// with the numbered message that refuses the command, and the media player's command line.
#include "shell/menucmd.h"

#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "opframework/opstate.h"
#include "services/progress.h"
#include "services/shellstate.h"

const FrameCommandRow FrameCommands[] = {
#define QV_COMMAND(first, last, busy, handler) {first, last, busy},
#include "shell/commands.tbl"
#undef QV_COMMAND
};
const int32_t FrameCommandCount = (int32_t)(sizeof FrameCommands / sizeof FrameCommands[0]);

int32_t FrameCommandIndex(int32_t id)
{
    for (int32_t i = 0; i < FrameCommandCount; i++)
        if (id >= FrameCommands[i].First && id <= FrameCommands[i].Last) return i;
    return -1;
}

int32_t BusyRefusal(int32_t rule)
{
    if (rule == BUSY_ANY) return 0;
    if (rule == BUSY_REFUSED_SAVING) return SaveUnderWay() ? 78 : 0;
    if (OperationUnderWay()) return 78;
    if (!IsProgressActive()) return 0;
    // Exit waits for work that is under way beneath it; a report left open with nothing
    // working through it any more must not hold the user in.
    if (rule == BUSY_REFUSED_PROGRESS) return IsProgressPumping() ? 78 : 0;
    if (rule == BUSY_REFUSED_PROGRESS_86) return 86;
    return 0;
}

int32_t RefuseCommandWhileBusy(int32_t index)
{
    if (index < 0 || index >= FrameCommandCount) return 0;
    int32_t message = BusyRefusal(FrameCommands[index].Busy);
    if (message) ShowNumberedMessage(message, 0);
    return message;
}

int32_t MediaPlayerCommandLine(char* out, int32_t size, const char* player, const char* file)
{
    if (size > 0) out[0] = 0;
    if (!file || strchr(file, '"')) return 1;
    int n = snprintf(out, (size_t)size, "%s \"%s\"", player, file);
    if (n >= 0 && n < size) return 0;
    if (size > 0) out[0] = 0;
    return 1;
}
