#include "browser/mainWindow.h"
#include "ui_mainWindow.h"

#include "app/App.h"
#include "app/ArchiveRequest.h"
#include "app/FileAccettati.h"
#include "app/MainMenuBar.h"
#include "app/Pictures.h"
#include "app/PreferencesModule.h"
#include "app/messageWindow.h"
#include "browser/InvoiceDecoder.h"
#include "browser/LocalOnlyRequestInterceptor.h"
#include "browser/Stylesheets.h"
#include "calendar/datarioWindow.h"
#include "platform/CellBackgroundDelegate.h"
#include "platform/DialogSeam.h"
#include "platform/LayoutFonts.h"
#include "platform/Listbox.h"
#include "platform/LogText.h"
#include "platform/LockEdgeLayout.h"
#include "platform/MinimumWithinScreen.h"
#include "platform/NativePath.h"
#include "platform/RestoredWithinScreen.h"
#include "platform/SqliteDatabase.h"
#include "platform/WholeFile.h"
#include "xml/XmlDocument.h"
#include "xml/XmlLimits.h"

#include <QCloseEvent>
#include <QChildEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

// The window's layout was drawn for a content area of this size.
constexpr QSize kLayoutSize(1366, 550);
// Once open, the content area never gets smaller than this; where the screen is, it scrolls.
constexpr QSize kMinimumContentSize(1358, 550);

constexpr int kRowHeight = 20;
const QColor kEvenRowTint(232, 239, 255);

const QString kArchiveFile = QStringLiteral("dbFatture.sqlite");
const QString kManualPage = QStringLiteral("Manuale/index.htm");
const QString kSupplierCountsSql = QStringLiteral("SELECT COUNT(*),fornitore FROM fatture GROUP BY fornitore;");

// The platform's line end inside message texts.
const QString kLineEnd = QStringLiteral("\r\n");

// Where the single-invoice load reports from. The cancelled dialog's report has a blank after
// the colon, the others none.
const QString kLoadPlace = QStringLiteral("Locazione:mainWindow.caricaSingolaFatturaConFolderItem");
const QString kLoadPlaceCancelled = QStringLiteral("Locazione: mainWindow.caricaSingolaFatturaConFolderItem");
const QString kLoadRaised = QStringLiteral("Eccezione sollevata!");
const QString kLoadRefused = QStringLiteral("Non riesco a caricare il file");

const QString kXmlLog = QStringLiteral("mainWindow.caricaSingolaFattura - ");
const QString kLoadLog = QStringLiteral("mainWindow.caricaSingolaFatturaconFolderItem - ");

// Where a print reports from; the File menu's command prints through the same handler.
const QString kPrintPlace = QStringLiteral("Locazione:mainWindow.gui_stampaFatturaSingola.Action");
const QString kPrintLog = QStringLiteral("mainWindow.gui_stampaFatturaSingola.Action - ");

// How many times in a row the manual is loaded again after the view's renderer ended under it,
// before the view is left blank: a manual that ends every renderer would otherwise start new
// ones for ever.
constexpr int kManualReloads = 3;

// How the three list handlers name themselves in the log and in their messages. Each text is
// written exactly as it stands here, differences of spelling between handlers included: these
// are the fixed lines a reader of the log searches for.
const ArchiveRequest::Texts kSearchTexts{
    QStringLiteral("mainWindow.gui_ricercaFornitori.KeyDown - Database connesso regolarmente"),
    QStringLiteral("mainWindow.gui_ricercaFornitori.keyDown - "),
    QStringLiteral("mainWindow.gui_ricercaFornitori.KeyDown - The database couldn't be opened. Error: "),
    QStringLiteral("Impossibile connettersi al database"),
    QStringLiteral("Locazione:mainWindow.gui_ricercaFornitori.KeyDown"),
    QStringLiteral("Locazione:mainWindow.gui_ricercaFornitori.KeyDown"),
};
const ArchiveRequest::Texts kSupplierClickTexts{
    QStringLiteral("mainWindow.listbox_fornitori.CellClick - Database connesso regolarmente"),
    QStringLiteral("mainWindow.listbox_fornitori.CellClick - "),
    QStringLiteral("mainWindow.listbox_fornitori.CellClick - The database couldn't be opened. Error: "),
    QStringLiteral("Impossibile connettersi al database"),
    QStringLiteral("Locazione: mainWindow.listbox_fornitori.CellClick"),
    QStringLiteral("Locazione:mainWindow.listbox_fornitori.CellClick"),
};
const ArchiveRequest::Texts kInvoiceClickTexts{
    QStringLiteral("mainWindow.listboxFatture:CellClick - Database connesso regolarmente"),
    QStringLiteral("mainWindow.listbox_fatture.CellClick - "),
    QStringLiteral("mainWindow.listboxFatture:CellClick - The database couldn't be opened. Error: "),
    QStringLiteral("Impossibile connettersi database!"),
    QStringLiteral("Locazione:mainWindow.listbox_fatture.CellClick"),
    QStringLiteral("Locazione:mainWindow.listbox_fatture.CellClick"),
};

