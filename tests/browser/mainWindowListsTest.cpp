// The supplier search, the two list clicks, the date filter with its buttons, and the date
// picker, driven through the main window as a user drives them.

#include "browser/mainWindow.h"

#include "app/App.h"
#include "app/Pictures.h"
#include "app/messageWindow.h"
#include "xml/XmlDocument.h"
#include "calendar/datarioWindow.h"
#include "calendar/vcCalendar.h"
#include "platform/Listbox.h"
#include "platform/SqliteDatabase.h"
#include "tests/support/EnvelopeMaker.h"
#include "tests/calendar/vcCalendarTestAccess.h"

#include "tests/support/AppOutput.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/ListClicks.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WorkingFolder.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <utility>

// Googletest uses a PrintTo overload for the type when it prints the values of a failed
// comparison, so QStrings show as quoted text.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The archive's file name, used both to open it directly and, joined to the working folder, to
// delete it.
const QString kArchive = QStringLiteral("dbFatture.sqlite");
const QString kOrto = QStringLiteral("Bianchi dell'Orto Lucia");
// The first log line each action writes after a successful connect. The prefixes differ in case
// and separators, and must match the log exactly.
const QString kConnectedSearch = QStringLiteral("mainWindow.gui_ricercaFornitori.KeyDown - Database connesso regolarmente");
const QString kConnectedSupplier = QStringLiteral("mainWindow.listbox_fornitori.CellClick - Database connesso regolarmente");
const QString kConnectedInvoice = QStringLiteral("mainWindow.listboxFatture:CellClick - Database connesso regolarmente");
const QString kConnectedDates = QStringLiteral("datarioWindow.vcCalendar1.DateSelected - Database connesso regolarmente");
// The apostrophe in the supplier's name is doubled, as in an SQL literal.
const QString kInvoicesOfOrto = QStringLiteral(
    "SELECT ID, numeroFattura, dataFattura FROM fatture WHERE fornitore = 'Bianchi dell''Orto Lucia'");

using Rows = QList<QStringList>;

// One invoice-list row: ID, invoice number, date.
QStringList row(const char *id, const char *number, const char *date)
{
    return {QString::fromUtf8(id), QString::fromUtf8(number), QString::fromUtf8(date)};
}

// The message window on show, or a failure.
void expectMessage(const QString &cosa, const QString &dove, const QString &spiegaHolds)
{
    // existing() gives the open message window, or null when none is open.
    const messageWindow *window = messageWindow::existing();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->gui_cosaErrore()->text(), cosa);
    EXPECT_EQ(window->gui_doveErrore()->text(), dove);
    EXPECT_TRUE(window->gui_spiegaErrore()->text().contains(spiegaHolds)) << window->gui_spiegaErrore()->text().toStdString();
    // The backdrop must be the failure picture.
    EXPECT_EQ(window->backdrop(), Pictures::message_KO());
}

class MainWindowListsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The picture folder is set once for the whole suite, from the resources next to the
        // running test.
        Pictures::setFolder(QDir(TestPaths::runDir()).filePath(QStringLiteral("resources")));
    }

    void SetUp() override
    {
        // Each test gets a fresh archive in its own working folder, built from the SQL script.
        makeArchiveFrom(m_folder, QStringLiteral("mainWindow/fornitori-difficili.sql"));
        m_window = mainWindow::instance();
        // A normal, fixed-size window keeps the lists' layout the same from run to run.
        m_window->setWindowState(Qt::WindowNoState);
        m_window->resize(1366, 650);
    }

    void TearDown() override
    {
        // The picker goes before the main window, and the calendar clock override is cleared so
        // that later tests see the real time.
        delete datarioWindow::existing();
        delete mainWindow::existing();
        dismissMessageWindow();
        vcCalendar::setClock({});
    }

    // The log lines written since the test's last call.
    QStringList newLogLines()
    {
        // m_logSeen counts the lines already handed out. Calling this before an action discards
        // the backlog, so the next call returns only that action's lines.
        const QStringList lines = logLines(m_folder);
        const QStringList fresh = lines.mid(m_logSeen);
        m_logSeen = static_cast<int>(lines.size());
        return fresh;
    }

    void search(const QString &text)
    {
        m_window->gui_ricercaFornitori()->setText(text);
        // Only Return runs the search; setting the text alone runs nothing, as the search test
        // shows.
        QTest::keyClick(m_window->gui_ricercaFornitori(), Qt::Key_Return);
    }

    // Searches for the supplier and clicks its row.
    void chooseSupplier(const QString &name)
    {
        search(name);
        Listbox *list = m_window->listbox_fornitori();
        // Column 1 holds the supplier name. The first matching row is clicked, and the test goes
        // on with a recorded failure if there is none.
        for (int r = 0; r < list->rowCount(); ++r) {
            if (list->cell(r, 1) == name) {
                clickCell(list, r, 1);
                return;
            }
        }
        ADD_FAILURE() << "supplier not listed: " << name.toStdString();
    }

    QList<QWidget *> dateControls() const
    {
        // The six date controls that a supplier click enables.
        return {m_window->gui_dataInizioBtn(),     m_window->gui_dataFineBtn(),     m_window->gui_dataInizio(),
                m_window->gui_dataFine(),          m_window->gui_cestinaDataInizio(), m_window->gui_cestinaDataFine()};
    }

    WorkingFolder m_folder;
    mainWindow *m_window = nullptr;
    int m_logSeen = 0;
};

