/*
 * Gtest checks of the main window: how it fills the supplier list from the SQLite archive in the
 * working folder, what it logs and enables on opening, where its controls sit and how they follow
 * resizes, how its web view is restricted, how closing saves the preferences, and how the menu's
 * edit items reach the view. Each test gets the window through mainWindow::instance(), drives it
 * directly or through its controls and menu actions, and reads back widgets, log lines, message
 * windows or files. After each test the fixture deletes any window still left and dismisses any
 * message window, so the next test builds the window anew. Geometry checks first force the content
 * area to a known size, mostly the layout's 1366 by 550, so the rectangles can be compared
 * exactly.
 */
#include "browser/mainWindow.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/Pictures.h"
#include "app/PreferencesModule.h"
#include "app/messageWindow.h"
#include "platform/LayoutFonts.h"
#include "platform/Listbox.h"
#include "platform/SqliteDatabase.h"

#include "tests/support/AppOutput.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waiting.h"
#include "tests/support/WorkingFolder.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QDropEvent>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Bare file name of the archive; the window and SqliteDatabase below both find it in the test's
// working folder, as the file checks after a refill show.
const QString kArchive = QStringLiteral("dbFatture.sqlite");
// Background colour the tests expect on even rows of both lists, compared exactly pixel by pixel.
const QColor kTint(232, 239, 255);


// Builds an archive with four invoices, three of one supplier and one of another, so the supplier
// list gets two rows whose first cells are the counts 3 and 1.
void makeThreePlusOne(const WorkingFolder &folder)
{
    makeArchiveFrom(folder, QStringLiteral("mainWindow/tre-piu-uno.sql"));
}

// Collects the top-level message windows that are currently visible; hidden ones are left out, so
// a dismissed message does not count.
QList<messageWindow *> visibleMessageWindows()
{
    QList<messageWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<messageWindow *>(widget); window && window->isVisible())
            windows.append(window);
    }
    return windows;
}

// The content area: the controls of the layout, inside the window's scroller.
QWidget *content(mainWindow *window)
{
    return window->findChild<QWidget *>(QStringLiteral("centralwidget"));
}

// Sets the size of the window's content area (below the menu bar).
void setContentSize(mainWindow *window, const QSize &size)
{
    // The window opens maximized; it is returned to the normal state so that the resizes below
    // take effect.
    window->setWindowState(Qt::WindowNoState);
    // Up to three passes, each waiting up to a second for the layout to settle; it can end without
    // reaching the size, so callers that depend on it assert the size afterwards.
    for (int attempt = 0; attempt < 3 && content(window)->size() != size; ++attempt) {
        // Changes the window by the remaining gap between content and target, e.g. content 1358 by
        // 520 with target 1366 by 550 adds 8 by 30, so the menu bar and frame never need to be
        // measured.
        window->resize(window->size() + (size - content(window)->size()));
        waitFor([&] { return content(window)->size() == size; }, 1000);
    }
}

// Finds a menu action by object name in the shared menu bar; callers trigger the result directly,
// so the name must exist.
QAction *menuItem(const char *name)
{
    return MainMenuBar::instance()->findChild<QAction *>(QString::fromLatin1(name));
}

class MainWindowTest : public ::testing::Test
{
protected:
    // Runs once for the suite, before any window is built, so the window's button pictures and the
    // message backdrops load from the run folder's resources.
    static void SetUpTestSuite()
    {
        Pictures::setFolder(QDir(TestPaths::runDir()).filePath(QStringLiteral("resources")));
    }

    void TearDown() override
    {
        // existing() gives the current window without building one; deleting a null pointer does
        // nothing, so tests that already closed or deleted the window pass through here too.
        delete mainWindow::existing();
        dismissMessageWindow();
    }

    // Per-test working folder; tests write an archive, a manual or pages into it and read the log
    // from it.
    WorkingFolder m_folder;
};

// One state of the archive when the window opens, with the supplier rows and the message expected.
struct RefillCase {
    const char *what;
    // Prepares the folder before the window is built; may leave it untouched.
    std::function<void(const WorkingFolder &)> prepare;
    // Expected supplier rows as {count, supplier}, compared without regard to order.
    QList<QStringList> rows;
    // Otherwise a substring the message window's explanation must contain.
    const char *explanation; // nullptr: no message
};

// Archive states: absent, a folder at its path, an empty file (SQLite opens it as an empty
// database, so the query fails on the missing table), a file of 4096 filler bytes that SQLite
// rejects, and a real archive; only the last yields rows.
const RefillCase kRefillCases[] = {
    {"no archive", [](const WorkingFolder &) {}, {}, nullptr},
    {"a folder in place of the archive", [](const WorkingFolder &folder) { QDir(folder.path()).mkdir(kArchive); }, {}, nullptr},
    {"archive without the table", [](const WorkingFolder &folder) { folder.write(kArchive, QByteArray()); }, {},
     "no such table: fatture"},
    {"damaged archive", [](const WorkingFolder &folder) { folder.write(kArchive, QByteArray(4096, 'x')); }, {},
     "file is not a database"},
    {"three invoices of one supplier and one of another", &makeThreePlusOne,
     {{QStringLiteral("1"), QStringLiteral("Bianchi dell'Orto Lucia")}, {QStringLiteral("3"), QStringLiteral("Alfa S.r.l.")}},
     nullptr},
};

