#pragma once

#include <QList>
#include <QStringList>
#include <QTableView>

class QModelIndex;

// A list of rows of texts under a heading, one text per column, for lists that a query fills
// with thousands of rows at a time. The rows are kept as plain texts in a model of their own,
// so that filling the list costs no more than handing the rows over: no object per cell.
class Listbox : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(int columnCount READ columnCount WRITE setColumnCount)

public:
    explicit Listbox(QWidget *parent = nullptr);
    ~Listbox() override;

    int columnCount() const;
    void setColumnCount(int columns);
    void setHeadings(const QStringList &headings);

    int rowCount() const;
    // The text of a cell; empty outside the rows or beyond a row's texts.
    QString cell(int row, int column) const;

    // Appends rows at the end; a row may hold fewer texts than there are columns (the other
    // cells are empty) or more (they are not shown).
    void appendRows(QList<QStringList> rows);
    void deleteAllRows();

signals:
    // A cell was clicked, row and column counted from 0.
    void cellClicked(int row, int column);

private:
    class Rows;
    Rows *m_rows;
};
