#pragma once

// The Edit menu's commands on the text field or text area that has the keyboard focus, done
// as that control does them for their shortcuts.
namespace FocusedText {

enum class Command { Cut, Copy, Paste, Delete, SelectAll };

// Carries the command out on the focused QLineEdit, QPlainTextEdit or QTextEdit: Delete removes
// the selected text, and a read-only control is only copied from and selected in. False, and
// nothing done, when the focus is in none of them.
bool edit(Command command);

} // namespace FocusedText
