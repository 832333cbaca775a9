#pragma once

#include "browser/InvoicePage.h"

#include <QMainWindow>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

class QComboBox;
class Listbox;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPoint;
class QPrinter;
class QPushButton;
class QRect;
class QWebEngineView;
class XmlDocument;

namespace Ui {
class mainWindow;
}

// The program's main and default window: the suppliers with their invoice counts and a search
// field on the left, the chosen supplier's invoices with the date filter in the middle, and
// the HTML view with the manual or the rendered invoice on the right. Its state lives in its
// controls; the invoice on show is kept in App::fileXML. There is one window at most; closing
// destroys it and instance() builds a new one.
class mainWindow : public QMainWindow
{
    Q_OBJECT

public:
    ~mainWindow() override;

    // The open window, or a new one built and shown (maximised) when none is open.
    static mainWindow *instance();
    // The open window, or nullptr: builds nothing.
    static mainWindow *existing();

    // The controls, by their names in the window's layout.
    QWebEngineView *HTMLVisore() const;
    QLabel *label_nomefile() const;
    QLabel *gui_filename() const;
    QLabel *label_tipofile() const;
    QLabel *gui_filetype() const;
    QLineEdit *gui_ricercaFornitori() const;
    QPushButton *gui_dataInizioBtn() const;
    QPushButton *gui_dataFineBtn() const;
    Listbox *listbox_fatture() const;
    Listbox *listbox_fornitori() const;
    QWidget *Canvas1() const;
    QPushButton *gui_stampaFatturaSingola() const;
    QPushButton *gui_caricaftt() const;
    QLabel *label_listaFatture() const;
    QFrame *Separator1() const;
    QLabel *label_listaFatture1() const;
    QLabel *gui_dataInizio() const;
    QPushButton *gui_cestinaDataInizio() const;
    QPushButton *gui_cestinaDataFine() const;
    QLabel *gui_dataFine() const;
    QComboBox *gui_popUpXSL() const;

    // Control handlers, in the order the layout binds them.
    void gui_ricercaFornitori_KeyDown();
    void gui_dataInizioBtn_Action();
    void gui_dataFineBtn_Action();
    void listbox_fatture_Open();
    bool listbox_fatture_CellBackgroundPaint(QPainter &g, const QRect &cell, int row, int column);
    void listbox_fatture_CellClick(int row, int column);
    void listbox_fornitori_Open();
    bool listbox_fornitori_CellBackgroundPaint(QPainter &g, const QRect &cell, int row, int column);
    void listbox_fornitori_CellClick(int row, int column);
    void Canvas1_Paint(QPainter &g);
    void gui_stampaFatturaSingola_Action();
    void gui_caricaftt_Action();
    void gui_cestinaDataInizio_Action();
    void gui_cestinaDataFine_Action();
    void gui_popUpXSL_Open();
    void gui_popUpXSL_Change();

    void Event_Open();
    void Event_Close();

    // Shows the manual and puts the invoice side back to its empty state.
    void mostraManuale();
    // Lists every supplier of the archive with its number of invoices.
    void ripopolaListBoxFornitori();
    // Asks for an invoice file in the open-file dialog, starting in the working folder, and
    // loads it: the button "Carica fattura" and the File menu's command alike.
    void scegliECaricaFattura();
    // Decodes, keeps and shows one invoice file, its path in the exact text form of NativePath
    // (as the archive stores it); an empty path means the user cancelled.
    void CaricaSingolaFatturaConFolderitem(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    mainWindow();

    void setUpLists();
    void setUpHtmlView();
    void bindEditMenu();
    void connectHandlers();

    // Sets which date the picker fills (0 start, 1 end) and shows the picker.
    void showDatePicker(qint64 whichDate);
    // The row under the mouse pointer, or -1 when the pointer is over no row of the list.
    static int rowUnderPointer(const Listbox *list);

    // Shows the document through the stylesheet of the chooser's current row.
    void renderDocument(const XmlDocument &document);
    // The view's renderer has ended, out of memory or killed, and left the view blank: with an
    // invoice on show the window says so and goes back to the manual, as after a failed load.
    void rendererEnded(int status, int exitCode);
    // The view's right-click menu at that point of the view.
    void showViewMenu(const QPoint &position);

    std::unique_ptr<Ui::mainWindow> m_ui;
    InvoicePage m_invoicePage;
    // The printer of a print the view is still sending; it has to outlive the job.
    std::unique_ptr<QPrinter> m_printer;
    // How many times the manual has been loaded again since the view last showed a whole page.
    int m_manualReloads = 0;

    static QPointer<mainWindow> s_instance;
};