TEST_F(MainWindowTest, OpeningFillsTheSupplierListFromTheArchive)
{
    for (const RefillCase &c : kRefillCases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder instead of m_folder, so one case's archive cannot carry
        // into the next.
        WorkingFolder folder;
        c.prepare(folder);
        // instance() builds the window, which refills the supplier list while opening, so the list
        // is already filled here.
        mainWindow *window = mainWindow::instance();

        // Sorting both sides makes the check independent of the order the query returns rows in.
        EXPECT_EQ(sorted(rowsOf(window->listbox_fornitori())), sorted(c.rows));
        const QList<messageWindow *> messages = visibleMessageWindows();
        if (!c.explanation) {
            EXPECT_TRUE(messages.isEmpty());
        } else {
            // Both refills of the opening report, into the one message window.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages.first()->gui_cosaErrore()->text(), QStringLiteral("Impossibile eseguire la query SQL"));
            EXPECT_EQ(messages.first()->gui_doveErrore()->text(),
                      QStringLiteral("Locazione:mainWindow.ripopolaListBoxFornitori"));
            EXPECT_TRUE(messages.first()->gui_spiegaErrore()->text().contains(QString::fromLatin1(c.explanation)))
                << messages.first()->gui_spiegaErrore()->text().toStdString();
            EXPECT_EQ(messages.first()->backdrop(), Pictures::message_KO());
        }
        // The program never creates the archive.
        if (c.rows.isEmpty() && !c.explanation) {
            // Reached only by the absent and folder cases; the other two wrote the file
            // themselves, and for the folder case isFile is false because a directory sits there.
            EXPECT_FALSE(QFileInfo(folder.filePath(kArchive)).isFile());
        }

        // Deleted inside the loop so that the next case's instance() builds a window that opens
        // against the next folder.
        delete window;
        dismissMessageWindow();
    }
}

TEST_F(MainWindowTest, RefillReplacesTheRowsOrKeepsThemWhenTheArchiveIsGone)
{
    makeThreePlusOne(m_folder);
    mainWindow *window = mainWindow::instance();
    // Two rows from the fixture archive, the baseline for both refills below.
    const QList<QStringList> before = rowsOf(window->listbox_fornitori());
    ASSERT_EQ(before.size(), 2);

    {
        // Scoped so the connection commits and closes before the window queries the same file.
        SqliteDatabase database(kArchive);
        ASSERT_TRUE(database.connect());
        // A fourth invoice for the supplier that had three, so that row's count goes from 3 to 4
        // while the other stays at 1.
        ASSERT_TRUE(database.execute(QStringLiteral(
            "INSERT INTO fatture VALUES (4, 'n', 'p', 'Alfa S.r.l.', '4', '2019-05-01', 'c');")));
        ASSERT_TRUE(database.commit());
    }
    // The refill replaces the rows rather than appending, or the list would hold four rows.
    window->ripopolaListBoxFornitori();
    EXPECT_EQ(sorted(rowsOf(window->listbox_fornitori())),
              sorted({{QStringLiteral("1"), QStringLiteral("Bianchi dell'Orto Lucia")},
                      {QStringLiteral("4"), QStringLiteral("Alfa S.r.l.")}}));

    const QList<QStringList> filled = rowsOf(window->listbox_fornitori());
    // With the archive gone the refill has nothing to read: the rows stay, no message appears, and
    // no new file is created.
    ASSERT_TRUE(QFile::remove(m_folder.filePath(kArchive)));
    window->ripopolaListBoxFornitori();
    EXPECT_EQ(rowsOf(window->listbox_fornitori()), filled);
    EXPECT_TRUE(visibleMessageWindows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(kArchive)));
}

TEST_F(MainWindowTest, OpeningLogsSetsTheTitleAndShowsTheManual)
{
    // Turned off here so that the check below shows that opening the window turns it back on.
    QApplication::setQuitOnLastWindowClosed(false);
    mainWindow *window = mainWindow::instance();

    // The exact log, in order; the last line is written by mostraManuale, called during opening.
    const QStringList expected = {
        QStringLiteral("mainWindow.Open - Setto la data nella finestra principale"),
        QStringLiteral("mainWindow.Open - Chiedo alla finestra di andare in modalità massimizzata"),
        QStringLiteral("mainWindow.Open - Se presente un database, ripopolo la listbox fornitori a sinistra"),
        QStringLiteral("mainWindow.Open - Mostro il manuale a destra"),
        QStringLiteral("mainWindow.mostraManuale - mostro il manuale su Windows"),
    };
    EXPECT_EQ(logLines(m_folder), expected);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("La Carteggiaria - versione 1.1 del 2/10/2019"));
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    EXPECT_EQ(window->menuBar(), MainMenuBar::instance());
    // A second call returns the same window instead of building another.
    EXPECT_EQ(mainWindow::instance(), window);

    // The manual is not there: the view goes to its address all the same.
    const QUrl manual = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("Manuale/index.htm")));
    // Loading is asynchronous, so the URL is polled; on failure the stream shows where the view
    // went.
    EXPECT_TRUE(waitFor([&] { return window->HTMLVisore()->url() == manual; }))
        << window->HTMLVisore()->url().toString().toStdString();

    // After opening only the search, the lists, the view and the load button can be used.
    for (QWidget *control : {static_cast<QWidget *>(window->gui_stampaFatturaSingola()),
                             static_cast<QWidget *>(window->gui_popUpXSL()),
                             static_cast<QWidget *>(window->gui_dataInizioBtn()),
                             static_cast<QWidget *>(window->gui_dataFineBtn()),
                             static_cast<QWidget *>(window->gui_cestinaDataInizio()),
                             static_cast<QWidget *>(window->gui_cestinaDataFine()),
                             static_cast<QWidget *>(window->gui_dataInizio()),
                             static_cast<QWidget *>(window->gui_dataFine())})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // Only these can be used before an invoice is chosen.
    for (QWidget *control : {static_cast<QWidget *>(window->gui_ricercaFornitori()),
                             static_cast<QWidget *>(window->listbox_fornitori()),
                             static_cast<QWidget *>(window->listbox_fatture()),
                             static_cast<QWidget *>(window->HTMLVisore()),
                             static_cast<QWidget *>(window->gui_caricaftt())})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    // Labels that later show a file, a supplier or dates start blank.
    for (QLabel *label : {window->gui_filename(), window->gui_filetype(), window->label_listaFatture(),
                          window->gui_dataInizio(), window->gui_dataFine()})
        EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
    EXPECT_EQ(window->listbox_fatture()->rowCount(), 0);
    // The style sheet chooser starts at its first entry.
    EXPECT_EQ(window->gui_popUpXSL()->itemText(0), QStringLiteral("Standard"));
    EXPECT_EQ(window->gui_popUpXSL()->currentIndex(), 0);
}

