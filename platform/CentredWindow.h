#pragma once

class QWidget;

namespace CentredWindow {

// Shows the top-level window centred on the main screen, frame included: the frame is known
// only once the window is shown, so it is placed right after.
void show(QWidget *window);

// Shows the top-level window centred on `owner`, frames included, and within the area of
// the owner's screen that windows may take.
void showOver(QWidget *window, const QWidget *owner);

} // namespace CentredWindow
