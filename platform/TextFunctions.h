#pragma once

#include <QByteArray>
#include <QString>

// The handful of text functions the program's decoding and import rules are written in.
// Positions and field numbers count from 1; "not found" is 0.
namespace TextFunctions {

// Position of `find` in `source`, ignoring letter case; 0 when absent or when `find` is empty.
qsizetype InStr(const QString &source, const QString &find);

// Position of `find` in `source`, comparing bytes exactly; 0 when absent or `find` is empty.
qsizetype InStrB(const QByteArray &source, const QByteArray &find);

// Number of fields of `source` split at `separator` (bytes): one more than the number of
// separators; 0 for an empty source.
qsizetype CountFieldsB(const QByteArray &source, const QByteArray &separator);

// Field `n` (from 1) of `source` split at `separator` (bytes); empty when out of range.
QByteArray NthFieldB(const QByteArray &source, const QByteArray &separator, qsizetype n);

// `source` with every occurrence of `find`, in any letter case, replaced by `replacement`.
QString ReplaceAll(const QString &source, const QString &find, const QString &replacement);

// Exact comparison, letter case included: -1, 0 or 1 as `a` sorts before,
// equal to or after `b`. This is the only comparison mode the program needs.
int StrComp(const QString &a, const QString &b);

// The number the text begins with, after any leading blanks: an optional sign, digits, an
// optional "." with more digits and an optional exponent. 0 when the text begins with no
// number; reading stops at the first character that does not continue the number.
double Val(const QString &text);

} // namespace TextFunctions
