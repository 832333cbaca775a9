#include "platform/FocusedText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// With nothing selected, del() would take the character after the cursor.
void removeSelection(QLineEdit *field)
{
    if (field->hasSelectedText())
        field->del();
}

template <typename Area>
void removeSelection(Area *area)
{
    QTextCursor cursor = area->textCursor();
    cursor.removeSelectedText();
    area->setTextCursor(cursor);
}

// The controls' own slots change a read-only text field too, and so does removing a selection
// through a cursor; their shortcuts do not.
template <typename Control>
void editControl(Control *control, FocusedText::Command command)
{
    const bool editable = !control->isReadOnly();
    switch (command) {
    case FocusedText::Command::Cut:
        if (editable)
            control->cut();
        break;
    case FocusedText::Command::Copy:
        control->copy();
        break;
    case FocusedText::Command::Paste:
        if (editable)
            control->paste();
        break;
    case FocusedText::Command::Delete:
        if (editable)
            removeSelection(control);
        break;
    case FocusedText::Command::SelectAll:
        control->selectAll();
        break;
    }
}

} // namespace

namespace FocusedText {

bool edit(Command command)
{
    QWidget *focused = QApplication::focusWidget();
    if (auto *field = qobject_cast<QLineEdit *>(focused)) {
        editControl(field, command);
        return true;
    }
    if (auto *area = qobject_cast<QPlainTextEdit *>(focused)) {
        editControl(area, command);
        return true;
    }
    if (auto *area = qobject_cast<QTextEdit *>(focused)) {
        editControl(area, command);
        return true;
    }
    return false;
}

} // namespace FocusedText
