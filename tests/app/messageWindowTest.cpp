/*
 * Checks the message window that App::mostraBox opens: its fixed layout, its centring, the icon
 * chosen by the kind number, the reuse of an open window, plain-text display, and dismissal only
 * through OK or Enter. The tests expect one window at a time. mostraBox fills the window already
 * open, and messageWindow::existing() turns null as soon as OK is pressed, before the deferred
 * deletion has run. TearDown calls dismissMessageWindow so that no window outlives a test. SetUp
 * stops a test early if any of the three message pictures failed to load.
 */
#include "app/App.h"
#include "app/Pictures.h"
#include "app/messageWindow.h"

#include "tests/support/AppOutput.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QPointer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Collects every top-level widget that is a messageWindow, so a test can tell a reused window from
// a second one left open.
QList<messageWindow *> messageWindows()
{
    QList<messageWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<messageWindow *>(widget))
            windows.append(window);
    }
    return windows;
}

class MessageWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Points picture loading at the resources folder of the test run, once per suite and
        // before any window asks for an icon.
        Pictures::setFolder(QDir(TestPaths::runDir()).filePath(QStringLiteral("resources")));
    }
    void SetUp() override
    {
        // Without the three pictures, the icon checks would compare null pointers and could match
        // a window that shows no icon. Each test therefore stops here and gives the reason.
        ASSERT_TRUE(Pictures::message_OK() && Pictures::message_Warning() && Pictures::message_KO())
            << "the build stages the pictures beside the program";
    }
    void TearDown() override { dismissMessageWindow(); }
};

// One expected control: its object name, its class name as the meta-object reports it, its
// geometry, and its font when pixelSize is non-zero.
struct ControlLayout {
    const char *name;
    const char *className;
    QRect geometry;
    int pixelSize; // 0: not a text control
    bool bold;
};

TEST_F(MessageWindowTest, IsBuiltFromItsLayout)
{
    // instance() is expected to create and show the window by itself, before any message has been
    // given.
    messageWindow *window = messageWindow::instance();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // One blank: an empty title would show the application's name.
    EXPECT_TRUE(window->windowTitle().trimmed().isEmpty());
    // Size, minimum and maximum are all 600 by 239, so the window cannot be resized.
    EXPECT_EQ(window->size(), QSize(600, 239));
    EXPECT_EQ(window->minimumSize(), QSize(600, 239));
    EXPECT_EQ(window->maximumSize(), QSize(600, 239));
    // The window is application-modal: no other window of the program takes input while a message
    // is shown.
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // With WA_DeleteOnClose, closing the window also deletes it, which the OK tests below rely on.
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));

    const ControlLayout controls[] = {
        {"Canvas1", "QLabel", QRect(20, 20, 64, 64), 0, false},
        {"gui_cosaErrore", "QLabel", QRect(96, 20, 484, 20), 18, true},
        {"gui_doveErrore", "QLabel", QRect(96, 45, 484, 26), 11, false},
        {"Separator1", "QFrame", QRect(96, 83, 484, 1), 0, false},
        {"gui_spiegaErrore", "QLabel", QRect(96, 96, 484, 79), 14, false},
        {"PushButton1", "QPushButton", QRect(500, 187, 80, 32), 14, false},
    };
    for (const ControlLayout &control : controls) {
        auto *widget = window->findChild<QWidget *>(QString::fromLatin1(control.name));
        ASSERT_NE(widget, nullptr) << control.name;
        EXPECT_STREQ(widget->metaObject()->className(), control.className) << control.name;
        EXPECT_EQ(widget->geometry(), control.geometry) << control.name;
        // Canvas1 and Separator1 carry a pixelSize of 0, so the font check skips them.
        if (control.pixelSize) {
            EXPECT_EQ(widget->font().pixelSize(), control.pixelSize) << control.name;
            EXPECT_EQ(widget->font().bold(), control.bold) << control.name;
        }
    }
    EXPECT_EQ(window->Canvas1()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window->Separator1()->frameShape(), QFrame::HLine);

    // Before any message the three labels hold placeholder text, and they are plain text with no
    // mouse selection from the start.
    for (QLabel *label : {window->gui_cosaErrore(), window->gui_doveErrore(), window->gui_spiegaErrore()}) {
        EXPECT_EQ(label->text(), QStringLiteral("Untitled"));
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->textInteractionFlags() & Qt::TextSelectableByMouse, 0);
    }
    EXPECT_FALSE(window->gui_cosaErrore()->wordWrap());
    EXPECT_FALSE(window->gui_doveErrore()->wordWrap());
    // Only the explanation wraps. The two lines above it each stay on one line within 484 pixels.
    EXPECT_TRUE(window->gui_spiegaErrore()->wordWrap());
    EXPECT_EQ(window->PushButton1()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(window->PushButton1()->isDefault());
    // No kind has been given yet, so there is no icon picture.
    EXPECT_EQ(window->backdrop(), nullptr);
    // A second instance() call must return the open window rather than build another one.
    EXPECT_EQ(messageWindow::instance(), window);
}

