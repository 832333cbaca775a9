#include "archive/preferenzeWindow.h"
#include "ui_preferenzeWindow.h"

#include "app/App.h"
#include "app/Pictures.h"
#include "app/PreferencesModule.h"
#include "archive/HttpClient.h"
#include "browser/mainWindow.h"
#include "platform/CentredWindow.h"
#include "platform/DialogSeam.h"
#include "platform/LayoutFonts.h"
#include "platform/Listbox.h"
#include "platform/LogText.h"
#include "platform/TextFunctions.h"
#include "platform/WebAddresses.h"

#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kDirLavoro = QStringLiteral("dirLavoro");
const QString kImportPlace = QStringLiteral("Locazione:preferenzeWindow.thread_importaFatture.Run");

// The version file holds a number and perhaps a line of news; anything longer is not it.
constexpr qint64 kMaxVersionBytes = 64 * 1024;

const QString kVersionPlace = QStringLiteral("Locazione: preferenzeWindow.gui_controllaVersione.Action");

// The number a version text begins with, read the same way for the local version (written
// major, comma, minor) and for the version file: a comma or a point separates the decimals,
// so "1,2" and "1.2" are the same version. Nothing when the text begins with no number.
std::optional<double> versionNumber(QString text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^[ \\t]*[+-]?\\.?[0-9]"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return TextFunctions::Val(text);
}

QIcon iconOf(const QImage *picture)
{
    return picture ? QIcon(QPixmap::fromImage(*picture)) : QIcon();
}

} // namespace

QPointer<preferenzeWindow> preferenzeWindow::s_instance;
preferenzeWindow::VersionCheckLimits preferenzeWindow::s_versionCheckLimits = preferenzeWindow::kVersionCheckLimits;