TEST_F(MainWindowListsTest, SearchListsMatchingSuppliersWithTheirCounts)
{
    newLogLines();
    // An empty search text gives LIKE '%%', which matches every supplier. The first column is that
    // supplier's invoice count.
    search(QString());
    EXPECT_EQ(sorted(rowsOf(m_window->listbox_fornitori())),
              sorted({{QStringLiteral("2"), QStringLiteral("ALFA S.R.L.")},
                      {QStringLiteral("1"), QStringLiteral("Alfa S.r.l.")},
                      {QStringLiteral("4"), kOrto},
                      {QStringLiteral("1"), QStringLiteral("ÈLITE CAFFÈ")},
                      {QStringLiteral("1"), QStringLiteral("Sconto 50% S.r.l.")},
                      {QStringLiteral("1"), QStringLiteral("Sconto 500 S.r.l.")}}));
    EXPECT_EQ(newLogLines(), (QStringList{kConnectedSearch,
                                          QStringLiteral("mainWindow.gui_ricercaFornitori.keyDown - SELECT COUNT(*), "
                                                         "fornitore FROM fatture WHERE fornitore LIKE '%%' GROUP BY fornitore;")}));

    // Small letters find capitals; names that differ only in case stay apart.
    search(QStringLiteral("alfa"));
    EXPECT_EQ(sorted(rowsOf(m_window->listbox_fornitori())),
              sorted({{QStringLiteral("2"), QStringLiteral("ALFA S.R.L.")}, {QStringLiteral("1"), QStringLiteral("Alfa S.r.l.")}}));
    // Accented letters count their case: only the same capital finds a capital.
    search(QStringLiteral("caffè"));
    EXPECT_EQ(m_window->listbox_fornitori()->rowCount(), 0);
    search(QStringLiteral("CAFFÈ"));
    EXPECT_EQ(rowsOf(m_window->listbox_fornitori()), (Rows{{QStringLiteral("1"), QStringLiteral("ÈLITE CAFFÈ")}}));
    // "%" and "_" typed in the field are wildcards.
    search(QStringLiteral("50%"));
    EXPECT_EQ(sorted(rowsOf(m_window->listbox_fornitori())),
              sorted({{QStringLiteral("1"), QStringLiteral("Sconto 50% S.r.l.")}, {QStringLiteral("1"), QStringLiteral("Sconto 500 S.r.l.")}}));
    // "_" matches any single character, here the final dot of each "S.r.l." spelling.
    search(QStringLiteral("s.r.l_"));
    EXPECT_EQ(sorted(rowsOf(m_window->listbox_fornitori())),
              sorted({{QStringLiteral("2"), QStringLiteral("ALFA S.R.L.")},
                      {QStringLiteral("1"), QStringLiteral("Alfa S.r.l.")},
                      {QStringLiteral("1"), QStringLiteral("Sconto 50% S.r.l.")},
                      {QStringLiteral("1"), QStringLiteral("Sconto 500 S.r.l.")}}));

    newLogLines();
    search(QStringLiteral("dell'orto"));
    EXPECT_EQ(rowsOf(m_window->listbox_fornitori()), (Rows{{QStringLiteral("4"), kOrto}}));
    // value(1) is the second line, the query, where the apostrophe typed in the field appears
    // doubled.
    EXPECT_EQ(newLogLines().value(1), QStringLiteral("mainWindow.gui_ricercaFornitori.keyDown - SELECT COUNT(*), fornitore "
                                                     "FROM fatture WHERE fornitore LIKE '%dell''orto%' GROUP BY fornitore;"));

    // An injection attempt, a backslash, quote and underscore, and 10000 apostrophes: each must
    // give an empty list and no message window, so the text is taken as data.
    for (const QString &nothing : {QStringLiteral("x' OR '1'='1"), QStringLiteral("\\\"_"), QString(10000, QLatin1Char('\''))}) {
        search(nothing);
        EXPECT_EQ(m_window->listbox_fornitori()->rowCount(), 0);
        EXPECT_EQ(messageWindow::existing(), nullptr);
    }

    // Any other key is typed into the field and runs nothing.
    newLogLines();
    m_window->gui_ricercaFornitori()->clear();
    // Typing letters logs nothing and leaves the list as the last search left it.
    QTest::keyClicks(m_window->gui_ricercaFornitori(), QStringLiteral("Alfa"));
    EXPECT_EQ(m_window->gui_ricercaFornitori()->text(), QStringLiteral("Alfa"));
    EXPECT_TRUE(newLogLines().isEmpty());
    EXPECT_EQ(m_window->listbox_fornitori()->rowCount(), 0);
    // The keypad Enter key runs the search as Return does, finding the two Alfa spellings.
    QTest::keyClick(m_window->gui_ricercaFornitori(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(m_window->listbox_fornitori()->rowCount(), 2);
}

TEST_F(MainWindowListsTest, SupplierClickListsItsInvoicesAndEnablesTheDates)
{
    // Date labels are set before the click; the click lists every invoice regardless but keeps the
    // labels as they were.
    m_window->gui_dataInizio()->setText(QStringLiteral("2019-01-01"));
    m_window->gui_dataFine()->setText(QStringLiteral("2019-01-31"));
    search(QStringLiteral("dell'"));
    newLogLines();

    // "dell'" lists only the Orto supplier. A click on its count column chooses it just as a click
    // on the name would.
    clickCell(m_window->listbox_fornitori(), 0, 0);

    // Every invoice of the supplier, whatever the date labels say.
    EXPECT_EQ(sorted(rowsOf(m_window->listbox_fatture())),
              sorted({row("3", "A/1", "2019-02-01"), row("4", "A/2", "2019-03-07"), row("5", "A/3", "2019-12-31"),
                      row("6", "", "")}));
    EXPECT_EQ(m_window->label_listaFatture()->text(), kOrto);
    for (QWidget *control : dateControls())
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(m_window->gui_dataInizio()->text(), QStringLiteral("2019-01-01"));
    EXPECT_EQ(m_window->gui_dataFine()->text(), QStringLiteral("2019-01-31"));
    EXPECT_EQ(newLogLines(),
              (QStringList{kConnectedSupplier, QStringLiteral("mainWindow.listbox_fornitori.CellClick - ") + kInvoicesOfOrto + QLatin1Char(';')}));
}

TEST_F(MainWindowListsTest, ClickTakesTheRowUnderThePointer)
{
    search(QStringLiteral("alfa"));
    Listbox *suppliers = m_window->listbox_fornitori();
    ASSERT_EQ(suppliers->rowCount(), 2);
    newLogLines();

    // Below the last row there is no supplier, whichever row the event names.
    const QRect last = suppliers->visualRect(suppliers->model()->index(1, 1));
    QCursor::setPos(suppliers->viewport()->mapToGlobal(last.center() + QPoint(0, 3 * last.height())));
    // The handlers are called directly with row 0, but they go by the row under the pointer. With
    // none there, nothing is logged and no supplier is shown.
    m_window->listbox_fornitori_CellClick(0, 1);
    m_window->listbox_fatture_CellClick(0, 0);
    EXPECT_TRUE(newLogLines().isEmpty());
    EXPECT_TRUE(m_window->label_listaFatture()->text().isEmpty());

    // The pointer on the second row wins over the row the event names.
    QCursor::setPos(suppliers->viewport()->mapToGlobal(last.center()));
    // The event names row 0, but the pointer is on row 1, so the label shows row 1's supplier.
    m_window->listbox_fornitori_CellClick(0, 1);
    EXPECT_EQ(m_window->label_listaFatture()->text(), suppliers->cell(1, 1));
}

// Whether the keyboard focus is in the control or in a widget inside it (the view draws its
// page in a child of its own).
bool holdsFocus(const QWidget *control)
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && (focused == control || control->isAncestorOf(focused));
}

// The list's highlighted cell, row and column.
std::pair<int, int> highlighted(const Listbox *list)
{
    return {list->currentIndex().row(), list->currentIndex().column()};
}

// Presses the key where the keyboard focus is, as the user does.
void pressWhereFocused(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The ASSERT returns only from this helper; the calling test goes on.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
}

struct TabCase {
    const char *list;
    // The controls before and after the list in the window's tab order that take the focus
    // once a supplier is chosen and no invoice is shown.
    const char *previous;
    const char *next;
};

// Tab and Shift+Tab leave either list for the next and the previous control, as they do from
// every other control, while the arrow keys move the list's highlight; Ctrl+Tab does not move
// it either.
TEST_F(MainWindowListsTest, TabLeavesTheListsWhileTheArrowsMoveTheHighlight)
{
    // For each list, the controls that Tab and Shift+Tab must reach from it.
    const TabCase cases[] = {
        {"listbox_fornitori", "HTMLVisore", "gui_ricercaFornitori"},
        {"listbox_fatture", "gui_dataFineBtn", "gui_caricaftt"},
    };
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    for (const TabCase &c : cases) {
        SCOPED_TRACE(c.list);
        // Every supplier listed, and the one with several invoices chosen.
        search(QString());
        Listbox *suppliers = m_window->listbox_fornitori();
        for (int r = 0; r < suppliers->rowCount(); ++r) {
            if (suppliers->cell(r, 1) == kOrto)
                clickCell(suppliers, r, 1);
        }
        ASSERT_EQ(m_window->label_listaFatture()->text(), kOrto);
        Listbox *list = m_window->findChild<Listbox *>(QString::fromLatin1(c.list));
        const QWidget *previous = m_window->findChild<QWidget *>(QString::fromLatin1(c.previous));
        const QWidget *next = m_window->findChild<QWidget *>(QString::fromLatin1(c.next));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(previous, nullptr);
        ASSERT_NE(next, nullptr);
        // Enough rows for the Down key to move the highlight within the list.
        ASSERT_GE(list->rowCount(), 3);
        // The click on the supplier left the focus in the supplier list; the invoice list gets
        // it as a click would give it, without opening an invoice.
        if (!list->hasFocus())
            list->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(list->hasFocus());
        // The highlight starts at row 0, column 1; Down must move it to (1, 1).
        list->setCurrentIndex(list->model()->index(0, 1));

        pressWhereFocused(Qt::Key_Down);
        EXPECT_EQ(highlighted(list), std::make_pair(1, 1));
        // Ctrl+Tab and Ctrl+Shift+Tab leave the highlight where it is.
        for (const Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                                  Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
            pressWhereFocused(Qt::Key_Tab, held);
            EXPECT_EQ(highlighted(list), std::make_pair(1, 1));
        }

        // Tab to the next control, Shift+Tab back into the list, and Shift+Tab again to the
        // previous one; the highlight stays at (1, 1) throughout.
        pressWhereFocused(Qt::Key_Tab);
        EXPECT_TRUE(holdsFocus(next)) << QApplication::focusWidget()->metaObject()->className();
        pressWhereFocused(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(list->hasFocus()) << QApplication::focusWidget()->metaObject()->className();
        pressWhereFocused(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(holdsFocus(previous)) << QApplication::focusWidget()->metaObject()->className();
        EXPECT_EQ(highlighted(list), std::make_pair(1, 1));
    }

    // From the supplier list one Tab reaches the search field, where a search filters the list.
    search(QString());
    clickCell(m_window->listbox_fornitori(), 0, 1);
    ASSERT_TRUE(m_window->listbox_fornitori()->hasFocus());
    pressWhereFocused(Qt::Key_Tab);
    ASSERT_TRUE(m_window->gui_ricercaFornitori()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("alfa"));
    pressWhereFocused(Qt::Key_Return);
    EXPECT_EQ(sorted(rowsOf(m_window->listbox_fornitori())),
              sorted({{QStringLiteral("2"), QStringLiteral("ALFA S.R.L.")}, {QStringLiteral("1"), QStringLiteral("Alfa S.r.l.")}}));
}

struct LoggedNameCase {
    const char *what;
    QString name;
    // The name as the SQL lines show it, its quotes doubled.
    QString logged;
};

// A supplier's name comes from the invoice as it is: a line break in it must not start a
// log line of its own, nor a bidirectional control turn the rest of the line around. An
// ordinary name is logged as itself.
TEST_F(MainWindowListsTest, ASupplierNameStaysOnItsLogLines)
{
    const LoggedNameCase cases[] = {
        {"CR LF", QStringLiteral("Rossi S.p.A.\r\nApp.Open - Setto le preferenze"),
         QStringLiteral("Rossi S.p.A.\\r\\nApp.Open - Setto le preferenze")},
        {"LF alone", QStringLiteral("Rossi\nS.p.A."), QStringLiteral("Rossi\\nS.p.A.")},
        {"CR alone", QStringLiteral("Rossi\rS.p.A."), QStringLiteral("Rossi\\rS.p.A.")},
        {"next line", QStringLiteral("Rossi\u0085S.p.A."), QStringLiteral("Rossi\\x85S.p.A.")},
        {"line separator", QStringLiteral("Rossi\u2028S.p.A."), QStringLiteral("Rossi\\u2028S.p.A.")},
        {"right-to-left override", QStringLiteral("Rossi \u202ElmX.pmt"), QStringLiteral("Rossi \\u202elmX.pmt")},
        {"embeddings and pop", QStringLiteral("Rossi \u202A\u202B\u202C\u202D"), QStringLiteral("Rossi \\u202a\\u202b\\u202c\\u202d")},
        {"isolates", QStringLiteral("Rossi \u2066\u2067\u2068x\u2069"), QStringLiteral("Rossi \\u2066\\u2067\\u2068x\\u2069")},
        {"ordinary", QStringLiteral("Rossi dell'Orto Caffè – 東京"), QStringLiteral("Rossi dell''Orto Caffè – 東京")},
    };
    for (const LoggedNameCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The archive is rebuilt for each case with one invoice from that supplier. Its
        // apostrophes are doubled inside the SQL literal.
        makeArchive(m_folder, QStringLiteral("INSERT INTO fatture VALUES (0, 'r.xml', '/fatture/r.xml', '%1', '1', "
                                             "'2019-01-15', 'Cliente S.p.A.');")
                                  .arg(QString(c.name).replace(QLatin1Char('\''), QStringLiteral("''"))));
        // Every case's name starts with "Rossi", so this search lists just that supplier.
        search(QStringLiteral("Rossi"));
        ASSERT_EQ(m_window->listbox_fornitori()->rowCount(), 1);
        ASSERT_EQ(m_window->listbox_fornitori()->cell(0, 1), c.name);
        newLogLines();

        clickCell(m_window->listbox_fornitori(), 0, 1);
        EXPECT_EQ(m_window->listbox_fatture()->rowCount(), 1);
        const QString invoicesOf = QStringLiteral("SELECT ID, numeroFattura, dataFattura FROM fatture WHERE fornitore = '")
            + c.logged + QLatin1Char('\'');
        EXPECT_EQ(newLogLines(), (QStringList{kConnectedSupplier,
                                              QStringLiteral("mainWindow.listbox_fornitori.CellClick - ") + invoicesOf + QLatin1Char(';')}));

        m_window->gui_dataInizio()->setText(QStringLiteral("2019-01-01"));
        m_window->gui_dataFine()->setText(QStringLiteral("2019-01-31"));
        // With both labels filled this is date case 2, and the query adds a BETWEEN on the two
        // dates to the same escaped name.
        App::instance()->queryConDate();
        EXPECT_EQ(m_window->listbox_fatture()->rowCount(), 1);
        EXPECT_EQ(newLogLines(),
                  (QStringList{kConnectedDates, QStringLiteral("datarioWindow.vcCalendar1.DateSelected - Caso date 2"),
                               QStringLiteral("App.queryConDate - ") + invoicesOf
                                   + QStringLiteral(" AND dataFattura BETWEEN date('2019-01-01') AND date('2019-01-31');")}));
        // Labels are emptied so the next case's supplier click starts without dates.
        m_window->gui_dataInizio()->setText(QString());
        m_window->gui_dataFine()->setText(QString());
        EXPECT_EQ(messageWindow::existing(), nullptr);
    }
}

TEST_F(MainWindowListsTest, InvoiceClickOpensTheFileOfThatRow)
{
    const QByteArray invoice = TestPaths::sourceFile(QStringLiteral("tests/data/decoding/invoice.xml"));
    ASSERT_FALSE(invoice.isEmpty());
    m_folder.write(QStringLiteral("IT01234567890_00001.xml"), invoice);
    // The same invoice twice: as plain XML and wrapped in a DER-encoded CMS envelope.
    m_folder.write(QStringLiteral("IT01234567890_00002.xml.p7m"), EnvelopeMaker::make(invoice, EnvelopeMaker::Form::CmsDer));
    makeArchive(m_folder,
                QStringLiteral("INSERT INTO fatture VALUES (0, 'x', '%1', 'Gamma S.r.l.', '1', '2019-01-01', 'c');"
                               "INSERT INTO fatture VALUES (1, 'p', '%2', 'Gamma S.r.l.', '2', '2019-02-01', 'c');")
                    .arg(m_folder.filePath(QStringLiteral("IT01234567890_00001.xml")),
                         m_folder.filePath(QStringLiteral("IT01234567890_00002.xml.p7m"))));
    chooseSupplier(QStringLiteral("Gamma S.r.l."));
    Listbox *invoices = m_window->listbox_fatture();
    ASSERT_EQ(invoices->rowCount(), 2);

    struct Expected {
        const char *name;
        const char *type;
    };
    for (const Expected &e : {Expected{"IT01234567890_00001.xml", "xml"}, Expected{"IT01234567890_00002.xml.p7m", "p7m"}}) {
        SCOPED_TRACE(e.name);
        // The list's row order is not fixed, so the row is found by invoice number: number "1" is
        // the .xml file. If row 0 shows "1", the xml row is 0 and the p7m row is 1; otherwise they
        // are swapped.
        const int r = invoices->cell(0, 1) == QStringLiteral("1") ? (QByteArray(e.type) == "xml" ? 0 : 1)
                                                                  : (QByteArray(e.type) == "xml" ? 1 : 0);
        const QString id = invoices->cell(r, 0);
        // Clearing the loaded file first lets the check below show that this click loaded one.
        App::instance()->setFileXML(nullptr);
        newLogLines();
        clickCell(invoices, r, 1);
        EXPECT_EQ(m_window->gui_filename()->text(), QString::fromLatin1(e.name));
        EXPECT_EQ(m_window->gui_filetype()->text(), QString::fromLatin1(e.type));
        EXPECT_NE(App::instance()->fileXML(), nullptr);
        EXPECT_TRUE(m_window->gui_stampaFatturaSingola()->isEnabled());
        const QStringList lines = newLogLines();
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.at(0), kConnectedInvoice);
        // The second line queries the file path by the ID in the clicked row's first column.
        EXPECT_EQ(lines.at(1), QStringLiteral("mainWindow.listbox_fatture.CellClick - SELECT percorsoFile FROM fatture WHERE ID = ")
                                   + id + QLatin1Char(';'));
        // The list keeps its rows and the clicked one stays chosen.
        EXPECT_EQ(invoices->rowCount(), 2);
        EXPECT_EQ(invoices->currentIndex().row(), r);
        EXPECT_EQ(messageWindow::existing(), nullptr);
    }
}

TEST_F(MainWindowListsTest, InvoiceGoneFromTheArchiveLoadsNothingAndSaysSo)
{
    // This supplier has a single invoice, ID 2, which is deleted behind the window's back.
    chooseSupplier(QStringLiteral("Alfa S.r.l."));
    ASSERT_EQ(m_window->listbox_fatture()->rowCount(), 1);
    {
        SqliteDatabase database(kArchive);
        ASSERT_TRUE(database.connect());
        ASSERT_TRUE(database.execute(QStringLiteral("DELETE FROM fatture WHERE ID = 2;")));
        ASSERT_TRUE(database.commit());
    }
    clickCell(m_window->listbox_fatture(), 0, 0);
    // The row stays listed, but the click finds no path for its ID and reports it instead of
    // loading.
    expectMessage(QStringLiteral("Fattura non trovata"), QStringLiteral("Locazione:mainWindow.listbox_fatture.CellClick"),
                  QStringLiteral("La fattura con ID 2 non è più nell'archivio"));
    EXPECT_TRUE(m_window->gui_filename()->text().isEmpty());
    EXPECT_FALSE(m_window->gui_stampaFatturaSingola()->isEnabled());
    EXPECT_EQ(m_window->listbox_fatture()->rowCount(), 1);
}

struct UnreachableCase {
    const char *what;
    std::function<void()> act;
    const char *logPrefix;
    const char *cosa;
    const char *dove;
};

TEST_F(MainWindowListsTest, WithoutTheArchiveEveryActionSaysSoAndChangesNothing)
{
    chooseSupplier(kOrto);
    const Rows suppliers = rowsOf(m_window->listbox_fornitori());
    const Rows invoices = rowsOf(m_window->listbox_fatture());
    ASSERT_EQ(invoices.size(), 4);
    // With the file gone, every action below fails to connect.
    ASSERT_TRUE(QFile::remove(m_folder.filePath(kArchive)));

    // Each action must write a single log line, show its own error message and leave both lists
    // and the label as they were. The clear button fails under the supplier-click prefix.
    const UnreachableCase cases[] = {
        {"search", [this] { search(QString()); },
         "mainWindow.gui_ricercaFornitori.KeyDown - The database couldn't be opened. Error: ",
         "Impossibile connettersi al database", "Locazione:mainWindow.gui_ricercaFornitori.KeyDown"},
        {"supplier click", [this] { clickCell(m_window->listbox_fornitori(), 0, 1); },
         "mainWindow.listbox_fornitori.CellClick - The database couldn't be opened. Error: ",
         "Impossibile connettersi al database", "Locazione: mainWindow.listbox_fornitori.CellClick"},
        {"invoice click", [this] { clickCell(m_window->listbox_fatture(), 1, 0); },
         "mainWindow.listboxFatture:CellClick - The database couldn't be opened. Error: ",
         "Impossibile connettersi database!", "Locazione:mainWindow.listbox_fatture.CellClick"},
        {"clear button", [this] { m_window->gui_cestinaDataInizio()->click(); },
         "mainWindow.listbox_fornitori.CellClick - The database couldn't be opened. Error: ",
         "Impossibile connettersi al database", "Locazione: mainWindow.listbox_fornitori.CellClick"},
    };
    for (const UnreachableCase &c : cases) {
        SCOPED_TRACE(c.what);
        newLogLines();
        c.act();
        const QStringList lines = newLogLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().startsWith(QString::fromUtf8(c.logPrefix))) << lines.first().toStdString();
        expectMessage(QString::fromUtf8(c.cosa), QString::fromUtf8(c.dove), QString());
        EXPECT_FALSE(messageWindow::existing()->gui_spiegaErrore()->text().isEmpty());
        EXPECT_EQ(rowsOf(m_window->listbox_fornitori()), suppliers);
        EXPECT_EQ(rowsOf(m_window->listbox_fatture()), invoices);
        EXPECT_EQ(m_window->label_listaFatture()->text(), kOrto);
        dismissMessageWindow();
    }
    // The failed connection attempts must not create an empty archive file.
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(kArchive)));
}

