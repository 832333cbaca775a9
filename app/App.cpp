#include "app/App.h"

#include "app/ArchiveRequest.h"
#include "app/LogFile.h"
#include "app/MainMenuBar.h"
#include "app/Pictures.h"
#include "app/PreferencesModule.h"
#include "app/MainWindowLookup.h"
#include "app/messageWindow.h"
#include "platform/Listbox.h"
#include "platform/OwnedModalWindows.h"
#include "platform/StayInSight.h"

#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QThread>
#include <QTimer>
#include <QTranslator>

namespace {

const QString kLogFileName = QStringLiteral("carteggiaria.log");
const QString kHyphens = QString(63, QLatin1Char('-'));
const QString kTwoLineEnds = QStringLiteral("\r\n\r\n");

bool onGuiThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Qt's own dialogs and standard buttons (file and folder choosers, the print dialog) speak
// Italian like the rest of the program, whatever the system's language. Without Qt's
// translations installed they stay in English, which is no reason not to start.
void installQtTranslations(QCoreApplication *application)
{
    auto *translator = new QTranslator(application);
    if (translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        return;
    }
    delete translator;
}

} // namespace

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    installQtTranslations(this);
    // A modal window blocks the rest of the program, so none may be minimised: ours (the
    // message, the preferences) and Qt's own (the file chooser, the print dialog) alike.
    StayInSight::installForModalWindows(this);
    // Ours (the message, the preferences, the calendar's credit box) belong to the main window
    // as Qt's own dialogs do, so that the window manager minimises and restores them together:
    // a minimise of the main window under one of them is undone with it.
    OwnedModalWindows::install(this, &MainWindowLookup::window);
    setApplicationName(QStringLiteral("Carteggiaria"));
    setApplicationVersion(QStringLiteral("%1.%2").arg(MajorVersion).arg(MinorVersion));
    // Event_Open runs once the event loop is running, as the opening event of the application.
    QTimer::singleShot(0, this, &App::Event_Open);
    connect(this, &QCoreApplication::aboutToQuit, this, &App::Event_Close);
}

// Windows must go before the application object; the menu bar is ours only while no window
// has adopted it.
App::~App()
{
    delete messageWindow::existing();
    MainMenuBar *bar = MainMenuBar::existing();
    if (bar && !bar->parent())
        delete bar;
}

App *App::instance()
{
    return static_cast<App *>(QCoreApplication::instance());
}

QDateTime App::BuildDate()
{
    return QDateTime(QDate(2019, 10, 2), QTime(13, 43, 53));
}

void App::Log(const QString &text)
{
    Log(QStringList{text});
}

void App::Log(const QStringList &entries)
{
    if (LogFile(kLogFileName).append(entries))
        return;
    // A window may be touched only on the GUI thread; elsewhere the entry is lost silently.
    if (onGuiThread())
        mostraBox(QStringLiteral("Errore grave"), QStringLiteral("Locazione: App.Open"),
                  QStringLiteral("Non riesco a creare un file di log. La cartella è scrivibile?"), 3);
}

void App::mostraBox(const QString &cosa, const QString &dove, const QString &spiega, qint64 tipo)
{
    Q_ASSERT_X(onGuiThread(), "App::mostraBox", "the message window belongs to the GUI thread");
    if (!onGuiThread())
        return;

    messageWindow *window = messageWindow::instance();
    window->gui_cosaErrore()->setText(cosa);
    window->gui_doveErrore()->setText(dove);
    window->gui_spiegaErrore()->setText(spiega);
    switch (tipo) {
    case 1:
        window->setBackdrop(Pictures::message_OK());
        break;
    case 2:
        window->setBackdrop(Pictures::message_Warning());
        break;
    case 3:
        window->setBackdrop(Pictures::message_KO());
        break;
    default:
        // Any other kind keeps whatever icon the window shows.
        break;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

QString App::startLine(const QDate &day)
{
    return QStringLiteral("La Carteggiaria ver.%1.%2 fatta partire il giorno %3/%4/%5")
        .arg(MajorVersion)
        .arg(MinorVersion)
        .arg(day.day())
        .arg(day.month())
        .arg(day.year());
}

// The date picker and the two clear buttons both end here, so the texts name the picker and
// the supplier click whichever of them asked.
void App::queryConDate()
{
    Listbox *list = MainWindowLookup::control<Listbox>(QStringLiteral("listbox_fatture"));
    const QLabel *supplier = MainWindowLookup::control<QLabel>(QStringLiteral("label_listaFatture"));
    const QLabel *start = MainWindowLookup::control<QLabel>(QStringLiteral("gui_dataInizio"));
    const QLabel *end = MainWindowLookup::control<QLabel>(QStringLiteral("gui_dataFine"));
    if (!list || !supplier || !start || !end)
        return;

    const QString place = QStringLiteral("datarioWindow.vcCalendar1.DateSelected - ");
    const ArchiveRequest::Texts texts{
        place + QStringLiteral("Database connesso regolarmente"),
        QStringLiteral("App.queryConDate - "),
        QStringLiteral("mainWindow.listbox_fornitori.CellClick - The database couldn't be opened. Error: "),
        QStringLiteral("Impossibile connettersi al database"),
        QStringLiteral("Locazione: mainWindow.listbox_fornitori.CellClick"),
        QStringLiteral("Locazione: datarioWindow.vcCalendar1.DateSelected"),
    };
    const ArchiveQueries::DateFilter filter
        = ArchiveQueries::invoicesByDate(supplier->text(), start->text(), end->text());
    std::optional<TextTable> rows = ArchiveRequest::run(texts, filter.statement, [&] {
        list->deleteAllRows();
        Log(place + QStringLiteral("Caso date ") + QString::number(filter.dateCase));
    });
    if (rows)
        list->appendRows(std::move(*rows));
}

void App::Event_Open()
{
    const QDate today = QDate::currentDate();
    Log(kTwoLineEnds + kHyphens);
    Log(startLine(today));
    Log(kHyphens + kTwoLineEnds);
    // Drawing needs no switch here; the line stays so that logs read alike everywhere.
    Log(QStringLiteral("App.Open - Sono sotto Windows quindi uso il GDIPlus"));
    Log(QStringLiteral("App.Open - Setto le preferenze"));

    PreferencesModule::Initialize(QStringLiteral("PreferenzeCarteggiaria"));
    PreferencesModule::Prefs *preferences = PreferencesModule::Preferences();
    const bool loaded = preferences->Load();
    // From here on the working folder is always there to read; an empty text means none chosen.
    if (!loaded || !preferences->Get(QStringLiteral("dirLavoro")).isFound())
        preferences->Set(QStringLiteral("dirLavoro"), QString());
}

// Nothing to do when the program ends: the main window saves the preferences on closing.
void App::Event_Close()
{
}
