// Loading one invoice into the main window, rendering it through the chosen stylesheet,
// choosing another stylesheet, and printing the shown page.

#include "browser/mainWindow.h"

#include "app/App.h"
#include "app/FileAccettati.h"
#include "app/Pictures.h"
#include "app/PreferencesModule.h"
#include "app/messageWindow.h"
#include "browser/Stylesheets.h"
#include "xml/XmlDocument.h"
#include "xml/XmlLimits.h"
#include "browser/XsltTransformer.h"
#include "platform/DialogSeam.h"
#include "platform/NativePath.h"
#include "tests/support/EnvelopeMaker.h"

#include "tests/support/AppOutput.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waiting.h"
#include "tests/support/WorkingFolder.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

// Readable failure output for texts.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The title the test manual carries; SetUp writes it into the manual page, and waiting for the
// view's title to equal it is how the tests know the manual, not an invoice, is on show.
const QString kManualTitle = QStringLiteral("Manuale di prova");
// A marker that eventsSince puts among the log lines wherever a message window opened, so expected
// event lists can state where each message falls relative to the log lines.
const QString kMessageMark = QStringLiteral("<messaggio>");
// The line the window logs each time it falls back to showing the manual; failed loads and a
// renderer that ends both expect it among their events.
const QString kManualLine = QStringLiteral("mainWindow.mostraManuale - mostro il manuale su Windows");
// Compared with EXPECT_EQ, so the closing blank inside the quotes is part of the expected line.
const QString kStandardChangeLine = QStringLiteral(
    "mainWindow.gui_popUpXSL.Change - Sono sotto Win o MacOS quindi applico il mio foglio di stile originale "
    "'app.kFoglioDiStileXSL_originaleTolvanio' ");
// The UTF-8 byte-order mark, which expectedPage puts in front of the stylesheet's output because
// the page file written for the view starts with it.
const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// Reads a file from the source tree through TestPaths. An empty result is marked as a failure but
// still returned, so the calling test goes on. For that reason, cases that need an empty file
// build QByteArray() themselves rather than reading one.
QByteArray sourceFile(const QString &relative)
{
    const QByteArray bytes = TestPaths::sourceFile(relative);
    EXPECT_FALSE(bytes.isEmpty()) << relative.toStdString();
    return bytes;
}

// The test invoice used by most tests; kSupplier is the text its rendered page is checked for.
QByteArray invoice()
{
    return sourceFile(QStringLiteral("tests/data/decoding/invoice.xml"));
}

// The page hands over its text only through a callback, so this spins the event loop through
// waitFor, for at most 10000 ms, until the callback has run. If the callback never comes within
// that limit, the result is an empty text.
QString pageText(QWebEngineView *view)
{
    QString text;
    bool done = false;
    view->page()->toPlainText([&](const QString &result) {
        text = result;
        done = true;
    });
    waitFor([&] { return done; }, 10000);
    return text;
}

// Rendering ends after the load calls have returned, so this polls. Each poll fetches the whole
// page text again, and the function turns true once that text holds needle, within waitFor's
// default limit.
bool waitForPageText(QWebEngineView *view, const QString &needle)
{
    return waitFor([&] { return pageText(view).contains(needle); });
}

// Notes every message window as it opens, with how many log lines were written by then, so
// that a test can check where a message falls among the log lines.
class MessageRecorder : public QObject
{
public:
    // The number of log lines present when the message opened, which eventsSince uses to put the
    // message's marker among the lines.
    struct Shown {
        qsizetype logLinesBefore;
    };

    // The filter is installed on the application, so the Show event of every widget passes through
    // it. The recorder keeps a reference to folder, so the folder must outlive it. In the fixture,
    // m_folder is declared before m_recorder, so it is built first and destroyed last.
    explicit MessageRecorder(const WorkingFolder &folder)
        : m_folder(folder)
    {
        qApp->installEventFilter(this);
    }
    // Removing the filter on destruction keeps the application from passing events to a recorder
    // that is gone.
    ~MessageRecorder() override { qApp->removeEventFilter(this); }

    // Only Show events of a messageWindow are noted, each with the log's line count at that
    // moment. Returning false lets every event reach its target unchanged, so the recorder never
    // alters what the window does.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (qobject_cast<messageWindow *>(watched))
                m_shown.append(Shown{logLines(m_folder).size()});
        }
        return false;
    }

    // Tests call this right before the step they check, so messages from SetUp or from an earlier
    // step are not counted.
    void clear() { m_shown.clear(); }
    const QList<Shown> &shown() const { return m_shown; }

    // The log lines from `from` on, with a mark where each message opened.
    QStringList eventsSince(qsizetype from) const
    {
        const QStringList lines = logLines(m_folder);
        QStringList events;
        for (qsizetype i = from; i <= lines.size(); ++i) {
            // The markers for a given count come before the line at that index, and two messages
            // noted at the same count add two markers.
            for (const Shown &message : m_shown) {
                if (message.logLinesBefore == i)
                    events.append(kMessageMark);
            }
            // On the extra final step there is no line to append, only markers.
            if (i < lines.size())
                events.append(lines.at(i));
        }
        return events;
    }

private:
    // A reference to the fixture's folder, read again on each call, so the line counts always
    // reflect the log as it currently stands.
    const WorkingFolder &m_folder;
    QList<Shown> m_shown;
};

// What a message window should show: cosa, dove and spiega are compared with the labels
// gui_cosaErrore, gui_doveErrore and gui_spiegaErrore. backdrop is a function that expectMessage
// calls at check time, after SetUpTestSuite has set the pictures folder.
struct ExpectedMessage {
    QString cosa;
    QString dove;
    QString spiega;
    bool spiegaIsPrefix; // the parser's own words follow
    const QImage *(*backdrop)();
};

// The log lines of a load, by the file's name.
namespace line {
// Every builder here gives the exact text of one log line, and EXPECT_EQ compares it in full. A
// change in the window's wording must therefore be made here too. This is the only line of the XML
// path that names no file.
QString checking() { return QStringLiteral("mainWindow.caricaSingolaFattura - Controllo se il documento è una fattura..."); }
// Logged when an XML file has loaded as an invoice.
QString xml(const QString &name) { return QStringLiteral("mainWindow.caricaSingolaFattura - Doc. %1 XML").arg(name); }
// Logged after the manual line when an XML file cannot be read or parsed.
QString xmlError(const QString &name)
{
    return QStringLiteral("mainWindow.caricaSingolaFatturaconFolderItem - Errore nel caricamento della fattura:%1 (di tipo XML)").arg(name);
}
// Logged after the message when the XML is well formed but is no invoice.
QString notInvoice(const QString &name)
{
    return QStringLiteral("mainWindow.caricaSingolaFatturaconFolderItem - Questo (%1) è un file XML ma non una fattura").arg(name);
}
// The first line of every load that goes down the envelope path, whatever happens after it.
QString p7m(const QString &name) { return QStringLiteral("mainWindow.caricaSingolaFatturaconFolderItem - Doc. %1 P7M").arg(name); }
QString p7mError(const QString &name)
{
    return QStringLiteral("mainWindow.caricaSingolaFatturaconFolderItem - Errore nel caricamento della fattura:%1 (di tipo P7M)").arg(name);
}
// Logged when the envelope's bytes are taken for Base64 text.
QString base64(const QString &name)
{
    return QStringLiteral("mainWindow.caricaSingolaFatturaconFolderItem - Doc. %1 P7M CRIPTATO BASE64").arg(name);
}
// Logged once the envelope's content is taken as UTF-8.
QString utf8(const QString &name)
{
    return QStringLiteral("mainWindow.caricaSingolaFatturaconFolderItem - Doc. %1 P7M con encoding UTF-8").arg(name);
}
// Logged for a file refused by its size alone, before any reading.
QString tooLarge(const QString &name)
{
    return QStringLiteral("mainWindow.caricaSingolaFatturaconFolderItem - Errore nel caricamento della fattura:%1 (troppo grande)").arg(name);
}
// Logged when the envelope's content is taken as Windows-1252.
QString windows1252(const QString &name)
{
    return QStringLiteral("mainWindow.caricaSingolaFatturaconFolderItem - Doc. %1 P7M con encoding Windows-1252").arg(name);
}
} // namespace line

