/*
 * The view's rows live in a private table model. Listbox forwards the column count, headings,
 * appends and clearing to Rows, which reports each change through Qt's model calls so the view
 * updates only what changed. Cells answer only the display role, and the view's clicks are sent on
 * as row and column.
 */
#include "platform/Listbox.h"

#include <QAbstractTableModel>

#include <utility>

class Listbox::Rows : public QAbstractTableModel
{
public:
    explicit Rows(QObject *parent)
        : QAbstractTableModel(parent)
    {
    }

    // The table is flat, so only the invisible root has rows and columns, and any valid parent
    // answers 0.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows.rowCount();
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return cell(index.row(), index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_headings.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QString cell(int row, int column) const { return m_rows.text(row, column); }

    // A reset makes the view rebuild its columns and headings from scratch.
    void setColumnCount(int columns)
    {
        beginResetModel();
        m_columns = columns;
        endResetModel();
    }

    void setHeadings(const QStringList &headings)
    {
        m_headings = headings;
        // With no columns the last section would be -1, so no change is signalled.
        if (m_columns > 0)
            emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
    }

    void append(TextTable rows)
    {
        // An empty batch returns early, because its insert range would end before it starts.
        if (rows.isEmpty())
            return;
        // With 3 rows held and 2 appended, rows 3 to 4 are announced before the data moves in.
        const int first = m_rows.rowCount();
        beginInsertRows(QModelIndex(), first, first + rows.rowCount() - 1);
        // When nothing is held yet, the moved batch becomes the rows outright.
        if (m_rows.isEmpty())
            m_rows = std::move(rows);
        else
            m_rows.appendRows(rows);
        endInsertRows();
    }

    // Removing rows rather than resetting the model keeps the columns' widths.
    void clear()
    {
        // An empty list has no range to announce for removal.
        if (m_rows.isEmpty())
            return;
        beginRemoveRows(QModelIndex(), 0, m_rows.rowCount() - 1);
        m_rows.clear();
        endRemoveRows();
    }

private:
    int m_columns = 0;
    QStringList m_headings;
    TextTable m_rows;
};

Listbox::Listbox(QWidget *parent)
    : QTableView(parent)
    , m_rows(new Rows(this))
{
    setModel(m_rows);
    // Tab and Shift+Tab go on to the next and the previous control, as from any other control:
    // Qt's tables would move the highlight from cell to cell instead, round and round, and
    // leave a keyboard user no way out. The arrow keys move the highlight.
    setTabKeyNavigation(false);
    // The view's clicked signal is passed on as plain row and column numbers.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { emit cellClicked(index.row(), index.column()); });
}

Listbox::~Listbox() = default;

int Listbox::columnCount() const
{
    return m_rows->columnCount();
}

void Listbox::setColumnCount(int columns)
{
    m_rows->setColumnCount(columns);
}

void Listbox::setHeadings(const QStringList &headings)
{
    m_rows->setHeadings(headings);
}

int Listbox::rowCount() const
{
    return m_rows->rowCount();
}

QString Listbox::cell(int row, int column) const
{
    return m_rows->cell(row, column);
}

void Listbox::appendRows(TextTable rows)
{
    m_rows->append(std::move(rows));
}

void Listbox::deleteAllRows()
{
    m_rows->clear();
}
