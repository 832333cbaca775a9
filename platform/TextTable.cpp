/*
 * Keeps a table as one UTF-8 buffer plus the end offset of each cell, filled row after row by
 * appendText(). Every other member reads or fills cells through that pair. A cell's bytes run from
 * the previous cell's end to its own end.
 */
#include "platform/TextTable.h"

#include <algorithm>

TextTable::TextTable(int columns)
    : m_columns(columns > 0 ? columns : 0)
{
}

TextTable::TextTable(const QList<QStringList> &rows)
    : m_columns(0)
{
    for (const QStringList &row : rows)
        m_columns = std::max(m_columns, static_cast<int>(row.size()));
    for (const QStringList &row : rows) {
        for (int column = 0; column < m_columns; ++column)
            appendText(row.value(column).toUtf8());
    }
}

TextTable::TextTable(std::initializer_list<QStringList> rows)
    : TextTable(QList<QStringList>(rows))
{
}

int TextTable::rowCount() const
{
    // Only whole rows count: with 2 columns and 3 cells appended, 3 / 2 gives 1 row. With no
    // columns there are no rows.
    return m_columns > 0 ? static_cast<int>(m_ends.size() / m_columns) : 0;
}

void TextTable::appendText(QByteArrayView utf8)
{
    m_texts.append(utf8);
    m_ends.append(m_texts.size());
}

void TextTable::appendRows(const TextTable &other)
{
    for (int row = 0; row < other.rowCount(); ++row) {
        for (int column = 0; column < m_columns; ++column)
            appendText(other.utf8(row, column));
    }
}

void TextTable::clear()
{
    m_texts.clear();
    m_ends.clear();
}

QString TextTable::text(int row, int column) const
{
    return QString::fromUtf8(utf8(row, column));
}

QList<QStringList> TextTable::toRows() const
{
    QList<QStringList> rows;
    rows.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        QStringList texts;
        texts.reserve(m_columns);
        for (int column = 0; column < m_columns; ++column)
            texts.append(text(row, column));
        rows.append(std::move(texts));
    }
    return rows;
}

QByteArrayView TextTable::utf8(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return {};
    const qsizetype cell = static_cast<qsizetype>(row) * m_columns + column;
    // The cell index is row * columns + column. With 2 columns, cells "ab", "", "c" give ends 2,
    // 2, 3, so cell (0, 1) runs from 2 to 2 and is empty. The view points into m_texts and holds
    // only until the table changes.
    const qsizetype start = cell == 0 ? 0 : m_ends.at(cell - 1);
    return QByteArrayView(m_texts).sliced(start, m_ends.at(cell) - start);
}
