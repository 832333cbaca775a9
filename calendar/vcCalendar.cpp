/*
 * A month calendar widget that draws itself into a back buffer and copies that buffer to the
 * screen when painted. On first show, Event_Open sets the name and month-length tables, builds the
 * gradient and arrow pictures at the present size and draws the current month. A press goes from
 * Event_MouseDown to GetRect, which either turns a day cell into a date for SelectDate or steps
 * the shown month from the title band's arrows. PopulateDayLabels fills the 42 cell numbers and
 * the index range of the shown month, which both the drawing and the press mapping read. The clock
 * and the held keys go through static seams shared by every calendar, and each step that runs a
 * handler or a modal box checks a QPointer afterwards, because the control may have been destroyed
 * meanwhile.
 */
#include "calendar/vcCalendar.h"

#include "app/App.h"
#include "app/Pictures.h"
#include "platform/DialogSeam.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

// Joins the lines of the credit text and of the metrics report shown in message boxes.
const QString kLineEnd = QStringLiteral("\r\n");

// Colours are written as 0xRRGGBB with the transparency byte above them, 0 meaning opaque.
constexpr quint32 kLightGrid = 0xE8E8E8;
constexpr quint32 kDarkGrid = 0xB8B8B8;
constexpr quint32 kBorderTopRight = 0x989898;
constexpr quint32 kBorderBottomLeft = 0xC8C8C8;
constexpr quint32 kHeaderText = 0x000000;
constexpr quint32 kMonthDay = 0x404040;
constexpr quint32 kOtherMonthDay = 0xA0A0A0;
constexpr quint32 kCellFrame = 0x606060;

// A function-local static, so one seam serves every calendar for the program's life; an empty
// function means the real clock.
std::function<QDateTime()> &clockSeam()
{
    static std::function<QDateTime()> clock;
    return clock;
}

std::function<Qt::KeyboardModifiers()> &keyboardSeam()
{
    static std::function<Qt::KeyboardModifiers()> keyboard;
    return keyboard;
}

QDateTime now()
{
    return clockSeam() ? clockSeam()() : QDateTime::currentDateTime();
}

// The keys are asked of the system when called, not taken from an event, so they reflect what is
// held at that moment.
Qt::KeyboardModifiers heldKeys()
{
    return keyboardSeam() ? keyboardSeam()() : QGuiApplication::queryKeyboardModifiers();
}

// Modal: returns when the user has dismissed the box.
void showMessage(const QString &text)
{
    DialogSeam::messageBox(nullptr, text);
}

// Bits 16 to 23 give red, 8 to 15 green and 0 to 7 blue; the top byte is dropped, so the colour is
// always fully opaque. For example, 0x404040 gives (64, 64, 64).
QColor opaque(quint32 colour)
{
    return QColor(static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>(colour & 0xFF));
}

// Sizes are pixel sizes, so that the month looks the same whatever the screen's resolution.
// Where Tahoma is not installed the font matcher's substitute serves both for drawing and
// for measuring, since both go through this one font.
QFont calendarFont(qint64 size, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(static_cast<int>(size));
    font.setBold(bold);
    return font;
}

// Toward zero. A control one pixel wide has a column width of 0, so a press divides 0 by 0:
// such a quotient counts as 0, and one beyond the integer range as the nearest end of it.
qint64 truncated(double value)
{
    // NaN gives 0, and the clamp keeps the cast inside the qint64 range, since converting an
    // out-of-range double is undefined. For example, 2.9 gives 2 and -2.9 gives -2.
    if (std::isnan(value))
        return 0;
    return static_cast<qint64>(std::clamp(value, -9.0e18, 9.0e18));
}