struct ListCase {
    const char *name;
    QStringList headings;
    // Widths of the leading fixed columns; the last column is left out since it stretches.
    QList<int> fixedWidths;
    bool horizontalScrollBar;
};

// Both lists fix their first column at 30; the invoice list also fixes its second at 140, so its
// third gets the viewport width minus 170.
const ListCase kListCases[] = {
    {"listbox_fornitori", {QStringLiteral("n°"), QStringLiteral("Fornitore")}, {30}, true},
    {"listbox_fatture", {QStringLiteral("ID"), QStringLiteral("Num. fatt."), QStringLiteral("Data fatt.")}, {30, 140}, false},
};

TEST_F(MainWindowTest, ListsHaveTheirHeadingsWidthsAndRows)
{
    mainWindow *window = mainWindow::instance();
    // Column widths depend on the viewport, so the content area is set to the layout's size first.
    setContentSize(window, QSize(1366, 550));
    for (const ListCase &c : kListCases) {
        SCOPED_TRACE(c.name);
        auto *list = window->findChild<Listbox *>(QString::fromLatin1(c.name));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->columnCount(), c.headings.size());
        for (int column = 0; column < c.headings.size(); ++column)
            EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), c.headings.at(column));
        int fixed = 0;
        for (int column = 0; column < c.fixedWidths.size(); ++column) {
            EXPECT_EQ(list->columnWidth(column), c.fixedWidths.at(column));
            fixed += c.fixedWidths.at(column);
        }
        // The last column takes what is left of the list's width.
        EXPECT_EQ(list->columnWidth(c.headings.size() - 1), list->viewport()->width() - fixed);
        EXPECT_TRUE(list->horizontalHeader()->stretchLastSection());
        EXPECT_EQ(list->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        EXPECT_EQ(list->verticalHeader()->defaultSectionSize(), 20);
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
        EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(list->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff, c.horizontalScrollBar);

        // Rows of two cells and one of four: cells beyond the list's columns must not add rows,
        // and a missing cell must read back empty.
        list->appendRows({{QStringLiteral("1"), QStringLiteral("a")}, {QStringLiteral("2"), QStringLiteral("b")}});
        list->appendRows({{QStringLiteral("3"), QStringLiteral("c"), QStringLiteral("x"), QStringLiteral("extra")}});
        ASSERT_EQ(list->rowCount(), 3);
        // Rows are 20 pixels high, so the third row begins 2 * 20 = 40 pixels below the top.
        EXPECT_EQ(list->rowViewportPosition(2), 40);
        EXPECT_EQ(list->cell(2, 0), QStringLiteral("3"));
        EXPECT_EQ(list->cell(2, 1), QStringLiteral("c"));
        // Row 0 was given two cells, so column 2 reads as an empty string in both lists.
        EXPECT_EQ(list->cell(0, 2), QString());

        // Emptying the list keeps its columns as they were.
        list->deleteAllRows();
        EXPECT_EQ(list->rowCount(), 0);
        for (int column = 0; column < c.fixedWidths.size(); ++column)
            EXPECT_EQ(list->columnWidth(column), c.fixedWidths.at(column));
        // The heading stays after the rows are removed.
        EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), c.headings.at(0));
    }
}

