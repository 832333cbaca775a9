#include "platform/TextFunctions.h"

#include <limits>

namespace TextFunctions {

qsizetype InStr(const QString &source, const QString &find)
{
    if (find.isEmpty())
        return 0;
    // "Roma" searched for "om" is found at index 1, so the position is 2; absent gives -1 + 1 = 0.
    return source.indexOf(find, 0, Qt::CaseInsensitive) + 1;
}

qsizetype InStrB(const QByteArray &source, const QByteArray &find)
{
    if (find.isEmpty())
        return 0;
    return source.indexOf(find) + 1;
}

qsizetype CountFieldsB(const QByteArray &source, const QByteArray &separator)
{
    if (source.isEmpty())
        return 0;
    if (separator.isEmpty())
        return 1;
    // Each separator adds a field: "a,,b" with "," holds 2 separators, so 3 fields, the middle one
    // empty.
    return source.count(separator) + 1;
}

QByteArray NthFieldB(const QByteArray &source, const QByteArray &separator, qsizetype n)
{
    if (n < 1 || source.isEmpty())
        return QByteArray();
    if (separator.isEmpty())
        return n == 1 ? source : QByteArray();
    // Skips n - 1 separators. For "a,b,c" and n = 2 the first separator is at 1, so start = 2, and
    // the next one at 3 gives "b". For n = 3 no separator follows, so mid() takes the rest, "c".
    // For n = 4 the separators run out and the result is empty.
    qsizetype start = 0;
    for (qsizetype field = 1; field < n; ++field) {
        const qsizetype next = source.indexOf(separator, start);
        if (next < 0)
            return QByteArray();
        start = next + separator.size();
    }
    const qsizetype end = source.indexOf(separator, start);
    return source.mid(start, end < 0 ? -1 : end - start);
}

QString ReplaceAll(const QString &source, const QString &find, const QString &replacement)
{
    if (find.isEmpty())
        return source;
    QString result = source;
    return result.replace(find, replacement, Qt::CaseInsensitive);
}

int StrComp(const QString &a, const QString &b)
{
    const int order = QString::compare(a, b, Qt::CaseSensitive);
    // Any positive or negative order from compare() becomes exactly 1 or -1.
    return (order > 0) - (order < 0);
}

double Val(const QString &text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    auto isDigit = [&](qsizetype at) { return at < size && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9'); };
    auto skipDigits = [&](qsizetype at) {
        while (isDigit(at))
            ++at;
        return at;
    };
    // Only spaces and tabs count as leading blanks.
    while (i < size && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < size && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    const qsizetype integerStart = i;
    i = skipDigits(i);
    bool digits = i > integerStart;
    // A point counts only with a digit after it: "5.x" reads as 5, ".5" as 0.5, and "." alone
    // gives 0.
    if (i < size && text.at(i) == QLatin1Char('.') && isDigit(i + 1)) {
        i = skipDigits(i + 1);
        digits = true;
    }
    if (!digits)
        return 0;
    bool negativeExponent = false;
    if (i < size && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        qsizetype exponent = i + 1;
        if (exponent < size && (text.at(exponent) == QLatin1Char('+') || text.at(exponent) == QLatin1Char('-'))) {
            negativeExponent = text.at(exponent) == QLatin1Char('-');
            ++exponent;
        }
        // An "e" with no digits after it is left out of the span: "2e" and "2e+" both read as 2.
        if (isDigit(exponent))
            i = skipDigits(exponent);
        else
            negativeExponent = false;
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    if (ok)
        return value;
    // The text is a number, only too large or too close to zero for a double.
    if (negativeExponent)
        return 0;
    // Overflow keeps the sign: "-1e999" gives minus infinity and "1e999" plus infinity, while
    // "1e-999" has already come back as 0.
    return text.at(start) == QLatin1Char('-') ? -std::numeric_limits<double>::infinity()
                                              : std::numeric_limits<double>::infinity();
}

} // namespace TextFunctions