// The log names which kind of file ("XML" or "P7M") could not be read; the user needs only its name.
void reportCannotRead(const QString &name, const QString &kind)
{
    App::Log(kLoadLog + QStringLiteral("Errore nel caricamento della fattura:") + LogText::escaped(name)
             + QStringLiteral(" (di tipo ") + kind + QLatin1Char(')'));
    App::mostraBox(kLoadRaised, kLoadPlace,
                   QStringLiteral("Non riesco a caricare la fattura: ") + name + kLineEnd
                       + QStringLiteral("È per caso stata spostata dalla directory di lavoro?"),
                   3);
}

// A print that did not come out: the log tells what failed, the message tells the user.
void reportPrintFailure(const QString &logged, const QString &spiega)
{
    App::Log(kPrintLog + logged);
    App::mostraBox(QStringLiteral("Non riesco a stampare la pagina"), kPrintPlace, spiega, 3);
}

// The PDF the view made of its page, written whole or not at all: it goes to a file beside the
// chosen one and takes its place only once every byte is on disk, so that a disk that fills up
// on the way leaves neither a file cut short nor a damaged one of that name from before.
void savePdf(const QString &file, const QByteArray &pdf)
{
    if (pdf.isEmpty()) {
        reportPrintFailure(QStringLiteral("Il visualizzatore non ha preparato il file PDF ") + LogText::escaped(file),
                           QStringLiteral("Il visualizzatore non è riuscito a preparare il file PDF: ") + file);
        return;
    }
    QSaveFile saved(file);
    // A file the user may write in a folder the user may not: written in place, as before.
    saved.setDirectWriteFallback(true);
    const qint64 written = saved.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ? saved.write(pdf) : -1;
    if (written == pdf.size() && saved.commit())
        return;
    // A write cut short by a full disk leaves the file no reason of its own.
    const QString reason = written >= 0 && written < pdf.size()
        ? QStringLiteral("scritti %1 byte su %2").arg(written).arg(pdf.size())
        : saved.errorString();
    reportPrintFailure(QStringLiteral("Non riesco a scrivere il file PDF ") + LogText::escaped(file) + QStringLiteral(" (")
                           + LogText::escaped(reason) + QLatin1Char(')'),
                       QStringLiteral("Non riesco a scrivere il file PDF: ") + file + kLineEnd
                           + QStringLiteral("Il disco è per caso pieno, o la cartella non si può scrivere?"));
}

QUrl manualUrl()
{
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(kManualPage));
}

// The commands of the view's right-click menu that work in this viewer, with their texts (the
// web engine has no Italian of its own here). The others lead nowhere: no other window or tab
// opens, nothing is saved, the page source opens nowhere, and Back and Forward have no page
// to go to, as the history is cleared after each load. "Paste and match style" is left out
// too: in the plain fields a page may hold it does what "Incolla" does.
struct ViewCommand {
    QWebEnginePage::WebAction action;
    const char *text;
};
const ViewCommand kViewCommands[] = {
    {QWebEnginePage::Reload, "Ricarica"},
    {QWebEnginePage::Undo, "Annulla"},
    {QWebEnginePage::Redo, "Ripeti"},
    {QWebEnginePage::Cut, "Taglia"},
    {QWebEnginePage::Copy, "Copia"},
    {QWebEnginePage::Paste, "Incolla"},
    {QWebEnginePage::SelectAll, "Seleziona tutto"},
    {QWebEnginePage::CopyLinkToClipboard, "Copia indirizzo del collegamento"},
    {QWebEnginePage::CopyImageToClipboard, "Copia immagine"},
    {QWebEnginePage::CopyImageUrlToClipboard, "Copia indirizzo dell'immagine"},
};

QString workingFolder()
{
    const PreferencesModule::Prefs *preferences = PreferencesModule::Preferences();
    return preferences ? preferences->Get(QStringLiteral("dirLavoro")).toString() : QString();
}

// Without a Documents folder the dialog would open in its parent with "Documents" typed as the
// file's name; the home folder is where the user then starts.
QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QIcon iconOf(const QImage *picture)
{
    return picture ? QIcon(QPixmap::fromImage(*picture)) : QIcon();
}

// Both lists share one look: fixed columns the user cannot resize, the last one taking the
// remaining width, rows of one height and no row numbers.
void setUpList(Listbox *list)
{
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setMinimumSectionSize(1);
    list->verticalHeader()->setDefaultSectionSize(kRowHeight);
}

// The menu's Edit commands act on the HTML view only while it has the keyboard focus; in a
// text field or area the menu bar hands them to that control itself.
bool triggerOnFocusedView(QWebEngineView *view, QWebEnginePage::WebAction action)
{
    if (!view->hasFocus())
        return false;
    view->triggerPageAction(action);
    return true;
}

} // namespace

QPointer<mainWindow> mainWindow::s_instance;

