#pragma once

#include <QObject>

class QApplication;
class QWidget;

// Keeps a window out of the minimised state. A window manager may offer to minimise any
// window, whatever boxes the window asks for: a minimised modal window would leave the program
// blocked with nothing on screen, and one that belongs to the main window may take the main
// window with it, with no task bar to bring either back. Such a window comes back at once.
class StayInSight : public QObject
{
public:
    // The watcher lives as long as the window.
    static void install(QWidget *window);
    // Watches every modal window of the application while it is open, Qt's own dialogs (the
    // file chooser, the print dialog) included. The watcher lives as long as the application.
    static void installForModalWindows(QApplication *application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit StayInSight(QObject *watched);
};