// A new picture is white in every pixel; a size below one pixel gives no picture at all.
QImage newPicture(qint64 width, qint64 height)
{
    // Callers check isNull on the result, because a zero-area control yields null pictures.
    if (width < 1 || height < 1)
        return {};
    QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

// The same moment on another day of its month.
QDateTime withDay(QDateTime date, int day)
{
    // Only the day changes; the year, the month and the time are kept.
    date.setDate(QDate(date.date().year(), date.date().month(), day));
    return date;
}

// 1 is Sunday, 7 Saturday.
qint64 sundayFirstDayOfWeek(const QDateTime &date)
{
    // Qt numbers Monday 1 to Sunday 7; taking it modulo 7 sends Sunday to 0, and adding 1 gives
    // Sunday 1, Monday 2 and Saturday 7.
    return date.date().dayOfWeek() % 7 + 1;
}

} // namespace

vcCalendar::vcCalendar(QWidget *parent)
    : QWidget(parent)
{
}

vcCalendar::~vcCalendar() = default;

void vcCalendar::setClock(std::function<QDateTime()> clock)
{
    clockSeam() = std::move(clock);
}

void vcCalendar::setKeyboard(std::function<Qt::KeyboardModifiers()> keyboard)
{
    keyboardSeam() = std::move(keyboard);
}


// Always returns false, so the press is never claimed here.
bool vcCalendar::Event_MouseDown(qint64 x, qint64 y, Qt::KeyboardModifiers keys)
{
    // Before opening there is no month to pick from.
    if (fOpened)
        GetRect(x, y, keys);
    return false;
}

void vcCalendar::Event_Open()
{
    // Set first, so a later showEvent does not open the control a second time when the holder has
    // called Event_Open itself.
    fOpened = true;
    AboutStr = QStringLiteral("vcCalendar") + kLineEnd + kLineEnd
        + QStringLiteral("Version: ") + QStringLiteral("1.2.0 (1 Feb 2017)") + kLineEnd
        + QStringLiteral("Build date/time: ")
        + App::BuildDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + kLineEnd;
    // The shown month is always kept on its first day, so addMonths in GetRect never has to clamp
    // a day.
    dDisplayMonth = withDay(now(), 1);
    // Index 0 is a placeholder, so that a month number from 1 to 12 indexes directly.
    gaNumDaysInMonth = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    gaNumDaysInMonthLEAP = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    gaMonthNames = {QString(), QStringLiteral("January"), QStringLiteral("February"),
                    QStringLiteral("March"), QStringLiteral("April"), QStringLiteral("May"),
                    QStringLiteral("June"), QStringLiteral("July"), QStringLiteral("August"),
                    QStringLiteral("September"), QStringLiteral("October"),
                    QStringLiteral("November"), QStringLiteral("December")};
    gaDayNamesAbr = {QString(), QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                     QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                     QStringLiteral("Sat")};
    // The pictures are sized from the control's size at this moment; nothing else rebuilds them,
    // so a later resize keeps the old highlight and background sizes.
    InitializePics();
    // No repaint here: the control is painted when it is first shown.
    QPointer<vcCalendar> self(this);
    DrawCalendar();
    // DrawCalendar can show a modal box when fDebug is already set; Open is emitted only if the
    // control survived it.
    if (!self)
        return;
    emit Open();
}

void vcCalendar::Event_Paint(QPainter &g)
{
    // With no back buffer, nothing is drawn and the widget's own background shows.
    if (!pCalendar.isNull())
        g.drawImage(0, 0, pCalendar);
}

void vcCalendar::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    QPointer<vcCalendar> self(this);
    const bool claimed = Event_MouseDown(point.x(), point.y(), event->modifiers());
    // When a handler has destroyed the control's window, the press must not travel on to
    // parents that went with it.
    event->setAccepted(claimed || !self);
}

void vcCalendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Event_Paint(painter);
}

void vcCalendar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show opens the control; hiding and showing it again keeps the month and the
    // selection.
    if (!fOpened)
        Event_Open();
}

