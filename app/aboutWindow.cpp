/*
 * Builds the about window afresh each time one is opened. The constructor fills in the logo, the
 * donation button, the maker text and the change log. It fixes the size to the content area plus
 * the menu bar and centres the window on its screen. instance() creates the window only when none
 * is open, then sets the versioned name through Event_Open. s_instance empties itself when the
 * window, deleted on close, is destroyed, so the next call builds a new one. The donation button
 * passes the donation page to DialogSeam::openUrl.
 */
#include "app/aboutWindow.h"
#include "ui_aboutWindow.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/Pictures.h"
#include "platform/WebAddresses.h"
#include "platform/DialogSeam.h"
#include "platform/LayoutFonts.h"

#include <QAction>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QStringList>

namespace {

// The fixed size of the central area; the window adds the menu bar's height to it.
constexpr QSize kContentSize(478, 474);

// Lines are joined with CR LF on every platform.
const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

// A QPointer: it turns null by itself when the window is destroyed, which instance() relies on to
// build a new one.
QPointer<aboutWindow> aboutWindow::s_instance;

aboutWindow::aboutWindow()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                               | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::aboutWindow>())
{
    // Closing deletes the window, so nothing of a closed window's state carries over to the next
    // one.
    setAttribute(Qt::WA_DeleteOnClose);
    m_ui->setupUi(this);
    LayoutFonts::apply(centralWidget());

    // The File and Edit menus are at hand here too: the bar shows the shared menus, whose
    // items keep their handlers and shortcuts whichever window shows them.
    auto *bar = new QMenuBar(this);
    for (QAction *menu : MainMenuBar::instance()->actions())
        bar->addAction(menu);
    setMenuBar(bar);

    // A picture that fails to load leaves the label or button without it, rather than
    // dereferencing null.
    if (const QImage *logo = Pictures::WitchHaticon128())
        m_ui->ImageWell1->setPixmap(QPixmap::fromImage(*logo));
    if (const QImage *donation = Pictures::PayPal()) {
        m_ui->gui_paypal->setIcon(QIcon(QPixmap::fromImage(*donation)));
        // The icon is shown at the picture's own size.
        m_ui->gui_paypal->setIconSize(donation->size());
    }
    m_ui->Label2->setText(makerAndDonationText());
    m_ui->TextArea1->setPlainText(changeLogText());

    m_ui->centralwidget->setFixedSize(kContentSize);
    // The menu bar sits above the central widget, so its hinted height is added: with a 24-pixel
    // bar the window is 478 by 498.
    setFixedSize(kContentSize.width(), kContentSize.height() + bar->sizeHint().height());
    // The window's centre is moved onto the centre of the screen's available area; without a
    // screen it keeps the position the system gives it.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    connect(m_ui->gui_paypal, &QPushButton::clicked, this, &aboutWindow::gui_paypal_Action);
}

aboutWindow::~aboutWindow() = default;

aboutWindow *aboutWindow::instance()
{
    if (!s_instance) {
        // Event_Open runs right after construction; showing the window is left to the caller.
        s_instance = new aboutWindow;
        s_instance->Event_Open();
    }
    return s_instance;
}

aboutWindow *aboutWindow::existing()
{
    return s_instance;
}

QLabel *aboutWindow::ImageWell1() const { return m_ui->ImageWell1; }
QLabel *aboutWindow::Label1() const { return m_ui->Label1; }
QFrame *aboutWindow::Separator1() const { return m_ui->Separator1; }
QLabel *aboutWindow::Label2() const { return m_ui->Label2; }
QPushButton *aboutWindow::gui_paypal() const { return m_ui->gui_paypal; }
QLabel *aboutWindow::Label3() const { return m_ui->Label3; }
QTextEdit *aboutWindow::TextArea1() const { return m_ui->TextArea1; }

QString aboutWindow::makerAndDonationText()
{
    return QStringList{
        QStringLiteral("Un programma del progetto La Carteggiaria."),
        QStringLiteral("Sito web: ") + WebAddresses::programSite(),
        QString(),
        QStringLiteral("Se pensi che questo programma ti abbia in qualche modo aiutato nel tuo lavoro, che ne dici "
                       "di supportarmi con una donazione ad offerta libera?"),
    }.join(kLineEnd);
}

QString aboutWindow::changeLogText()
{
    return QStringList{
        QStringLiteral("- 1.1"),
        QString(),
        QStringLiteral("Modificato foglio di stile AssoSoftware per funzionare più correttamente su piattaforma Linux."),
        QStringLiteral("Gestita più efficacemente la mancanza di fatture nella directory di lavoro a seguito di spostamento."),
        QStringLiteral("Sistemati bug di minore entità."),
        QString(),
        QStringLiteral("- 1.0"),
        QString(),
        QStringLiteral("Primo rilascio ufficiale al pubblico."),
    }.join(kLineEnd);
}

// Nothing checks whether a browser started: the user sees it, or sees nothing happen.
void aboutWindow::gui_paypal_Action()
{
    DialogSeam::openUrl(QUrl(WebAddresses::donationPage()));
}

void aboutWindow::Event_Open()
{
    // The version is read from App at each opening: a major of 1 and a minor of 1 give "La
    // Carteggiaria 1.1".
    m_ui->Label1->setText(QStringLiteral("La Carteggiaria %1.%2").arg(App::MajorVersion).arg(App::MinorVersion));
}
