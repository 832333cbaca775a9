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
// back exactly the bytes toText() was given. Texts typed by the user or stored before are
// ordinary UTF-8 and read as themselves.
namespace NativePath {

// Whether the bytes are plain ASCII, as most names are: every form here reads them alike, so
// callers may use them as they are.
bool isAscii(QByteArrayView bytes);

QString toText(const QByteArray &native);
QByteArray toNative(const QString &text);

// The path as the user should read it: the bytes that are not UTF-8 shown as the
// Windows-1252 characters that old names were most often written in. Not for opening files.
QString readable(const QByteArray &native);
QString readable(const QString &text); // of the text form

} // namespace NativePath