namespace message {
// The place shown by most load messages. cancelled() has a blank after the colon instead, and
// since both are compared exactly, the two forms must not be merged.
const QString kPlace = QStringLiteral("Locazione:mainWindow.caricaSingolaFatturaConFolderItem");
// Expected for a missing, malformed or empty XML file and for a missing .p7m. The name is the
// file's name as given to the load.
ExpectedMessage cannotRead(const QString &name)
{
    return {QStringLiteral("Eccezione sollevata!"), kPlace,
            QStringLiteral("Non riesco a caricare la fattura: %1\r\nÈ per caso stata spostata dalla directory di lavoro?").arg(name),
            false, &Pictures::message_KO};
}
// Expected for a file over the import's limit; the file's bytes are never read.
ExpectedMessage tooLarge(const QString &name)
{
    return {QStringLiteral("Eccezione sollevata!"), kPlace,
            QStringLiteral("Non riesco a caricare la fattura: %1\r\nIl file è troppo grande per essere una fattura (oltre 100 MB)").arg(name),
            false, &Pictures::message_KO};
}
// Expected for well-formed XML that is no invoice; it does not name the file.
ExpectedMessage notInvoice()
{
    return {QStringLiteral("Non riesco a caricare il file"), kPlace,
            QStringLiteral("Questo è un file XML ma non una fattura elettronica"), false, &Pictures::message_KO};
}
// Expected whenever the name marks a time-stamp receipt, whatever the file holds, even when no
// such file exists.
ExpectedMessage timeStamp()
{
    return {QStringLiteral("Non riesco a caricare il file"), kPlace,
            QStringLiteral("Questa è una marca temporale, non una fattura"), false, &Pictures::message_KO};
}
// spiegaIsPrefix is true: the parser's own error text follows the fixed part, so only the start is
// compared, and something must follow it.
ExpectedMessage contentNotXml(const QString &name)
{
    return {QStringLiteral("Eccezione sollevata!"), kPlace,
            QStringLiteral("Non riesco a caricare la fattura %1\r\n\r\nErrore XML: ").arg(name), true, &Pictures::message_KO};
}
// A cancelled open-file dialog gives a warning picture, not the error picture used by failed
// loads.
ExpectedMessage cancelled()
{
    return {QStringLiteral("Eccezione sollevata!"), QStringLiteral("Locazione: mainWindow.caricaSingolaFatturaConFolderItem"),
            QStringLiteral("L'utente ha deliberatamente scelto di uscire dalla finestra di selezione"), false,
            &Pictures::message_Warning};
}
} // namespace message

// The message window on show holds the expected message.
void expectMessage(const ExpectedMessage &expected)
{
    // An ASSERT inside this helper returns only from the helper, so the calling test goes on with
    // its other checks even when no message window exists.
    const messageWindow *window = messageWindow::existing();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->gui_cosaErrore()->text(), expected.cosa);
    EXPECT_EQ(window->gui_doveErrore()->text(), expected.dove);
    const QString spiega = window->gui_spiegaErrore()->text();
    // In the prefix case, the text must also be longer than the fixed part, so an empty parser
    // message fails.
    if (expected.spiegaIsPrefix) {
        EXPECT_TRUE(spiega.startsWith(expected.spiega)) << spiega.toStdString();
        EXPECT_GT(spiega.size(), expected.spiega.size()) << "the parser's message is missing";
    } else {
        EXPECT_EQ(spiega, expected.spiega);
    }
    // Compares the addresses of the images, so the window must show the very image object that
    // Pictures hands out.
    EXPECT_EQ(window->backdrop(), expected.backdrop());
}

QByteArray envelope(const QByteArray &content, EnvelopeMaker::Form form)
{
    return EnvelopeMaker::make(content, form);
}

// What the page file of a render holds: the stylesheet's output behind a byte-order mark.
QByteArray expectedPage(const QByteArray &xml, const QString &row)
{
    const XmlDocument::ParseResult parsed = XmlDocument::fromBytes(xml);
    EXPECT_TRUE(parsed.document) << parsed.error.toStdString();
    if (!parsed.document)
        return QByteArray();
    // Stylesheets::text picks the stylesheet by the chooser row's text, which is the same text the
    // tests put into the chooser.
    const XsltTransformer::Result result = XsltTransformer::transform(*parsed.document, Stylesheets::text(row));
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    return kByteOrderMark + result.html;
}

