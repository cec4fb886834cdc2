/*
 * Throws before a PNG or JPEG writer runs when either side of the picture is 0 or less.
 */
#include "imaging/empty_picture.h"

#include <string>

#include "platform/errors.h"

void RefuseEmptyPicture(int width, int height, const char* format) {
  if (width > 0 && height > 0) return;
  throw Exception("An empty picture (" + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels) cannot be saved as " + format);
}