QColor pixelAt(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

TEST_F(MainWindowTest, EvenRowsAreTintedAndTheSelectionStillShows)
{
    mainWindow *window = mainWindow::instance();
    // Row positions in pixels depend on the list's size, so the content area is set first.
    setContentSize(window, QSize(1366, 550));
    for (Listbox *list : {window->listbox_fornitori(), window->listbox_fatture()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        list->deleteAllRows();
        // Five one-cell rows, so the sampled pixels in the last column lie on row background,
        // never on text.
        list->appendRows({{QStringLiteral("1")}, {QStringLiteral("2")}, {QStringLiteral("3")},
                                      {QStringLiteral("4")}, {QStringLiteral("5")}});
        // Far right of the last column: no text there, only the row's background.
        const int x = list->viewport()->width() - 4;
        // Rows are sampled at their vertical middle, row * 20 + 10, so row 2 is read at y 50.
        QImage image = list->viewport()->grab().toImage();
        for (int row = 0; row < 5; ++row) {
            const QColor color = pixelAt(image, x, row * 20 + 10);
            // Rows 0, 2 and 4 carry the tint; rows 1 and 3 do not.
            if (row % 2 == 0) {
                EXPECT_EQ(color, kTint) << "row " << row;
            } else {
                EXPECT_NE(color, kTint) << "row " << row;
            }
        }
        // Below the rows the list is not tinted.
        EXPECT_NE(pixelAt(image, x, 5 * 20 + 10), kTint);

        // Row 2 is a tinted row: its pixel must differ from the tint and from the untinted row 1,
        // so the selection shows over the tint, while row 4 keeps its tint.
        list->selectRow(2);
        image = list->viewport()->grab().toImage();
        EXPECT_NE(pixelAt(image, x, 2 * 20 + 10), kTint);
        EXPECT_NE(pixelAt(image, x, 2 * 20 + 10), pixelAt(image, x, 1 * 20 + 10));
        EXPECT_EQ(pixelAt(image, x, 4 * 20 + 10), kTint);
    }
}

struct ControlCase {
    const char *name;
    const char *className;
    // Geometry within the content area at the layout's size of 1366 by 550.
    QRect rect;
    // Expected value of the control's lockEdges property, compared as a string.
    const char *locks;
    const char *toolTip;
    int pixelSize; // 0: the platform's default size
    bool bold;
    // Expected text property; nullptr skips the check.
    const char *text;
};

// The test also requires that the content area has exactly this many direct children, so a control
// added to the layout needs a row here too.
const ControlCase kControls[] = {
    {"HTMLVisore", "QWebEngineView", {579, 64, 767, 466}, "TRB", "Visualizzatore delle fatture", 0, false, nullptr},
    {"label_nomefile", "QLabel", {836, 32, 89, 20}, "TR", "", 14, false, "Nome del file:"},
    {"gui_filename", "QLabel", {937, 32, 247, 20}, "TR", "", 12, true, ""},
    {"label_tipofile", "QLabel", {1196, 32, 77, 20}, "TR", "", 14, false, "Tipo di file:"},
    {"gui_filetype", "QLabel", {1285, 32, 61, 20}, "TR", "", 12, true, ""},
    {"gui_ricercaFornitori", "QLineEdit", {64, 19, 173, 32}, "LTR", "Filtra i fornitori", 14, false, ""},
    {"gui_dataInizioBtn", "QPushButton", {257, 454, 32, 32}, "RB", "Da data fattura...", 0, false, ""},
    {"gui_dataFineBtn", "QPushButton", {257, 498, 32, 32}, "RB", "...a data fattura", 0, false, ""},
    {"listbox_fatture", "Listbox", {256, 64, 306, 362}, "TRB", "Lista delle fatture per singolo fornitore", 0, false, nullptr},
    {"listbox_fornitori", "Listbox", {20, 64, 217, 466}, "LTRB", "Lista dei fornitori", 0, false, nullptr},
    {"Canvas1", "QWidget", {20, 20, 32, 32}, "LT", "", 0, false, nullptr},
    {"gui_stampaFatturaSingola", "QPushButton", {429, 498, 133, 32}, "RB", "Stampa la fattura a lato", 14, false, "Stampa fattura"},
    {"gui_caricaftt", "QPushButton", {429, 454, 133, 32}, "RB", "Carica una singola fattura", 14, false, "Carica fattura"},
    {"label_listaFatture", "QLabel", {346, 32, 216, 20}, "TR", "", 12, true, ""},
    {"Separator1", "QFrame", {257, 438, 305, 4}, "RB", "", 0, false, nullptr},
    {"label_listaFatture1", "QLabel", {257, 32, 77, 20}, "TR", "", 14, false, "Lista fatture:"},
    {"gui_dataInizio", "QLabel", {346, 454, 76, 32}, "RB", "", 12, true, ""},
    {"gui_cestinaDataInizio", "QPushButton", {301, 454, 32, 32}, "RB", "Azzera la data di partenza", 0, false, ""},
    {"gui_cestinaDataFine", "QPushButton", {301, 498, 32, 32}, "RB", "Azzera la data di arrivo", 0, false, ""},
    {"gui_dataFine", "QLabel", {346, 498, 76, 32}, "RB", "", 12, true, ""},
    {"gui_popUpXSL", "QComboBox", {579, 29, 203, 32}, "TR", "Scegli un foglio di stile", 14, false, nullptr},
};

TEST_F(MainWindowTest, ControlsSitWhereTheLayoutPutsThem)
{
    mainWindow *window = mainWindow::instance();
    setContentSize(window, QSize(1366, 550));
    // setContentSize can fall short, and every rectangle below depends on this size.
    ASSERT_EQ(content(window)->size(), QSize(1366, 550));
    const QFont defaultFont = QApplication::font();
    const QList<QWidget *> children = content(window)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(children.size(), static_cast<qsizetype>(std::size(kControls)));

    for (const ControlCase &c : kControls) {
        SCOPED_TRACE(c.name);
        // Direct children only, so a widget of the same name nested in another control cannot
        // stand in.
        auto *control = content(window)->findChild<QWidget *>(QString::fromLatin1(c.name), Qt::FindDirectChildrenOnly);
        ASSERT_NE(control, nullptr);
        // Exact class name: a subclass would fail this check.
        EXPECT_STREQ(control->metaObject()->className(), c.className);
        EXPECT_EQ(control->geometry(), c.rect);
        EXPECT_EQ(control->property("lockEdges").toString(), QString::fromLatin1(c.locks));
        EXPECT_EQ(control->toolTip(), QString::fromUtf8(c.toolTip));
        if (c.pixelSize > 0) {
            EXPECT_EQ(control->font().pixelSize(), c.pixelSize);
        } else {
            // A size of 0 in the table means the control keeps the application's default point
            // size.
            EXPECT_EQ(control->font().pointSizeF(), defaultFont.pointSizeF());
        }
        EXPECT_EQ(control->font().bold(), c.bold);
        // Every control, whatever its size, uses the family from LayoutFonts::systemFamily().
        EXPECT_EQ(control->font().family(), LayoutFonts::systemFamily());
        if (c.text) {
            EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(c.text));
        }
    }
    EXPECT_EQ(window->gui_ricercaFornitori()->placeholderText(), QStringLiteral("cerca fornitore..."));
    EXPECT_EQ(window->label_nomefile()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(window->label_tipofile()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(window->Separator1()->frameShape(), QFrame::HLine);
    EXPECT_EQ(window->Canvas1()->focusPolicy(), Qt::NoFocus);
    // Each button must show a picture, which depends on the pictures folder set for the suite.
    for (QPushButton *button : {window->gui_dataInizioBtn(), window->gui_dataFineBtn(), window->gui_stampaFatturaSingola(),
                                window->gui_caricaftt(), window->gui_cestinaDataInizio(), window->gui_cestinaDataFine()})
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
    // File names and supplier names come from outside: a label shows them as they are, never as
    // markup ("<b>x</b>.xml" is a valid file name).
    for (const ControlCase &c : kControls) {
        // Only controls that are QLabels get the check; other rows of the table give null here.
        if (auto *label = content(window)->findChild<QLabel *>(QString::fromLatin1(c.name))) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << c.name;
        }
    }
}

struct ResizeCase {
    const char *name;
    QRect expected;
};

TEST_F(MainWindowTest, ResizingKeepsEachControlLockedToItsEdges)
{
    mainWindow *window = mainWindow::instance();
    // From 1366 by 550 the area grows by 234 wide and 150 high, and each control keeps its
    // distance to the edges it is locked to.
    setContentSize(window, QSize(1600, 700));
    ASSERT_EQ(content(window)->size(), QSize(1600, 700));
    // Traced: listbox_fornitori {20, 64, 217, 466} keeps left and top and grows to 451 by 616;
    // listbox_fatture moves right to 490 and grows only in height, to 512;
    // gui_stampaFatturaSingola moves to 663, 648 at the same size; Canvas1 stays put.
    const ResizeCase grown[] = {
        {"listbox_fornitori", {20, 64, 451, 616}},
        {"gui_ricercaFornitori", {64, 19, 407, 32}},
        {"listbox_fatture", {490, 64, 306, 512}},
        {"HTMLVisore", {813, 64, 767, 616}},
        {"gui_stampaFatturaSingola", {663, 648, 133, 32}},
        {"Separator1", {491, 588, 305, 4}},
        {"Canvas1", {20, 20, 32, 32}},
        {"gui_popUpXSL", {813, 29, 203, 32}},
        {"gui_dataFine", {580, 648, 76, 32}},
    };
    for (const ResizeCase &c : grown) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(content(window)->findChild<QWidget *>(QString::fromLatin1(c.name))->geometry(), c.expected);
    }

    // Back to the layout's size: everything is where it started, with no drift.
    setContentSize(window, QSize(1366, 550));
    for (const ControlCase &c : kControls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(content(window)->findChild<QWidget *>(QString::fromLatin1(c.name))->geometry(), c.rect);
    }
}

TEST_F(MainWindowTest, ContentAreaNeverGetsSmallerThanTheMinimum)
{
    mainWindow *window = mainWindow::instance();
    setContentSize(window, QSize(1366, 550));
    // 600 by 300 is far under the minimum; the content area stops at 1358 by 550, narrower than
    // the layout's own 1366.
    window->resize(600, 300);
    // The wait's result is ignored; the check below reports a failure.
    waitFor([&] { return content(window)->size() == QSize(1358, 550); }, 2000);
    EXPECT_EQ(content(window)->size(), QSize(1358, 550));
}

TEST_F(MainWindowTest, SearchPictureIsCentredOnItsCanvas)
{
    const QImage *picture = Pictures::srch_24();
    ASSERT_NE(picture, nullptr);
    // The centring offset below assumes a 24-pixel picture.
    ASSERT_EQ(picture->size(), QSize(24, 24));
    mainWindow *window = mainWindow::instance();
    // Both images are brought to ARGB32 so their pixels compare as the same 32-bit values.
    const QImage drawn = window->Canvas1()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage expected = picture->convertToFormat(QImage::Format_ARGB32);
    int compared = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // Pixels that are not fully opaque are skipped: drawn over the canvas background they
            // blend and would not match.
            if (qAlpha(expected.pixel(x, y)) != 255)
                continue;
            // The 32-pixel canvas centres the 24-pixel picture at an offset of (32 - 24) / 2 = 4
            // on each axis.
            EXPECT_EQ(drawn.pixel(x + 4, y + 4), expected.pixel(x, y)) << x << "," << y;
            ++compared;
        }
    }
    // Guards against a fully transparent picture, where the loop would compare nothing and pass.
    EXPECT_GT(compared, 0);
}