// The view shows a local page file; its bytes are read back from the view's current URL. A file
// that cannot be opened gives an empty array.
QByteArray shownPageFile(QWebEngineView *view)
{
    QFile file(view->url().toLocalFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MainWindowLoadingTest : public ::testing::Test
{
protected:
    // Runs once, before any test, so every backdrop comparison finds the message pictures in the
    // run folder.
    static void SetUpTestSuite()
    {
        Pictures::setFolder(QDir(TestPaths::runDir()).filePath(QStringLiteral("resources")));
    }

    // The manual must be in the working folder before the window is taken, because the window
    // shows it at the start. The test waits for the manual's title, then clears the recorder, so
    // messages from startup do not count.
    void SetUp() override
    {
        m_folder.write(QStringLiteral("Manuale/index.htm"),
                       QStringLiteral("<html><head><title>%1</title></head><body>manuale</body></html>")
                           .arg(kManualTitle)
                           .toUtf8());
        setWorkingFolder(m_folder.path());
        m_window = mainWindow::instance();
        ASSERT_TRUE(waitFor([&] { return view()->title() == kManualTitle; }));
        m_recorder.clear();
    }

    // Deleting the window lets the next test start with a new one; delete does nothing when a test
    // has already removed the window. Clearing the working folder keeps the preference from
    // carrying over into the next test.
    void TearDown() override
    {
        delete mainWindow::existing();
        dismissMessageWindow();
        setWorkingFolder(QString());
    }

    // Stored under the dirLavoro preference. The dialog tests show that it decides the folder in
    // which the open-file dialog starts.
    static void setWorkingFolder(const QString &folder)
    {
        PreferencesModule::Preferences()->Set(QStringLiteral("dirLavoro"), folder);
    }

    QWebEngineView *view() const { return m_window->HTMLVisore(); }

    // Chooses the file in the open-file dialog of the button "Carica fattura".
    void loadThroughDialog(const QString &path)
    {
        DialogSeam::setNextFileName(path);
        m_window->gui_caricaftt()->click();
    }

    // Writes the file into the working folder and returns its full path, ready for
    // loadThroughDialog.
    QString write(const QString &name, const QByteArray &bytes)
    {
        m_folder.write(name, bytes);
        return m_folder.filePath(name);
    }

    // An invoice on show means its name and extension are in the labels, and both printing and the
    // stylesheet chooser are on.
    void expectInvoiceShown(const QString &name, const QString &extension)
    {
        EXPECT_EQ(m_window->gui_filename()->text(), name);
        EXPECT_EQ(m_window->gui_filetype()->text(), extension);
        EXPECT_TRUE(m_window->gui_stampaFatturaSingola()->isEnabled());
        EXPECT_TRUE(m_window->gui_popUpXSL()->isEnabled());
    }

    // The manual on show means empty labels and printing and the chooser off. Because the manual
    // loads asynchronously, the title is waited for rather than read once.
    void expectManualShown()
    {
        EXPECT_TRUE(m_window->gui_filename()->text().isEmpty());
        EXPECT_TRUE(m_window->gui_filetype()->text().isEmpty());
        EXPECT_FALSE(m_window->gui_stampaFatturaSingola()->isEnabled());
        EXPECT_FALSE(m_window->gui_popUpXSL()->isEnabled());
        EXPECT_TRUE(waitFor([&] { return view()->title() == kManualTitle; })) << view()->title().toStdString();
    }

    // Declared before m_recorder, which keeps a reference to it, so it is built first and
    // destroyed last.
    WorkingFolder m_folder;
    MessageRecorder m_recorder{m_folder};
    mainWindow *m_window = nullptr;
};

// ---------------------------------------------------------------------------------------
// One file at a time, each after another invoice was already on show.

struct LoadCase {
    // Shown by SCOPED_TRACE, so a failure names its case.
    const char *what;
    QString name;
    std::function<QByteArray()> content; // nullptr: the file is not there
    // The full list that eventsSince must return for the load, log lines and message markers in
    // order.
    std::function<QStringList(const QString &name)> events;
    // nullopt means the load must succeed; otherwise exactly that message must open.
    std::function<std::optional<ExpectedMessage>(const QString &name)> message;
    // Shown invoices only:
    QString extension;
    // A text the rendered page must hold. When it is empty, the check is skipped, as for the
    // invoice whose name only appears in a comment.
    QString pageShows;
    // A file of this size without content (a sparse file), in place of `content`.
    qint64 emptySize = 0;
};

// The message function of every case that loads successfully.
std::optional<ExpectedMessage> none(const QString &)
{
    return std::nullopt;
}

const QString kSupplier = QStringLiteral("Cartoleria Rossi S.r.l.");

// Where the message marker sits shows the order of steps. A file that cannot be read logs the
// manual line and its error first, and the message opens last. XML that is no invoice opens its
// message before its log line. A time-stamp name skips the whole load: only the message and the
// manual line appear, even when the file does not exist.
QList<LoadCase> loadCases()
{
    using EnvelopeMaker::Form;
    // The extension label is the part after the last point, so "fattura" shows itself and
    // "fattura." shows nothing. "FATTURA.XML" goes down the envelope path, so the extension is
    // compared case by case. The size cases use sparse files: one byte over kMaxFileBytes, or a 2
    // GiB envelope, is refused as too large; exactly kMaxFileBytes is read, and its zero bytes
    // fail as unreadable XML.
    return {
        {"plain XML invoice", QStringLiteral("IT09876543210_00042.xml"), invoice,
         [](const QString &n) { return QStringList{line::checking(), line::xml(n)}; }, none, QStringLiteral("xml"), kSupplier},
        {"several points, last field xml", QStringLiteral("IT.09876543210.fattura.xml"), invoice,
         [](const QString &n) { return QStringList{line::checking(), line::xml(n)}; }, none, QStringLiteral("xml"), kSupplier},
        {"only a point and xml", QStringLiteral(".xml"), invoice,
         [](const QString &n) { return QStringList{line::checking(), line::xml(n)}; }, none, QStringLiteral("xml"), kSupplier},
        {"invoice named in a comment only",
         QStringLiteral("commento.xml"), [] { return sourceFile(QStringLiteral("tests/data/decoding/mention-in-comment.xml")); },
         [](const QString &n) { return QStringList{line::checking(), line::xml(n)}; }, none, QStringLiteral("xml"), QString()},
        {"XML that is no invoice", QStringLiteral("ordine.xml"),
         [] { return sourceFile(QStringLiteral("tests/data/decoding/not-an-invoice.xml")); },
         [](const QString &n) { return QStringList{line::checking(), kMessageMark, line::notInvoice(n), kManualLine}; },
         [](const QString &) -> std::optional<ExpectedMessage> { return message::notInvoice(); }, {}, {}},
        {"missing XML file", QStringLiteral("sparita.xml"), nullptr,
         [](const QString &n) { return QStringList{line::checking(), kManualLine, line::xmlError(n), kMessageMark}; },
         [](const QString &n) -> std::optional<ExpectedMessage> { return message::cannotRead(n); }, {}, {}},
        {"malformed XML", QStringLiteral("rotta.xml"),
         [] { return sourceFile(QStringLiteral("tests/data/decoding/malformed.xml")); },
         [](const QString &n) { return QStringList{line::checking(), kManualLine, line::xmlError(n), kMessageMark}; },
         [](const QString &n) -> std::optional<ExpectedMessage> { return message::cannotRead(n); }, {}, {}},
        {"empty .xml", QStringLiteral("vuota.xml"), [] { return QByteArray(); },
         [](const QString &n) { return QStringList{line::checking(), kManualLine, line::xmlError(n), kMessageMark}; },
         [](const QString &n) -> std::optional<ExpectedMessage> { return message::cannotRead(n); }, {}, {}},
        {"time-stamp receipt, lower case", QStringLiteral("IT01234567890_11111_mt_001.xml"), invoice,
         [](const QString &) { return QStringList{kMessageMark, kManualLine}; },
         [](const QString &) -> std::optional<ExpectedMessage> { return message::timeStamp(); }, {}, {}},
        {"time-stamp receipt, capitals, no file", QStringLiteral("IT01234567890_11111_MT_001.xml.p7m"), nullptr,
         [](const QString &) { return QStringList{kMessageMark, kManualLine}; },
         [](const QString &) -> std::optional<ExpectedMessage> { return message::timeStamp(); }, {}, {}},
        {"plain invoice with the extension XML", QStringLiteral("FATTURA.XML"), invoice,
         [](const QString &n) { return QStringList{line::p7m(n), line::base64(n), line::utf8(n), kMessageMark, kManualLine}; },
         [](const QString &n) -> std::optional<ExpectedMessage> { return message::contentNotXml(n); }, {}, {}},
        {"empty .p7m", QStringLiteral("vuota.xml.p7m"), [] { return QByteArray(); },
         [](const QString &n) { return QStringList{line::p7m(n), line::base64(n), line::utf8(n), kMessageMark, kManualLine}; },
         [](const QString &n) -> std::optional<ExpectedMessage> { return message::contentNotXml(n); }, {}, {}},
        {"missing .p7m", QStringLiteral("sparita.xml.p7m"), nullptr,
         [](const QString &n) { return QStringList{line::p7m(n), kManualLine, line::p7mError(n), kMessageMark}; },
         [](const QString &n) -> std::optional<ExpectedMessage> { return message::cannotRead(n); }, {}, {}},
        {"envelope around text that is no XML", QStringLiteral("testo.p7m"),
         [] { return envelope("solo testo, niente XML", Form::CmsDer); },
         [](const QString &n) { return QStringList{line::p7m(n), line::utf8(n), kMessageMark, kManualLine}; },
         [](const QString &n) -> std::optional<ExpectedMessage> { return message::contentNotXml(n); }, {}, {}},
        {"DER envelope", QStringLiteral("IT09876543210_00042.xml.p7m"), [] { return envelope(invoice(), Form::Pkcs7Der); },
         [](const QString &n) { return QStringList{line::p7m(n), line::utf8(n)}; }, none, QStringLiteral("p7m"), kSupplier},
        {"Base64 envelope", QStringLiteral("IT09876543210_00043.xml.p7m"),
         [] { return envelope(invoice(), Form::Base64Lines76); },
         [](const QString &n) { return QStringList{line::p7m(n), line::base64(n), line::utf8(n)}; }, none,
         QStringLiteral("p7m"), kSupplier},
        {"Windows-1252 envelope", QStringLiteral("IT09876543210_00044.xml.p7m"),
         [] { return envelope(sourceFile(QStringLiteral("tests/data/decoding/invoice-windows-1252.xml")), Form::CmsDer); },
         [](const QString &n) { return QStringList{line::p7m(n), line::windows1252(n)}; }, none, QStringLiteral("p7m"),
         QStringLiteral("Caffè già tostato, più ceci e noci ’bio’ – prezzo in €")},
        {"envelope named without a point", QStringLiteral("fattura"), [] { return envelope(invoice(), Form::CmsDer); },
         [](const QString &n) { return QStringList{line::p7m(n), line::utf8(n)}; }, none, QStringLiteral("fattura"), kSupplier},
        {"Base64 envelope named with a final point", QStringLiteral("fattura."),
         [] { return envelope(invoice(), Form::Base64OneLine); },
         [](const QString &n) { return QStringList{line::p7m(n), line::base64(n), line::utf8(n)}; }, none, QString(), kSupplier},
        // Files larger than the import takes are refused by their size, before they are read.
        {"XML over the import's limit", QStringLiteral("enorme.xml"), nullptr,
         [](const QString &n) { return QStringList{kManualLine, line::tooLarge(n), kMessageMark}; },
         [](const QString &n) -> std::optional<ExpectedMessage> { return message::tooLarge(n); }, {}, {},
         XmlLimits::kMaxFileBytes + 1},
        {"envelope over the import's limit", QStringLiteral("enorme.p7m"), nullptr,
         [](const QString &n) { return QStringList{kManualLine, line::tooLarge(n), kMessageMark}; },
         [](const QString &n) -> std::optional<ExpectedMessage> { return message::tooLarge(n); }, {}, {},
         qint64(2) * 1024 * 1024 * 1024},
        {"XML just within the import's limit", QStringLiteral("grande.xml"), nullptr,
         [](const QString &n) { return QStringList{line::checking(), kManualLine, line::xmlError(n), kMessageMark}; },
         [](const QString &n) -> std::optional<ExpectedMessage> { return message::cannotRead(n); }, {}, {},
         XmlLimits::kMaxFileBytes},
    };
}

// Each case runs after another invoice was already shown. A failed load can then be checked to
// keep the old document in App while the window returns to the manual, and a good load can be
// checked to replace it.
TEST_F(MainWindowLoadingTest, EachFileLeadsToItsMessagesLogLinesAndState)
{
    const QString previousName = QStringLiteral("precedente.xml");
    const QString previousSupplier = QStringLiteral("Cartoleria Bianchi S.r.l.");
    // Its supplier differs from kSupplier, so the page can be checked to have left the previous
    // invoice.
    const QString previous = write(previousName, sourceFile(QStringLiteral("tests/data/invoices/fpr12-completa.xml")));

    for (const LoadCase &c : loadCases()) {
        SCOPED_TRACE(c.what);
        // Another invoice is on show first.
        loadThroughDialog(previous);
        ASSERT_TRUE(waitForPageText(view(), previousSupplier));
        // Compared later by pointer, so this tells whether the kept document is the very same
        // object or a new one.
        const std::shared_ptr<XmlDocument> shownBefore = App::instance()->fileXML();
        ASSERT_TRUE(shownBefore);

        const QString path = m_folder.filePath(c.name);
        // Removing the file first means a case with no content really has no file, even though
        // earlier cases or runs wrote names into the same folder.
        QFile::remove(path);
        if (c.content)
            write(c.name, c.content());
        // resize extends the file without writing data, so a file of gigabytes takes no room on
        // disk, while its size still counts for the import's limit.
        if (c.emptySize > 0) {
            QFile sparse(path);
            ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(c.emptySize));
        }
        // Only the lines written by this load are compared; counting them first marks where those
        // lines start.
        const qsizetype logBefore = logLines(m_folder).size();
        m_recorder.clear();

        loadThroughDialog(path);

        EXPECT_EQ(m_recorder.eventsSince(logBefore), c.events(c.name));
        const std::optional<ExpectedMessage> expected = c.message(c.name);
        // A failed load must open exactly one message, show the manual and keep the earlier
        // document.
        if (expected) {
            ASSERT_EQ(m_recorder.shown().size(), 1);
            expectMessage(*expected);
            expectManualShown();
            EXPECT_EQ(App::instance()->fileXML(), shownBefore);
        } else {
            EXPECT_TRUE(m_recorder.shown().isEmpty());
            expectInvoiceShown(c.name, c.extension);
            EXPECT_TRUE(App::instance()->fileXML());
            EXPECT_NE(App::instance()->fileXML(), shownBefore);
            if (!c.pageShows.isEmpty()) {
                EXPECT_TRUE(waitForPageText(view(), c.pageShows)) << pageText(view()).left(2000).toStdString();
            }
            // The new page may appear after the labels change, so the test waits until the
            // previous supplier has left the page text.
            EXPECT_TRUE(waitFor([&] { return !pageText(view()).contains(previousSupplier); }));
        }
        dismissMessageWindow();
    }
}

// A name copied from an old disk (Latin-1) and holding a line break, as the archive hands it
// over (the invoice list's click passes the stored path on): the label shows it readably, and
// each log line stays one line that no name can forge.
TEST_F(MainWindowLoadingTest, AnOddFileNameShowsReadablyAndLogsOnOneLine)
{
    // Built as raw bytes: the folder in the local encoding, then a name holding byte 0xE8 and a
    // newline, which is not valid UTF-8.
    const QByteArray native = QFile::encodeName(m_folder.path()) + "/fattura\xe8\nFINTA.xml";
    // Qt cannot name the file to remove it with the folder: its name is no UTF-8.
    const std::unique_ptr<const char, int (*)(const char *)> removed(native.constData(), &::unlink);
    {
        const QByteArray bytes = invoice();
        // std::ofstream takes the raw bytes as the name, which QFile could not do for this name.
        std::ofstream file(native.toStdString(), std::ios::binary);
        file.write(bytes.constData(), bytes.size());
        ASSERT_TRUE(file.good());
    }
    const qsizetype logBefore = logLines(m_folder).size();
    m_recorder.clear();

    // Goes through NativePath::toText and calls the load directly, the same way a click on the
    // invoice list passes a stored path.
    m_window->CaricaSingolaFatturaConFolderitem(NativePath::toText(native));

    EXPECT_TRUE(m_recorder.shown().isEmpty());
    // The label shows the decoded character and keeps the real line break.
    expectInvoiceShown(QStringLiteral("fattura\u00e8\nFINTA.xml"), QStringLiteral("xml"));
    // In the log, the line break becomes a backslash and an n, so the name cannot start a line of
    // its own.
    EXPECT_EQ(logLines(m_folder).mid(logBefore),
              (QStringList{line::checking(), line::xml(QStringLiteral("fattura\u00e8\\nFINTA.xml"))}));
}

// The open-file dialog answers with a path as Qt gives it, in which characters of U+EF80 to
// U+EFFF are characters like any other: the file chosen opens, not one whose name holds the
// stray bytes that those characters stand for in the archive's stored paths.
TEST_F(MainWindowLoadingTest, ANameWithPrivateUseCharactersOpensThatFileFromTheDialog)
{
    // Each name holds characters from U+EF80 to U+EFFF. The .p7m case gets an envelope, so that
    // both load paths are tried.
    const struct {
        QString name;
        QString extension;
    } cases[] = {
        {QStringLiteral("fattura\uEF80.xml"), QStringLiteral("xml")},
        {QStringLiteral("fattura \uEFE8\uEFFF.xml"), QStringLiteral("xml")},
        {QStringLiteral("\uEFC3\uEFA8.p7m"), QStringLiteral("p7m")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = write(c.name, c.extension == QStringLiteral("p7m")
                                               ? EnvelopeMaker::make(invoice(), EnvelopeMaker::Form::CmsDer)
                                               : invoice());
        // A second file under the name's native bytes as NativePath::toNative gives them, holding
        // XML that is no invoice. If the load opened this file instead of the chosen one, the
        // supplier would not show and no invoice would load.
        const QByteArray decoy = QFile::encodeName(m_folder.path()) + '/' + NativePath::toNative(c.name);
        {
            std::ofstream file(decoy.toStdString(), std::ios::binary);
            file << "<ordine>altro</ordine>";
            ASSERT_TRUE(file.good());
        }
        m_recorder.clear();

        loadThroughDialog(path);

        EXPECT_TRUE(m_recorder.shown().isEmpty());
        expectInvoiceShown(c.name, c.extension);
        EXPECT_TRUE(waitForPageText(view(), kSupplier)) << pageText(view()).left(2000).toStdString();
        ::unlink(decoy.constData());
        dismissMessageWindow();
    }
}

// ---------------------------------------------------------------------------------------
// The open-file dialog procedure.

TEST_F(MainWindowLoadingTest, DialogStartsInTheWorkingFolderWithTheAcceptedTypes)
{
    const QString path = write(QStringLiteral("fattura.xml"), invoice());
    const qsizetype logBefore = logLines(m_folder).size();
    loadThroughDialog(path);

    const DialogSeam::Request request = DialogSeam::lastRequest();
    EXPECT_EQ(request.caption, QStringLiteral("Scegli un file XML o PM7"));
    EXPECT_EQ(request.folder, m_folder.path());
    // The filter comes from FileAccettati, so the dialog offers the same types the rest of the
    // program accepts.
    EXPECT_EQ(request.filter, FileAccettati::xml().dialogFilter());
    EXPECT_TRUE(m_recorder.shown().isEmpty());
    EXPECT_EQ(m_recorder.eventsSince(logBefore),
              (QStringList{line::checking(), line::xml(QStringLiteral("fattura.xml"))}));
    expectInvoiceShown(QStringLiteral("fattura.xml"), QStringLiteral("xml"));
}

// With no working folder, a warning opens first, then the dialog starts in Documents, or in the
// home folder when Documents is not a folder. The chosen file is still loaded.
TEST_F(MainWindowLoadingTest, WithoutAWorkingFolderTheDialogWarnsAndStartsInDocuments)
{
    setWorkingFolder(QString());
    // The file still goes into the test's folder; the dialog's answer gives its full path, so the
    // start folder does not affect which file loads.
    const QString path = write(QStringLiteral("fattura.xml"), invoice());
    const qsizetype logBefore = logLines(m_folder).size();
    loadThroughDialog(path);

    const DialogSeam::Request request = DialogSeam::lastRequest();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(request.folder, QFileInfo(documents).isDir() ? documents : QDir::homePath());
    EXPECT_EQ(request.caption, QStringLiteral("Scegli un file XML o PM7"));
    ASSERT_EQ(m_recorder.shown().size(), 1);
    expectMessage({QStringLiteral("Attenzione"), QStringLiteral("Locazione: App.FileCaricafattura"),
                   QStringLiteral("Non avendo specificato alcuna cartella di lavoro, viene selezionata la cartella "
                                  "'Documenti'\r\n\r\nPer selezionare la cartella di lavoro, accedi al menu File -> "
                                  "Preferenze..."),
                   false, &Pictures::message_Warning});
    // The warning does not hold the dialog back: the file loads right after it.
    EXPECT_EQ(m_recorder.eventsSince(logBefore),
              (QStringList{kMessageMark, line::checking(), line::xml(QStringLiteral("fattura.xml"))}));
    expectInvoiceShown(QStringLiteral("fattura.xml"), QStringLiteral("xml"));
}

// The user's home without a Documents folder: the dialog starts in the home folder itself,
// not in its parent with "Documents" typed as the file's name.
TEST_F(MainWindowLoadingTest, WithoutADocumentsFolderTheDialogStartsInTheHomeFolder)
{
    // Both HOME and XDG_CONFIG_HOME point at the new home, so the Documents location is worked out
    // from the new home alone and not from the settings of the real user.
    setWorkingFolder(QString());
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    for (const bool documentsThere : {false, true}) {
        QTemporaryDir newHome;
        if (documentsThere) {
            ASSERT_TRUE(QDir(newHome.path()).mkdir(QStringLiteral("Documents")));
        }
        qputenv("HOME", QFile::encodeName(newHome.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(newHome.path()));
        // An empty answer cancels, so nothing loads; only the folder the dialog was asked to start
        // in matters here. The environment is put back right after the click, before any assertion
        // can return with it still changed.
        loadThroughDialog(QString());
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);
        // Closes whatever message is still open, the warning or the message for the cancelled
        // dialog, before the next round.
        dismissMessageWindow();

        EXPECT_EQ(DialogSeam::lastRequest().folder,
                  documentsThere ? QDir(newHome.path()).filePath(QStringLiteral("Documents")) : newHome.path())
            << documentsThere;
    }
}

// Loads the file with only a little more memory than the process holds already.
void loadWithLittleMemory(mainWindow *window, const QString &path)
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
        const auto room = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + qint64(64) * 1024 * 1024);
        const rlimit limit{room, room};
        setrlimit(RLIMIT_AS, &limit);
    }
    // Running out of memory ends the program here, as it would outside a test.
    [window, &path]() noexcept { window->CaricaSingolaFatturaConFolderitem(path); }();
    // Were the file read after all, there would be nothing to learn here.
    std::abort();
}

