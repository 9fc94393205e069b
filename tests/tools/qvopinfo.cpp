// qvopinfo
// Prints the operation registry as start-up builds it, one tab-separated line each:
//   op  <op id> <group id> <group name> <panel template> <flags> <name>
//   row <caption id> <kind> <slider min> <slider max> <entry min> <entry max> <period> <caption>
//   panel <a line of the op's panel controls, the caption line first>
//   help <the stem of the op's help page>
// (flags: s needs a source, w whole image, a alpha, m map capable, b needs a brush; "-" none).
// The panels' dialog templates and the help pages are generated from it. Exits 1 when the
// registry cannot be built.
#include <cstdio>
#include <cstring>

#include "opframework/opregistry.h"
#include "opframework/opstrings.h"
#include "services/globaltables.h"
#include "ops/starttables.h"
#include "shell/help.h"
#include "shell/programstart.h"

static const char* TextOf(int32_t id)
{
    const char* text = OpStringText(id);
    return text ? text : "";
}

int main()
{
    if (ProgramStartHeadless() != 0 || !OpTable) {
        fprintf(stderr, "qvopinfo: the registry could not be built\n");
        return 1;
    }
    for (int32_t i = 0; i < OpCount; i++) {
        const OperationDescriptor& d = OpTable[i];
        char flags[8];
        int n = 0;
        if (d.NeedsSource) flags[n++] = 's';
        if (d.WholeImage) flags[n++] = 'w';
        if (d.AlphaOp) flags[n++] = 'a';
        if (d.MapCapable) flags[n++] = 'm';
        if (d.NeedsBrush) flags[n++] = 'b';
        if (n == 0) flags[n++] = '-';
        flags[n] = 0;
        printf("op\t%d\t%d\t%s\t%s\t%s\t%s\n", (int)d.OpId, (int)d.GroupId, TextOf(d.GroupId),
               d.DialogTemplate ? d.DialogTemplate : "", flags, TextOf(d.OpId));
        for (int r = 0; r < OP_PARAM_ROWS && d.ParamId[r]; r++)
            printf("row\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\n", (int)d.ParamId[r], (int)d.ParamKind[r],
                   (int)d.ParamMin[r], (int)d.ParamMax[r], (int)d.ParamEntryMin[r], (int)d.ParamEntryMax[r],
                   (int)d.ParamPeriod[r], TextOf(d.ParamId[r]));
        for (const char* line = d.PanelLayout; line && *line;) {
            const char* end = strchr(line, '\n');
            int length = end ? (int)(end - line) : (int)strlen(line);
            printf("panel\t%.*s\n", length, line);
            line += end ? length + 1 : length;
        }
        const char* topic = HelpTopicOf(TextOf(d.OpId));
        printf("help\t%s\n", topic ? topic : "");
    }
    FreeGlobalTables();
    return 0;
}