mainWindow::mainWindow()
    : m_ui(std::make_unique<Ui::mainWindow>())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMenuBar(MainMenuBar::instance());
    m_ui->setupUi(this);
    // On a screen narrower than the layout the window can be only as wide as the screen; the
    // layout then keeps its minimum size and scrolls inside the window, where otherwise its
    // left column (search, suppliers, invoices) would shrink to nothing.
    auto *scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    // The scroller is no control of the layout: Shift+Tab from the supplier list goes on to the
    // HTML view, not to a stop that shows nothing.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    scroller->setWidget(takeCentralWidget());
    setCentralWidget(scroller);

    // The layout gives the content area's size; the menu bar sits above it.
    resize(kLayoutSize.width(), kLayoutSize.height() + menuBar()->sizeHint().height());
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    LayoutFonts::apply(m_ui->centralwidget);
    setUpLists();
    setUpHtmlView();
    bindEditMenu();

    m_ui->gui_dataInizioBtn->setIcon(iconOf(Pictures::cal_24()));
    m_ui->gui_dataFineBtn->setIcon(iconOf(Pictures::cal_24()));
    m_ui->gui_stampaFatturaSingola->setIcon(iconOf(Pictures::print_24()));
    m_ui->gui_caricaftt->setIcon(iconOf(Pictures::save_24()));
    m_ui->gui_cestinaDataInizio->setIcon(iconOf(Pictures::trash_24()));
    m_ui->gui_cestinaDataFine->setIcon(iconOf(Pictures::trash_24()));

    // Takes every control's place in the layout as it stands now, before any resize.
    new LockEdgeLayout(m_ui->centralwidget, kLayoutSize);

    connectHandlers();

    // The controls' own opening handlers run before the window's.
    listbox_fatture_Open();
    listbox_fornitori_Open();
    gui_popUpXSL_Open();
}

mainWindow::~mainWindow() = default;

mainWindow *mainWindow::instance()
{
    if (!s_instance) {
        s_instance = new mainWindow;
        s_instance->Event_Open();
        s_instance->show();
    }
    return s_instance;
}

mainWindow *mainWindow::existing()
{
    return s_instance;
}

QWebEngineView *mainWindow::HTMLVisore() const { return m_ui->HTMLVisore; }
QLabel *mainWindow::label_nomefile() const { return m_ui->label_nomefile; }
QLabel *mainWindow::gui_filename() const { return m_ui->gui_filename; }
QLabel *mainWindow::label_tipofile() const { return m_ui->label_tipofile; }
QLabel *mainWindow::gui_filetype() const { return m_ui->gui_filetype; }
QLineEdit *mainWindow::gui_ricercaFornitori() const { return m_ui->gui_ricercaFornitori; }
QPushButton *mainWindow::gui_dataInizioBtn() const { return m_ui->gui_dataInizioBtn; }
QPushButton *mainWindow::gui_dataFineBtn() const { return m_ui->gui_dataFineBtn; }
Listbox *mainWindow::listbox_fatture() const { return m_ui->listbox_fatture; }
Listbox *mainWindow::listbox_fornitori() const { return m_ui->listbox_fornitori; }
QWidget *mainWindow::Canvas1() const { return m_ui->Canvas1; }
QPushButton *mainWindow::gui_stampaFatturaSingola() const { return m_ui->gui_stampaFatturaSingola; }
QPushButton *mainWindow::gui_caricaftt() const { return m_ui->gui_caricaftt; }
QLabel *mainWindow::label_listaFatture() const { return m_ui->label_listaFatture; }
QFrame *mainWindow::Separator1() const { return m_ui->Separator1; }
QLabel *mainWindow::label_listaFatture1() const { return m_ui->label_listaFatture1; }
QLabel *mainWindow::gui_dataInizio() const { return m_ui->gui_dataInizio; }
QPushButton *mainWindow::gui_cestinaDataInizio() const { return m_ui->gui_cestinaDataInizio; }
QPushButton *mainWindow::gui_cestinaDataFine() const { return m_ui->gui_cestinaDataFine; }
QLabel *mainWindow::gui_dataFine() const { return m_ui->gui_dataFine; }
QComboBox *mainWindow::gui_popUpXSL() const { return m_ui->gui_popUpXSL; }

// Reached through Return or Enter only: every other key goes to the field as usual.
void mainWindow::gui_ricercaFornitori_KeyDown()
{
    Listbox *list = listbox_fornitori();
    std::optional<TextTable> suppliers = ArchiveRequest::run(
        kSearchTexts, ArchiveQueries::supplierSearch(gui_ricercaFornitori()->text()), [list] { list->deleteAllRows(); });
    if (suppliers)
        list->appendRows(std::move(*suppliers));
}

void mainWindow::gui_dataInizioBtn_Action()
{
    showDatePicker(0);
}

void mainWindow::gui_dataFineBtn_Action()
{
    showDatePicker(1);
}

void mainWindow::listbox_fatture_Open()
{
    Listbox *list = listbox_fatture();
    list->setHeadings({QStringLiteral("ID"), QStringLiteral("Num. fatt."), QStringLiteral("Data fatt.")});
    list->setColumnWidth(0, 30);
    list->setColumnWidth(1, 140);
}

bool mainWindow::listbox_fatture_CellBackgroundPaint(QPainter &g, const QRect &cell, int row, int column)
{
    Q_UNUSED(column)
    // Every other row is tinted, starting with the first.
    if (row % 2 == 0)
        g.fillRect(cell, kEvenRowTint);
    // The list still draws the cell's text and the selection on top.
    return false;
}

