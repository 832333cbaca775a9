/*
 * Checks how vcCalendar's selection calls work together: SelectDate, SelectToday, ShowDate,
 * ShowToday and ShowSelected, the DateSelected signal, the displayed month and the back buffer.
 * Private state is read through vcCalendarTestAccess. The fixture supplies openCalendar,
 * backBuffer, at, the clock value today, the held keys, the captured messages and a hook run while
 * a message shows. A parameterised suite has the DateSelected handler destroy the calendar's
 * window in one of three ways, after a mouse press or a direct call. Each case checks that the
 * pick is still reported and that the window and the calendar are both gone afterwards.
 */
#include "tests/calendar/CalendarFixture.h"
#include "tests/calendar/vcCalendarTestAccess.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

namespace {

using Selection = CalendarFixture;

// The handler sees the picture from before the call but the new selected date. So SelectDate
// stores the date, then emits DateSelected, and redraws only after the handler returns.
TEST_F(Selection, EventComesBeforeTheRedraw)
{
    vcCalendar &cal = openCalendar();
    // copy() makes a deep snapshot, so later drawing into the back buffer cannot change what
    // before holds.
    const QImage before = backBuffer().copy();
    QImage seenByHandler;
    QDateTime selectionSeenByHandler;
    QObject::connect(&cal, &vcCalendar::DateSelected, &cal, [&](const QDateTime &date) {
        seenByHandler = backBuffer().copy();
        selectionSeenByHandler = *vcCalendarTestAccess::selectedDate(cal);
        EXPECT_EQ(date, at(2019, 12, 24, QTime(9, 0)));
    });

    cal.SelectDate(at(2019, 12, 24, QTime(9, 0)));

    EXPECT_EQ(seenByHandler, before);
    EXPECT_EQ(selectionSeenByHandler, at(2019, 12, 24, QTime(9, 0)));
    EXPECT_NE(backBuffer(), before);
    // The displayed month is the first day of the selected month with the selected time kept: 24
    // December 09:00 gives 1 December 09:00.
    EXPECT_EQ(vcCalendarTestAccess::displayMonth(cal), at(2019, 12, 1, QTime(9, 0)));
}

// DateSelected passes a reference to the control's own stored selection. The address kept from the
// first emission must still be the stored date after a second selection, now holding the new
// value.
TEST_F(Selection, ReusesOneObjectForEverySelection)
{
    vcCalendar &cal = openCalendar();
    const QDateTime *kept = nullptr;
    QObject::connect(&cal, &vcCalendar::DateSelected, &cal, [&](const QDateTime &date) {
        if (!kept)
            kept = &date;
    });
    QDateTime first = at(2019, 10, 3);
    cal.SelectDate(first);
    first = at(1999, 1, 1);  // the control keeps its own copy
    cal.SelectDate(at(2020, 2, 29, QTime(23, 59)));

    ASSERT_NE(kept, nullptr);
    // Pointer equality shows the stored date was overwritten in place, not replaced by a new
    // object for each selection.
    EXPECT_EQ(kept, vcCalendarTestAccess::selectedDate(cal));
    EXPECT_EQ(*kept, at(2020, 2, 29, QTime(23, 59)));
}

// Moving the view away and back leaves the selection alone. The redraw of the selected month must
// match, pixel for pixel, the page drawn right after selecting.
TEST_F(Selection, ShowingOtherMonthsKeepsTheSelection)
{
    vcCalendar &cal = openCalendar();
    cal.SelectDate(at(2019, 10, 20));
    const QImage selectedPage = backBuffer().copy();

    cal.ShowDate(at(2018, 3, 31));
    // ShowDate moves the view to the first of the given month: 31 March 2018 becomes 1 March 2018.
    EXPECT_EQ(vcCalendarTestAccess::displayMonth(cal).date(), QDate(2018, 3, 1));
    cal.ShowToday();
    cal.ShowDate(at(2019, 10, 2));
    EXPECT_EQ(*vcCalendarTestAccess::selectedDate(cal), at(2019, 10, 20));
    // Back on the selected month the selection is highlighted again.
    EXPECT_EQ(backBuffer(), selectedPage);

    cal.ShowDate(at(2030, 5, 5));
    // ShowSelected jumps from May 2030 straight back to the selected October 2019.
    cal.ShowSelected();
    EXPECT_EQ(vcCalendarTestAccess::displayMonth(cal).date(), QDate(2019, 10, 1));
    EXPECT_EQ(backBuffer(), selectedPage);
}

TEST_F(Selection, ShowSelectedWithoutSelectionDoesNothing)
{
    vcCalendar &cal = openCalendar();
    cal.ShowDate(at(2021, 4, 4));
    const QImage before = backBuffer().copy();
    // Changing a month name means any redraw would alter the picture, so the unchanged buffer
    // proves nothing was redrawn.
    cal.gaMonthNames[4] = QStringLiteral("Aprile");

    cal.ShowSelected();

    EXPECT_EQ(vcCalendarTestAccess::displayMonth(cal).date(), QDate(2021, 4, 1));
    EXPECT_EQ(backBuffer(), before);
}

TEST_F(Selection, ShowTodayShowsTheClocksMonth)
{
    vcCalendar &cal = openCalendar();
    cal.ShowDate(at(2001, 1, 1));
    // today is the fixture's clock, so ShowToday follows it. The view becomes 1 July 2022 at
    // 23:00, and no date gets selected.
    today = at(2022, 7, 31, QTime(23, 0));
    cal.ShowToday();
    EXPECT_EQ(vcCalendarTestAccess::displayMonth(cal), at(2022, 7, 1, QTime(23, 0)));
    EXPECT_EQ(vcCalendarTestAccess::selectedDate(cal), nullptr);
}

TEST_F(Selection, SelectTodayPicksTheClocksDate)
{
    vcCalendar &cal = openCalendar();
    QList<QDateTime> picks;
    QObject::connect(&cal, &vcCalendar::DateSelected, &cal,
                     [&](const QDateTime &date) { picks << date; });
    cal.ShowDate(at(2000, 1, 1));
    cal.SelectToday();
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.first(), today);
    // The default clock falls in October 2019, so SelectToday moves the view there from January
    // 2000 and emits exactly once.
    EXPECT_EQ(vcCalendarTestAccess::displayMonth(cal).date(), QDate(2019, 10, 1));
    EXPECT_FALSE(vcCalendarTestAccess::reportRequested(cal));
    EXPECT_TRUE(messages.isEmpty());
}

