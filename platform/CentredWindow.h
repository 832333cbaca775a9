#pragma once

class QWidget;

namespace CentredWindow {

// Shows the top-level window centred on the main screen, frame included: the frame is known
// only once the window is shown, so it is placed right after.
void show(QWidget *window);

} // namespace CentredWindow
