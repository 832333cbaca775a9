#include "calendar/datarioWindow.h"
#include "ui_datarioWindow.h"

#include "app/App.h"
#include "app/MainWindowLookup.h"
#include "calendar/vcCalendar.h"
#include "platform/CentredWindow.h"
#include "platform/StayInSight.h"

#include <QLabel>

QPointer<datarioWindow> datarioWindow::s_instance;

datarioWindow::datarioWindow(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_ui(std::make_unique<Ui::datarioWindow>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(264, 220);
    // The window manager minimises the picker together with the main window it belongs to,
    // which would leave nothing of the program on screen to bring them back.
    StayInSight::install(this);
    // Connected before the calendar first shows, which is when it opens.
    connect(vcCalendar1(), &vcCalendar::Open, this, &datarioWindow::vcCalendar1_Open);
    connect(vcCalendar1(), &vcCalendar::DateSelected, this, &datarioWindow::vcCalendar1_DateSelected);
}

datarioWindow::~datarioWindow() = default;

datarioWindow *datarioWindow::instance(QWidget *owner)
{
    if (!s_instance) {
        s_instance = new datarioWindow(owner);
        // In the owner's middle, clear of its menu bar and search field, where a click meant
        // for them would pick a day.
        if (owner)
            CentredWindow::showOver(s_instance, owner);
        else
            s_instance->show();
    }
    return s_instance;
}

datarioWindow *datarioWindow::existing()
{
    return s_instance;
}

vcCalendar *datarioWindow::vcCalendar1() const
{
    return m_ui->vcCalendar1;
}

void datarioWindow::vcCalendar1_Open()
{
    vcCalendar *calendar = vcCalendar1();
    calendar->gaMonthNames = {QString(), QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),
                              QStringLiteral("Aprile"), QStringLiteral("Maggio"), QStringLiteral("Giugno"),
                              QStringLiteral("Luglio"), QStringLiteral("Agosto"), QStringLiteral("Settembre"),
                              QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre")};
    calendar->gaDayNamesAbr = {QString(), QStringLiteral("Dom"), QStringLiteral("Lun"), QStringLiteral("Mar"),
                               QStringLiteral("Mer"), QStringLiteral("Gio"), QStringLiteral("Ven"), QStringLiteral("Sab")};
    calendar->ShowToday();
}

void datarioWindow::vcCalendar1_DateSelected(const QDateTime &d)
{
    const QDate day = d.date();
    // The year as a plain number, month and day with two digits: 2019-03-07.
    const QString text = QString::number(day.year()) + QLatin1Char('-')
        + QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0')) + QLatin1Char('-')
        + QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0'));
    const QString label = App::instance()->RivelaBottoneData() == 0 ? QStringLiteral("gui_dataInizio")
                                                                      : QStringLiteral("gui_dataFine");
    if (QLabel *dateLabel = MainWindowLookup::control<QLabel>(label))
        dateLabel->setText(text);
    close();
    // The list is refilled once the picker has gone.
    App::instance()->queryConDate();
}