void vcCalendar::GetRect(qint64 x, qint64 y, Qt::KeyboardModifiers keys)
{
    // W and H are the last pixel indexes. The height holds 7.5 rows: 1.5 for the title and weekday
    // bands and 6 for the days. For 211 by 151 pixels, W is 210, H is 150, f is 20 and e is 30, so
    // day rows begin below y = 30.
    const qint64 W = width() - 1;
    const qint64 H = height() - 1;
    const double f = static_cast<double>(H) / 7.5;
    const double e = static_cast<double>(W) / 7;
    const double px = static_cast<double>(x);
    const double py = static_cast<double>(y);

    if (py > 1.5 * f) {
        QDateTime n = withDay(dDisplayMonth, 1);
        // The last pixel column and row belong to the last column and row.
        const qint64 column = std::clamp<qint64>(truncated(px / e), 0, 6);
        // For example, a press at (95, 75) with f 20 and e 30 gives column 3 and row trunc(45 /
        // 20) = 2, so the cell is 17.
        const qint64 row = std::clamp<qint64>(truncated((py - 1.5 * f) / f), 0, 5);
        const qint64 cell = column + 7 * row;
        // Cells before gMonStartIdx hold days of the previous month and cells after gMonStopIdx
        // days of the next one, so the month is moved before the day is set.
        if (cell < gMonStartIdx)
            n = n.addMonths(-1);
        else if (cell > gMonStopIdx)
            n = n.addMonths(1);
        n = withDay(n, static_cast<int>(gaDayLabels[static_cast<std::size_t>(cell)]));
        SelectDate(n);
        return;
    }

    // Only the upper half of the header, the title band, reacts; with Alt held, the credit box is
    // shown before the month step.
    if (py < 1.5 * f / 2) {
        if (keys & Qt::AltModifier) {
            QPointer<vcCalendar> self(this);
            showMessage(AboutStr);
            if (!self)
                return;
        }
        // Shift counts as it is held now: after the credit box, when that has been dismissed.
        const Qt::KeyboardModifiers held = (keys & Qt::AltModifier) ? heldKeys() : keys;
        const bool wholeYear = held & Qt::ShiftModifier;
        // The left arrow zone is the first column's width and the right zone the last column's;
        // Shift steps a whole year instead of one month.
        if (px < e)
            dDisplayMonth = wholeYear ? dDisplayMonth.addYears(-1) : dDisplayMonth.addMonths(-1);
        else if (px > static_cast<double>(W) - e)
            dDisplayMonth = wholeYear ? dDisplayMonth.addYears(1) : dDisplayMonth.addMonths(1);
        // Redraws even when the press fell between the arrows and nothing changed.
        redraw();
    }
    // The weekday band does nothing.
}

