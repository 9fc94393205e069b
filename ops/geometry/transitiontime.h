// The Transition operation's current time, 0 to 1 in normal use; scene expressions read it.
#pragma once

extern float TransitionTime;
