#pragma once

// How a window designed in pixels at 96 dpi is laid out on a screen of another DPI: the rule
// both backends follow (the Win32 backend by the monitor's DPI, Qt by its device pixel ratio,
// as DPI / 96).

#include "Placement.h"

namespace forms {

// The DPI the forms are designed at: a control's bounds, a form's and a font's pixel size are
// given at this DPI.
constexpr int kDesignDpi = 96;

// `value` pixels at 96 dpi in pixels at `dpi`: value * dpi / 96, rounded half away from zero
// (as the system's MulDiv). A DPI of 0 or less is taken as 96.
int Scaled(int value, int dpi);

// A rectangle at 96 dpi at `dpi`: each of its edges is scaled (Scaled of left, top, right and
// bottom), and its size is what lies between them. Two rectangles that meet at 96 dpi meet at
// any DPI, and one that lies inside another stays inside it.
TRect Scaled(const TRect& rect, int dpi);

// The other way: `value` pixels at `dpi` in pixels at 96 dpi, rounded half away from zero.
// Unscaled(Scaled(v, d), d) == v for every d of 96 or more.
int Unscaled(int value, int dpi);

}  // namespace forms