preferenzeWindow::preferenzeWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::preferenzeWindow>())
    , m_timer(new QTimer(this))
    , m_worker([](const QStringList &entries) { App::Log(entries); })
{
    m_ui->setupUi(this);
    LayoutFonts::apply(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(480, 236);

    m_ui->gui_controllaVersione->setIcon(iconOf(Pictures::help_24()));
    m_ui->gui_scegliDirectory->setIcon(iconOf(Pictures::foldr_24()));
    m_ui->gui_aggiornaDirectory->setIcon(iconOf(Pictures::ref_24()));

    connect(m_ui->gui_controllaVersione, &QPushButton::clicked, this, &preferenzeWindow::gui_controllaVersione_Action);
    connect(m_ui->gui_scegliDirectory, &QPushButton::clicked, this, &preferenzeWindow::gui_scegliDirectory_Action);
    connect(m_ui->gui_aggiornaDirectory, &QPushButton::clicked, this, &preferenzeWindow::gui_aggiornaDirectory_Action);

    // The program may end while the window stays open with an import running: the import
    // then stops where it stands, before the program is torn down, and the archive keeps
    // its rows.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { m_worker.stop(); });

    // The monitor ticks from the start, before any import: it then only keeps the bar at 0.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &preferenzeWindow::timer_importaFatture_Action);
    m_timer->start();
}

preferenzeWindow::~preferenzeWindow() = default;

preferenzeWindow *preferenzeWindow::instance()
{
    if (!s_instance) {
        s_instance = new preferenzeWindow;
        s_instance->Event_Open();
        CentredWindow::show(s_instance);
    }
    return s_instance;
}

preferenzeWindow *preferenzeWindow::existing()
{
    return s_instance;
}

QPushButton *preferenzeWindow::gui_controllaVersione() const { return m_ui->gui_controllaVersione; }
QLabel *preferenzeWindow::label_directoryDiLavoro() const { return m_ui->label_directoryDiLavoro; }
QLabel *preferenzeWindow::gui_labelVersione() const { return m_ui->gui_labelVersione; }
QPushButton *preferenzeWindow::gui_scegliDirectory() const { return m_ui->gui_scegliDirectory; }
QPushButton *preferenzeWindow::gui_aggiornaDirectory() const { return m_ui->gui_aggiornaDirectory; }
QPlainTextEdit *preferenzeWindow::gui_directoryDiLavoro() const { return m_ui->gui_directoryDiLavoro; }
ImportWorker *preferenzeWindow::thread_importaFatture() { return &m_worker; }
QTimer *preferenzeWindow::timer_importaFatture() const { return m_timer; }
QProgressBar *preferenzeWindow::ProgressBar1() const { return m_ui->ProgressBar1; }

void preferenzeWindow::gui_controllaVersione_Action()
{
    m_checkingVersion = true;
    const bool connected = IsConnected();
    if (!connected) {
        m_checkingVersion = false;
        App::mostraBox(QStringLiteral("Sembra che tu non sia connesso online..."), kVersionPlace,
                       QStringLiteral("Non riesco a controllare la presenza di una versione aggiornata!"), 2);
        return;
    }
    const QString site = WebAddresses::programSite();
    const std::optional<QByteArray> answer =
        HttpClient::get(QUrl(site + QStringLiteral("/VersioneCarteggiaria.txt")), s_versionCheckLimits.versionFile, kMaxVersionBytes);
    m_checkingVersion = false;

    const QString t = answer ? QString::fromUtf8(*answer) : QString();
    const std::optional<double> online = versionNumber(t);
    const QString localText = QString::number(App::MajorVersion) + QLatin1Char(',') + QString::number(App::MinorVersion);
    if (!online) {
        // The file could not be read, or what came is not a version number: saying that no
        // newer version exists would be a guess.
        App::mostraBox(QStringLiteral("Non riesco a leggere il file della versione online..."), kVersionPlace,
                       QStringLiteral("Non riesco a controllare la presenza di una versione aggiornata!"), 2);
    } else if (*online > versionNumber(localText).value_or(0)) {
        gui_labelVersione()->setText(QStringLiteral("Esiste una versione aggiornata online, la ") + t + kLineEnd
                                     + QStringLiteral("Puoi scaricarla su ") + site);
    } else {
        gui_labelVersione()->setText(QStringLiteral("Possiedi già la versione più aggiornata"));
    }
    App::Log(QStringLiteral("Ho controllato se esiste una versione aggiornata del programma"));
}

void preferenzeWindow::gui_scegliDirectory_Action()
{
    const QString chosen = DialogSeam::existingFolder(this, QStringLiteral("Scegli la cartella di lavoro"),
                                                      gui_directoryDiLavoro()->toPlainText());
    if (!chosen.isEmpty())
        gui_directoryDiLavoro()->setPlainText(QDir::toNativeSeparators(chosen));
    App::Log(QStringLiteral("preferenzeWindow.gui_scegliDirectory.Action - directory di lavoro cambiata: ")
             + LogText::escaped(gui_directoryDiLavoro()->toPlainText()));
}

void preferenzeWindow::gui_aggiornaDirectory_Action()
{
    m_directoryDiLavoroThread = gui_directoryDiLavoro()->toPlainText();
    gui_aggiornaDirectory()->setEnabled(false);
    gui_controllaVersione()->setEnabled(false);
    gui_scegliDirectory()->setEnabled(false);
    gui_labelVersione()->setText(QStringLiteral("Importazione in corso..."));
    ProgressBar1()->setValue(0);
    m_timer->start();
    m_importStarted = true;
    m_worker.start(m_directoryDiLavoroThread);
}

void preferenzeWindow::timer_importaFatture_Action()
{
    QProgressBar *bar = ProgressBar1();
    const ImportReport report = m_worker.report();
    // The bar remembers between ticks that the import reached its end: success is reported
    // on the tick after the one that first saw 100.
    if (bar->value() >= bar->maximum()) {
        bar->setValue(bar->maximum());
        setButtonsEnabled(true);
        const QString loaded = QStringLiteral("Importazione terminata: ho caricato ")
            + QString::number(report.fattureImportate) + QStringLiteral(" fatture");
        App::mostraBox(QStringLiteral("Importazione terminata con successo"), kImportPlace,
                       loaded + kLineEnd + QStringLiteral("Puoi chiudere la finestra di preferenze."), 1);
        gui_labelVersione()->setText(loaded);
        m_timer->stop();
        return;
    }

    bar->setValue(static_cast<int>(report.progressValue));
    if (!report.tuttoImportatoCorrettamente) {
        reportFailure(report);
        bar->setValue(0);
        setButtonsEnabled(true);
        m_timer->stop();
        return;
    }
    const int phase = static_cast<int>(report.progressValue);
    if (report.progressValue == phase && phase >= 20 && phase <= 80 && phase % 20 == 0) {
        gui_labelVersione()->setText(QStringLiteral("Fase %1/5 terminata").arg(phase / 20));
        gui_labelVersione()->repaint();
    }
}

// An entry that is no invoice is named in the general failure message, which also says what
// the folder must hold; the other causes (a missing folder, an archive that cannot be opened or
// written) are told as what they are, since each asks the user for a different mend.
void preferenzeWindow::reportFailure(const ImportReport &report)
{
    QString cosa;
    QString spiega;
    QString status;
    switch (report.failure) {
    case ImportReport::Failure::None:
    case ImportReport::Failure::BadEntry:
        cosa = QStringLiteral("Non riesco a caricare una fattura!");
        spiega = QStringLiteral("Il file '") + report.fileSbagliato + QStringLiteral("' non è di tipo fattura") + kLineEnd
            + QStringLiteral("Il programma non ha terminato la scansione e non è riuscito a creare un database utilizzabile");
        status = QStringLiteral("Importazione FALLITA: dentro alla cartella ci sono dei file che non sono fatture elettroniche");
        break;
    case ImportReport::Failure::MissingFolder:
        cosa = QStringLiteral("Non trovo la cartella di lavoro!");
        spiega = QStringLiteral("La cartella '") + report.dettaglio + QStringLiteral("' non esiste o non si può leggere")
            + kLineEnd + QStringLiteral("Il database non è stato modificato");
        status = QStringLiteral("Importazione FALLITA: la cartella di lavoro non esiste o non si può leggere");
        break;
    case ImportReport::Failure::DatabaseUnavailable:
        cosa = QStringLiteral("Non riesco ad aprire il database!");
        spiega = QStringLiteral("Errore: ") + report.dettaglio + kLineEnd
            + QStringLiteral("Il database non è stato modificato");
        status = QStringLiteral("Importazione FALLITA: il database non si può aprire");
        break;
    case ImportReport::Failure::DatabaseWrite:
        cosa = QStringLiteral("Non riesco ad aggiornare il database!");
        spiega = QStringLiteral("Errore: ") + report.dettaglio + kLineEnd
            + QStringLiteral("Il database contiene ancora le fatture dell'importazione precedente");
        status = QStringLiteral("Importazione FALLITA: il database non è stato aggiornato");
        break;
    }
    App::mostraBox(cosa, kImportPlace, spiega, 3);
    gui_labelVersione()->setText(status);
}

void preferenzeWindow::setButtonsEnabled(bool enabled)
{
    gui_aggiornaDirectory()->setEnabled(enabled);
    gui_controllaVersione()->setEnabled(enabled);
    gui_scegliDirectory()->setEnabled(enabled);
}

void preferenzeWindow::Event_Open()
{
    const PreferencesModule::Prefs *preferences = PreferencesModule::Preferences();
    gui_directoryDiLavoro()->setPlainText(preferences ? preferences->Get(kDirLavoro).toString() : QString());
}

bool preferenzeWindow::Event_CancelClose()
{
    return m_worker.isRunning() || m_checkingVersion;
}

void preferenzeWindow::Event_Close()
{
    if (PreferencesModule::Prefs *preferences = PreferencesModule::Preferences())
        preferences->Set(kDirLavoro, gui_directoryDiLavoro()->toPlainText());
    mainWindow *window = mainWindow::existing();
    if (!window)
        return;
    window->ripopolaListBoxFornitori();
    // An import numbers the archive's rows afresh, so the IDs the invoice list still shows
    // would open other invoices: the list is read again for the same supplier and dates. A
    // list that shows nothing offers no ID and stays as it is (the manual may be on show).
    if (m_importStarted && window->listbox_fatture()->rowCount() > 0 && !window->label_listaFatture()->text().isEmpty())
        App::instance()->queryConDate();
}

void preferenzeWindow::setVersionCheckLimits(const VersionCheckLimits &limits)
{
    s_versionCheckLimits = limits;
}

bool preferenzeWindow::IsConnected()
{
    return HttpClient::getHeaders(QUrl(WebAddresses::probeSite()), s_versionCheckLimits.probe);
}

void preferenzeWindow::closeEvent(QCloseEvent *event)
{
    if (Event_CancelClose()) {
        event->ignore();
        return;
    }
    Event_Close();
    event->accept();
    if (s_instance == this)
        s_instance = nullptr;
}

// Escape closes the window the way its close box does, through the same guard.
void preferenzeWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