// Shift held during SelectToday only raises the report flag. The report appears as one message at
// the next drawing, here the one ShowSelected triggers. The flag is still set while the message
// shows and is cleared afterwards, so a later ShowToday adds no second message.
TEST_F(Selection, ShiftOnSelectTodayReportsTheTextMetricsOnce)
{
    vcCalendar &cal = openCalendar();
    keysHeld = Qt::ShiftModifier;
    cal.SelectToday();
    keysHeld = Qt::NoModifier;
    // The request waits for the next drawing.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(vcCalendarTestAccess::reportRequested(cal));

    bool requestedWhileShown = false;
    whileMessageShown = [&] { requestedWhileShown = vcCalendarTestAccess::reportRequested(cal); };
    cal.ShowSelected();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(requestedWhileShown);
    EXPECT_FALSE(vcCalendarTestAccess::reportRequested(cal));

    // The report is ten lines joined by CRLF, each of the form name=(value).
    const QStringList lines = messages.first().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 10);
    const QString prefixes[] = {"Textsize=(", "Textheight=(", "TextAscent=(", "StrHeight=(",
                                "win height=(", "win width=(", "cell height=(", "cell width=(",
                                "calc txt Height=(", "y offset=("};
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(lines[i].startsWith(prefixes[i])) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].endsWith(QLatin1Char(')'))) << lines[i].toStdString();
    }
    EXPECT_EQ(lines[0], QStringLiteral("Textsize=(14)"));
    EXPECT_EQ(lines[4], QStringLiteral("win height=(179)"));
    EXPECT_EQ(lines[5], QStringLiteral("win width=(223)"));
    // The expected prefixes fit a cell height of window height / 7.5 (179 / 7.5 = 23.866…) and a
    // cell width of window width / 7 (223 / 7 = 31.857…).
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("cell height=(23.86")));
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("cell width=(31.85")));
    const qint64 th = vcCalendarTestAccess::calcTextHeight(12, true);
    EXPECT_EQ(lines[8], QStringLiteral("calc txt Height=(%1)").arg(th));
    // The y offset is the text height plus half the space the cell leaves around it, plus 1.5,
    // truncated. For a text height of 16: 16 + (23.87 − 16) / 2 + 1.5 = 21.43, giving 21.
    EXPECT_EQ(lines[9], QStringLiteral("y offset=(%1)").arg(static_cast<qint64>(th + (179 / 7.5 - th) / 2 + 1.5)));

    cal.ShowToday();
    EXPECT_EQ(messages.size(), 1);
}