// Should decoding ever bring the program down (here it runs out of memory on a huge file), the
// log already tells how far the file got.
TEST_F(MainWindowLoadingTest, EachStepIsInTheLogBeforeItRuns)
{
    // The fast style forks without running the test again from the start, so the child inherits
    // the window and the log already set up in this test.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        QString name;
        QString lastLine;
    };
    // The last log line each path writes before it reads the file: the checking line for XML, and
    // the P7M line for an envelope.
    const Case cases[] = {
        {QStringLiteral("enorme.xml"), line::checking()},
        {QStringLiteral("enorme.p7m"), line::p7m(QStringLiteral("enorme.p7m"))},
    };
    for (const Case &c : cases) {
        // Sparse: it takes no room on disk, but reading it needs more memory than is left, and
        // it is as large as the viewer reads at all.
        QFile huge(m_folder.filePath(c.name));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // Exactly the limit passes the size check, so the load goes on to read the file, which
        // needs far more memory than the child has.
        ASSERT_TRUE(huge.resize(XmlLimits::kMaxFileBytes));
        huge.close();
        const qsizetype logBefore = logLines(m_folder).size();

        // The empty pattern matches any output; only the child's death is required.
        EXPECT_DEATH(loadWithLittleMemory(m_window, huge.fileName()), "");
        // The child writes the log file, and the parent reads it afterwards. Exactly one new line
        // shows that the step was logged before the read that brought the process down, and
        // nothing was logged after it.
        EXPECT_EQ(logLines(m_folder).mid(logBefore), QStringList{c.lastLine}) << c.name.toStdString();
        QFile::remove(huge.fileName());
    }
}

