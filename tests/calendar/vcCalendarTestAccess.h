/*
 * Static one-line readers of vcCalendar's private fields and helpers, so the tests can check the
 * month model, the selection, the prepared pictures and the back buffer directly. The image
 * readers return references into the control, so they are valid only while the control lives and
 * change when it redraws.
 */
#pragma once

#include "calendar/vcCalendar.h"

#include <QPainter>

// Reads the control's private state for the tests: the month model, the selection, the
// pictures and the back buffer, and reaches the private drawing helpers.
class vcCalendarTestAccess
{
public:
    static qint64 dayLabel(const vcCalendar &c, int cell) { return c.gaDayLabels.at(static_cast<std::size_t>(cell)); }
    static qint64 monthStart(const vcCalendar &c) { return c.gMonStartIdx; }
    static qint64 monthStop(const vcCalendar &c) { return c.gMonStopIdx; }
    static QDateTime displayMonth(const vcCalendar &c) { return c.dDisplayMonth; }
    static const QDateTime *selectedDate(const vcCalendar &c)
    {
        // Returns the address inside the stored optional, or null when nothing is selected.
        // Selection tests compare this address across selections.
        return c.dSelectedDate ? &*c.dSelectedDate : nullptr;
    }
    // fDebug is the flag that holding Shift on SelectToday raises, and the next drawing clears it.
    static bool reportRequested(const vcCalendar &c) { return c.fDebug; }
    static QString aboutText(const vcCalendar &c) { return c.AboutStr; }

    static const QImage &selectedDayPicture(const vcCalendar &c) { return c.pSelectedDay; }
    static const QImage &todayPicture(const vcCalendar &c) { return c.pToday; }
    static const QImage &backgroundPicture(const vcCalendar &c) { return c.pBackground; }
    static const QImage &leftArrow(const vcCalendar &c) { return c.pLeftArrow; }
    static const QImage &rightArrow(const vcCalendar &c) { return c.pRightArrow; }
    static const QImage &backBuffer(const vcCalendar &c) { return c.pCalendar; }

    // These three read fields of the same per-cell placement that cellPlace computes: the
    // highlight rectangle, the centre x and the top.
    static QRect highlightRect(const vcCalendar &c, int cell) { return c.cellPlace(cell).highlight; }
    static qint64 centreX(const vcCalendar &c, int cell) { return c.cellPlace(cell).cx; }
    static qint64 cellTop(const vcCalendar &c, int cell) { return c.cellPlace(cell).top; }

    static bool isLeapYear(qint64 year) { return vcCalendar::IsLeapYear(year); }
    static qint64 calcTextHeight(qint64 size, bool bold) { return vcCalendar::CalcTextHeight(size, bold); }
    static QImage combineImage(const QImage *p) { return vcCalendar::CombineImage(p); }
    static void fillGradient(QPainter &g, quint32 c1, quint32 c2, qint64 x, qint64 y, qint64 w, qint64 h)
    {
        vcCalendar::FillGradientTopToBottom(g, c1, c2, x, y, w, h);
    }
};