// The row is the one under the pointer, wherever the list says the click was.
void mainWindow::listbox_fatture_CellClick(int row, int column)
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    const int clicked = rowUnderPointer(listbox_fatture());
    if (clicked < 0)
        return;
    const QString id = listbox_fatture()->cell(clicked, 0);

    const std::optional<TextTable> paths
        = ArchiveRequest::run(kInvoiceClickTexts, ArchiveQueries::invoicePath(id));
    if (!paths)
        return;
    // The archive was rebuilt since the list was filled, and the ID went with it.
    if (paths->isEmpty()) {
        App::Log(QStringLiteral("mainWindow.listbox_fatture.CellClick - Nessuna fattura con ID ")
                 + LogText::escaped(id));
        App::mostraBox(QStringLiteral("Fattura non trovata"), kInvoiceClickTexts.queryFailurePlace,
                       QStringLiteral("La fattura con ID ") + id
                           + QStringLiteral(" non è più nell'archivio, che nel frattempo è stato aggiornato.")
                           + kLineEnd + QStringLiteral("Scegli di nuovo il fornitore per rileggerne le fatture."),
                       3);
        return;
    }
    CaricaSingolaFatturaConFolderitem(paths->text(0, 0));
}

void mainWindow::listbox_fornitori_Open()
{
    Listbox *list = listbox_fornitori();
    list->setHeadings({QStringLiteral("n°"), QStringLiteral("Fornitore")});
    list->setColumnWidth(0, 30);
    ripopolaListBoxFornitori();
}

bool mainWindow::listbox_fornitori_CellBackgroundPaint(QPainter &g, const QRect &cell, int row, int column)
{
    return listbox_fatture_CellBackgroundPaint(g, cell, row, column);
}

// The row is the one under the pointer, wherever the list says the click was.
void mainWindow::listbox_fornitori_CellClick(int row, int column)
{
    Q_UNUSED(row)
    Q_UNUSED(column)
    const int clicked = rowUnderPointer(listbox_fornitori());
    if (clicked < 0)
        return;
    const QString supplier = listbox_fornitori()->cell(clicked, 1);

    Listbox *invoices = listbox_fatture();
    std::optional<TextTable> rows = ArchiveRequest::run(
        kSupplierClickTexts, ArchiveQueries::supplierInvoices(supplier), [invoices] { invoices->deleteAllRows(); });
    if (!rows)
        return;
    invoices->appendRows(std::move(*rows));

    // The dates already chosen stay on show; the next pick or clear applies them.
    for (QWidget *control : {static_cast<QWidget *>(gui_dataFineBtn()), static_cast<QWidget *>(gui_dataInizioBtn()),
                             static_cast<QWidget *>(gui_dataInizio()), static_cast<QWidget *>(gui_dataFine()),
                             static_cast<QWidget *>(gui_cestinaDataFine()),
                             static_cast<QWidget *>(gui_cestinaDataInizio())})
        control->setEnabled(true);
    label_listaFatture()->setText(supplier);
    label_listaFatture()->repaint();
}

void mainWindow::Canvas1_Paint(QPainter &g)
{
    const QImage *picture = Pictures::srch_24();
    if (!picture)
        return;
    // Centred, rounding toward zero like the rest of the layout's arithmetic.
    const int x = static_cast<int>((Canvas1()->width() - picture->width()) / 2.0);
    const int y = static_cast<int>((Canvas1()->height() - picture->height()) / 2.0);
    g.drawImage(QPoint(x, y), *picture);
}

void mainWindow::gui_stampaFatturaSingola_Action()
{
    // The view sends one print at a time, and the running one still uses its printer.
    if (m_printer)
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!DialogSeam::printDialog(printer.get(), this))
        return;
    // Printed to a file, the page goes out as the view's own PDF, text and all, rather than as
    // pictures of its pages drawn on the printer. The program writes the file itself: left to
    // the view, a write that a full disk cuts short leaves a file that cannot be read in place
    // of the chosen one, and of any file of that name from before.
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        HTMLVisore()->printToPdf(
            [window = QPointer<mainWindow>(this), file = printer->outputFileName()](const QByteArray &pdf) {
                // A window on its way out hears nothing: the view, as it goes, hands every print
                // still pending an empty PDF.
                if (window && window->isVisible())
                    savePdf(file, pdf);
            },
            printer->pageLayout(), printer->pageRanges());
        return;
    }
    m_printer = std::move(printer);
    HTMLVisore()->print(m_printer.get());
}

void mainWindow::gui_caricaftt_Action()
{
    scegliECaricaFattura();
}