// A cancelled dialog empties the labels and turns printing off, but keeps the document and the
// page, and leaves the chooser on.
TEST_F(MainWindowLoadingTest, CancellingKeepsTheShownInvoiceWithPrintingOff)
{
    const QString path = write(QStringLiteral("fattura.xml"), invoice());
    loadThroughDialog(path);
    ASSERT_TRUE(waitForPageText(view(), kSupplier));
    const std::shared_ptr<XmlDocument> shown = App::instance()->fileXML();
    const QUrl page = view()->url();
    const qsizetype logBefore = logLines(m_folder).size();
    m_recorder.clear();

    // An empty answer plays a dialog closed without a choice.
    loadThroughDialog(QString());

    // A cancel writes no log line; only the message opens.
    EXPECT_EQ(m_recorder.eventsSince(logBefore), QStringList{kMessageMark});
    ASSERT_EQ(m_recorder.shown().size(), 1);
    expectMessage(message::cancelled());
    EXPECT_TRUE(m_window->gui_filename()->text().isEmpty());
    EXPECT_TRUE(m_window->gui_filetype()->text().isEmpty());
    EXPECT_FALSE(m_window->gui_stampaFatturaSingola()->isEnabled());
    EXPECT_TRUE(m_window->gui_popUpXSL()->isEnabled());
    EXPECT_EQ(App::instance()->fileXML(), shown);
    // A short wait gives any reload of the page time to start, before the URL is compared with the
    // one from before the cancel.
    QTest::qWait(200);
    EXPECT_EQ(view()->url(), page);
    EXPECT_TRUE(pageText(view()).contains(kSupplier));

    // Another stylesheet still shows the same invoice; printing stays off until the next load.
    m_window->gui_popUpXSL()->setCurrentText(Stylesheets::AssoSoftware);
    // The chooser renders the kept document again, and the page file must match the AssoSoftware
    // output of the same invoice.
    EXPECT_TRUE(waitFor([&] { return shownPageFile(view()) == expectedPage(invoice(), Stylesheets::AssoSoftware); }));
    EXPECT_FALSE(m_window->gui_stampaFatturaSingola()->isEnabled());
    dismissMessageWindow();

    // A new load turns printing back on, since the labels name a file again.
    loadThroughDialog(path);
    EXPECT_TRUE(m_window->gui_stampaFatturaSingola()->isEnabled());
}

// ---------------------------------------------------------------------------------------
// The view's renderer ends under the shown invoice: run out of memory by a huge invoice, or
// killed from outside.

struct RendererEndCase {
    // Shown by SCOPED_TRACE.
    const char *what;
    // The signal sent to the renderer's process.
    int signal;
    bool cancelledFirst; // a cancelled dialog emptied the labels, the invoice stays on show
};

// Kill and crash both count as the renderer ending. The third case shows that after a cancel, with
// empty labels, the message names no file.
const RendererEndCase kRendererEndCases[] = {
    {"killed", SIGKILL, false},
    {"crashed", SIGSEGV, false},
    {"killed after a cancelled dialog", SIGKILL, true},
};

TEST_F(MainWindowLoadingTest, ARendererThatEndsUnderTheInvoiceLeadsBackToTheManualWithAMessage)
{
    const QString path = write(QStringLiteral("fattura.xml"), invoice());
    for (const RendererEndCase &c : kRendererEndCases) {
        SCOPED_TRACE(c.what);
        loadThroughDialog(path);
        ASSERT_TRUE(waitForPageText(view(), kSupplier));
        // Only the start is fixed; the reason follows it, so expectMessage compares it as a
        // prefix.
        const QString spiega = c.cancelledFirst
            ? QStringLiteral("Non riesco a mostrare la fattura\r\n")
            : QStringLiteral("Non riesco a mostrare la fattura: fattura.xml\r\n");
        if (c.cancelledFirst) {
            loadThroughDialog(QString());
            dismissMessageWindow();
        }
        // The document in App before the renderer ends, compared later by pointer.
        const std::shared_ptr<XmlDocument> shown = App::instance()->fileXML();
        const qint64 renderer = view()->page()->renderProcessPid();
        // Only a renderer of its own can go without taking the test along.
        if (renderer <= 0 || renderer == ::getpid())
            GTEST_SKIP() << "the view draws in this process";
        const qsizetype logBefore = logLines(m_folder).size();
        m_recorder.clear();

        // kill returns 0 when the signal was delivered; the view learns of the end only
        // afterwards, through the event loop.
        ASSERT_EQ(::kill(static_cast<pid_t>(renderer), c.signal), 0);

        ASSERT_TRUE(waitFor([&] { return !m_recorder.shown().isEmpty(); }));
        expectMessage({QStringLiteral("Non riesco a caricare il file"), QStringLiteral("Locazione:mainWindow.HTMLVisore"),
                       spiega, true, &Pictures::message_KO});
        const QStringList events = m_recorder.eventsSince(logBefore);
        // Three events in this order: the manual line, the viewer's interrupted line, whose cause
        // varies so only its start is compared, then the message.
        ASSERT_EQ(events.size(), 3) << events.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(events.at(0), kManualLine);
        EXPECT_TRUE(events.at(1).startsWith(QStringLiteral("mainWindow.HTMLVisore - Il visualizzatore si è interrotto")))
            << events.at(1).toStdString();
        EXPECT_EQ(events.at(2), kMessageMark);
        expectManualShown();
        // The document stays kept, as after any failed load.
        EXPECT_EQ(App::instance()->fileXML(), shown);
        dismissMessageWindow();
    }

    // A new renderer shows the next invoice.
    loadThroughDialog(path);
    EXPECT_TRUE(waitForPageText(view(), kSupplier));
    expectInvoiceShown(QStringLiteral("fattura.xml"), QStringLiteral("xml"));
}

// With the manual on show there is no invoice to speak of.
TEST_F(MainWindowLoadingTest, ARendererThatEndsUnderTheManualClaimsNoInvoice)
{
    // As in the test above, the case needs a renderer in a process of its own.
    const qint64 renderer = view()->page()->renderProcessPid();
    if (renderer <= 0 || renderer == ::getpid())
        GTEST_SKIP() << "the view draws in this process";
    bool ended = false;
    // The signal tells when the view has noticed the end, so the checks do not run before the
    // window could react.
    QObject::connect(view()->page(), &QWebEnginePage::renderProcessTerminated, m_window, [&ended] { ended = true; });
    ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return ended; }));
    // Gives any late message time to open before the test checks that none did.
    QTest::qWait(200);
    EXPECT_TRUE(m_recorder.shown().isEmpty());
    EXPECT_TRUE(m_window->gui_filename()->text().isEmpty());
    EXPECT_FALSE(m_window->gui_stampaFatturaSingola()->isEnabled());
}

// ---------------------------------------------------------------------------------------
// The stylesheet chooser.

TEST_F(MainWindowLoadingTest, ChooserListsTheThreeStylesheets)
{
    // The order matters: row 0, Standard, is chosen when the window opens, and the tests set rows
    // by their text.
    QComboBox *chooser = m_window->gui_popUpXSL();
    ASSERT_EQ(chooser->count(), 3);
    EXPECT_EQ(chooser->itemText(0), QStringLiteral("Standard"));
    EXPECT_EQ(chooser->itemText(1), QStringLiteral("Ministeriale"));
    EXPECT_EQ(chooser->itemText(2), QStringLiteral("AssoSoftware"));
    EXPECT_EQ(chooser->currentIndex(), 0);
}