TEST_F(MainWindowTest, ManualResetsTheInvoiceSideAndKeepsTheRest)
{
    makeThreePlusOne(m_folder);
    // A manual in the working folder, so its title shows that the view reached it.
    m_folder.write(QStringLiteral("Manuale/index.htm"),
                   "<html><head><title>Manuale di prova</title></head><body><p>Ciao</p></body></html>");
    mainWindow *window = mainWindow::instance();
    ASSERT_TRUE(waitFor([&] { return window->HTMLVisore()->title() == QStringLiteral("Manuale di prova"); }));

    // An invoice of a supplier filtered by two dates is on show.
    const QList<QWidget *> resetControls = {window->gui_stampaFatturaSingola(), window->gui_dataFineBtn(),
                                            window->gui_dataInizioBtn(),        window->gui_dataInizio(),
                                            window->gui_dataFine(),             window->gui_cestinaDataFine(),
                                            window->gui_cestinaDataInizio(),    window->gui_popUpXSL()};
    // Puts the window into the state it has with an invoice shown: controls enabled, labels and
    // dates filled, a filter typed, one invoice listed and a page in the view.
    for (QWidget *control : resetControls)
        control->setEnabled(true);
    window->gui_filename()->setText(QStringLiteral("IT01234567890_00001.xml"));
    window->gui_filetype()->setText(QStringLiteral("xml"));
    window->label_listaFatture()->setText(QStringLiteral("Alfa S.r.l."));
    window->gui_dataInizio()->setText(QStringLiteral("2019-01-01"));
    window->gui_dataFine()->setText(QStringLiteral("2019-12-31"));
    window->gui_ricercaFornitori()->setText(QStringLiteral("Alf"));
    window->listbox_fatture()->appendRows({{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2019-01-15")}});
    window->HTMLVisore()->setHtml(QStringLiteral("<html><head><title>Fattura</title></head><body>Fattura</body></html>"));
    ASSERT_TRUE(waitFor([&] { return window->HTMLVisore()->title() == QStringLiteral("Fattura"); }));
    const QList<QStringList> suppliers = rowsOf(window->listbox_fornitori());
    // Log length before the call, so exactly one new line can be checked.
    const int logLength = static_cast<int>(logLines(m_folder).size());

    window->mostraManuale();

    for (QWidget *control : resetControls)
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(window->gui_filename()->text().isEmpty());
    EXPECT_TRUE(window->gui_filetype()->text().isEmpty());
    EXPECT_EQ(window->listbox_fatture()->rowCount(), 0);
    // The supplier label, dates, filter and supplier list stay as they were; only the invoice side
    // is reset.
    EXPECT_EQ(window->label_listaFatture()->text(), QStringLiteral("Alfa S.r.l."));
    EXPECT_EQ(window->gui_dataInizio()->text(), QStringLiteral("2019-01-01"));
    EXPECT_EQ(window->gui_dataFine()->text(), QStringLiteral("2019-12-31"));
    EXPECT_EQ(window->gui_ricercaFornitori()->text(), QStringLiteral("Alf"));
    EXPECT_EQ(rowsOf(window->listbox_fornitori()), suppliers);
    const QStringList lines = logLines(m_folder);
    ASSERT_EQ(lines.size(), logLength + 1);
    EXPECT_EQ(lines.last(), QStringLiteral("mainWindow.mostraManuale - mostro il manuale su Windows"));
    // The view goes back to the manual loaded at opening.
    EXPECT_TRUE(waitFor([&] { return window->HTMLVisore()->title() == QStringLiteral("Manuale di prova"); }));
}

// An invoice's page runs no script and reaches nothing outside the machine's files.
TEST_F(MainWindowTest, ViewRunsNoScriptAndLoadsNothingRemote)
{
    // A local server stands in for the network and counts each connection, closing it at once.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        // Drains every pending connection, since several can queue behind one newConnection
        // signal.
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++connections;
            socket->close();
        }
    });
    const QString remote = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    // Both %1 take the server's address: a stylesheet and an image on it, and a script that would
    // retitle the page if it ran.
    m_folder.write(QStringLiteral("pagina.htm"),
                   QStringLiteral("<html><head><title>originale</title>"
                                  "<link rel='stylesheet' href='%1stile.css'></head>"
                                  "<body><img src='%1immagine.png'>"
                                  "<script>document.title = 'script';</script></body></html>")
                       .arg(remote)
                       .toUtf8());

    mainWindow *window = mainWindow::instance();
    QWebEngineView *view = window->HTMLVisore();
    EXPECT_FALSE(view->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    EXPECT_FALSE(view->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));

    bool finished = false;
    QObject::connect(view, &QWebEngineView::loadFinished, view, [&] { finished = true; });
    view->load(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("pagina.htm"))));
    // Waits for the end of loading and the page's own title together.
    ASSERT_TRUE(waitFor([&] { return finished && view->title() == QStringLiteral("originale"); }));
    // Gives late requests and any script time to act before the checks.
    QTest::qWait(500);
    EXPECT_EQ(view->title(), QStringLiteral("originale"));
    EXPECT_EQ(connections, 0);

    // Following a link to the network goes nowhere either.
    view->load(QUrl(remote + QStringLiteral("pagina")));
    // Direct navigation to the server; during a second of waiting nothing may connect.
    QTest::qWait(1000);
    EXPECT_EQ(connections, 0);
}

