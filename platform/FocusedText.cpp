#include "platform/FocusedText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// QLineEdit's own slots change a read-only field too; its shortcuts do not.
void editField(QLineEdit *field, FocusedText::Command command)
{
    const bool editable = !field->isReadOnly();
    switch (command) {
    case FocusedText::Command::Cut:
        if (editable)
            field->cut();
        break;
    case FocusedText::Command::Copy:
        field->copy();
        break;
    case FocusedText::Command::Paste:
        if (editable)
            field->paste();
        break;
    case FocusedText::Command::Delete:
        // With nothing selected, del() would take the character after the cursor.
        if (editable && field->hasSelectedText())
            field->del();
        break;
    case FocusedText::Command::SelectAll:
        field->selectAll();
        break;
    }
}

// The text areas' cut and paste already leave a read-only area alone; removing the selection
// through a cursor does not.
template <typename Area>
void editArea(Area *area, FocusedText::Command command)
{
    switch (command) {
    case FocusedText::Command::Cut:
        area->cut();
        break;
    case FocusedText::Command::Copy:
        area->copy();
        break;
    case FocusedText::Command::Paste:
        area->paste();
        break;
    case FocusedText::Command::Delete:
        if (!area->isReadOnly()) {
            QTextCursor cursor = area->textCursor();
            cursor.removeSelectedText();
            area->setTextCursor(cursor);
        }
        break;
    case FocusedText::Command::SelectAll:
        area->selectAll();
        break;
    }
}

} // namespace

namespace FocusedText {

bool edit(Command command)
{
    QWidget *focused = QApplication::focusWidget();
    if (auto *field = qobject_cast<QLineEdit *>(focused)) {
        editField(field, command);
        return true;
    }
    if (auto *area = qobject_cast<QPlainTextEdit *>(focused)) {
        editArea(area, command);
        return true;
    }
    if (auto *area = qobject_cast<QTextEdit *>(focused)) {
        editArea(area, command);
        return true;
    }
    return false;
}

} // namespace FocusedText
