#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252 ("ANSI" Western European) text. Bytes 0x80-0x9F are the code page's own
// letters and signs (0x80 is the euro sign), not the C1 controls of Latin-1; the five
// bytes the code page leaves undefined keep their value as a code point, so no byte is
// ever lost.
namespace Windows1252 {

QString toUnicode(const QByteArray &bytes);

} // namespace Windows1252
