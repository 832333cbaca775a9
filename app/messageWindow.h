#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

class QFrame;
class QImage;
class QLabel;
class QPushButton;

namespace Ui {
class messageWindow;
}

// The single message window that App::mostraBox fills: an icon, what happened, where, and
// an explanation. It blocks the other windows but not the caller, and only its OK button
// (or Enter) dismisses it; dismissing destroys it.
class messageWindow : public QDialog
{
    Q_OBJECT

public:
    ~messageWindow() override;

    // The open message window, or a new one, centred on the main screen and shown, when
    // none is open. GUI thread only.
    static messageWindow *instance();
    // The open message window, or nullptr: builds nothing.
    static messageWindow *existing();

    QLabel *Canvas1() const;
    QLabel *gui_cosaErrore() const;
    QFrame *Separator1() const;
    QLabel *gui_doveErrore() const;
    QPushButton *PushButton1() const;
    QLabel *gui_spiegaErrore() const;

    // The picture shown in Canvas1 at its natural size; nullptr shows none.
    void setBackdrop(const QImage *picture);
    const QImage *backdrop() const { return m_backdrop; }

    // Keeps the message above a window opened after it (a dialog that waits for the user),
    // where it would otherwise be hidden, and lets the user dismiss it there.
    void stayAbove(QWidget *window);

    void PushButton1_Action();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    messageWindow();

    std::unique_ptr<Ui::messageWindow> m_ui;
    const QImage *m_backdrop = nullptr;
    // Set by OK: the only close the window accepts.
    bool m_dismissed = false;

    static QPointer<messageWindow> s_instance;
};
