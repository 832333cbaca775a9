#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Paths as the system holds them: bytes, most often UTF-8, but not always: a name copied from
// an old disk or out of a ZIP archive may be Latin-1, and Qt's own conversion turns each such
// byte into U+FFFD and so names another file (or none) on the way back.
//
// The text form here is exact: well-formed UTF-8 reads as itself, and each byte that is not
// part of well-formed UTF-8 becomes a character of the private-use range U+EF80-U+EFFF
// (U+EF00 + the byte). A character of that range that a name really holds is written as its
// own three bytes the same way, so every byte string has one text form and toNative() gives
// back exactly the bytes toText() was given.
//
// The form is what the program's readers take and what the archive stores (`percorsoFile`).
// A path as Qt gives it (a dialog's answer, a folder typed or chosen) is not in it: Qt names a
// file by the UTF-8 of its text, so a character of U+EF80-U+EFFF there is a real character,
// which toNative() would take for one stray byte. fromQt() puts such a path into the form.
namespace NativePath {

// Whether the bytes are plain ASCII, as most names are: every form here reads them alike, so
// callers may use them as they are.
bool isAscii(QByteArrayView bytes);

QString toText(const QByteArray &native);
QByteArray toNative(const QString &text);

// The text form of a path as Qt gives it, naming the file that Qt itself would open.
QString fromQt(const QString &path);

// The path as the user should read it: the bytes that are not UTF-8 shown as the
// Windows-1252 characters that old names were most often written in. Not for opening files.
QString readable(const QByteArray &native);
QString readable(const QString &text); // of the text form

} // namespace NativePath
