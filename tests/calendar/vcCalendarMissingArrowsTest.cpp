#include "tests/calendar/CalendarFixture.h"
#include "tests/calendar/vcCalendarTestAccess.h"

#include <QTemporaryDir>

namespace {

// Without the two arrow picture files the month is drawn all the same, with no arrows, and
// the arrow zones still move the month. A program of its own: once an arrow picture has
// loaded it stays for the rest of the run.
class MissingArrows : public CalendarFixture
{
protected:
    QString pictureFolder() const override
    {
        static QTemporaryDir emptyFolder;
        return emptyFolder.path();
    }
};

TEST_F(MissingArrows, MonthIsDrawnWithoutArrows)
{
    vcCalendar &cal = openCalendar();
    EXPECT_TRUE(vcCalendarTestAccess::leftArrow(cal).isNull());
    EXPECT_TRUE(vcCalendarTestAccess::rightArrow(cal).isNull());

    const QImage page = backBuffer();
    const QImage &background = vcCalendarTestAccess::backgroundPicture(cal);
    for (int y = 7; y < 19; ++y)
        for (int x : {10, 13, 15, 203, 211})
            EXPECT_EQ(page.pixel(x, y), background.pixel(x, y)) << x << "," << y;
    // The rest of the page is there: a grid line and the selected day's picture size.
    EXPECT_EQ(page.pixel(100, 36) & 0xFFFFFFu, 0xE8E8E8u);
    EXPECT_EQ(vcCalendarTestAccess::selectedDayPicture(cal).size(), QSize(32, 24));
}

TEST_F(MissingArrows, ArrowZonesStillMoveTheMonth)
{
    vcCalendar &cal = openCalendar();
    click(5, 5);
    EXPECT_EQ(vcCalendarTestAccess::displayMonth(cal).date(), QDate(2019, 9, 1));
    click(215, 5, Qt::ShiftModifier);
    EXPECT_EQ(vcCalendarTestAccess::displayMonth(cal).date(), QDate(2020, 9, 1));
}

} // namespace
