// Stand-in for the particle editor that the panel's "Edit System" button opens, until it
// lands: nothing is opened.
#include "ops/generators/generatorops.h"

void OpenParticleSystemEditor(void) {}
