#pragma once

#include <QString>

class QWidget;

// The windows' layouts are fixed, in pixels, and so are their text sizes: a fixed-width label
// holds its caption only in a face as wide as the one the layout was drawn with.
namespace LayoutFonts {

// "Liberation Sans" (metric-compatible with Arial, whose widths the captions were sized for)
// where installed, else the platform's default family.
QString systemFamily();

// Gives every direct child of the container the system family, and takes a size that its
// .ui file set (a .ui file can only state points) as a pixel size.
void apply(QWidget *container);

} // namespace LayoutFonts
