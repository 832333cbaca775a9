#include "tests/calendar/CalendarFixture.h"
#include "tests/calendar/vcCalendarTestAccess.h"

#include <QTest>

namespace {

// A press on the 224 × 180 control (columns from x 0, 32, ..., 192; title band y 0 to 17,
// weekday band 18 to 35, day rows from 36 every 24 pixels), and what it leaves: the date
// picked (none for the header bands) and the month shown.
struct PressCase
{
    const char *name;
    int shownYear;
    int shownMonth;
    int x;
    int y;
    Qt::KeyboardModifiers keys;
    QDate picked;  // null: no pick
    int showsYear;
    int showsMonth;
};

class Press : public CalendarFixture, public ::testing::WithParamInterface<PressCase>
{
};

TEST_P(Press, PicksOrMovesTheMonth)
{
    const PressCase &c = GetParam();
    vcCalendar &cal = openCalendar();
    cal.ShowDate(at(c.shownYear, c.shownMonth, 9, QTime(11, 12, 13)));
    QList<QDate> picks;
    QObject::connect(&cal, &vcCalendar::DateSelected, &cal,
                     [&](const QDateTime &date) { picks << date.date(); });

    click(c.x, c.y, c.keys);

    if (c.picked.isNull()) {
        EXPECT_TRUE(picks.isEmpty());
        EXPECT_EQ(vcCalendarTestAccess::selectedDate(cal), nullptr);
    } else {
        ASSERT_EQ(picks.size(), 1);
        EXPECT_EQ(picks.first(), c.picked);
        ASSERT_NE(vcCalendarTestAccess::selectedDate(cal), nullptr);
        // The picked day keeps the time of day of the month it came from.
        EXPECT_EQ(*vcCalendarTestAccess::selectedDate(cal), QDateTime(c.picked, QTime(11, 12, 13)));
    }
    EXPECT_EQ(vcCalendarTestAccess::displayMonth(cal), at(c.showsYear, c.showsMonth, 1, QTime(11, 12, 13)));
}

// October 2019 starts on a Tuesday: cells 0 and 1 are 29 and 30 September, cells 2 to 32
// October, cells 33 to 41 the 1st to the 9th of November.
const PressCase kPresses[] = {
    {"FirstCellTopLeftPixel", 2019, 10, 0, 36, {}, QDate(2019, 9, 29), 2019, 9},
    {"FirstColumnLastPixel", 2019, 10, 31, 36, {}, QDate(2019, 9, 29), 2019, 9},
    {"SecondColumnFirstPixel", 2019, 10, 32, 36, {}, QDate(2019, 9, 30), 2019, 9},
    {"SixthColumnLastPixel", 2019, 10, 191, 36, {}, QDate(2019, 10, 4), 2019, 10},
    {"LastColumnFirstPixel", 2019, 10, 192, 36, {}, QDate(2019, 10, 5), 2019, 10},
    {"LastPixelColumn", 2019, 10, 223, 36, {}, QDate(2019, 10, 5), 2019, 10},
    {"FirstRowLastPixel", 2019, 10, 0, 59, {}, QDate(2019, 9, 29), 2019, 9},
    {"SecondRowFirstPixel", 2019, 10, 0, 60, {}, QDate(2019, 10, 6), 2019, 10},
    {"FifthRowLastPixel", 2019, 10, 0, 155, {}, QDate(2019, 10, 27), 2019, 10},
    {"SixthRowFirstPixel", 2019, 10, 0, 156, {}, QDate(2019, 11, 3), 2019, 11},
    {"LastPixelRow", 2019, 10, 0, 179, {}, QDate(2019, 11, 3), 2019, 11},
    {"BottomRightPixel", 2019, 10, 223, 179, {}, QDate(2019, 11, 9), 2019, 11},
    {"ShiftDoesNotMatterOnADay", 2019, 10, 100, 100, Qt::ShiftModifier, QDate(2019, 10, 16), 2019, 10},
    {"WeekdayBandBottom", 2019, 10, 100, 35, {}, QDate(), 2019, 10},
    {"WeekdayBandTop", 2019, 10, 100, 18, {}, QDate(), 2019, 10},
    {"WeekdayBandUnderLeftArrow", 2019, 10, 0, 18, {}, QDate(), 2019, 10},
    {"WeekdayBandUnderRightArrow", 2019, 10, 223, 30, {}, QDate(), 2019, 10},
    {"LeftArrowTopLeft", 2019, 10, 0, 0, {}, QDate(), 2019, 9},
    {"LeftArrowBottomRight", 2019, 10, 31, 17, {}, QDate(), 2019, 9},
    {"TitleRightOfLeftArrow", 2019, 10, 32, 0, {}, QDate(), 2019, 10},
    {"TitleLeftOfRightArrow", 2019, 10, 191, 17, {}, QDate(), 2019, 10},
    {"RightArrowLeftEdge", 2019, 10, 192, 0, {}, QDate(), 2019, 11},
    {"RightArrowLastPixel", 2019, 10, 223, 17, {}, QDate(), 2019, 11},
    {"ShiftLeftArrowYearBack", 2019, 10, 5, 5, Qt::ShiftModifier, QDate(), 2018, 10},
    {"ShiftRightArrowYearOn", 2019, 10, 210, 5, Qt::ShiftModifier, QDate(), 2020, 10},
    {"ShiftMiddleOfTitle", 2019, 10, 110, 5, Qt::ShiftModifier, QDate(), 2019, 10},
    // Across the ends of the year.
    {"LeftArrowFromJanuary", 2020, 1, 5, 5, {}, QDate(), 2019, 12},
    {"ShiftLeftArrowFromJanuary", 2020, 1, 5, 5, Qt::ShiftModifier, QDate(), 2019, 1},
    {"RightArrowFromDecember", 2019, 12, 210, 5, {}, QDate(), 2020, 1},
    {"ShiftRightArrowFromDecember", 2019, 12, 210, 5, Qt::ShiftModifier, QDate(), 2020, 12},
    {"LeadingCellOfJanuary", 2021, 1, 0, 36, {}, QDate(2020, 12, 27), 2020, 12},
    {"TrailingCellOfDecember", 2019, 12, 223, 179, {}, QDate(2020, 1, 11), 2020, 1},
    {"LastDayOfAugust2020", 2020, 8, 32, 156, {}, QDate(2020, 8, 31), 2020, 8},
};

INSTANTIATE_TEST_SUITE_P(Control224x180, Press, ::testing::ValuesIn(kPresses),
                         [](const auto &info) { return std::string(info.param.name); });

using PressWithMondayStart = CalendarFixture;

TEST_F(PressWithMondayStart, LeadingCellBelongsToThePreviousMonth)
{
    vcCalendar &cal = openCalendar(true);
    cal.ShowDate(at(2015, 2, 1));
    click(0, 36);
    ASSERT_NE(vcCalendarTestAccess::selectedDate(cal), nullptr);
    EXPECT_EQ(vcCalendarTestAccess::selectedDate(cal)->date(), QDate(2015, 1, 26));
    click(223, 179);
    EXPECT_EQ(vcCalendarTestAccess::selectedDate(cal)->date(), QDate(2015, 2, 8));
}

using TitleBand = CalendarFixture;

// Which presses draw the month again: every press on the title band, none on the weekday
// band. New names that only the next drawing picks up tell.
TEST_F(TitleBand, EveryPressRedrawsTheWeekdayBandNever)
{
    const struct
    {
        int x;
        int y;
        bool redraws;
    } cases[] = {{110, 5, true}, {5, 5, true}, {210, 17, true}, {110, 18, false}, {5, 30, false}};
    for (const auto &c : cases) {
        vcCalendar &cal = openCalendar();
        const QImage before = backBuffer().copy();
        cal.gaDayNamesAbr = {"", "A", "B", "C", "D", "E", "F", "G"};
        click(c.x, c.y);
        EXPECT_EQ(backBuffer().copy(0, 18, 224, 17) != before.copy(0, 18, 224, 17), c.redraws)
            << c.x << "," << c.y;
    }
}

// Shift is read when the box has been dismissed, not when the press began.
TEST_F(TitleBand, AltPressShowsTheCreditBeforeMoving)
{
    const struct
    {
        int x;
        Qt::KeyboardModifiers keys;
        Qt::KeyboardModifiers keysWhenDismissed;
        int showsYear;
        int showsMonth;
    } cases[] = {{5, Qt::AltModifier, Qt::NoModifier, 2019, 9},
                 {210, Qt::AltModifier, Qt::NoModifier, 2019, 11},
                 {210, Qt::AltModifier | Qt::ShiftModifier, Qt::ShiftModifier, 2020, 10},
                 {210, Qt::AltModifier | Qt::ShiftModifier, Qt::NoModifier, 2019, 11},
                 {5, Qt::AltModifier, Qt::ShiftModifier, 2018, 10},
                 {110, Qt::AltModifier, Qt::ShiftModifier, 2019, 10},
                 {110, Qt::AltModifier, Qt::NoModifier, 2019, 10}};
    for (const auto &c : cases) {
        messages.clear();
        keysHeld = c.keys;
        vcCalendar &cal = openCalendar();
        QDateTime shownWhileBoxUp;
        whileMessageShown = [&] {
            shownWhileBoxUp = vcCalendarTestAccess::displayMonth(cal);
            keysHeld = c.keysWhenDismissed;
        };

        click(c.x, 5, c.keys);

        ASSERT_EQ(messages.size(), 1) << c.x;
        EXPECT_EQ(messages.first(), vcCalendarTestAccess::aboutText(cal));
        EXPECT_EQ(shownWhileBoxUp.date(), QDate(2019, 10, 1));
        EXPECT_EQ(vcCalendarTestAccess::displayMonth(cal).date(), QDate(c.showsYear, c.showsMonth, 1))
            << c.x << " keys " << c.keys.toInt() << " then " << c.keysWhenDismissed.toInt();
    }
}

TEST_F(TitleBand, AltOutsideTheTitleShowsNoCredit)
{
    vcCalendar &cal = openCalendar();
    click(110, 25, Qt::AltModifier);
    click(110, 100, Qt::AltModifier);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(vcCalendarTestAccess::selectedDate(cal)->date(), QDate(2019, 10, 16));
}

// A control that opened with no area (or one pixel) and grew afterwards keeps its missing
// pictures, but its presses still pick real days of the shown month and its neighbours.
using ControlWithoutArea = CalendarFixture;

TEST_F(ControlWithoutArea, PressesPickRealDays)
{
    const struct
    {
        const char *name;
        QSize openedAt;
        QSize pressedAt;
        int x;
        int y;
        QDate picked;
    } cases[] = {
        {"NoAreaThenGrown", QSize(0, 0), QSize(224, 180), 100, 100, QDate(2019, 10, 16)},
        {"NoWidthThenGrown", QSize(0, 180), QSize(224, 180), 0, 36, QDate(2019, 9, 29)},
        {"NoHeightThenGrown", QSize(224, 0), QSize(224, 180), 223, 179, QDate(2019, 11, 9)},
        // Column width 0: the column of any press is the first one.
        {"OnePixelWide", QSize(1, 180), QSize(1, 180), 0, 100, QDate(2019, 10, 13)},
    };
    for (const auto &c : cases) {
        vcCalendar cal;
        cal.resize(c.openedAt);
        cal.Event_Open();
        cal.resize(c.pressedAt);
        QList<QDate> picks;
        QObject::connect(&cal, &vcCalendar::DateSelected, &cal,
                         [&](const QDateTime &date) { picks << date.date(); });

        EXPECT_FALSE(cal.Event_MouseDown(c.x, c.y, Qt::NoModifier)) << c.name;

        ASSERT_EQ(picks.size(), 1) << c.name;
        EXPECT_EQ(picks.first(), c.picked) << c.name;
    }
}

// The second press of a double click reaches a widget as a double click only; it must still
// count as a press.
TEST_F(TitleBand, DoubleClickOnAnArrowCountsTwoPresses)
{
    vcCalendar &cal = openCalendar();
    doubleClick(210, 5);
    EXPECT_EQ(vcCalendarTestAccess::displayMonth(cal).date(), QDate(2019, 12, 1));
}

} // namespace