TEST_F(MainWindowLoadingTest, ChoosingAnotherStylesheetRendersTheKeptDocumentAgain)
{
    const QByteArray first = invoice();
    const QByteArray second = sourceFile(QStringLiteral("tests/data/invoices/fpr12-completa.xml"));
    QComboBox *chooser = m_window->gui_popUpXSL();

    // The first load after opening, with the chooser untouched, uses "Standard".
    loadThroughDialog(write(QStringLiteral("prima.xml"), first));
    // The first load, with the chooser untouched, must write exactly the Standard output of this
    // invoice.
    ASSERT_TRUE(waitFor([&] { return shownPageFile(view()) == expectedPage(first, Stylesheets::Standard); }));
    ASSERT_TRUE(waitForPageText(view(), kSupplier));
    const QString standardText = pageText(view());
    // The page file's path is kept to check later that a new render deletes it.
    const QString standardPage = view()->url().toLocalFile();
    const std::shared_ptr<XmlDocument> kept = App::instance()->fileXML();

    // "AssoSoftware" writes no log line; the same document, another page.
    qsizetype logBefore = logLines(m_folder).size();
    chooser->setCurrentText(Stylesheets::AssoSoftware);
    EXPECT_TRUE(waitFor([&] { return shownPageFile(view()) == expectedPage(first, Stylesheets::AssoSoftware); }));
    EXPECT_TRUE(waitFor([&] { return pageText(view()) != standardText; }));
    EXPECT_TRUE(logLines(m_folder).mid(logBefore).isEmpty());
    EXPECT_EQ(App::instance()->fileXML(), kept);
    expectInvoiceShown(QStringLiteral("prima.xml"), QStringLiteral("xml"));
    // The page before has gone from the temporary folder.
    EXPECT_FALSE(QFileInfo::exists(standardPage));

    // "Ministeriale" renders through its own stylesheet and logs nothing either.
    chooser->setCurrentText(Stylesheets::Ministeriale);
    // Ministeriale must be rendered through its own stylesheet, so the file is compared with that
    // stylesheet's output, not Standard's.
    EXPECT_TRUE(waitFor([&] { return shownPageFile(view()) == expectedPage(first, Stylesheets::Ministeriale); }));
    EXPECT_TRUE(waitForPageText(view(), QStringLiteral("FATTURA ELETTRONICA")));
    EXPECT_TRUE(logLines(m_folder).mid(logBefore).isEmpty());

    // A load while it is chosen renders through it too.
    loadThroughDialog(write(QStringLiteral("terza.xml"), second));
    EXPECT_TRUE(waitFor([&] { return shownPageFile(view()) == expectedPage(second, Stylesheets::Ministeriale); }));
    EXPECT_TRUE(waitForPageText(view(), QStringLiteral("Dati del cedente / prestatore")));

    // The row chosen last survives a load.
    chooser->setCurrentText(Stylesheets::AssoSoftware);
    loadThroughDialog(write(QStringLiteral("seconda.xml"), second));
    EXPECT_TRUE(waitFor([&] { return shownPageFile(view()) == expectedPage(second, Stylesheets::AssoSoftware); }));

    // "Standard" logs its line, final blank included, and renders the document loaded last.
    logBefore = logLines(m_folder).size();
    chooser->setCurrentText(Stylesheets::Standard);
    // The Standard line is written during the change itself, so it is checked at once, before the
    // render is waited for.
    EXPECT_EQ(logLines(m_folder).mid(logBefore), QStringList{kStandardChangeLine});
    EXPECT_TRUE(waitFor([&] { return shownPageFile(view()) == expectedPage(second, Stylesheets::Standard); }));
    // The supplier of the second invoice, which was loaded last, shows that Standard renders the
    // latest document and not the first one.
    EXPECT_TRUE(waitForPageText(view(), QStringLiteral("Cartoleria Bianchi S.r.l.")));
}

// A failed envelope leaves the old document kept, but the chooser is off: no change can bring
// it back on show.
TEST_F(MainWindowLoadingTest, FailedLoadLeavesTheChooserOff)
{
    // An invoice is shown first, so a kept document exists when the bad envelope fails.
    loadThroughDialog(write(QStringLiteral("fattura.xml"), invoice()));
    ASSERT_TRUE(waitForPageText(view(), kSupplier));
    // Bytes that are no envelope at all; the load fails and opens a message, which is closed next.
    loadThroughDialog(write(QStringLiteral("rotta.p7m"), "non una busta"));
    dismissMessageWindow();
    // The document is still in App, but with the chooser off, no stylesheet change can show it
    // again.
    EXPECT_FALSE(m_window->gui_popUpXSL()->isEnabled());
    EXPECT_TRUE(App::instance()->fileXML());
    expectManualShown();
}

// ---------------------------------------------------------------------------------------
// What the page shows.

TEST_F(MainWindowLoadingTest, ScriptInADescriptionShowsAsText)
{
    // Each description of the test invoice holds a script element. For both stylesheets, the page
    // text must show it as literal text.
    loadThroughDialog(write(QStringLiteral("fattura.xml"), invoice()));
    // Ministeriale is not in this list.
    for (const QString &row : {Stylesheets::Standard, Stylesheets::AssoSoftware}) {
        SCOPED_TRACE(row.toStdString());
        m_window->gui_popUpXSL()->setCurrentText(row);
        EXPECT_TRUE(waitFor([&] { return shownPageFile(view()) == expectedPage(invoice(), row); }));
        EXPECT_TRUE(waitForPageText(view(), QStringLiteral("<script>alert('x')</script> quaderni")))
            << pageText(view()).toStdString();
        EXPECT_TRUE(pageText(view()).contains(QStringLiteral("<script>alert('y')</script> penne")));
    }
}

// Each render replaces the page file before it, and the manual is no invoice: the view's own
// Back (its context menu, a mouse's back button) must not bring either up in place of the
// invoice that the window says is on show.
TEST_F(MainWindowLoadingTest, BackLeavesTheShownInvoiceInTheView)
{
    // Two renders, Standard then AssoSoftware, give the view a history: the manual, then an
    // earlier page file.
    loadThroughDialog(write(QStringLiteral("fattura.xml"), invoice()));
    ASSERT_TRUE(waitForPageText(view(), kSupplier));
    m_window->gui_popUpXSL()->setCurrentText(Stylesheets::AssoSoftware);
    ASSERT_TRUE(waitFor([&] { return shownPageFile(view()) == expectedPage(invoice(), Stylesheets::AssoSoftware); }));
    ASSERT_TRUE(waitForPageText(view(), kSupplier));
    const QUrl page = view()->url();

    // The view's own Back action; after half a second, the URL and text must still be those of the
    // invoice on show.
    view()->triggerPageAction(QWebEnginePage::Back);
    QTest::qWait(500);
    EXPECT_EQ(view()->url(), page);
    EXPECT_TRUE(waitForPageText(view(), kSupplier)) << pageText(view()).left(500).toStdString();
    expectInvoiceShown(QStringLiteral("fattura.xml"), QStringLiteral("xml"));
}

