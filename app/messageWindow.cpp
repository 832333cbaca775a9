#include "app/messageWindow.h"

#include "platform/CentredWindow.h"
#include "platform/LayoutFonts.h"
#include "ui_messageWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPixmap>
#include <QWindow>

QPointer<messageWindow> messageWindow::s_instance;

messageWindow::messageWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ui(std::make_unique<Ui::messageWindow>())
{
    m_ui->setupUi(this);
    LayoutFonts::apply(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(600, 239);
    // The title bar carries no text. An empty title would show the application's name
    // instead, so the title is one blank.
    setWindowTitle(QStringLiteral(" "));
    connect(m_ui->PushButton1, &QPushButton::clicked, this, &messageWindow::PushButton1_Action);
}

messageWindow::~messageWindow() = default;

messageWindow *messageWindow::instance()
{
    if (!s_instance) {
        s_instance = new messageWindow;
        CentredWindow::show(s_instance);
    }
    return s_instance;
}

messageWindow *messageWindow::existing()
{
    return s_instance;
}

QLabel *messageWindow::Canvas1() const
{
    return m_ui->Canvas1;
}

QLabel *messageWindow::gui_cosaErrore() const
{
    return m_ui->gui_cosaErrore;
}

QFrame *messageWindow::Separator1() const
{
    return m_ui->Separator1;
}

QLabel *messageWindow::gui_doveErrore() const
{
    return m_ui->gui_doveErrore;
}

QPushButton *messageWindow::PushButton1() const
{
    return m_ui->PushButton1;
}

QLabel *messageWindow::gui_spiegaErrore() const
{
    return m_ui->gui_spiegaErrore;
}

void messageWindow::setBackdrop(const QImage *picture)
{
    m_backdrop = picture;
    m_ui->Canvas1->setPixmap(picture ? QPixmap::fromImage(*picture) : QPixmap());
}

void messageWindow::stayAbove(QWidget *window)
{
    // As a transient of that window the message is stacked above it by the window manager and
    // is not blocked by its modality; shown again, it is the newest modal window and is seen
    // and answered first.
    windowHandle()->setTransientParent(window->windowHandle());
    hide();
    show();
    raise();
    activateWindow();
}

void messageWindow::PushButton1_Action()
{
    m_dismissed = true;
    close();
}

// Escape would reject the dialog; the message stays until the user presses OK.
void messageWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The window is deleted later, when the event loop comes back; from this moment on the next
// message needs a new window, not this closing one.
void messageWindow::closeEvent(QCloseEvent *event)
{
    // Only OK dismisses the message; the window manager's close (a key, a menu) does not.
    if (!m_dismissed) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
    if (event->isAccepted() && s_instance == this)
        s_instance = nullptr;
}
