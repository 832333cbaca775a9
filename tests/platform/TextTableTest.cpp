/*
 * Tests TextTable, a grid of texts built from rows of QStringList. The longest row at construction
 * sets the width. Every row, those appended later included, is padded with empty texts or cut to
 * that width.
 */
#include "platform/TextTable.h"

#include <gtest/gtest.h>

namespace {

using Rows = QList<QStringList>;

TEST(TextTableTest, KeepsEveryCellApartEmptyOnesIncluded)
{
    const Rows rows = {
        {QString(), QStringLiteral("Società à r.l."), QString()},
        {QStringLiteral("2"), QString(), QStringLiteral("x")},
        {QString(), QString(), QString()},
    };
    const TextTable table(rows);
    EXPECT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.columnCount(), 3);
    EXPECT_EQ(table.toRows(), rows);
    // Outside the cells there is nothing, never a neighbour's text.
    for (const auto &[row, column] : {std::pair{-1, 0}, {0, -1}, {0, 3}, {3, 0}})
        EXPECT_EQ(table.text(row, column), QString()) << row << ", " << column;
}

TEST(TextTableTest, RowsOfOtherWidthsArePaddedOrCut)
{
    // The longest row sets the width; the shorter ones end in empty texts.
    TextTable table{{QStringLiteral("1")}, {QStringLiteral("2"), QStringLiteral("b")}};
    EXPECT_EQ(table.toRows(), (Rows{{QStringLiteral("1"), QString()}, {QStringLiteral("2"), QStringLiteral("b")}}));

    // The width stays 2 from the first table, so "extra" is dropped and "4" gains an empty cell.
    table.appendRows(TextTable{{QStringLiteral("3"), QStringLiteral("c"), QStringLiteral("extra")}});
    table.appendRows(TextTable{{QStringLiteral("4")}});
    EXPECT_EQ(table.toRows(), (Rows{{QStringLiteral("1"), QString()},
                                    {QStringLiteral("2"), QStringLiteral("b")},
                                    {QStringLiteral("3"), QStringLiteral("c")},
                                    {QStringLiteral("4"), QString()}}));

    // clear removes the rows but keeps the column count.
    table.clear();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.columnCount(), 2);
}

} // namespace
