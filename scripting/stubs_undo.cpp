// Stand-in for the plug-in name that labels undo levels until plug-ins land: no plug-in
// runs, so the name stays empty and levels take their operation's name.
#include "display/undoneighbours.h"

char PluginOpName[32];
