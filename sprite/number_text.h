// Number texts as the window shows them: fixed notation, "." as the decimal separator whatever the
// user's regional settings, no thousands separators. The value is first taken to 18 significant
// decimal digits, then rounded half away from zero at the last decimal shown. Built from the exact
// decimal expansion of the binary value, never through the C library's locale-dependent formatting.
#pragma once

#include <string>

#include "sprite/extended.h"
#include "sprite/real48.h"

// `decimals` digits after the point; with 0 there is no point at all.
std::string FormatFixed(const Extended& value, int decimals);
std::string FormatFixed(const Real48& value, int decimals);

// "%0.2f": a JKU size in the labels and the width and height boxes (0.20).
std::string TwoDecimalsText(const Real48& value);

// "%.0f": a size in whole pixels (51).
std::string WholeNumberText(const Real48& value);
