#pragma once

#include <QObject>

#include <functional>

class QApplication;
class QWidget;

// Ties every modal window that belongs to no window to the owner window, as its transient
// parent: a dialog given a parent is tied to it that way by Qt, and the window manager then
// minimises and restores the two together. An untied modal window leaves the owner free to be
// minimised under it, with nothing to bring the owner back once it has closed.
class OwnedModalWindows : public QObject
{
public:
    // `owner` answers the owner window of the moment, or nullptr when there is none. The
    // watcher lives as long as the application.
    static void install(QApplication *application, std::function<QWidget *()> owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OwnedModalWindows(QApplication *application, std::function<QWidget *()> owner);

    // Ties the window to the owner on screen, unless it is tied already. True when it was.
    bool tie(QWidget *window) const;
    // Ties the modal windows that came on screen before the owner did (a message as the
    // program starts).
    void tieThoseShownBefore() const;

    std::function<QWidget *()> m_owner;
};