// A file dragged from elsewhere and let go over the widget: the window system hands it to the
// widget under the pointer, or to the nearest of its parents that takes drops, or to none.
// True when a widget was there to take it.
bool dropFile(QWidget *window, QWidget *onto, const QString &file)
{
    // childAt needs window coordinates, so the centre of onto is mapped to the window; it returns
    // the deepest widget there, possibly a child of onto.
    QWidget *target = window->childAt(onto->mapTo(window, onto->rect().center()));
    // Climbs to the first widget that accepts drops, stopping at the window itself.
    while (target && !target->isWindow() && !target->acceptDrops())
        target = target->parentWidget();
    // The climb can end at the window without it accepting drops; then there is no target.
    if (!target || !target->acceptDrops())
        return false;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPoint centre = target->rect().center();
    // A drop is sent only after the drag enter is accepted, so a target that refuses the enter
    // never sees the drop.
    QDragEnterEvent enter(centre, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(centre), Qt::CopyAction | Qt::LinkAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // True only when the target accepted the drop itself.
    return drop.isAccepted();
}

// The view shows what the program loads: a file dropped on it is not shown in place of the
// invoice, whose name the labels still give.
TEST_F(MainWindowTest, FilesDroppedOnTheViewAreNotOpened)
{
    m_folder.write(QStringLiteral("mostrata.htm"), QByteArrayLiteral("<html><head><title>mostrata</title></head><body>Fattura</body></html>"));
    m_folder.write(QStringLiteral("trascinata.xml"), QByteArrayLiteral("<Altro>documento</Altro>"));

    mainWindow *window = mainWindow::instance();
    setContentSize(window, QSize(1358, 750));
    QWebEngineView *view = window->HTMLVisore();
    // Qt's own navigation on drop is off for the view.
    EXPECT_FALSE(view->settings()->testAttribute(QWebEngineSettings::NavigateOnDropEnabled));
    view->load(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("mostrata.htm"))));
    ASSERT_TRUE(waitFor([&] { return view->title() == QStringLiteral("mostrata"); }));
    // Either no widget takes the drop or it is refused; the title then shows the shown page is
    // still there.
    EXPECT_FALSE(dropFile(window, view, m_folder.filePath(QStringLiteral("trascinata.xml"))));
    EXPECT_EQ(view->title(), QStringLiteral("mostrata"));
}