void mainWindow::scegliECaricaFattura()
{
    QString folder = workingFolder();
    if (folder.isEmpty()) {
        // The message does not wait: the dialog opens at once.
        App::mostraBox(QStringLiteral("Attenzione"), QStringLiteral("Locazione: App.FileCaricafattura"),
                       QStringLiteral("Non avendo specificato alcuna cartella di lavoro, viene selezionata la cartella 'Documenti'")
                           + kLineEnd + kLineEnd
                           + QStringLiteral("Per selezionare la cartella di lavoro, accedi al menu File -> Preferenze..."),
                       2);
        folder = documentsFolder();
    }
    // A message shown just before the dialog would end up behind it, unread.
    const QString chosen = DialogSeam::openFileName(
        this, QStringLiteral("Scegli un file XML o PM7"), folder, FileAccettati::xml().dialogFilter(),
        [](QWidget *dialog) {
            if (messageWindow *message = messageWindow::existing())
                message->stayAbove(dialog);
        });
    gui_filename()->setText(QString());
    gui_filetype()->setText(QString());
    CaricaSingolaFatturaConFolderitem(NativePath::fromQt(chosen));
}

// Runs the query even when the label was already empty.
void mainWindow::gui_cestinaDataInizio_Action()
{
    gui_dataInizio()->setText(QString());
    App::instance()->queryConDate();
}

void mainWindow::gui_cestinaDataFine_Action()
{
    gui_dataFine()->setText(QString());
    App::instance()->queryConDate();
}

// "Standard" comes with the layout. The rows go in at once: the import has a thread of its
// own, so there is nothing to yield to between them.
void mainWindow::gui_popUpXSL_Open()
{
    gui_popUpXSL()->addItem(Stylesheets::Ministeriale);
    gui_popUpXSL()->addItem(Stylesheets::AssoSoftware);
}

void mainWindow::gui_popUpXSL_Change()
{
    if (gui_popUpXSL()->currentText() == Stylesheets::Standard)
        App::Log(QStringLiteral("mainWindow.gui_popUpXSL.Change - Sono sotto Win o MacOS quindi applico il mio foglio "
                                "di stile originale 'app.kFoglioDiStileXSL_originaleTolvanio' "));
    // The chooser is enabled only once an invoice has loaded; a change made from code before
    // that finds nothing to show.
    if (const std::shared_ptr<XmlDocument> document = App::instance()->fileXML())
        renderDocument(*document);
}

void mainWindow::Event_Open()
{
    App::Log(QStringLiteral("mainWindow.Open - Setto la data nella finestra principale"));
    const QDate built = App::BuildDate().date();
    setWindowTitle(QStringLiteral("La Carteggiaria - versione %1.%2 del %3/%4/%5")
                       .arg(App::MajorVersion)
                       .arg(App::MinorVersion)
                       .arg(built.day())
                       .arg(built.month())
                       .arg(built.year()));

    App::Log(QStringLiteral("mainWindow.Open - Chiedo alla finestra di andare in modalità massimizzata"));
    setWindowState(windowState() | Qt::WindowMaximized);
    m_ui->centralwidget->setMinimumSize(kMinimumContentSize);
    RestoredWithinScreen::install(this, MinimumWithinScreen::install(this, centralWidget(), kMinimumContentSize));
    QApplication::setQuitOnLastWindowClosed(true);

    App::Log(QStringLiteral("mainWindow.Open - Se presente un database, ripopolo la listbox fornitori a sinistra"));
    ripopolaListBoxFornitori();

    App::Log(QStringLiteral("mainWindow.Open - Mostro il manuale a destra"));
    mostraManuale();
}

void mainWindow::Event_Close()
{
    PreferencesModule::Prefs *preferences = PreferencesModule::Preferences();
    if (!preferences || !preferences->Save())
        App::mostraBox(QStringLiteral("Attenzione..."), QStringLiteral("Locazione:mainWindow.Close"),
                       QStringLiteral("Non riesco a salvare le preferenze"), 2);
    QApplication::setQuitOnLastWindowClosed(true);
}

void mainWindow::mostraManuale()
{
    App::Log(QStringLiteral("mainWindow.mostraManuale - mostro il manuale su Windows"));
    // Whatever the view makes of a missing manual is what the user sees.
    m_manualReloads = 0;
    HTMLVisore()->load(manualUrl());

    gui_stampaFatturaSingola()->setEnabled(false);
    gui_dataFineBtn()->setEnabled(false);
    gui_dataInizioBtn()->setEnabled(false);
    gui_dataInizio()->setEnabled(false);
    gui_dataFine()->setEnabled(false);
    gui_filename()->setText(QString());
    gui_filetype()->setText(QString());
    gui_cestinaDataFine()->setEnabled(false);
    gui_cestinaDataInizio()->setEnabled(false);
    gui_popUpXSL()->setEnabled(false);
    listbox_fatture()->deleteAllRows();
}

void mainWindow::ripopolaListBoxFornitori()
{
    // No archive yet, or one that cannot be opened: the list stays as it is, without a word.
    SqliteDatabase database(kArchiveFile);
    if (!database.connect() || database.hasError())
        return;

    Listbox *list = listbox_fornitori();
    list->deleteAllRows();

    std::optional<TextTable> rows = database.selectTable(kSupplierCountsSql);
    if (rows)
        list->appendRows(std::move(*rows));
    if (!rows || database.hasError()) {
        App::mostraBox(QStringLiteral("Impossibile eseguire la query SQL"),
                       QStringLiteral("Locazione:mainWindow.ripopolaListBoxFornitori"), database.errorString(), 3);
        return;
    }
    database.commit();
}

