// Facts about the surface a painter draws on: its scale from the painter's
// coordinates to device pixels, and whether that is a high-density surface.
// Images pick representations and drawing handlers adjust placements with
// them. Any thread: they only read the painter.
#pragma once

class QPainter;

namespace zinnor {

// The absolute horizontal scale of the painter's transformation to device
// pixels (the device's pixel ratio included); 1 without an active painter.
double contentsScale(const QPainter &painter);
// contentsScale() above 1.
bool isRetina(const QPainter &painter);

} // namespace zinnor
