#include "platform/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace JsonWriter {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// Characters that some readers or transports mangle or drop: control characters, soft hyphen,
// Arabic and Syriac format marks, Khmer inherent vowels, zero-width joiners and marks, line and
// paragraph separators, embedding controls, invisible operators, the byte-order mark and the
// specials block.
bool needsUnicodeEscape(char16_t c)
{
    return c < 32 || c == 127 || c == 173 || (c >= 1536 && c <= 1540) || c == 1807
        || (c >= 6068 && c <= 6069) || (c >= 8204 && c <= 8207) || (c >= 8232 && c <= 8239)
        || (c >= 8288 && c <= 8303) || c == 65279 || c >= 65520;
}

bool isLoneSurrogate(const QString &text, qsizetype i)
{
    const QChar ch = text.at(i);
    if (ch.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (ch.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

QString indent(int level)
{
    return QString(2 * level, QLatin1Char(' '));
}

void writeValue(QString &out, const QJsonValue &value, int level);

void writeObject(QString &out, const QJsonObject &object, int level)
{
    if (object.isEmpty()) {
        out += QStringLiteral("{}");
        return;
    }
    out += QLatin1Char('{') + kLineEnd;
    for (auto it = object.begin(); it != object.end(); ++it) {
        out += indent(level + 1) + quoted(it.key()) + QLatin1Char(':');
        writeValue(out, it.value(), level + 1);
        if (std::next(it) != object.end())
            out += QLatin1Char(',');
        out += kLineEnd;
    }
    out += indent(level) + QLatin1Char('}');
}

void writeArray(QString &out, const QJsonArray &array, int level)
{
    if (array.isEmpty()) {
        out += QStringLiteral("[]");
        return;
    }
    out += QLatin1Char('[') + kLineEnd;
    for (qsizetype i = 0; i < array.size(); ++i) {
        out += indent(level + 1);
        writeValue(out, array.at(i), level + 1);
        if (i + 1 < array.size())
            out += QLatin1Char(',');
        out += kLineEnd;
    }
    out += indent(level) + QLatin1Char(']');
}

void writeValue(QString &out, const QJsonValue &value, int level)
{
    switch (value.type()) {
    case QJsonValue::String:
        out += quoted(value.toString());
        break;
    case QJsonValue::Object:
        writeObject(out, value.toObject(), level);
        break;
    case QJsonValue::Array:
        writeArray(out, value.toArray(), level);
        break;
    case QJsonValue::Undefined:
        out += QStringLiteral("null");
        break;
    default: {
        // Numbers, booleans and null in Qt's own compact form: "[<value>]" without brackets.
        const QByteArray compact = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        out += QString::fromUtf8(compact.mid(1, compact.size() - 2));
        break;
    }
    }
}

} // namespace

QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t c = ch.unicode();
        switch (c) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'"': out += QStringLiteral("\\\""); break;
        case u'/': out += QStringLiteral("\\/"); break;
        case u'\b': out += QStringLiteral("\\b"); break;
        case u'\f': out += QStringLiteral("\\f"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            // Half of a surrogate pair with no other half has no UTF-8 form: written as it
            // stands it would come back as a replacement character, so it keeps its escape.
            if (needsUnicodeEscape(c) || isLoneSurrogate(text, i))
                out += QStringLiteral("\\u%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QByteArray indented(const QJsonObject &object)
{
    QString out;
    writeObject(out, object, 0);
    return out.toUtf8();
}

} // namespace JsonWriter
