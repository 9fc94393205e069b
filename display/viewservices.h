// Services of the views that the layers call: repainting, titling, closing and opening views
// of an image and finding a view by window. They are the views' own (display/views.h).
#pragma once
#include "display/views.h"
