// The New Image dialog's memory of the last image it made, offered again as "LN&I".
#pragma once

// Copies the current new-image settings into the last-new-image settings.
void RememberNewImage(void);