TEST_F(MessageWindowTest, OpensCentredOnTheMainScreen)
{
    App::mostraBox(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), 3);
    // Compares the centre of the frame, title bar included, with the centre of the primary
    // screen's available area.
    const QPoint offset = messageWindow::existing()->frameGeometry().center()
        - QGuiApplication::primaryScreen()->availableGeometry().center();
    // A Manhattan distance of at most 1 allows one pixel of integer rounding between the two
    // centres.
    EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << "," << offset.y();
}

// Pairs a kind number with the Pictures function whose image that kind must show.
struct KindCase {
    qint64 tipo;
    const QImage *(*picture)();
};

TEST_F(MessageWindowTest, EachKindShowsItsIcon)
{
    // Kinds 1, 2 and 3 map to the OK, warning and KO pictures.
    const KindCase kinds[] = {
        {1, &Pictures::message_OK},
        {2, &Pictures::message_Warning},
        {3, &Pictures::message_KO},
    };
    for (const KindCase &kind : kinds) {
        App::mostraBox(QStringLiteral("Cosa"), QStringLiteral("Dove"), QStringLiteral("Spiega"), kind.tipo);
        messageWindow *window = messageWindow::existing();
        ASSERT_NE(window, nullptr);
        // The window keeps a pointer to the shared picture, so the test compares addresses rather
        // than image contents.
        EXPECT_EQ(window->backdrop(), kind.picture()) << kind.tipo;
        EXPECT_FALSE(window->Canvas1()->pixmap().isNull()) << kind.tipo;
        // The pixmap must have the same size as the picture it came from.
        EXPECT_EQ(window->Canvas1()->pixmap().size(), kind.picture()->size()) << kind.tipo;
        // Each kind gets a fresh window, so one kind's icon cannot carry over into the next case.
        dismissMessageWindow();
    }
}

TEST_F(MessageWindowTest, OtherKindsShowNoIconOnANewWindow)
{
    // Zero, one past the known range, a negative number and the largest qint64 all lie outside 1
    // to 3.
    for (qint64 tipo : {qint64(0), qint64(4), qint64(-1), std::numeric_limits<qint64>::max()}) {
        App::mostraBox(QStringLiteral("Cosa"), QStringLiteral("Dove"), QStringLiteral("Spiega"), tipo);
        ASSERT_NE(messageWindow::existing(), nullptr);
        EXPECT_EQ(messageWindow::existing()->backdrop(), nullptr) << tipo;
        // The label must have no pixmap at all, not an empty one left over from a picture.
        EXPECT_TRUE(messageWindow::existing()->Canvas1()->pixmap().isNull()) << tipo;
        dismissMessageWindow();
    }
}

TEST_F(MessageWindowTest, ASecondMessageOverwritesTheOpenWindowAndOtherKindsKeepTheIcon)
{
    // Kind 3 sets the KO icon. The kind 4 message that follows is outside the known kinds.
    App::mostraBox(QStringLiteral("Errore"), QStringLiteral("Locazione: uno"), QStringLiteral("prima"), 3);
    messageWindow *window = messageWindow::existing();
    App::mostraBox(QStringLiteral("Altro"), QStringLiteral("Locazione: due"), QStringLiteral("seconda"), 4);

    // The second call writes into the same window instead of opening another one.
    EXPECT_EQ(messageWindow::existing(), window);
    EXPECT_EQ(messageWindows().size(), 1);
    EXPECT_EQ(window->gui_cosaErrore()->text(), QStringLiteral("Altro"));
    EXPECT_EQ(window->gui_doveErrore()->text(), QStringLiteral("Locazione: due"));
    EXPECT_EQ(window->gui_spiegaErrore()->text(), QStringLiteral("seconda"));
    // On an open window, kind 4 leaves the previous icon in place, whereas a new window shows none
    // for it.
    EXPECT_EQ(window->backdrop(), Pictures::message_KO());

    // A known kind on the reused window does replace the icon, and empty texts are accepted.
    App::mostraBox(QStringLiteral("Fatto"), QString(), QString(), 1);
    EXPECT_EQ(window->backdrop(), Pictures::message_OK());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MessageWindowTest, TextsAreShownAsTheyAre)
{
    const QString markup = QStringLiteral("<b>Fattura</b> & <a href=\"x\">link</a>");
    const QString lines = QStringLiteral("riga uno\nriga due");
    // Markup, an ampersand and a line break must appear in the labels unchanged, not rendered as
    // rich text.
    App::mostraBox(markup, markup, lines, 2);
    messageWindow *window = messageWindow::existing();
    EXPECT_EQ(window->gui_cosaErrore()->text(), markup);
    EXPECT_EQ(window->gui_spiegaErrore()->text(), lines);
    EXPECT_EQ(window->gui_cosaErrore()->textFormat(), Qt::PlainText);
}

