#include "platform/FocusedText.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Command = FocusedText::Command;

// A kind of text control, with what the test reads and sets through it.
struct ControlKind {
    const char *what;
    std::function<QWidget *(bool readOnly)> make;
    std::function<QString(QWidget *)> text;
    // Puts the cursor at `from`, with `length` characters selected after it.
    std::function<void(QWidget *, int from, int length)> select;
};

template <typename Area>
ControlKind areaKind(const char *what)
{
    return {what,
            [](bool readOnly) {
                auto *area = new Area;
                area->setPlainText(QStringLiteral("Alfa Beta"));
                area->setReadOnly(readOnly);
                return area;
            },
            [](QWidget *area) { return static_cast<Area *>(area)->toPlainText(); },
            [](QWidget *area, int from, int length) {
                QTextCursor cursor = static_cast<Area *>(area)->textCursor();
                cursor.setPosition(from);
                cursor.setPosition(from + length, QTextCursor::KeepAnchor);
                static_cast<Area *>(area)->setTextCursor(cursor);
            }};
}

const ControlKind kKinds[] = {
    {"text field",
     [](bool readOnly) {
         auto *field = new QLineEdit(QStringLiteral("Alfa Beta"));
         field->setReadOnly(readOnly);
         return field;
     },
     [](QWidget *field) { return static_cast<QLineEdit *>(field)->text(); },
     [](QWidget *field, int from, int length) {
         static_cast<QLineEdit *>(field)->setCursorPosition(from);
         static_cast<QLineEdit *>(field)->setSelection(from, length);
     }},
    areaKind<QPlainTextEdit>("plain text area"),
    areaKind<QTextEdit>("rich text area"),
};

// One command on the control, and what the control and the clipboard then hold, editable and
// read-only. The clipboard starts with "appunti".
struct Step {
    int from; // -1: the cursor and the selection stay as the step before left them
    int length;
    Command command;
    const char *text;
    const char *readOnlyText;
    const char *clipboard;
    const char *readOnlyClipboard;
};

const Step kSteps[] = {
    // Delete takes the selection only, never the character after the cursor.
    {0, 0, Command::Delete, "Alfa Beta", "Alfa Beta", "appunti", "appunti"},
    {5, 4, Command::Copy, "Alfa Beta", "Alfa Beta", "Beta", "Beta"},
    {5, 4, Command::Delete, "Alfa ", "Alfa Beta", "Beta", "Beta"},
    {-1, 0, Command::Paste, "Alfa Beta", "Alfa Beta", "Beta", "Beta"},
    {-1, 0, Command::SelectAll, "Alfa Beta", "Alfa Beta", "Beta", "Beta"},
    {-1, 0, Command::Cut, "", "Alfa Beta", "Alfa Beta", "Beta"},
    {-1, 0, Command::Copy, "", "Alfa Beta", "Alfa Beta", "Alfa Beta"},
};

// A window of its own holding the control, active and with the control focused.
std::unique_ptr<QWidget> focusedInWindow(QWidget *control)
{
    auto window = std::make_unique<QWidget>();
    control->setParent(window.get());
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    control->setFocus(Qt::OtherFocusReason);
    return window;
}

// The commands act on the focused control as its shortcuts do: a read-only control is only
// copied from and selected in.
TEST(FocusedText, CommandsActOnTheFocusedControlAsItsShortcutsDo)
{
    for (const ControlKind &kind : kKinds) {
        for (const bool readOnly : {false, true}) {
            SCOPED_TRACE(std::string(kind.what) + (readOnly ? ", read-only" : ", editable"));
            QApplication::clipboard()->setText(QStringLiteral("appunti"));
            QWidget *control = kind.make(readOnly);
            const std::unique_ptr<QWidget> window = focusedInWindow(control);
            ASSERT_NE(window, nullptr);
            ASSERT_EQ(QApplication::focusWidget(), control);
            for (const Step &step : kSteps) {
                SCOPED_TRACE(static_cast<int>(step.command));
                if (step.from >= 0)
                    kind.select(control, step.from, step.length);
                EXPECT_TRUE(FocusedText::edit(step.command));
                EXPECT_EQ(kind.text(control), QString::fromUtf8(readOnly ? step.readOnlyText : step.text));
                EXPECT_EQ(QApplication::clipboard()->text(),
                          QString::fromUtf8(readOnly ? step.readOnlyClipboard : step.clipboard));
            }
        }
    }
}

TEST(FocusedText, NothingIsDoneOutsideATextControl)
{
    QApplication::clipboard()->setText(QStringLiteral("appunti"));
    auto *button = new QPushButton(QStringLiteral("Alfa Beta"));
    const std::unique_ptr<QWidget> window = focusedInWindow(button);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), button);
    for (const Command command : {Command::Cut, Command::Copy, Command::Paste, Command::Delete, Command::SelectAll})
        EXPECT_FALSE(FocusedText::edit(command));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("appunti"));
}

} // namespace
