/*
 * Sets up a gtest fixture that points the picture loader at a temporary folder of arrow pictures,
 * drawn once, and replaces the calendar's clock and keyboard hooks and the message-box handler
 * with lambdas that read and write the fixture's fields. TearDown undoes these hooks. Tests build
 * the control with makeCalendar or openCalendar and then press it with click or doubleClick, whose
 * points are given relative to the control.
 */
#include "tests/calendar/CalendarFixture.h"

#include "app/Pictures.h"
#include "platform/DialogSeam.h"
#include "tests/calendar/vcCalendarTestAccess.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Height is fixed at 12. For each of the first `half` columns, the colour goes on the left and the
// mask's column on the right. With an odd width such as 21, half is 10, so column 20 keeps the
// green fill.
QImage arrowPicture(int width, QColor colour, const std::function<QColor(int maskColumn)> &mask)
{
    QImage picture(width, 12, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const int half = width / 2;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < half; ++x) {
            picture.setPixelColor(x, y, colour);
            picture.setPixelColor(half + x, y, mask(x));
        }
    }
    return picture;
}

} // namespace

QString testArrowFolder()
{
    // Both statics live until the program ends. The lambda runs only on the first call, so the
    // pictures are drawn once per run and the folder is removed at exit.
    static QTemporaryDir folder;
    static const bool drawn = [] {
        arrowPicture(21, Qt::red,
                     [](int column) {
                         return column < 4 ? QColor(Qt::black)
                             : column == 4 ? QColor(0x80, 0x80, 0x80)
                                           : QColor(Qt::white);
                     })
            .save(folder.filePath(QStringLiteral("vcc_leftarrow.png")));
        arrowPicture(20, Qt::blue,
                     [](int column) { return column == 0 ? QColor(Qt::white) : QColor(Qt::black); })
            .save(folder.filePath(QStringLiteral("vcc_rightarrow.png")));
        return true;
    }();
    Q_UNUSED(drawn);
    return folder.path();
}

void CalendarFixture::SetUp()
{
    Pictures::setFolder(pictureFolder());
    // These lambdas capture `this`, so TearDown must clear all three before the fixture dies.
    // Otherwise a later call would read a destroyed fixture.
    vcCalendar::setClock([this] { return today; });
    vcCalendar::setKeyboard([this] { return keysHeld; });
    DialogSeam::setMessageHandler([this](const QString &text) {
        messages << text;
        if (whileMessageShown)
            whileMessageShown();
    });
}

void CalendarFixture::TearDown()
{
    // The calendar is a child of the window and goes with it, so the pointer is only nulled
    // afterwards, not deleted.
    window.reset();
    calendar = nullptr;
    vcCalendar::setClock({});
    vcCalendar::setKeyboard({});
    DialogSeam::setMessageHandler({});
}

QString CalendarFixture::pictureFolder() const
{
    return testArrowFolder();
}

vcCalendar &CalendarFixture::makeCalendar(bool startMonday, bool highlightToday)
{
    window = std::make_unique<QWidget>();
    window->resize(264, 220);
    calendar = new vcCalendar(window.get());
    calendar->gStartMonday = startMonday;
    calendar->gHighlightToday = highlightToday;
    calendar->setGeometry(20, 20, 224, 180);
    return *calendar;
}

void CalendarFixture::showWindow()
{
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

vcCalendar &CalendarFixture::openCalendar(bool startMonday, bool highlightToday)
{
    makeCalendar(startMonday, highlightToday);
    showWindow();
    return *calendar;
}

void CalendarFixture::click(int x, int y, Qt::KeyboardModifiers keys)
{
    // The 20 added to each coordinate is the control's offset set by setGeometry in makeCalendar,
    // turning control points into window points.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, keys, QPoint(20 + x, 20 + y));
}

void CalendarFixture::doubleClick(int x, int y)
{
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(20 + x, 20 + y));
}

QImage CalendarFixture::backBuffer() const
{
    return vcCalendarTestAccess::backBuffer(*calendar);
}

QDateTime CalendarFixture::at(int year, int month, int day, QTime time)
{
    return QDateTime(QDate(year, month, day), time);
}