bool vcCalendar::IsLeapYear(qint64 year)
{
    // The Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool vcCalendar::IsLeapYear(const QDateTime &d)
{
    return IsLeapYear(d.date().year());
}

void vcCalendar::PopulateDayLabels(const QDateTime &d)
{
    // Maps a Sunday-first weekday (1 to 7) to its column plus one. When weeks start on Monday,
    // Sunday (1) goes to 7 and Monday (2) to 1.
    if (gStartMonday)
        gaDowMap = {0, 7, 1, 2, 3, 4, 5, 6};
    else
        gaDowMap = {0, 1, 2, 3, 4, 5, 6, 7};

    const qint64 month = d.date().month();
    // January's previous month is December, looked up in the same year's table, where it always
    // has 31 days.
    const qint64 previousMonth = month - 1 < 1 ? 12 : month - 1;
    const QList<qint64> &table = IsLeapYear(d) ? gaNumDaysInMonthLEAP : gaNumDaysInMonth;
    const qint64 days = table.value(month);
    const qint64 previousDays = table.value(previousMonth);

    const QDateTime first = withDay(d, 1);
    // For example, 1 March 2024 is a Friday (6): a Sunday start gives index 5 and a Monday start
    // index 4. With a Sunday start the stop index is 5 + 31 - 1 = 35.
    gMonStartIdx = gaDowMap.at(sundayFirstDayOfWeek(first)) - 1;
    gMonStopIdx = gMonStartIdx + days - 1;

    // Fills 42 cells. For March 2024 starting at index 5, after a 29-day February, cell 0 reads 0
    // + 29 - 5 + 1 = 25, cell 4 reads 29, cell 5 reads 1 and cell 36 reads 36 - 35 = 1.
    for (qint64 i = 0; i <= 41; ++i) {
        qint64 label;
        if (i < gMonStartIdx)
            label = i + previousDays - gMonStartIdx + 1;
        else if (i > gMonStopIdx)
            label = i - gMonStopIdx;
        else
            label = i - gMonStartIdx + 1;
        gaDayLabels[static_cast<std::size_t>(i)] = label;
    }
}

QImage vcCalendar::CombineImage(const QImage *p)
{
    // A missing picture gives no arrow.
    if (!p)
        return {};
    // The source holds the picture in its left half and its mask in its right half; for example, a
    // width of 33 gives halves 16 wide.
    const qint64 hw = p->width() / 2;
    const qint64 h = p->height();
    QImage r = newPicture(hw, h);
    if (r.isNull())
        return {};
    const QRect half(0, 0, static_cast<int>(hw), static_cast<int>(h));
    {
        QPainter g(&r);
        g.drawImage(half, *p, half);
    }
    // A freshly made mask shows the whole picture (black is shown, white hidden); the right
    // half is then drawn over it. For an odd width the last column belongs to neither half.
    QImage mask(r.size(), QImage::Format_RGB32);
    mask.fill(Qt::black);
    {
        QPainter g(&mask);
        g.drawImage(half, *p, half.translated(static_cast<int>(hw), 0));
    }
    QImage combined(r.size(), QImage::Format_ARGB32);
    // The alpha is 255 minus the mask's grey: black is fully opaque, white fully transparent, and
    // a grey of 128 gives alpha 127.
    for (int y = 0; y < combined.height(); ++y) {
        for (int x = 0; x < combined.width(); ++x) {
            const QRgb colour = r.pixel(x, y);
            combined.setPixel(x, y, qRgba(qRed(colour), qGreen(colour), qBlue(colour),
                                          255 - qGray(mask.pixel(x, y))));
        }
    }
    return combined;
}

qint64 vcCalendar::CalcTextHeight(qint64 size, bool bold)
{
    // The digits are drawn on a white 50 by 50 picture with their baseline at y = 44, and the rows
    // are then scanned upward from 45.
    QImage picture = newPicture(50, 50);
    const QFont font = calendarFont(size, bold);
    {
        QPainter g(&picture);
        g.setFont(font);
        g.setPen(Qt::black);
        g.drawText(QPointF(0, 44), QStringLiteral("1234567890"));
    }

    qint64 bottom = 0;
    qint64 top = 0;
    bool inkSeen = false;
    // The first inked row met is the bottom, and the first blank row above it is the top. For
    // example, ink on rows 36 to 44 gives 44 - 35 = 9; a picture with no ink gives 0.
    for (int y = 45; y >= 0; --y) {
        bool ink = false;
        for (int x = 0; x < 50; ++x) {
            // Compares the RGB part only, so anti-aliased grey edges count as ink.
            if ((picture.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu)
                ink = true;
        }
        if (ink && !inkSeen) {
            bottom = y;
            inkSeen = true;
        } else if (!ink && inkSeen) {
            top = y;
            break;
        }
    }
    const qint64 height = bottom - top;

    // Digits taller than the size or lower than half of it mean the measurement went wrong
    // (nothing drawn, or ink up to the top edge): the font's ascent is the better guess.
    if (size < height || static_cast<double>(size) / 2 > static_cast<double>(height))
        return QFontMetrics(font, &picture).ascent();
    return height;
}

void vcCalendar::FillGradientTopToBottom(QPainter &g, quint32 c1, quint32 c2,
                                         qint64 x, qint64 y, qint64 w, qint64 h)
{
    // A value of -1 stretches the fill to the device's edge from x (or from y for the height).
    if (w == -1)
        w = g.device()->width() - x;
    if (h == -1)
        h = g.device()->height() - y;

    // The pen width is read before the per-row pens replace it; each row ends that many pixels
    // short of x + w, so a width of 1 covers exactly w pixels.
    const qint64 penWidth = g.pen().width();
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    const auto channel = [](quint32 colour, int shift) {
        return static_cast<double>((colour >> shift) & 0xFF);
    };
    for (qint64 i = 0; i < h; ++i) {
        // The weights run from 1 and 0 at the top toward c2, so the last row stops one step short
        // of it. For h = 4 with red channels 0 and 200, the rows get 0, 50, 100 and 150.
        const double a = static_cast<double>(h - i) / static_cast<double>(h);
        const double b = static_cast<double>(i) / static_cast<double>(h);
        const int red = static_cast<int>(channel(c1, 16) * a + channel(c2, 16) * b);
        const int green = static_cast<int>(channel(c1, 8) * a + channel(c2, 8) * b);
        const int blue = static_cast<int>(channel(c1, 0) * a + channel(c2, 0) * b);
        g.setPen(QPen(QColor(red, green, blue), 1));
        g.drawLine(QPoint(static_cast<int>(x), static_cast<int>(y + i)),
                   QPoint(static_cast<int>(x + w - penWidth), static_cast<int>(y + i)));
    }
    g.restore();
}

void vcCalendar::FillGradientWithHorizontalHorizon(QPainter &g, quint32 c1, quint32 c2, quint32 c3,
                                                   quint32 c4, qint64 horizon,
                                                   qint64 x, qint64 y, qint64 w, qint64 h)
{
    if (w == -1)
        w = g.device()->width() - x;
    if (h == -1)
        h = g.device()->height() - y;
    // With the default horizon, a height of 21 gives 10 rows to the upper gradient and 11 to the
    // lower.
    if (horizon == -1)
        horizon = h / 2;
    FillGradientTopToBottom(g, c1, c2, x, y, w, horizon);
    FillGradientTopToBottom(g, c3, c4, x, y + horizon, w, h - horizon);
}

void vcCalendar::InitializePics()
{
    // One pixel wider and taller than a cell, matching cellPlace's highlight rectangle. With W 210
    // and H 150 both give 31 by 21.
    const qint64 cw = truncated(static_cast<double>(width() - 1) / 7 + 1);
    const qint64 ch = truncated(static_cast<double>(height() - 1) / 7.5 + 1);

    pSelectedDay = newPicture(cw, ch);
    if (!pSelectedDay.isNull()) {
        QPainter g(&pSelectedDay);
        // The upper half fades between two shades and the lower half is a single colour, with the
        // horizon at half the height.
        FillGradientWithHorizontalHorizon(g, 0x78B4EF, 0x0072E2, 0x0072E2, 0x0072E2, -1, 0, 0, -1, -1);
    }
    pToday = newPicture(cw, ch);
    if (!pToday.isNull()) {
        QPainter g(&pToday);
        FillGradientWithHorizontalHorizon(g, 0xB3B3B3, 0x808080, 0x808080, 0x808080, -1, 0, 0, -1, -1);
    }
    pBackground = newPicture(width(), height());
    if (!pBackground.isNull()) {
        QPainter g(&pBackground);
        FillGradientTopToBottom(g, 0xE3E6EB, 0xCCD0D6, 0, 0, -1, -1);
    }
    // A missing picture leaves a null arrow, which DrawCalendar skips.
    pLeftArrow = CombineImage(Pictures::vcc_leftarrow());
    pRightArrow = CombineImage(Pictures::vcc_rightarrow());
    // The back buffer starts white and is null for a zero-area control.
    pCalendar = newPicture(width(), height());
}

vcCalendar::CellPlace vcCalendar::cellPlace(qint64 cell) const
{
    const qint64 W = width() - 1;
    const qint64 H = height() - 1;
    const double f = static_cast<double>(H) / 7.5;
    const double e = static_cast<double>(W) / 7;
    const qint64 column = cell % 7;
    // For e 30, f 20 and cell 17: column 3, row 2, cx = 105 and top = 70. The highlight rectangle
    // is (91, 71), 31 by 21.
    const qint64 row = truncated(static_cast<double>(cell - column) / 7);
    CellPlace place;
    place.cx = truncated(static_cast<double>(column) * e + 0.5 * e);
    place.top = truncated(static_cast<double>(row) * f + 1.5 * f);
    place.highlight = QRect(static_cast<int>(truncated(static_cast<double>(place.cx) - e / 2 + 1)),
                            static_cast<int>(place.top + 1), static_cast<int>(truncated(e + 1)),
                            static_cast<int>(truncated(f + 1)));
    return place;
}

void vcCalendar::DrawCalendar()
{
    // Checked in debug builds only.
    Q_ASSERT_X(QThread::currentThread() == thread(), "vcCalendar::DrawCalendar",
               "the calendar is drawn on the GUI thread only");
    if (pCalendar.isNull()) {
        // A control that opened with no area has no back buffer; its cells must still hold
        // the shown month, so that a press after it has grown picks a real day.
        PopulateDayLabels(dDisplayMonth);
        return;
    }

    QString report;
    {
        QPainter g(&pCalendar);
        const QDateTime today = now();
        // Maps header column j to a name index: with a Monday start, column 1 shows index 2 (Mon)
        // and column 7 shows index 1 (Sun).
        if (gStartMonday)
            gaDowLabelMap = {0, 2, 3, 4, 5, 6, 7, 1};
        else
            gaDowLabelMap = {0, 1, 2, 3, 4, 5, 6, 7};

        const qint64 W = width() - 1;
        const qint64 H = height() - 1;
        const double f = static_cast<double>(H) / 7.5;
        const double e = static_cast<double>(W) / 7;
        const double header = 1.5 * f;
        const auto line = [&g](quint32 colour, qint64 x1, qint64 y1, qint64 x2, qint64 y2) {
            g.setPen(opaque(colour));
            g.drawLine(QPoint(static_cast<int>(x1), static_cast<int>(y1)),
                       QPoint(static_cast<int>(x2), static_cast<int>(y2)));
        };

        // The background covers the whole buffer, so nothing is erased first.
        g.drawImage(0, 0, pBackground);

        // For f 20 and e 30, the light rows fall at y = 31, 51 up to 131 and the light columns at
        // x = 31 up to 181; the dark ones lie at 30, 50 and so on.
        for (qint64 l = 1; l <= 6; ++l) {
            const qint64 y = truncated(0.5 * f + static_cast<double>(l) * f + 1);
            line(kLightGrid, 0, y, W, y);
            const qint64 x = truncated(static_cast<double>(l) * e + 1);
            line(kLightGrid, x, truncated(header), x, H);
        }
        // Each dark line lies one pixel above or left of its light twin.
        for (qint64 k = 1; k <= 6; ++k) {
            const qint64 y = truncated(0.5 * f + static_cast<double>(k) * f);
            line(kDarkGrid, 0, y, W, y);
            const qint64 x = truncated(static_cast<double>(k) * e);
            line(kDarkGrid, x, truncated(header), x, H);
        }

        line(kBorderTopRight, 0, 0, W, 0);
        line(kBorderTopRight, W, 0, W, H);
        line(kBorderBottomLeft, W, H, 0, H);
        line(kBorderBottomLeft, 0, H, 0, 0);

        g.setPen(opaque(kHeaderText));
        g.setFont(calendarFont(12, false));
        {
            // The title sits centred over the width with its baseline one font height down.
            const QString title = gaMonthNames.value(dDisplayMonth.date().month()) + QLatin1Char(' ')
                + QString::number(dDisplayMonth.date().year());
            const double titleWidth = QFontMetricsF(g.font(), &pCalendar).horizontalAdvance(title);
            const qint64 baseline = QFontMetrics(g.font(), &pCalendar).height();
            g.drawText(QPointF(static_cast<double>(truncated(static_cast<double>(W) / 2 - titleWidth / 2)),
                               static_cast<double>(baseline)),
                       title);
        }

        g.setFont(calendarFont(10, false));
        {
            const QFontMetricsF metrics(g.font(), &pCalendar);
            const qint64 textHeight = QFontMetrics(g.font(), &pCalendar).height();
            // The weekday names sit with their baseline a third of a text height above the
            // header's lower edge.
            const qint64 baseline = truncated(header - static_cast<double>(textHeight) / 3);
            for (qint64 j = 1; j <= 7; ++j) {
                const QString name = gaDayNamesAbr.value(gaDowLabelMap.at(j));
                const qint64 x = truncated(static_cast<double>(j - 1) * e + e / 2
                                       - metrics.horizontalAdvance(name) / 2);
                g.drawText(QPointF(static_cast<double>(x), static_cast<double>(baseline)), name);
            }
        }

        // Refilled at every drawing, so that a change of gStartMonday applies to both the numbers
        // and the press mapping.
        PopulateDayLabels(dDisplayMonth);

        g.setFont(calendarFont(12, true));
        const qint64 th = CalcTextHeight(g.font().pixelSize(), g.font().bold());
        // Centres the measured digit height in a row. For example, f 20 and th 9 give 9 + 5.5 +
        // 1.5, so the baseline sits 16 pixels below the row top.
        const qint64 yoff = truncated(static_cast<double>(th) + (f - static_cast<double>(th)) / 2 + 1.5);
        const QFontMetricsF dayMetrics(g.font(), &pCalendar);

        // Today and the selection are highlighted only when their month is shown and only in
        // in-month cells, so the same number among a neighbour month's days stays plain.
        const bool todayShown = gHighlightToday && today.date().month() == dDisplayMonth.date().month()
            && today.date().year() == dDisplayMonth.date().year();
        const bool selectionShown = dSelectedDate
            && dSelectedDate->date().month() == dDisplayMonth.date().month()
            && dSelectedDate->date().year() == dDisplayMonth.date().year();

        for (qint64 i = 0; i <= 41; ++i) {
            const bool inMonth = gMonStartIdx <= i && i <= gMonStopIdx;
            g.setPen(opaque(inMonth ? kMonthDay : kOtherMonthDay));
            const qint64 label = gaDayLabels[static_cast<std::size_t>(i)];
            const QString text = QString::number(label);
            const CellPlace place = cellPlace(i);
            const qint64 hw = truncated(dayMetrics.horizontalAdvance(text) / 2);

            // Scales the picture into the cell's highlight rectangle and frames it; the selection
            // is drawn after today, so it covers today's cell when both coincide.
            const auto highlight = [&](const QImage &picture) {
                g.drawImage(place.highlight, picture, picture.rect());
                g.setPen(opaque(kCellFrame));
                g.drawRect(place.highlight.adjusted(0, 0, -1, -1));
                // The number of a highlighted cell stands out in the light grid colour.
                g.setPen(opaque(kLightGrid));
            };
            if (todayShown && inMonth && label == today.date().day())
                highlight(pToday);
            if (selectionShown && inMonth && label == dSelectedDate->date().day())
                highlight(pSelectedDay);

            g.drawText(QPointF(static_cast<double>(place.cx - hw),
                               static_cast<double>(place.top + yoff)),
                       text);
        }

        // Each arrow sits 7 pixels from the top, centred on the first or the last column.
        if (!pLeftArrow.isNull())
            g.drawImage(QPoint(static_cast<int>(truncated(e / 2 - pLeftArrow.width() / 2.0)), 7), pLeftArrow);
        if (!pRightArrow.isNull())
            g.drawImage(QPoint(static_cast<int>(truncated(static_cast<double>(W) - e / 2
                                                       - pRightArrow.width() / 2.0)),
                               7),
                        pRightArrow);

        // Set by SelectToday with Shift held; the report is only gathered here and is shown once
        // the painter has ended.
        if (fDebug) {
            g.setFont(calendarFont(14, true));
            const QFontMetrics metrics(g.font(), &pCalendar);
            const QStringList lines = {
                QStringLiteral("Textsize=(") + QString::number(g.font().pixelSize()) + QLatin1Char(')'),
                QStringLiteral("Textheight=(") + QString::number(metrics.height()) + QLatin1Char(')'),
                QStringLiteral("TextAscent=(") + QString::number(metrics.ascent()) + QLatin1Char(')'),
                QStringLiteral("StrHeight=(")
                    + QString::number(metrics.boundingRect(QRect(0, 0, 999, 0xFFFF), Qt::TextWordWrap,
                                                           QStringLiteral("."))
                                          .height())
                    + QLatin1Char(')'),
                QStringLiteral("win height=(") + QString::number(H) + QLatin1Char(')'),
                QStringLiteral("win width=(") + QString::number(W) + QLatin1Char(')'),
                QStringLiteral("cell height=(") + QString::number(f) + QLatin1Char(')'),
                QStringLiteral("cell width=(") + QString::number(e) + QLatin1Char(')'),
                QStringLiteral("calc txt Height=(") + QString::number(th) + QLatin1Char(')'),
                QStringLiteral("y offset=(") + QString::number(yoff) + QLatin1Char(')'),
            };
            report = lines.join(kLineEnd);
        }
    }

    // The box comes after the drawing has been finished, so that the back buffer is never
    // left with a painter on it while the box runs its own event loop.
    if (!report.isEmpty()) {
        QPointer<vcCalendar> self(this);
        showMessage(report);
        // Cleared only when the control survived the box, so the report is shown once.
        if (self)
            fDebug = false;
    }
}

void vcCalendar::redraw()
{
    QPointer<vcCalendar> self(this);
    DrawCalendar();
    // update only schedules a paint, which then copies the new buffer.
    if (self)
        update();
}

void vcCalendar::SelectDate(const QDateTime &d)
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "vcCalendar::SelectDate",
               "the selection is made and announced on the GUI thread only");
    const QDateTime value = d;
    // The same object serves every selection: a handler that kept it sees the next one.
    if (!dSelectedDate)
        dSelectedDate.emplace();
    *dSelectedDate = value;
    // The shown month follows the selection, so picking a trailing cell switches to the
    // neighbouring month.
    dDisplayMonth = withDay(value, 1);

    // The event comes before the redraw; its handler may close and destroy our window.
    QPointer<vcCalendar> self(this);
    emit DateSelected(*dSelectedDate);
    if (!self)
        return;
    redraw();
}

void vcCalendar::SelectToday()
{
    QPointer<vcCalendar> self(this);
    SelectDate(now());
    if (!self)
        return;
    // Checked after the selection's own drawing, so the metrics report comes with the next drawing
    // rather than this one.
    if (heldKeys() & Qt::ShiftModifier)
        fDebug = true;
}

void vcCalendar::ShowDate(const QDateTime &d)
{
    // The selection stays, and its highlight appears only if it lies in the newly shown month.
    dDisplayMonth = withDay(d, 1);
    redraw();
}

void vcCalendar::ShowSelected()
{
    // Before the first selection, nothing changes and nothing is redrawn.
    if (dSelectedDate)
        ShowDate(*dSelectedDate);
}

void vcCalendar::ShowToday()
{
    ShowDate(now());
}