// The Ministeriale page ends with a link to the exchange system's web site. The view loads
// nothing from the web: following the link there would leave it empty while the window still
// offers to print the invoice. The site opens in the browser, and the invoice stays.
TEST_F(MainWindowLoadingTest, WebLinkOpensInTheBrowserAndKeepsTheInvoice)
{
    QList<QUrl> opened;
    // DialogSeam's handler records each address instead of opening the browser; it is cleared at
    // the end so later tests open nothing through it.
    DialogSeam::setUrlHandler([&opened](const QUrl &address) { opened.append(address); });
    const QByteArray xml = sourceFile(QStringLiteral("tests/data/invoices/fpr12-completa.xml"));
    // The chooser is set before the load, so the first render uses Ministeriale, whose page holds
    // the link.
    m_window->gui_popUpXSL()->setCurrentText(Stylesheets::Ministeriale);
    loadThroughDialog(write(QStringLiteral("fattura.xml"), xml));
    ASSERT_TRUE(waitForPageText(view(), QStringLiteral("Versione prodotta con foglio di stile SdI")));
    const QUrl page = view()->url();

    // The link is the page's only stop for the keyboard.
    view()->setFocus();
    // Tab moves to the link and Return follows it; key presses go to the focus proxy, the widget
    // that receives the view's input.
    QTest::keyClick(view()->focusProxy(), Qt::Key_Tab);
    QTest::keyClick(view()->focusProxy(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://www.fatturapa.gov.it/"))});
    QTest::qWait(500);
    // After the handler has run, the view must still show the same page and the invoice's text.
    EXPECT_EQ(view()->url(), page);
    EXPECT_TRUE(pageText(view()).contains(QStringLiteral("FATTURA ELETTRONICA")));
    DialogSeam::setUrlHandler({});
}

// The view's right-click menu offers, in Italian, only what works in a view that runs no script,
// loads nothing from the web and opens no other window: what is offered is tried here.
struct ContextMenuCase {
    // Shown by SCOPED_TRACE.
    const char *what;
    QPoint where;        // on the test manual's layout
    bool selectAllFirst; // the whole page is selected before the click
    // The visible commands in menu order, separators left out, compared as a whole.
    QStringList offered;
    // The command chosen from the menu, and what it did; none where what the commands do cannot
    // be read back without a script (the text inside a field).
    QString tried;
    // Called again and again until it is true, or the wait of 10000 ms ends.
    std::function<bool(QWebEngineView *view)> done;
};

// The clipboard's text, which the copy commands must fill.
QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

TEST_F(MainWindowLoadingTest, TheViewsMenuOffersOnlyWhatWorksInItalian)
{
    // A manual with a paragraph, a link to the web, an input field and a picture, one below the other.
    QImage picture(40, 40, QImage::Format_RGB32);
    // 40 by 40 pixels, while the page draws it at 100 by 100, so the clipboard check for 40 by 40
    // shows that the file's picture was copied at its own size.
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(m_folder.filePath(QStringLiteral("Manuale/figura.png"))));
    m_folder.write(QStringLiteral("Manuale/index.htm"),
                   QStringLiteral("<html><head><title>Manuale con menu</title></head><body style=\"margin:0\">"
                                  "<p style=\"margin:0;height:100px\">Testo del manuale</p>"
                                  "<a href=\"https://www.example.com/guida\" style=\"display:block;height:100px\">Guida</a>"
                                  "<input type=\"text\" style=\"display:block;height:40px;width:300px\">"
                                  "<img src=\"figura.png\" style=\"display:block;width:100px;height:100px\">"
                                  "</body></html>")
                       .toUtf8());
    // The window shows the manual again, now with the page written above.
    m_window->mostraManuale();
    ASSERT_TRUE(waitFor([&] { return view()->title() == QStringLiteral("Manuale con menu"); }));

    const QString link = QStringLiteral("https://www.example.com/guida");
    // With no margins, the blocks lie one below the other: text from 0 to 100, link to 200, field
    // to 240, picture to 340. So y 50, 150, 220 and 290 fall in each block in turn.
    const ContextMenuCase cases[] = {
        {"on the text", {50, 50}, false, {QStringLiteral("Ricarica"), QStringLiteral("Seleziona tutto")},
         QStringLiteral("Seleziona tutto"),
         [](QWebEngineView *v) { return v->selectedText().contains(QStringLiteral("Testo del manuale")); }},
        {"on the selected text", {50, 50}, true, {QStringLiteral("Copia"), QStringLiteral("Seleziona tutto")},
         QStringLiteral("Copia"), [](QWebEngineView *) { return clipboardText().contains(QStringLiteral("Testo del manuale")); }},
        {"on a link", {20, 150}, false,
         {QStringLiteral("Ricarica"), QStringLiteral("Copia indirizzo del collegamento"), QStringLiteral("Seleziona tutto")},
         QStringLiteral("Copia indirizzo del collegamento"), [link](QWebEngineView *) { return clipboardText() == link; }},
        {"in the input field", {20, 220}, false,
         {QStringLiteral("Annulla"), QStringLiteral("Ripeti"), QStringLiteral("Taglia"), QStringLiteral("Copia"),
          QStringLiteral("Incolla"), QStringLiteral("Seleziona tutto")},
         {}, nullptr},
        {"on the picture", {50, 290}, false,
         {QStringLiteral("Ricarica"), QStringLiteral("Copia immagine"), QStringLiteral("Copia indirizzo dell'immagine"),
          QStringLiteral("Seleziona tutto")},
         QStringLiteral("Copia immagine"),
         [](QWebEngineView *) { return QGuiApplication::clipboard()->image().size() == QSize(40, 40); }},
    };

    for (const ContextMenuCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied first, so text copied in an earlier case cannot satisfy this case's check.
        QGuiApplication::clipboard()->clear();
        view()->setFocus();
        // The selection is set or removed before the click, since the menu offers Copy only over a
        // selection.
        if (c.selectAllFirst) {
            view()->triggerPageAction(QWebEnginePage::SelectAll);
            ASSERT_TRUE(waitFor([&] { return !view()->selectedText().isEmpty(); }));
        } else {
            view()->triggerPageAction(QWebEnginePage::Unselect);
            ASSERT_TRUE(waitFor([&] { return view()->selectedText().isEmpty(); }));
        }
        QWidget *surface = view()->focusProxy();
        QTest::mousePress(surface, Qt::RightButton, {}, c.where);
        QTest::mouseRelease(surface, Qt::RightButton, {}, c.where);
        QMenu *menu = nullptr;
        // The menu opens asynchronously, as the application's active popup, so it is waited for.
        ASSERT_TRUE(waitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }));

        QStringList offered;
        QAction *tried = nullptr;
        // Hidden commands and separators are skipped, so the list shows only what the user sees,
        // in order.
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            offered.append(action->text());
            if (action->text() == c.tried)
                tried = action;
        }
        EXPECT_EQ(offered, c.offered);
        // The menu is closed before the command runs, so it works on the page and not on an open
        // popup.
        menu->close();
        // The field's commands cannot be read back without a script, so that case only checks what
        // is offered.
        if (!c.done)
            continue;
        // A missing command fails this case only; the other cases still run.
        if (!tried) {
            ADD_FAILURE() << "no " << c.tried.toStdString();
            continue;
        }
        tried->trigger();
        EXPECT_TRUE(waitFor([&] { return c.done(view()); }, 10000));
    }
    QGuiApplication::clipboard()->clear();
}

// A page handed to the view as text stops at 2 MB; an invoice with thousands of lines goes past.
TEST_F(MainWindowLoadingTest, PageOverTwoMegabytesShows)
{
    // All the invoice's lines, from the first opening tag to the end of the last closing tag, are
    // replaced with 12000 generated ones.
    QByteArray xml = invoice();
    const qsizetype start = xml.indexOf("<DettaglioLinee>");
    const QByteArray closing = "</DettaglioLinee>";
    const qsizetype end = xml.lastIndexOf(closing) + closing.size();
    ASSERT_GT(start, 0);
    constexpr int kLines = 12000;
    QByteArray lines;
    // Each generated line carries its number in the description, so the page can be checked to
    // reach the last one.
    for (int i = 1; i <= kLines; ++i)
        lines += QStringLiteral("<DettaglioLinee><NumeroLinea>%1</NumeroLinea><Descrizione>Articolo di prova numero %1"
                                "</Descrizione><Quantita>1.00</Quantita><PrezzoUnitario>1.00</PrezzoUnitario>"
                                "<PrezzoTotale>1.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>")
                     .arg(i)
                     .toUtf8();
    xml.replace(start, end - start, lines);

    bool finished = false;
    // Set only by a load that reports success, so a failed or partial load leaves the wait unmet.
    QObject::connect(view(), &QWebEngineView::loadFinished, view(), [&](bool ok) { finished = ok; });
    loadThroughDialog(write(QStringLiteral("lunga.xml"), xml));
    ASSERT_TRUE(m_recorder.shown().isEmpty());
    // Rendering 12000 lines can take long, hence the limit of 60000 ms.
    EXPECT_TRUE(waitFor([&] { return finished; }, 60000));
    EXPECT_TRUE(waitForPageText(view(), QStringLiteral("Articolo di prova numero %1").arg(kLines)));
    EXPECT_TRUE(pageText(view()).contains(kSupplier));
    // 2 * 1024 * 1024 is 2097152 bytes; the page file must be larger and still show in full.
    EXPECT_GT(QFileInfo(view()->url().toLocalFile()).size(), 2 * 1024 * 1024);
}

// The rendered page lies in the system's temporary folder and is deleted together with the window.
TEST_F(MainWindowLoadingTest, TemporaryPageGoesWithTheWindow)
{
    loadThroughDialog(write(QStringLiteral("fattura.xml"), invoice()));
    ASSERT_TRUE(waitForPageText(view(), kSupplier));
    const QString page = view()->url().toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(page));
    EXPECT_TRUE(page.startsWith(QDir::tempPath()));
    // m_window is set to null, so no later call uses the deleted window. TearDown's delete of
    // mainWindow::existing() is then expected to do nothing.
    delete m_window;
    m_window = nullptr;
    EXPECT_FALSE(QFileInfo::exists(page));
}

// ---------------------------------------------------------------------------------------
// Printing.

TEST_F(MainWindowLoadingTest, PrintingToAFileGivesAPdfWithTheInvoiceText)
{
    // The PDF's text is read back with pdftotext; without it, the test is skipped.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";

    loadThroughDialog(write(QStringLiteral("fattura.xml"), invoice()));
    ASSERT_TRUE(waitForPageText(view(), kSupplier));

    // The real print dialog, answered as a user choosing "print to file" would.
    const QString output = m_folder.filePath(QStringLiteral("stampa.pdf"));
    bool answered = false;
    QTimer answer;
    // The click below runs the print dialog's own event loop, so the timer fires while the dialog
    // is open. It fires every 20 ms until a QPrintDialog is the active modal widget.
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(output);
        answered = true;
        // Straight to the result: accept() would read the settings back from the dialog's fields.
        dialog->done(QDialog::Accepted);
    });
    answer.start(20);

    m_window->gui_stampaFatturaSingola()->click();
    // The answer has to come before the click returns, so the real dialog must have opened.
    ASSERT_TRUE(answered);
    // The file takes its name only once it is whole.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(output); }, 60000));
    EXPECT_TRUE(m_recorder.shown().isEmpty());

    QFile pdf(output);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file starts with these five bytes.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    QProcess process;
    // With "-" as its second argument, pdftotext writes the text to standard output, where the
    // test reads it.
    process.start(pdftotext, {output, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("17/A"))) << text.toStdString();
    EXPECT_TRUE(text.contains(kSupplier)) << text.toStdString();
}

