#pragma once

#include <QString>

class QWidget;

// The windows' layouts were measured on Windows, with text sizes in pixels and the system
// font: fixed-width labels hold their captions only with a font of the same metrics.
namespace LayoutFonts {

// "Liberation Sans" (the metrics of the Windows sans-serif faces) where installed, else the
// platform's default family.
QString systemFamily();

// Gives every direct child of the container the system family, and takes a size that its
// .ui file set (a .ui file can only state points) as a pixel size.
void apply(QWidget *container);

} // namespace LayoutFonts