void mainWindow::CaricaSingolaFatturaConFolderitem(const QString &path)
{
    if (path.isEmpty()) {
        App::mostraBox(kLoadRaised, kLoadPlaceCancelled,
                       QStringLiteral("L'utente ha deliberatamente scelto di uscire dalla finestra di selezione"), 2);
        gui_stampaFatturaSingola()->setEnabled(false);
        return;
    }

    // The path comes in the exact text form of its bytes, which shows a name that is not
    // UTF-8 as private-use characters: the user reads it the way the archive's rows show it.
    const QString name = NativePath::readable(QFileInfo(path).fileName());
    // A name may hold a line break, which in the log would start a line of its own.
    const QString logged = LogText::escaped(name);
    if (InvoiceDecoder::isTimeStampReceipt(name)) {
        App::mostraBox(kLoadRefused, kLoadPlace, QStringLiteral("Questa è una marca temporale, non una fattura"), 3);
        mostraManuale();
        return;
    }

    gui_filename()->setText(name);
    gui_filetype()->setText(InvoiceDecoder::extensionOf(name));

    // A file far larger than any invoice is refused by its size before anything is read, as
    // the import refuses it: the viewer would hold its text and its tree.
    if (WholeFile::size(path) > XmlLimits::kMaxFileBytes) {
        mostraManuale();
        App::Log(kLoadLog + QStringLiteral("Errore nel caricamento della fattura:") + logged
                 + QStringLiteral(" (troppo grande)"));
        App::mostraBox(kLoadRaised, kLoadPlace,
                       QStringLiteral("Non riesco a caricare la fattura: ") + name + kLineEnd + XmlLimits::fileTooLarge(), 3);
        return;
    }

    // Each step's line is on disk before the step runs: should decoding ever bring the program
    // down, the log still tells how far the file got.
    const InvoiceDecoder::Result decoded =
        InvoiceDecoder::decodeFile(path, [&logged](InvoiceDecoder::Step step, const InvoiceDecoder::Result &soFar) {
            switch (step) {
            case InvoiceDecoder::Step::CheckingXml:
                App::Log(kXmlLog + QStringLiteral("Controllo se il documento è una fattura..."));
                break;
            case InvoiceDecoder::Step::OpeningEnvelope:
                App::Log(kLoadLog + QStringLiteral("Doc. ") + logged + QStringLiteral(" P7M"));
                break;
            case InvoiceDecoder::Step::Base64Fallback:
                App::Log(kLoadLog + QStringLiteral("Doc. ") + logged + QStringLiteral(" P7M CRIPTATO BASE64"));
                break;
            case InvoiceDecoder::Step::ContentEncoding:
                App::Log(kLoadLog + QStringLiteral("Doc. ") + logged
                         + (soFar.windows1252 ? QStringLiteral(" P7M con encoding Windows-1252")
                                              : QStringLiteral(" P7M con encoding UTF-8")));
                break;
            }
        },
        XmlLimits::kMaxFileBytes);

    switch (decoded.outcome) {
    case InvoiceDecoder::Outcome::XmlUnreadable:
        mostraManuale();
        reportCannotRead(name, QStringLiteral("XML"));
        return;
    case InvoiceDecoder::Outcome::XmlNotInvoice:
        App::mostraBox(kLoadRefused, kLoadPlace, QStringLiteral("Questo è un file XML ma non una fattura elettronica"), 3);
        App::Log(kLoadLog + QStringLiteral("Questo (") + logged + QStringLiteral(") è un file XML ma non una fattura"));
        gui_filename()->setText(QString());
        gui_filetype()->setText(QString());
        mostraManuale();
        return;
    case InvoiceDecoder::Outcome::XmlInvoice:
        App::Log(kXmlLog + QStringLiteral("Doc. ") + logged + QStringLiteral(" XML"));
        break;
    case InvoiceDecoder::Outcome::EnvelopeUnreadable:
        mostraManuale();
        reportCannotRead(name, QStringLiteral("P7M"));
        return;
    case InvoiceDecoder::Outcome::EnvelopeNotXml:
        App::mostraBox(kLoadRaised, kLoadPlace,
                       QStringLiteral("Non riesco a caricare la fattura ") + name + kLineEnd + kLineEnd
                           + QStringLiteral("Errore XML: ") + decoded.error,
                       3);
        mostraManuale();
        return;
    case InvoiceDecoder::Outcome::EnvelopeInvoice:
        break;
    case InvoiceDecoder::Outcome::TimeStampReceipt:
        // Refused above, before the labels were set.
        return;
    }

    App::instance()->setFileXML(decoded.document);
    renderDocument(*decoded.document);
    gui_stampaFatturaSingola()->setEnabled(true);
    gui_stampaFatturaSingola()->repaint();
    gui_popUpXSL()->setEnabled(true);
}

// The picker floats over the window without holding it up; while it is open a press only
// changes which date it fills and brings it forward.
void mainWindow::showDatePicker(qint64 whichDate)
{
    App::instance()->setRivelaBottoneData(whichDate);
    datarioWindow *picker = datarioWindow::instance(this);
    picker->raise();
    picker->activateWindow();
}

