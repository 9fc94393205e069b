// Create Brush, as the key and Stroke's "Make" button run it: the brush settings' dialog with
// the op panel closed for it, then the brush image made and shown (brush.h).
#pragma once

// 0, also when cancelled; 1 when no brush image could be made. The panel is opened again.
int CreateBrushImage(void);
