// The animation model's start-up state for tests.
#pragma once

// Forgets the time line, trends, sheet and film store without freeing, and the window seam.
void AnimationReset(void);
