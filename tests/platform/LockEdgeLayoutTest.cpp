/*
 * Checks LockEdgeLayout::place, which takes a control's rectangle from a layout of kLayoutSize and
 * fits it to a container of another size by its locked edges. It also checks edgesFromLetters,
 * which turns a string of L, T, R and B letters into Qt::Edges. A right lock alone moves the
 * control by the width change, left and right together stretch it, and neither keeps it where it
 * was. Top and bottom work the same way in height.
 */
#include "platform/LockEdgeLayout.h"

#include <gtest/gtest.h>

namespace {

constexpr QSize kLayoutSize(1366, 550);

struct PlaceCase {
    const char *what;
    QRect layoutRect;
    const char *locks;
    QSize containerSize;
    QRect expected;
};

// The main window's layout grown to a content area of 1600 x 700 (234 wider, 150 higher),
// then the rule's corners: no locks, shrinking, and a stretch that would go below zero.
const PlaceCase kCases[] = {
    {"supplier list stretches both ways", {20, 64, 217, 466}, "LTRB", {1600, 700}, {20, 64, 451, 616}},
    {"search field stretches in width", {64, 19, 173, 32}, "LTR", {1600, 700}, {64, 19, 407, 32}},
    {"invoice list moves right and grows down", {256, 64, 306, 362}, "TRB", {1600, 700}, {490, 64, 306, 512}},
    {"HTML view moves right and grows down", {579, 64, 767, 466}, "TRB", {1600, 700}, {813, 64, 767, 616}},
    {"print button follows the bottom-right corner", {429, 498, 133, 32}, "RB", {1600, 700}, {663, 648, 133, 32}},
    {"separator follows the bottom-right corner", {257, 438, 305, 4}, "RB", {1600, 700}, {491, 588, 305, 4}},
    {"label moves right only", {836, 32, 89, 20}, "TR", {1600, 700}, {1070, 32, 89, 20}},
    {"search picture stays", {20, 20, 32, 32}, "LT", {1600, 700}, {20, 20, 32, 32}},
    {"no locks stays", {20, 20, 32, 32}, "", {1600, 700}, {20, 20, 32, 32}},
    {"bottom only moves down", {10, 10, 5, 5}, "B", {1600, 700}, {10, 160, 5, 5}},
    {"top and bottom stretch in height only", {10, 10, 5, 5}, "TB", {1600, 700}, {10, 10, 5, 155}},
    {"same size changes nothing", {256, 64, 306, 362}, "TRB", {1366, 550}, {256, 64, 306, 362}},
    {"narrower by 8 at the minimum width", {64, 19, 173, 32}, "LTR", {1358, 550}, {64, 19, 165, 32}},
    {"shrinking moves right-locked controls left", {429, 498, 133, 32}, "RB", {1300, 500}, {363, 448, 133, 32}},
    {"a stretch never goes below zero", {20, 64, 217, 466}, "LTRB", {1000, 50}, {20, 64, 0, 0}},
};

// In the shrinking case the container is 66 narrower and 50 lower, so the right-and-bottom-locked
// button moves from 429, 498 to 363, 448. In the last case the stretches 217 − 366 and 466 − 500
// would be negative, so both are held at 0.
TEST(LockEdgeLayoutTest, PlacesEachControlByItsLockedEdges)
{
    for (const PlaceCase &c : kCases) {
        SCOPED_TRACE(c.what);
        const QRect placed = LockEdgeLayout::place(c.layoutRect, LockEdgeLayout::edgesFromLetters(QString::fromLatin1(c.locks)),
                                                   kLayoutSize, c.containerSize);
        EXPECT_EQ(placed, c.expected);
    }
}

TEST(LockEdgeLayoutTest, ReadsEdgeLettersInAnyOrderAndCase)
{
    EXPECT_EQ(LockEdgeLayout::edgesFromLetters(QStringLiteral("LTRB")),
              Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    EXPECT_EQ(LockEdgeLayout::edgesFromLetters(QStringLiteral("br")), Qt::BottomEdge | Qt::RightEdge);
    // Characters other than edge letters, here a comma and a space, are passed over.
    EXPECT_EQ(LockEdgeLayout::edgesFromLetters(QStringLiteral("T, R")), Qt::TopEdge | Qt::RightEdge);
    EXPECT_EQ(LockEdgeLayout::edgesFromLetters(QString()), Qt::Edges());
}

} // namespace
