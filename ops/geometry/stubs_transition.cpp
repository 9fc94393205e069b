// Stand-in for the Transition operation's time until that operation lands: always the start.
#include "ops/geometry/transitiontime.h"

float TransitionTime = 0.0f;
