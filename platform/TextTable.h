#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

// Rows of texts with a fixed number of columns, as a query reads them. A list of tens of
// thousands of rows is filled and emptied on every click, so the texts are not kept as one
// string object per cell: every cell's UTF-8 bytes go one after the other into a single buffer,
// and a cell becomes a QString only when someone asks for it.
class TextTable
{
public:
    explicit TextTable(int columns = 0);
    // Rows given one by one as lists of texts; the longest row sets the number of columns and
    // the shorter ones are padded with empty texts.
    TextTable(const QList<QStringList> &rows);
    TextTable(std::initializer_list<QStringList> rows);

    int columnCount() const { return m_columns; }
    int rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }

    // The next cell, filling the rows in order; a row is complete after columnCount() cells.
    void appendText(QByteArrayView utf8);
    // Rows of another table, cut or padded with empty cells to this one's columns.
    void appendRows(const TextTable &other);
    void clear();

    // The text of a cell; empty outside the rows and columns.
    QString text(int row, int column) const;
    QList<QStringList> toRows() const;

private:
    QByteArrayView utf8(int row, int column) const;

    int m_columns;
    QByteArray m_texts;
    // Where each cell's text ends in m_texts, row after row.
    QList<qsizetype> m_ends;
};
