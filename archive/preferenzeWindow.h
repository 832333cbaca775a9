#pragma once

#include "archive/HttpClient.h"
#include "archive/ImportWorker.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace Ui {
class preferenzeWindow;
}

// The preferences window: the working folder, the rebuilding of the archive from it and the
// check for a newer version. The import runs on its own thread; the window's timer copies its
// progress into the window once a second and reports its end. One window at most; closing
// destroys it and instance() builds a new one.
class preferenzeWindow : public QDialog
{
    Q_OBJECT

public:
    ~preferenzeWindow() override;

    // The open window, or a new one, centred on the main screen and shown, when none is open.
    static preferenzeWindow *instance();
    // The open window, or nullptr: builds nothing.
    static preferenzeWindow *existing();

    QPushButton *gui_controllaVersione() const;
    QLabel *label_directoryDiLavoro() const;
    QLabel *gui_labelVersione() const;
    QPushButton *gui_scegliDirectory() const;
    QPushButton *gui_aggiornaDirectory() const;
    QPlainTextEdit *gui_directoryDiLavoro() const;
    ImportWorker *thread_importaFatture();
    QTimer *timer_importaFatture() const;
    QProgressBar *ProgressBar1() const;

    // The folder the running or last import was given.
    QString directoryDiLavoroThread() const { return m_directoryDiLavoroThread; }

    void gui_controllaVersione_Action();
    void gui_scegliDirectory_Action();
    void gui_aggiornaDirectory_Action();
    void timer_importaFatture_Action();

    void Event_Open();
    // True keeps the window open.
    bool Event_CancelClose();
    void Event_Close();

    // Whether the program's web site can be reached at all, asked of a well-known site.
    static bool IsConnected();

    // How long the version check waits for the probe and for the version file: seconds without
    // new data, and an overall limit, so that a server that sends a byte now and then cannot
    // hold the check and the window's input.
    struct VersionCheckLimits {
        HttpClient::Limits probe;
        HttpClient::Limits versionFile;
    };
    static constexpr VersionCheckLimits kVersionCheckLimits{{std::chrono::seconds(1), std::chrono::seconds(30)},
                                                            {std::chrono::seconds(30), std::chrono::seconds(90)}};
    // For tests, which cannot wait that long: the limits used from now on.
    static void setVersionCheckLimits(const VersionCheckLimits &limits);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    preferenzeWindow();

    void setButtonsEnabled(bool enabled);
    void reportFailure(const ImportReport &report);

    std::unique_ptr<Ui::preferenzeWindow> m_ui;
    QTimer *m_timer;
    ImportWorker m_worker;
    QString m_directoryDiLavoroThread;
    // Set while the version check waits for the network: the window must outlive it.
    bool m_checkingVersion = false;
    // Set once an import has been started from this window: the archive's IDs may have changed.
    bool m_importStarted = false;

    static QPointer<preferenzeWindow> s_instance;
    static VersionCheckLimits s_versionCheckLimits;
};