int mainWindow::rowUnderPointer(const Listbox *list)
{
    const QPoint point = list->viewport()->mapFromGlobal(QCursor::pos());
    if (!list->viewport()->rect().contains(point))
        return -1;
    return list->rowAt(point.y());
}

void mainWindow::renderDocument(const XmlDocument &document)
{
    // A row the program carries no stylesheet for renders nothing: the view keeps its page.
    const QByteArray stylesheet = Stylesheets::text(gui_popUpXSL()->currentText());
    if (stylesheet.isEmpty())
        return;
    const InvoicePage::Result page = m_invoicePage.render(document, stylesheet);
    if (page.url.isEmpty()) {
        HTMLVisore()->setHtml(QString::fromUtf8(InvoicePage::messagePage(page.error)));
        return;
    }
    HTMLVisore()->load(page.url);
}

void mainWindow::rendererEnded(int status, int exitCode)
{
    const QString ended = QStringLiteral("mainWindow.HTMLVisore - Il visualizzatore si è interrotto (stato %1, codice %2) mostrando ")
                              .arg(status)
                              .arg(exitCode);
    // Only a shown invoice enables the chooser, and it stays on when a cancelled dialog
    // leaves the invoice in view: otherwise the view held the manual, or was loading it again
    // after an invoice, and claims nothing. Left blank, it would stay so (and Ctrl+P print
    // nothing) until the user asked for the manual: the manual comes back by itself.
    if (!gui_popUpXSL()->isEnabled()) {
        if (m_manualReloads >= kManualReloads) {
            App::Log(ended + QStringLiteral("il manuale, che non ricarico più"));
            return;
        }
        ++m_manualReloads;
        App::Log(ended + QStringLiteral("il manuale, che ricarico"));
        HTMLVisore()->load(manualUrl());
        return;
    }
    const QString name = gui_filename()->text();
    mostraManuale();
    App::Log(ended + LogText::escaped(name));
    App::mostraBox(kLoadRefused, QStringLiteral("Locazione:mainWindow.HTMLVisore"),
                   QStringLiteral("Non riesco a mostrare la fattura") + (name.isEmpty() ? QString() : QStringLiteral(": ") + name)
                       + kLineEnd + QStringLiteral("Il visualizzatore si è interrotto: è per caso troppo grande?"),
                   3);
}

void mainWindow::closeEvent(QCloseEvent *event)
{
    Event_Close();
    // Nothing keeps the window open.
    event->accept();
}

bool mainWindow::event(QEvent *event)
{
    // The HTML view's first drawing makes Qt replace the window's native window with one that
    // can show it, and the new one starts out in the normal state: a window asked to open
    // maximised would come up at its layout size. The new native window gets the state the
    // window is in.
    if (event->type() == QEvent::WinIdChange) {
        if (QWindow *native = windowHandle()) {
            const Qt::WindowStates state = windowState() & ~Qt::WindowActive;
            if (native->windowStates() != state)
                native->setWindowStates(state);
        }
    }
    return QMainWindow::event(event);
}

bool mainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->Canvas1 && event->type() == QEvent::Paint) {
        QPainter g(m_ui->Canvas1);
        Canvas1_Paint(g);
        return true;
    }
    if (watched == m_ui->HTMLVisore && event->type() == QEvent::ChildPolished) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->setAcceptDrops(false);
    }
    return QMainWindow::eventFilter(watched, event);
}

void mainWindow::setUpLists()
{
    setUpList(listbox_fatture());
    setUpList(listbox_fornitori());
    listbox_fatture()->setItemDelegate(new CellBackgroundDelegate(
        [this](QPainter &g, const QRect &cell, int row, int column) {
            return listbox_fatture_CellBackgroundPaint(g, cell, row, column);
        },
        listbox_fatture()));
    listbox_fornitori()->setItemDelegate(new CellBackgroundDelegate(
        [this](QPainter &g, const QRect &cell, int row, int column) {
            return listbox_fornitori_CellBackgroundPaint(g, cell, row, column);
        },
        listbox_fornitori()));
}