// The date picker closes its window from inside DateSelected; the control must then finish
// quietly, however the window goes away and whether the pick came from a press or a call.
enum class Farewell { Delete, DeleteLater, CloseDeletingOnClose };
enum class Pick { Press, Call };

// One case of the closing suite. name becomes the test's suffix through the generator at the end
// of the file.
struct FarewellCase
{
    const char *name;
    Farewell farewell;
    Pick pick;
};

class ClosingHandler : public CalendarFixture, public ::testing::WithParamInterface<FarewellCase>
{
};

// release() hands the window to the handler, so the fixture does not delete it a second time. The
// QPointers go null when their objects are destroyed, which lets the test see that both the window
// and the calendar end.
TEST_P(ClosingHandler, ControlFinishesWithoutEffect)
{
    const FarewellCase &c = GetParam();
    vcCalendar *cal = &openCalendar();
    // The handler takes the window over; the fixture must not delete it again.
    QWidget *holder = window.release();
    QPointer<QWidget> windowAlive(holder);
    QPointer<vcCalendar> calendarAlive(cal);
    QDate picked;
    // holder is the context object, so the connection drops once the window is destroyed. holder
    // is captured by value because the test's own pointer is not used after that.
    QObject::connect(cal, &vcCalendar::DateSelected, holder, [&, holder](const QDateTime &date) {
        picked = date.date();
        switch (c.farewell) {
        case Farewell::Delete:
            delete holder;
            break;
        case Farewell::DeleteLater:
            holder->deleteLater();
            break;
        case Farewell::CloseDeletingOnClose:
            holder->setAttribute(Qt::WA_DeleteOnClose);
            holder->close();
            break;
        }
    });

    // A click at (120, 120) hits the cell for 16 October in the fixture's opening month, the same
    // date the Call case selects.
    if (c.pick == Pick::Press)
        QTest::mouseClick(holder->windowHandle(), Qt::LeftButton, {}, QPoint(120, 120));
    else
        cal->SelectDate(at(2019, 10, 16));
    // Deferred deletions are delivered explicitly because processEvents, called outside a running
    // loop, does not perform them. Without this the DeleteLater and Close cases would leave the
    // window alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    EXPECT_EQ(picked, QDate(2019, 10, 16));
    EXPECT_TRUE(windowAlive.isNull());
    EXPECT_TRUE(calendarAlive.isNull());
}

// Every farewell is paired with both ways of picking, giving six cases.
const FarewellCase kFarewells[] = {
    {"DeleteOnPress", Farewell::Delete, Pick::Press},
    {"DeleteOnCall", Farewell::Delete, Pick::Call},
    {"DeleteLaterOnPress", Farewell::DeleteLater, Pick::Press},
    {"DeleteLaterOnCall", Farewell::DeleteLater, Pick::Call},
    {"CloseOnPress", Farewell::CloseDeletingOnClose, Pick::Press},
    {"CloseOnCall", Farewell::CloseDeletingOnClose, Pick::Call},
};

INSTANTIATE_TEST_SUITE_P(Farewells, ClosingHandler, ::testing::ValuesIn(kFarewells),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