TEST_F(MessageWindowTest, OkDestroysTheWindowAndTheNextMessageOpensANewOne)
{
    App::mostraBox(QStringLiteral("Errore"), QStringLiteral("Dove"), QStringLiteral("Spiega"), 3);
    QPointer<messageWindow> first = messageWindow::existing();
    first->PushButton1()->click();
    // Gone for the program at once, even before the event loop deletes it.
    EXPECT_EQ(messageWindow::existing(), nullptr);
    // The window is hidden at once, but the object lives on until the deferred deletes are
    // delivered.
    EXPECT_FALSE(first->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer turns null once the object is destroyed, which shows that the deletion really
    // happened.
    EXPECT_TRUE(first.isNull());

    App::mostraBox(QStringLiteral("Nuovo"), QStringLiteral("Dove"), QStringLiteral("Spiega"), 4);
    messageWindow *second = messageWindow::existing();
    ASSERT_NE(second, nullptr);
    // Kind 4 shows no icon on this new window, so nothing carried over from the destroyed one.
    EXPECT_EQ(second->backdrop(), nullptr);
    EXPECT_EQ(second->gui_cosaErrore()->text(), QStringLiteral("Nuovo"));
}

TEST_F(MessageWindowTest, AMessageRightAfterOkNeedsNoEventLoop)
{
    // The next mostraBox comes while the old window still waits for deletion. It must open a new,
    // visible window rather than fill the one being closed.
    App::mostraBox(QStringLiteral("Uno"), QString(), QString(), 3);
    messageWindow::existing()->PushButton1()->click();
    App::mostraBox(QStringLiteral("Due"), QString(), QString(), 4);
    ASSERT_NE(messageWindow::existing(), nullptr);
    EXPECT_TRUE(messageWindow::existing()->isVisible());
    EXPECT_EQ(messageWindow::existing()->gui_cosaErrore()->text(), QStringLiteral("Due"));
    // The null backdrop shows that the new window got the text, not the KO window that is waiting
    // to be deleted.
    EXPECT_EQ(messageWindow::existing()->backdrop(), nullptr);
}

TEST_F(MessageWindowTest, EnterDismissesAndEscapeDoesNot)
{
    App::mostraBox(QStringLiteral("Errore"), QStringLiteral("Dove"), QStringLiteral("Spiega"), 3);
    QPointer<messageWindow> window = messageWindow::existing();

    // Escape must neither close nor delete the window.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(messageWindow::existing(), window.data());
    EXPECT_TRUE(window->isVisible());

    // Return triggers the default OK button, which dismisses the window just as a click does.
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(messageWindow::existing(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// The window manager's close (its close box, Alt+F4) and its minimise leave the message on
// screen: OK is the only way out.
TEST_F(MessageWindowTest, OnlyOkDismissesIt)
{
    App::mostraBox(QStringLiteral("Errore"), QStringLiteral("Dove"), QStringLiteral("Spiega"), 3);
    QPointer<messageWindow> window = messageWindow::existing();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);

    // The close request goes through the platform window, as a close box would send it. Deferred
    // deletes are then delivered, so any deletion it caused would already have happened.
    window->windowHandle()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(messageWindow::existing(), window.data());

    window->setWindowState(Qt::WindowMinimized);
    // Minimising is undone: within qWaitFor's default time the window must leave the minimised
    // state.
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !(window->windowState() & Qt::WindowMinimized); }));

    window->PushButton1()->click();
    // After both attempts, OK still dismisses the window.
    EXPECT_EQ(messageWindow::existing(), nullptr);
}

} // namespace