struct CloseCase {
    const char *what;
    // When true, the preferences file's path is made a folder, so writing the file fails.
    bool fileBlocked;
};

const CloseCase kCloseCases[] = {
    {"preferences written", false},
    {"preferences cannot be written", true},
};

// Checks the one warning closing gives when the preferences cannot be saved, with the warning
// backdrop.
void expectPreferencesWarning(const QList<messageWindow *> &messages)
{
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first()->gui_cosaErrore()->text(), QStringLiteral("Attenzione..."));
    EXPECT_EQ(messages.first()->gui_doveErrore()->text(), QStringLiteral("Locazione:mainWindow.Close"));
    EXPECT_EQ(messages.first()->gui_spiegaErrore()->text(), QStringLiteral("Non riesco a salvare le preferenze"));
    EXPECT_EQ(messages.first()->backdrop(), Pictures::message_Warning());
}

TEST_F(MainWindowTest, ClosingSavesThePreferencesOrWarns)
{
    for (const CloseCase &c : kCloseCases) {
        SCOPED_TRACE(c.what);
        // A fresh configuration folder per case, so the blocked path of one case does not meet the
        // file written by the other.
        QTemporaryDir config;
        PreferencesModule::setApplicationDataFolder(config.path());
        PreferencesModule::Initialize(QStringLiteral("PreferenzeCarteggiaria"));
        PreferencesModule::Prefs *preferences = PreferencesModule::Preferences();
        preferences->Load();
        // Set only in memory, so finding it in the file shows that closing wrote it.
        preferences->Set(QStringLiteral("dirLavoro"), QStringLiteral("/srv/fatture"));
        const QString file = preferences->preferencesFile();
        ASSERT_FALSE(file.isEmpty());
        if (c.fileBlocked) {
            // mkpath leaves a folder where the file should be, so it cannot be opened for writing.
            ASSERT_TRUE(QDir().mkpath(file));
        }

        // Turned off here so the check after closing shows the window turned it back on.
        QApplication::setQuitOnLastWindowClosed(false);
        mainWindow *window = mainWindow::instance();
        EXPECT_TRUE(window->close());
        // Delivers pending deferred deletions so a window deleted later on close is gone before
        // existing() is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(mainWindow::existing(), nullptr);
        EXPECT_TRUE(QApplication::quitOnLastWindowClosed());

        const QList<messageWindow *> messages = visibleMessageWindows();
        if (!c.fileBlocked) {
            EXPECT_TRUE(messages.isEmpty());
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            const QJsonObject saved = QJsonDocument::fromJson(written.readAll()).object();
            EXPECT_EQ(saved.value(QStringLiteral("dirLavoro")).toString(), QStringLiteral("/srv/fatture"));
        } else {
            expectPreferencesWarning(messages);
        }
        dismissMessageWindow();

        // The next use builds the window anew, with the layout's first state.
        mainWindow *again = mainWindow::instance();
        // The window was destroyed above, so instance() builds a new one here.
        EXPECT_NE(again, nullptr);
        EXPECT_TRUE(again->isVisible());
        EXPECT_FALSE(again->gui_stampaFatturaSingola()->isEnabled());
        delete again;
    }
    // Clears the folder override so later tests use the default location.
    PreferencesModule::setApplicationDataFolder(QString());
}

