#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QDateTime;
class vcCalendar;

namespace Ui {
class datarioWindow;
}

// The small floating window in which the user picks the start or the end date of the invoice
// list's filter on a month calendar. A pick writes the day into the main window's date label
// chosen by App::RivelaBottoneData, closes the window and refills the invoice list; the close
// box closes it without writing anything. There is one window at most; closing destroys it and
// the next one opens again on the current month with nothing selected.
class datarioWindow : public QWidget
{
    Q_OBJECT

public:
    ~datarioWindow() override;

    // The open picker, or a new one built and shown, floating over `owner` and centred on it,
    // when none is open.
    static datarioWindow *instance(QWidget *owner = nullptr);
    // The open picker, or nullptr: builds nothing.
    static datarioWindow *existing();

    vcCalendar *vcCalendar1() const;

    void vcCalendar1_DateSelected(const QDateTime &d);
    void vcCalendar1_Open();

private:
    explicit datarioWindow(QWidget *owner);

    std::unique_ptr<Ui::datarioWindow> m_ui;

    static QPointer<datarioWindow> s_instance;
};
