#include "tests/calendar/CalendarFixture.h"
#include "tests/calendar/vcCalendarTestAccess.h"

#include <vector>

namespace {

// One month page: where the month starts and stops, and the 42 numbers written out in full
// as the three runs a reader sees (the previous month's last days, the month, the next
// month's first days).
struct MonthCase
{
    const char *name;
    int year;
    int month;
    bool startMonday;
    qint64 start;
    qint64 stop;
    qint64 firstLeadingDay;  // number in cell 0 when the page begins with the previous month
};

std::vector<qint64> expectedLabels(const MonthCase &c)
{
    std::vector<qint64> labels;
    for (qint64 i = 0; i < c.start; ++i)
        labels.push_back(c.firstLeadingDay + i);
    for (qint64 day = 1; day <= c.stop - c.start + 1; ++day)
        labels.push_back(day);
    for (qint64 day = 1; labels.size() < 42; ++day)
        labels.push_back(day);
    return labels;
}

class MonthModel : public CalendarFixture, public ::testing::WithParamInterface<MonthCase>
{
};

TEST_P(MonthModel, FillsTheFortyTwoCells)
{
    const MonthCase &c = GetParam();
    vcCalendar &cal = openCalendar(c.startMonday);
    cal.ShowDate(at(c.year, c.month, 17, QTime(8, 0)));

    EXPECT_EQ(vcCalendarTestAccess::monthStart(cal), c.start);
    EXPECT_EQ(vcCalendarTestAccess::monthStop(cal), c.stop);
    const std::vector<qint64> expected = expectedLabels(c);
    for (int i = 0; i < 42; ++i)
        EXPECT_EQ(vcCalendarTestAccess::dayLabel(cal, i), expected[static_cast<std::size_t>(i)]) << "cell " << i;
}

const MonthCase kMonths[] = {
    // 1 February 2015 is a Sunday, 28 days.
    {"February2015Sunday", 2015, 2, false, 0, 27, 0},
    {"February2015Monday", 2015, 2, true, 6, 33, 26},
    // A leap February before March.
    {"March2024Sunday", 2024, 3, false, 5, 35, 25},
    {"March2024Monday", 2024, 3, true, 4, 34, 26},
    // 2100 and 1900 are no leap years, 2000 is one.
    {"March2100Sunday", 2100, 3, false, 1, 31, 28},
    {"March1900Sunday", 1900, 3, false, 4, 34, 25},
    {"March2000Sunday", 2000, 3, false, 3, 33, 27},
    // January borrows December's 31 days.
    {"January2021Sunday", 2021, 1, false, 5, 35, 27},
    // The latest possible end: day 1 in the last column and 31 days.
    {"August2020Sunday", 2020, 8, false, 6, 36, 26},
    {"February2024Sunday", 2024, 2, false, 4, 32, 28},
};

INSTANTIATE_TEST_SUITE_P(Pages, MonthModel, ::testing::ValuesIn(kMonths),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LeapYear, FollowsTheGregorianRule)
{
    const struct
    {
        qint64 year;
        bool leap;
    } cases[] = {{2000, true}, {2024, true}, {2400, true}, {1996, true},
                 {1900, false}, {2100, false}, {2023, false}, {2019, false}};
    for (const auto &c : cases)
        EXPECT_EQ(vcCalendarTestAccess::isLeapYear(c.year), c.leap) << c.year;
}

using Opening = CalendarFixture;

TEST_F(Opening, ShowsTodaysMonthOnDayOneWithEnglishNames)
{
    today = at(2021, 6, 23, QTime(14, 5, 7));
    int opened = 0;
    makeCalendar();
    QObject::connect(calendar, &vcCalendar::Open, calendar, [&] {
        ++opened;
        // The first drawing is done by now.
        EXPECT_EQ(vcCalendarTestAccess::monthStart(*calendar), 2);
        EXPECT_FALSE(backBuffer().isNull());
    });
    showWindow();
    window->hide();
    showWindow();

    EXPECT_EQ(opened, 1);
    EXPECT_EQ(vcCalendarTestAccess::displayMonth(*calendar), at(2021, 6, 1, QTime(14, 5, 7)));
    EXPECT_EQ(vcCalendarTestAccess::selectedDate(*calendar), nullptr);
    EXPECT_EQ(calendar->gaMonthNames.size(), 13);
    EXPECT_EQ(calendar->gaMonthNames.at(1), QStringLiteral("January"));
    EXPECT_EQ(calendar->gaMonthNames.at(12), QStringLiteral("December"));
    EXPECT_EQ(calendar->gaDayNamesAbr,
              QStringList({QString(), "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
}

TEST_F(Opening, CreditTextNamesTheBuildDate)
{
    vcCalendar &cal = openCalendar();
    EXPECT_EQ(vcCalendarTestAccess::aboutText(cal),
              QStringLiteral("vcCalendar\r\n\r\nVersion: 1.2.0 (1 Feb 2017)\r\n"
                             "Build date/time: 2019-10-02 13:43:53\r\n"));
}

TEST_F(Opening, HolderReplacesTheNamesInItsOpenHandler)
{
    makeCalendar();
    QImage englishPage;
    QObject::connect(calendar, &vcCalendar::Open, calendar, [&] {
        englishPage = backBuffer().copy();
        calendar->gaMonthNames = {"", "Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno",
                                  "Luglio", "Agosto", "Settembre", "Ottobre", "Novembre", "Dicembre"};
        calendar->gaDayNamesAbr = {"", "Dom", "Lun", "Mar", "Mer", "Gio", "Ven", "Sab"};
        calendar->ShowToday();
    });
    showWindow();
    // Only the two name bands change.
    const QImage italianPage = backBuffer();
    EXPECT_NE(italianPage.copy(0, 0, 224, 35), englishPage.copy(0, 0, 224, 35));
    EXPECT_EQ(italianPage.copy(0, 36, 224, 144), englishPage.copy(0, 36, 224, 144));
}

} // namespace
