#pragma once

#include <QApplication>
#include <QDate>
#include <QDateTime>

#include <memory>

class XmlDocument;

// The single application object. Every subsystem reaches it through App::instance():
// the log, the message window, the build date and the two shared properties.
class App : public QApplication
{
    Q_OBJECT

public:
    // Sets the version data and asks the event loop to run Event_Open once it starts.
    App(int &argc, char **argv);
    ~App() override;

    static App *instance();

    static constexpr int MajorVersion = 1;
    static constexpr int MinorVersion = 1;

    // A new value on every read, so that a reader may change its copy freely.
    static QDateTime BuildDate();

    // Appends one entry to "carteggiaria.log" in the current folder. Safe on any thread;
    // a failure is shown in the message window only on the GUI thread.
    static void Log(const QString &text);
    // Several entries in their order, in one go; the same on failure.
    static void Log(const QStringList &entries);

    // Fills the single message window and shows it without waiting. GUI thread only.
    static void mostraBox(const QString &cosa, const QString &dove, const QString &spiega, qint64 tipo);

    // The banner's version line for a start on that day, day and month without leading zeros.
    static QString startLine(const QDate &day);

    qint64 RivelaBottoneData() const { return m_rivelaBottoneData; }
    void setRivelaBottoneData(qint64 value) { m_rivelaBottoneData = value; }

    // Refills the main window's invoice list with the invoices of the supplier in its label
    // `label_listaFatture`, limited by the dates of `gui_dataInizio` and `gui_dataFine` (an
    // empty label leaves that end open). Nothing happens while no main window is open.
    void queryConDate();

    std::shared_ptr<XmlDocument> fileXML() const { return m_fileXML; }
    void setFileXML(std::shared_ptr<XmlDocument> document) { m_fileXML = std::move(document); }

    // Binds the File menu items of the shared menu bar, by name, to the handlers below.
    // These and the handlers reach into the windows of the other subsystems, which build on
    // this class: they live in AppFileMenu.cpp, in a library of their own (app_file_menu).
    void bindFileMenuItems();

    // The File menu commands; each answers whether it handled its item.
    bool _FileAbout_Action();
    bool _FilePreferenze_Action();
    bool _FileCaricafattura_Action();
    bool _FileStampafattura_Action();
    bool _FileMostrailmanuale_Action();

    void Event_Open();
    void Event_Close();

private:
    qint64 m_rivelaBottoneData = 0;
    std::shared_ptr<XmlDocument> m_fileXML;
};