TEST_F(MainWindowLoadingTest, CancelledPrintDialogPrintsNothing)
{
    loadThroughDialog(write(QStringLiteral("fattura.xml"), invoice()));
    ASSERT_TRUE(waitForPageText(view(), kSupplier));
    bool printing = false;
    // Either signal would show that some printing started, to a PDF file or to a printer.
    QObject::connect(view(), &QWebEngineView::pdfPrintingFinished, view(), [&] { printing = true; });
    QObject::connect(view(), &QWebEngineView::printFinished, view(), [&] { printing = true; });
    // DialogSeam makes the next print dialog answer as cancelled.
    DialogSeam::setNextPrintAnswer(false);
    m_window->gui_stampaFatturaSingola()->click();
    // Gives any print half a second to start before the test checks that none did.
    QTest::qWait(500);
    EXPECT_FALSE(printing);
    EXPECT_TRUE(m_window->gui_stampaFatturaSingola()->isEnabled());
}

// A print that does not come out whole says so, in a message and in the log, and leaves behind
// no PDF of its own; a file of that name from before stays as it was.
struct PrintFailureCase {
    // Shown by SCOPED_TRACE and in the skip line.
    const char *what;
    // Prepares where the print goes and starts it: the PDF file's path, or an empty text for a
    // printer. Sets `why` when the case cannot run here.
    std::function<QString(mainWindow *window, QString *why)> print;
    // The start of the message's explanation and of the log line, by the PDF file's path.
    std::function<QString(const QString &output)> spiega;
    // The start of the single log line the failure writes, by the output's path.
    std::function<QString(const QString &output)> logLine;
};

// The start of every log line of the print button.
const QString kPrintLog = QStringLiteral("mainWindow.gui_stampaFatturaSingola.Action - ");

// Makes the next print dialog accept, with its printer set to write a PDF to output, then presses
// the print button.
void printToPdfFile(mainWindow *window, const QString &output)
{
    DialogSeam::setNextPrintAnswer(true, [output](QPrinter *printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(output);
    });
    window->gui_stampaFatturaSingola()->click();
}

// The fixed start of the explanation; the reason follows it.
QString cannotWritePdf(const QString &output)
{
    return QStringLiteral("Non riesco a scrivere il file PDF: %1\r\n").arg(output);
}

// The log line is compared up to the open parenthesis, after which the reason follows.
QString cannotWritePdfLine(const QString &output)
{
    return kPrintLog + QStringLiteral("Non riesco a scrivere il file PDF %1 (").arg(output);
}

TEST_F(MainWindowLoadingTest, AFailedPrintIsReportedAndLeavesNoPartialFile)
{
    const QByteArray oldPrint = "una stampa di prima";
    // Kept outside the cases so the small disk stays mounted until the checks of its case have
    // run.
    std::unique_ptr<FullDisk> disk;
    const PrintFailureCase cases[] = {
        {"a PDF into a folder that is not there",
         [this](mainWindow *window, QString *) {
             const QString output = m_folder.filePath(QStringLiteral("manca/stampa.pdf"));
             printToPdfFile(window, output);
             return output;
         },
         cannotWritePdf, cannotWritePdfLine},
        // 12 KB are left, less than the invoice's PDF takes.
        {"a PDF on a disk that fills up on the way",
         [&](mainWindow *window, QString *why) {
             disk = std::make_unique<FullDisk>();
             if (!disk->isMounted()) {
                 *why = disk->whyNotMounted();
                 return QString();
             }
             const QDir root(disk->path());
             QFile old(root.filePath(QStringLiteral("stampa.pdf")));
             QFile spare(root.filePath(QStringLiteral("spazio")));
             // Writes the old print and a 12 KiB spare file, fills the disk, then removes the
             // spare one. That leaves about 12 KiB free, and the PDF runs out of room on the way.
             // Any step that fails skips the case rather than failing it.
             if (!old.open(QIODevice::WriteOnly) || old.write(oldPrint) != oldPrint.size() || !old.flush()
                 || !spare.open(QIODevice::WriteOnly) || spare.write(QByteArray(12 * 1024, 'x')) != 12 * 1024
                 || !spare.flush() || !disk->fill() || !spare.remove()) {
                 *why = QStringLiteral("the small disk could not be prepared");
                 return QString();
             }
             printToPdfFile(window, old.fileName());
             return old.fileName();
         },
         cannotWritePdf, cannotWritePdfLine},
        // No printer is there to fail for real: the view's report of a failed print is played.
        {"a print on a printer",
         [](mainWindow *window, QString *) {
             // Emits the view's signal directly, playing a print that failed.
             emit window->HTMLVisore()->printFinished(false);
             return QString();
         },
         [](const QString &) { return QStringLiteral("Il visualizzatore non è riuscito a mandare la pagina alla stampante"); },
         [](const QString &) { return kPrintLog + QStringLiteral("La stampa non è riuscita sulla stampante"); }},
    };

    loadThroughDialog(write(QStringLiteral("fattura.xml"), invoice()));
    ASSERT_TRUE(waitForPageText(view(), kSupplier));
    for (const PrintFailureCase &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype logBefore = logLines(m_folder).size();
        m_recorder.clear();
        QString why;
        const QString output = c.print(m_window, &why);
        // The case is reported as skipped and the loop goes on, so one case that cannot run does
        // not skip the others.
        if (!why.isEmpty()) {
            std::cout << "[  SKIPPED ] " << c.what << ": " << why.toStdString() << std::endl;
            continue;
        }

        ASSERT_TRUE(waitFor([&] { return !m_recorder.shown().isEmpty(); }, 60000));
        expectMessage({QStringLiteral("Non riesco a stampare la pagina"),
                       QStringLiteral("Locazione:mainWindow.gui_stampaFatturaSingola.Action"), c.spiega(output),
                       !output.isEmpty(), &Pictures::message_KO});
        const QStringList events = m_recorder.eventsSince(logBefore);
        // Two events: the failure's log line, then the message.
        ASSERT_EQ(events.size(), 2) << events.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(events.at(0).startsWith(c.logLine(output))) << events.at(0).toStdString();
        EXPECT_EQ(events.at(1), kMessageMark);
        dismissMessageWindow();

        if (!output.isEmpty()) {
            // Only what was there before, whole.
            const QDir folder = QFileInfo(output).dir();
            // The folder exists only in the full-disk case. There it must hold only the filler
            // file and the old print, unchanged, so no partial PDF is left.
            if (folder.exists()) {
                EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
                          (QStringList{QStringLiteral("riempitivo"), QStringLiteral("stampa.pdf")}));
                QFile old(output);
                ASSERT_TRUE(old.open(QIODevice::ReadOnly));
                EXPECT_EQ(old.readAll(), oldPrint);
            } else {
                // With no folder, no file can exist under its path.
                EXPECT_FALSE(QFileInfo::exists(output));
            }
        }
        // The window is free to print again.
        EXPECT_TRUE(m_window->gui_stampaFatturaSingola()->isEnabled());
    }
}

// ---------------------------------------------------------------------------------------
// The tax authority's published examples.

TEST_F(MainWindowLoadingTest, PublishedExamplesShowWithBothStylesheets)
{
    // The published examples are optional; without their folder, the test is skipped.
    const QString samples = TestPaths::samplesDir();
    if (samples.isEmpty())
        GTEST_SKIP() << "the published examples are not there";
    const QFileInfoList files = QDir(samples).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    // Captures the text of the first Numero element, which each example's page must show.
    const QRegularExpression number(QStringLiteral("<Numero>([^<]+)</Numero>"));

    for (const QFileInfo &file : files) {
        SCOPED_TRACE(file.fileName().toStdString());
        m_recorder.clear();
        // Set to Standard before each load, so the chooser's row from the previous file does not
        // carry over.
        m_window->gui_popUpXSL()->setCurrentText(Stylesheets::Standard);
        loadThroughDialog(file.absoluteFilePath());

        // Names with _MT_, in any case, are refused as time-stamp receipts, so they get the
        // message and the manual instead of a page.
        if (file.fileName().contains(QStringLiteral("_MT_"), Qt::CaseInsensitive)) {
            ASSERT_EQ(m_recorder.shown().size(), 1);
            expectMessage(message::timeStamp());
            expectManualShown();
            dismissMessageWindow();
            continue;
        }

        EXPECT_TRUE(m_recorder.shown().isEmpty());
        expectInvoiceShown(file.fileName(), QStringLiteral("xml"));
        QFile source(file.absoluteFilePath());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray xml = source.readAll();
        // The pattern is matched against the file read as UTF-8, and the first Numero element
        // found is used.
        const QRegularExpressionMatch match = number.match(QString::fromUtf8(xml));
        ASSERT_TRUE(match.hasMatch());
        for (const QString &row : {Stylesheets::Standard, Stylesheets::AssoSoftware}) {
            SCOPED_TRACE(row.toStdString());
            m_window->gui_popUpXSL()->setCurrentText(row);
            // Each row renders the kept document again, and the page file must match that row's
            // output byte for byte.
            EXPECT_TRUE(waitFor([&] { return shownPageFile(view()) == expectedPage(xml, row); }));
            EXPECT_TRUE(waitForPageText(view(), match.captured(1))) << pageText(view()).left(1000).toStdString();
        }
    }
}

} // namespace