// Invoices come from outside: their pages run no script and load nothing from the network.
void mainWindow::setUpHtmlView()
{
    QWebEnginePage *page = HTMLVisore()->page();
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page->setUrlRequestInterceptor(new LocalOnlyRequestInterceptor(page));
    // Leaving for the web would only empty the view, which loads nothing from there, while the
    // window still offers the invoice for printing: a link to the web opens in the browser.
    connect(page, &QWebEnginePage::navigationRequested, this, [](QWebEngineNavigationRequest &request) {
        if (LocalOnlyRequestInterceptor::isLocal(request.url()))
            return;
        request.reject();
        if (request.navigationType() == QWebEngineNavigationRequest::LinkClickedNavigation)
            DialogSeam::openUrl(request.url());
    });
    // What the view shows is the program's choice alone: the page before was the manual or a
    // page file that has gone since, and Back would put either in place of the invoice on show.
    // A page that has come whole ends a run of reloads of the manual.
    connect(page, &QWebEnginePage::loadFinished, this, [this, page](bool ok) {
        page->history()->clear();
        if (ok)
            m_manualReloads = 0;
    });
    // Queued: the engine reports from inside its own bookkeeping while the manual loads anew,
    // and a window on its way out hears nothing.
    connect(
        page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            rendererEnded(status, exitCode);
        },
        Qt::QueuedConnection);
    // Nor does a file dropped on the view take the invoice's place while the labels and the kept
    // document still speak of it: neither the view nor the widget inside it that draws the page
    // (made again whenever the engine needs a new one) takes drops, and the page opens none.
    page->settings()->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    HTMLVisore()->setAcceptDrops(false);
    for (QWidget *child : HTMLVisore()->findChildren<QWidget *>())
        child->setAcceptDrops(false);
    HTMLVisore()->installEventFilter(this);

    for (const ViewCommand &command : kViewCommands)
        page->action(command.action)->setText(QString::fromUtf8(command.text));
    HTMLVisore()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(HTMLVisore(), &QWidget::customContextMenuRequested, this, &mainWindow::showViewMenu);
}

// The engine's menu for the place clicked, less what does not work here; "Seleziona tutto" is
// always there, as on the Edit menu.
void mainWindow::showViewMenu(const QPoint &position)
{
    QWebEngineView *view = HTMLVisore();
    QMenu *menu = view->createStandardContextMenu();
    if (!menu)
        return;
    QWebEnginePage *page = view->page();
    const auto works = [page](const QAction *action) {
        return std::any_of(std::begin(kViewCommands), std::end(kViewCommands),
                           [page, action](const ViewCommand &command) { return page->action(command.action) == action; });
    };
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && !works(action))
            menu->removeAction(action);
    }
    // Separators left side by side or at an end do not show.
    menu->setSeparatorsCollapsible(true);
    QAction *selectAll = page->action(QWebEnginePage::SelectAll);
    if (!menu->actions().contains(selectAll)) {
        menu->addSeparator();
        menu->addAction(selectAll);
    }
    menu->popup(view->mapToGlobal(position));
}

// The Edit items go to the HTML view's own commands; Delete is taken and does nothing there,
// and Undo is left without a handler.
void mainWindow::bindEditMenu()
{
    QWebEngineView *view = HTMLVisore();
    MainMenuBar::bind(QStringLiteral("EditClear"), view, [view] { return view->hasFocus(); });
    MainMenuBar::bind(QStringLiteral("EditCopy"), view,
                      [view] { return triggerOnFocusedView(view, QWebEnginePage::Copy); });
    MainMenuBar::bind(QStringLiteral("EditCut"), view,
                      [view] { return triggerOnFocusedView(view, QWebEnginePage::Cut); });
    MainMenuBar::bind(QStringLiteral("EditPaste"), view,
                      [view] { return triggerOnFocusedView(view, QWebEnginePage::Paste); });
    MainMenuBar::bind(QStringLiteral("EditSelectAll"), view,
                      [view] { return triggerOnFocusedView(view, QWebEnginePage::SelectAll); });
}

void mainWindow::connectHandlers()
{
    connect(gui_ricercaFornitori(), &QLineEdit::returnPressed, this, &mainWindow::gui_ricercaFornitori_KeyDown);
    connect(gui_dataInizioBtn(), &QPushButton::clicked, this, &mainWindow::gui_dataInizioBtn_Action);
    connect(gui_dataFineBtn(), &QPushButton::clicked, this, &mainWindow::gui_dataFineBtn_Action);
    connect(listbox_fatture(), &Listbox::cellClicked, this, &mainWindow::listbox_fatture_CellClick);
    connect(listbox_fornitori(), &Listbox::cellClicked, this, &mainWindow::listbox_fornitori_CellClick);
    m_ui->Canvas1->installEventFilter(this);
    connect(gui_stampaFatturaSingola(), &QPushButton::clicked, this, &mainWindow::gui_stampaFatturaSingola_Action);
    connect(gui_caricaftt(), &QPushButton::clicked, this, &mainWindow::gui_caricaftt_Action);
    connect(gui_cestinaDataInizio(), &QPushButton::clicked, this, &mainWindow::gui_cestinaDataInizio_Action);
    connect(gui_cestinaDataFine(), &QPushButton::clicked, this, &mainWindow::gui_cestinaDataFine_Action);
    connect(gui_popUpXSL(), &QComboBox::currentIndexChanged, this, &mainWindow::gui_popUpXSL_Change);
    // A print on a printer has ended: its printer can go. One that failed says so.
    connect(HTMLVisore(), &QWebEngineView::printFinished, this, [this](bool success) {
        const QString printer = m_printer ? m_printer->printerName() : QString();
        m_printer.reset();
        if (!success && isVisible())
            reportPrintFailure(QStringLiteral("La stampa non è riuscita sulla stampante ") + LogText::escaped(printer),
                               QStringLiteral("Il visualizzatore non è riuscito a mandare la pagina alla stampante")
                                   + (printer.isEmpty() ? QString() : QStringLiteral(": ") + printer));
    });
}