TEST_F(MainWindowListsTest, FailedQueryLeavesTheClearedListEmpty)
{
    search(QString());
    chooseSupplier(kOrto);
    {
        SqliteDatabase database(kArchive);
        ASSERT_TRUE(database.connect());
        // The connection now succeeds but any query on fatture fails.
        ASSERT_TRUE(database.execute(QStringLiteral("DROP TABLE fatture;")));
        ASSERT_TRUE(database.commit());
    }
    // With both labels empty, the end clear button runs the query with no date limit.
    m_window->gui_dataInizio()->setText(QString());
    struct Case {
        const char *what;
        std::function<void()> act;
        Listbox *cleared;
        const char *dove;
    };
    const Case cases[] = {
        {"search", [this] { search(QString()); }, m_window->listbox_fornitori(), "Locazione:mainWindow.gui_ricercaFornitori.KeyDown"},
        {"date filter", [this] { m_window->gui_cestinaDataFine()->click(); }, m_window->listbox_fatture(),
         "Locazione: datarioWindow.vcCalendar1.DateSelected"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The list has rows before the action, so zero rows afterwards shows the failure cleared
        // it.
        ASSERT_GT(c.cleared->rowCount(), 0);
        c.act();
        expectMessage(QStringLiteral("Impossibile effettuare la query SQL"), QString::fromUtf8(c.dove),
                      QStringLiteral("no such table: fatture"));
        EXPECT_EQ(c.cleared->rowCount(), 0);
        dismissMessageWindow();
    }
}

// Makes the machine's local date differ from the date in UTC while it lives: a day ahead from
// 10:00 UTC on, a day behind before.
class LocalDayUnlikeUtc
{
public:
    LocalDayUnlikeUtc()
        : m_previous(qgetenv("TZ"))
        , m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
    {
        // At 10:00 UTC or later, UTC+14 is already past midnight, e.g. 10:00 UTC is 00:00 on the
        // next day. Before 10:00, UTC−12 is still on the day before, e.g. 09:59 UTC is 21:59 the
        // previous day.
        const int utcHour = QDateTime::currentDateTimeUtc().time().hour();
        // POSIX writes the offset west of Greenwich: "-14" is fourteen hours ahead.
        qputenv("TZ", utcHour >= 10 ? "AHEAD-14" : "BEHIND+12");
        // tzset makes the C library read TZ again.
        tzset();
    }
    ~LocalDayUnlikeUtc()
    {
        // TZ goes back to its old value, or is removed if it was unset.
        if (m_hadPrevious)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

struct DateCase {
    const char *what;
    QString start;
    QString end;
    // The N of the "Caso date N" log line the query must write.
    int dateCase;
    QStringList ids;
};

TEST_F(MainWindowListsTest, DateLabelsLimitTheInvoiceList)
{
    // The zone lasts the whole test, so "today" below is the local date, which the next line
    // confirms differs from UTC's.
    const LocalDayUnlikeUtc zone;
    const QDate today = QDate::currentDate();
    ASSERT_NE(today, QDateTime::currentDateTimeUtc().date());
    const auto text = [](const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    // The archive is rebuilt here, after the zone is set, and invoices are added dated local
    // yesterday, today and tomorrow.
    makeArchiveFrom(m_folder, QStringLiteral("mainWindow/fornitori-difficili.sql"));
    {
        SqliteDatabase database(kArchive);
        ASSERT_TRUE(database.connect());
        ASSERT_TRUE(database.execute(
            QStringLiteral("INSERT INTO fatture VALUES (20, 'o', 'o', 'Bianchi dell''Orto Lucia', 'oggi', '%1', 'c');"
                           "INSERT INTO fatture VALUES (21, 'd', 'd', 'Bianchi dell''Orto Lucia', 'domani', '%2', 'c');"
                           "INSERT INTO fatture VALUES (22, 'i', 'i', 'Bianchi dell''Orto Lucia', 'ieri', '%3', 'c');")
                .arg(text(today), text(today.addDays(1)), text(today.addDays(-1)))));
        ASSERT_TRUE(database.commit());
    }
    chooseSupplier(kOrto);

    // Start only, from yesterday: yesterday and today, not tomorrow, so the end defaults to the
    // local today. One day finds invoice 4, and start after end finds none. End only takes dated
    // invoices up to 2019-03-07 (3 and 4, not undated 6). Neither lists all seven.
    const DateCase cases[] = {
        {"start only: up to the local today", text(today.addDays(-1)), QString(), 1, {QStringLiteral("20"), QStringLiteral("22")}},
        {"both, one day", QStringLiteral("2019-03-07"), QStringLiteral("2019-03-07"), 2, {QStringLiteral("4")}},
        {"both, start after end", QStringLiteral("2019-12-31"), QStringLiteral("2019-01-01"), 2, {}},
        {"end only: every dated invoice up to it", QString(), QStringLiteral("2019-03-07"), 3,
         {QStringLiteral("3"), QStringLiteral("4")}},
        {"neither", QString(), QString(), 4,
         {QStringLiteral("20"), QStringLiteral("21"), QStringLiteral("22"), QStringLiteral("3"), QStringLiteral("4"),
          QStringLiteral("5"), QStringLiteral("6")}},
    };
    for (const DateCase &c : cases) {
        SCOPED_TRACE(c.what);
        m_window->gui_dataInizio()->setText(c.start);
        m_window->gui_dataFine()->setText(c.end);
        newLogLines();
        App::instance()->queryConDate();
        QStringList ids;
        for (const QStringList &r : rowsOf(m_window->listbox_fatture()))
            ids.append(r.at(0));
        // Sorted as strings, so "20" comes before "3", as in each case's list.
        ids.sort();
        EXPECT_EQ(ids, c.ids);
        const QStringList lines = newLogLines();
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines.at(0), kConnectedDates);
        EXPECT_EQ(lines.at(1), QStringLiteral("datarioWindow.vcCalendar1.DateSelected - Caso date %1").arg(c.dateCase));
        EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("App.queryConDate - ") + kInvoicesOfOrto)) << lines.at(2).toStdString();
        EXPECT_EQ(messageWindow::existing(), nullptr);
    }
}

TEST_F(MainWindowListsTest, ClearButtonsEmptyTheirLabelAndQueryAgain)
{
    chooseSupplier(kOrto);
    m_window->gui_dataInizio()->setText(QStringLiteral("2019-03-01"));
    m_window->gui_dataFine()->setText(QStringLiteral("2019-03-31"));
    App::instance()->queryConDate();
    // The March range holds only invoice 4.
    ASSERT_EQ(rowsOf(m_window->listbox_fatture()), (Rows{row("4", "A/2", "2019-03-07")}));

    newLogLines();
    // Clearing the end leaves the start only (case 1): from 2019-03-01 up to today, invoices 4 and
    // 5.
    m_window->gui_cestinaDataFine()->click();
    EXPECT_TRUE(m_window->gui_dataFine()->text().isEmpty());
    EXPECT_EQ(m_window->gui_dataInizio()->text(), QStringLiteral("2019-03-01"));
    EXPECT_EQ(newLogLines().value(1), QStringLiteral("datarioWindow.vcCalendar1.DateSelected - Caso date 1"));
    EXPECT_EQ(sorted(rowsOf(m_window->listbox_fatture())), sorted({row("4", "A/2", "2019-03-07"), row("5", "A/3", "2019-12-31")}));

    // With both labels empty (case 4), all four invoices come back.
    m_window->gui_cestinaDataInizio()->click();
    EXPECT_EQ(newLogLines().value(1), QStringLiteral("datarioWindow.vcCalendar1.DateSelected - Caso date 4"));
    EXPECT_EQ(m_window->listbox_fatture()->rowCount(), 4);
    // Already empty: the query runs all the same.
    m_window->gui_cestinaDataInizio()->click();
    EXPECT_EQ(newLogLines().value(1), QStringLiteral("datarioWindow.vcCalendar1.DateSelected - Caso date 4"));
}

// October 2019 starts on a Tuesday: with weeks from Sunday, day d sits in cell d + 1, and
// cell 0 holds 29 September. In the 224 × 180 calendar, cell c lies at column c % 7 (32 wide)
// and row c / 7 (24 high, from y 36).
QPoint cellPoint(int cell)
{
    // cellPoint(8) is column 1, row 1: (48, 72). cellPoint(0) is (16, 48).
    return {cell % 7 * 32 + 16, 36 + cell / 7 * 24 + 12};
}

TEST_F(MainWindowListsTest, DatePickerWritesTheChosenLabelClosesAndQueries)
{
    // A fixed clock on 15 October 2019 makes the calendar open on that month.
    vcCalendar::setClock([] { return QDateTime(QDate(2019, 10, 15), QTime(10, 0)); });
    chooseSupplier(kOrto);

    m_window->gui_dataInizioBtn()->click();
    // 0 marks the start-date button, 1 the end-date button.
    EXPECT_EQ(App::instance()->RivelaBottoneData(), 0);
    datarioWindow *picker = datarioWindow::existing();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Seleziona una data"));
    EXPECT_TRUE(picker->windowFlags().testFlag(Qt::Tool));
    vcCalendar *calendar = picker->vcCalendar1();
    EXPECT_EQ(calendar->geometry(), QRect(20, 20, 224, 180));
    // Both name lists start with an empty entry, so index 1 is the first month and the first day.
    EXPECT_EQ(calendar->gaMonthNames,
              (QStringList{QString(), QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),
                           QStringLiteral("Aprile"), QStringLiteral("Maggio"), QStringLiteral("Giugno"), QStringLiteral("Luglio"),
                           QStringLiteral("Agosto"), QStringLiteral("Settembre"), QStringLiteral("Ottobre"),
                           QStringLiteral("Novembre"), QStringLiteral("Dicembre")}));
    EXPECT_EQ(calendar->gaDayNamesAbr,
              (QStringList{QString(), QStringLiteral("Dom"), QStringLiteral("Lun"), QStringLiteral("Mar"), QStringLiteral("Mer"),
                           QStringLiteral("Gio"), QStringLiteral("Ven"), QStringLiteral("Sab")}));
    EXPECT_EQ(vcCalendarTestAccess::displayMonth(*calendar).date(), QDate(2019, 10, 1));
    EXPECT_EQ(vcCalendarTestAccess::selectedDate(*calendar), nullptr);

    // Moving between months picks nothing.
    newLogLines();
    // Two clicks in the top strip change the month and return to October, which the cell clicks
    // below depend on; neither logs anything.
    QTest::mouseClick(calendar, Qt::LeftButton, Qt::NoModifier, QPoint(210, 8));
    QTest::mouseClick(calendar, Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
    EXPECT_TRUE(newLogLines().isEmpty());

    // A second press, of the other button, brings the same picker forward for the end date.
    m_window->gui_dataFineBtn()->click();
    EXPECT_EQ(App::instance()->RivelaBottoneData(), 1);
    EXPECT_EQ(datarioWindow::existing(), picker);

    // Cell 8 is 7 October. Only the end label is written (case 3), so invoices dated up to it
    // remain: 3 and 4.
    QTest::mouseClick(calendar, Qt::LeftButton, Qt::NoModifier, cellPoint(7 + 1));
    EXPECT_EQ(m_window->gui_dataFine()->text(), QStringLiteral("2019-10-07"));
    EXPECT_TRUE(m_window->gui_dataInizio()->text().isEmpty());
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(newLogLines().mid(0, 2),
              (QStringList{kConnectedDates, QStringLiteral("datarioWindow.vcCalendar1.DateSelected - Caso date 3")}));
    EXPECT_EQ(sorted(rowsOf(m_window->listbox_fatture())), sorted({row("3", "A/1", "2019-02-01"), row("4", "A/2", "2019-03-07")}));
    // The closed picker is deleted through a deferred delete, so existing() is null only after
    // those events are sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(datarioWindow::existing(), nullptr);

    // A new picker; a grey day of the month before is written with its own month.
    m_window->gui_dataInizioBtn()->click();
    picker = datarioWindow::existing();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(vcCalendarTestAccess::selectedDate(*picker->vcCalendar1()), nullptr);
    // Cell 0 is 29 September. With both labels now filled, no invoice of this supplier falls
    // between 29 September and 7 October.
    QTest::mouseClick(picker->vcCalendar1(), Qt::LeftButton, Qt::NoModifier, cellPoint(0));
    EXPECT_EQ(m_window->gui_dataInizio()->text(), QStringLiteral("2019-09-29"));
    EXPECT_EQ(m_window->gui_dataFine()->text(), QStringLiteral("2019-10-07"));
    EXPECT_EQ(m_window->listbox_fatture()->rowCount(), 0);
}

TEST_F(MainWindowListsTest, ClosingThePickerWritesNothing)
{
    chooseSupplier(kOrto);
    m_window->gui_dataInizioBtn()->click();
    datarioWindow *picker = datarioWindow::existing();
    ASSERT_NE(picker, nullptr);
    newLogLines();
    // Closing the picker without choosing a day leaves the labels, the log and the four listed
    // invoices as they were.
    EXPECT_TRUE(picker->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(datarioWindow::existing(), nullptr);
    EXPECT_TRUE(m_window->gui_dataInizio()->text().isEmpty());
    EXPECT_TRUE(newLogLines().isEmpty());
    EXPECT_EQ(m_window->listbox_fatture()->rowCount(), 4);
}

} // namespace