// A disk that filled up during the run must not cost the user the working folder saved by the
// run before: the window warns, and the old file stays as it was.
TEST_F(MainWindowTest, ClosingOnAFullDiskWarnsAndKeepsTheOldPreferences)
{
    FullDisk disk;
    // Without the full-disk fixture mounted the test is skipped, with the reason.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted().toStdString();
    PreferencesModule::setApplicationDataFolder(disk.path());
    PreferencesModule::Initialize(QStringLiteral("PreferenzeCarteggiaria"));
    PreferencesModule::Prefs *preferences = PreferencesModule::Preferences();
    preferences->Load();
    preferences->Set(QStringLiteral("dirLavoro"), QStringLiteral("/srv/fatture"));
    // A first save, while the disk still has room, gives the old file; its bytes are kept for the
    // check at the end.
    ASSERT_TRUE(preferences->Save());
    QFile file(preferences->preferencesFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    // The new value is held only in memory; with the disk full, closing cannot save it.
    preferences->Set(QStringLiteral("dirLavoro"), QStringLiteral("/srv/altre"));
    ASSERT_TRUE(disk.fill());

    QApplication::setQuitOnLastWindowClosed(false);
    EXPECT_TRUE(mainWindow::instance()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectPreferencesWarning(visibleMessageWindows());
    dismissMessageWindow();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The failed save leaves the old file byte for byte, so the previous working folder is kept.
    EXPECT_EQ(file.readAll(), saved);
    PreferencesModule::setApplicationDataFolder(QString());
}

TEST_F(MainWindowTest, EditItemsActOnTheFocusedView)
{
    mainWindow *window = mainWindow::instance();
    QWebEngineView *view = window->HTMLVisore();
    view->setHtml(QStringLiteral("<html><head><title>pronta</title></head><body>Fattura numero uno</body></html>"));
    ASSERT_TRUE(waitFor([&] { return view->title() == QStringLiteral("pronta"); }));
    // The edit items act on the focused widget, so the window must be active before focus can
    // land.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // With the focus elsewhere the items are not the view's to handle.
    window->gui_ricercaFornitori()->setFocus();
    ASSERT_TRUE(waitFor([&] { return window->gui_ricercaFornitori()->hasFocus(); }));
    // Select All with the search field focused; the pause gives the view time to act if it did.
    menuItem("EditSelectAll")->trigger();
    QTest::qWait(300);
    EXPECT_TRUE(view->selectedText().isEmpty());

    view->setFocus();
    ASSERT_TRUE(waitFor([&] { return view->hasFocus(); }));
    menuItem("EditSelectAll")->trigger();
    EXPECT_TRUE(waitFor([&] { return view->selectedText() == QStringLiteral("Fattura numero uno"); }))
        << view->selectedText().toStdString();

    // Delete is the view's, and does nothing there.
    menuItem("EditClear")->trigger();
    // Clear on a page that cannot be edited leaves the selection whole.
    QTest::qWait(300);
    EXPECT_EQ(view->selectedText(), QStringLiteral("Fattura numero uno"));

    // Cleared first, so the text found on the clipboard can only come from Copy.
    QApplication::clipboard()->clear();
    menuItem("EditCopy")->trigger();
    EXPECT_TRUE(waitFor([] { return QApplication::clipboard()->text() == QStringLiteral("Fattura numero uno"); }))
        << QApplication::clipboard()->text().toStdString();
}

// Cut and Paste need text the page lets the user change.
TEST_F(MainWindowTest, CutAndPasteGoToTheView)
{
    mainWindow *window = mainWindow::instance();
    QWebEngineView *view = window->HTMLVisore();
    // contenteditable lets Cut and Paste change the page's text.
    view->setHtml(QStringLiteral("<html><head><title>modificabile</title></head>"
                                 "<body contenteditable='true'>Testo da tagliare</body></html>"));
    ASSERT_TRUE(waitFor([&] { return view->title() == QStringLiteral("modificabile"); }));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    view->setFocus();
    ASSERT_TRUE(waitFor([&] { return view->hasFocus(); }));

    // Reads the page's text through the asynchronous toPlainText callback, waiting up to five
    // seconds; the result is trimmed of whitespace around the body's text.
    auto pageText = [view] {
        QString text;
        bool done = false;
        view->page()->toPlainText([&](const QString &result) {
            text = result;
            done = true;
        });
        waitFor([&] { return done; }, 5000);
        return text.trimmed();
    };

    menuItem("EditSelectAll")->trigger();
    ASSERT_TRUE(waitFor([&] { return view->selectedText() == QStringLiteral("Testo da tagliare"); }));
    QApplication::clipboard()->clear();
    menuItem("EditCut")->trigger();
    EXPECT_TRUE(waitFor([] { return QApplication::clipboard()->text() == QStringLiteral("Testo da tagliare"); }));
    // Cut also removes the text from the page, so the page reads empty.
    EXPECT_TRUE(waitFor([&] { return pageText().isEmpty(); }, 5000));

    // Set directly, so Paste must put exactly this into the page.
    QApplication::clipboard()->setText(QStringLiteral("incollato"));
    menuItem("EditPaste")->trigger();
    EXPECT_TRUE(waitFor([&] { return pageText() == QStringLiteral("incollato"); }, 5000)) << pageText().toStdString();
}

} // namespace
