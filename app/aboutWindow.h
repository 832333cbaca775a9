#pragma once

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

namespace Ui {
class aboutWindow;
}

// The program's information window: the logo, the name with its version, the maker, a
// request for a voluntary donation with a button that opens the donation page, and the change
// log. At most one is open; closing destroys it, and the next one starts from the stored
// texts again.
class aboutWindow : public QMainWindow
{
    Q_OBJECT

public:
    ~aboutWindow() override;

    // The open window, or a new one (opened, not yet shown) when none is open.
    static aboutWindow *instance();
    // The open window, or nullptr: builds nothing.
    static aboutWindow *existing();

    QLabel *ImageWell1() const;
    QLabel *Label1() const;
    QFrame *Separator1() const;
    QLabel *Label2() const;
    QPushButton *gui_paypal() const;
    QLabel *Label3() const;
    QTextEdit *TextArea1() const;

    // The text of Label2: the maker and its site, then the request for a donation.
    static QString makerAndDonationText();
    // The change log as stored, its lines joined by the platform line end.
    static QString changeLogText();

    void gui_paypal_Action();
    void Event_Open();

private:
    aboutWindow();

    std::unique_ptr<Ui::aboutWindow> m_ui;

    static QPointer<aboutWindow> s_instance;
};
