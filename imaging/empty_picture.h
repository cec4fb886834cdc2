// PNG and JPEG cannot hold a picture without pixels, and their libraries would only call the
// header invalid; the writers refuse such a picture first, in words the user understands.
#pragma once

// Raises Exception("An empty picture (W x H pixels) cannot be saved as FORMAT") when either side
// is 0.
void RefuseEmptyPicture(int width, int height, const char* format);
