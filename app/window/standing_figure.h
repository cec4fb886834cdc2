// The small standing human figure beside the preview (`Image2`): a 23 × 60 picture that gives the
// preview a sense of scale. Drawn once in code.
#pragma once

#include <QPixmap>

inline constexpr int kFigureWidth = 23;
inline constexpr int kFigureHeight = 60;

QPixmap StandingFigure();
