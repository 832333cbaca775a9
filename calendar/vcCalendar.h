#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QMouseEvent;
class QPaintEvent;
class QPainter;
class QShowEvent;

// A month calendar that draws itself: a title band with the month, the year and two arrows,
// a band of weekday names and 6 rows of 7 day cells. A whole month is drawn into the back
// buffer pCalendar only when something changes (opening, a month change, a selection);
// painting merely copies that picture to the screen.
//
// The control opens (builds its pictures, draws the current month, emits Open) the first
// time it is shown, so that the holder has connected its handlers by then; a holder may also
// call Event_Open itself once the control has its final size.
class vcCalendar : public QWidget
{
    Q_OBJECT
    // Settable from a Designer layout as dynamic properties of the promoted widget.
    Q_PROPERTY(bool gHighlightToday MEMBER gHighlightToday)
    Q_PROPERTY(bool gStartMonday MEMBER gStartMonday)
    Q_PROPERTY(QStringList gaMonthNames MEMBER gaMonthNames)
    Q_PROPERTY(QStringList gaDayNamesAbr MEMBER gaDayNamesAbr)

public:
    explicit vcCalendar(QWidget *parent = nullptr);
    ~vcCalendar() override;

    // Weekday names, index 1 Sunday to 7 Saturday (index 0 unused); the holder replaces the
    // English defaults, normally in its handler of Open. Read at the next drawing.
    QStringList gaDayNamesAbr;
    // Month names, index 1 January to 12 December (index 0 unused).
    QStringList gaMonthNames;
    // Draw today's cell highlighted.
    bool gHighlightToday = true;
    // Weeks start on Monday instead of Sunday.
    bool gStartMonday = false;

    // The press at (x, y) with the keys held then; answers false: the press is not claimed.
    virtual bool Event_MouseDown(qint64 x, qint64 y, Qt::KeyboardModifiers keys);
    virtual void Event_Open();
    virtual void Event_Paint(QPainter &g);
    // Makes d the selection and shows its month; emits DateSelected before redrawing.
    virtual void SelectDate(const QDateTime &d);
    // Selects today; with Shift held the next drawing also reports the text metrics.
    virtual void SelectToday();
    // Shows the month of d; the selection stays.
    virtual void ShowDate(const QDateTime &d);
    // Shows the month of the selection; nothing before the first selection.
    virtual void ShowSelected();
    virtual void ShowToday();

    // Seams for what a test cannot wait for or press: the clock behind "today", the keys held
    // when SelectToday runs or the credit box is dismissed (its message boxes go through
    // DialogSeam). An empty function restores the real one.
    static void setClock(std::function<QDateTime()> clock);
    static void setKeyboard(std::function<Qt::KeyboardModifiers()> keyboard);

signals:
    // The control's own selection object, the same one at every selection: a handler that
    // keeps a reference to it sees later selections. A handler may close and destroy the
    // window holding the control.
    void DateSelected(const QDateTime &date);
    void Open();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class vcCalendarTestAccess;

    void GetRect(qint64 x, qint64 y, Qt::KeyboardModifiers keys);
    static bool IsLeapYear(qint64 year);
    static bool IsLeapYear(const QDateTime &d);
    void PopulateDayLabels(const QDateTime &d);
    static QImage CombineImage(const QImage *p);
    static qint64 CalcTextHeight(qint64 size, bool bold);
    static void FillGradientTopToBottom(QPainter &g, quint32 c1, quint32 c2,
                                        qint64 x, qint64 y, qint64 w, qint64 h);
    static void FillGradientWithHorizontalHorizon(QPainter &g, quint32 c1, quint32 c2, quint32 c3,
                                                  quint32 c4, qint64 horizon,
                                                  qint64 x, qint64 y, qint64 w, qint64 h);
    void InitializePics();
    void DrawCalendar();

    // Draws the month into the back buffer and asks for a repaint, unless a handler or a
    // message box destroyed the control meanwhile.
    void redraw();
    // Where cell 0 to 41 lies at the control's present size: the centre of its number, its
    // top and the rectangle its highlight covers.
    struct CellPlace
    {
        qint64 cx;
        qint64 top;
        QRect highlight;
    };
    CellPlace cellPlace(qint64 cell) const;

    std::array<qint64, 43> gaDayLabels {};
    qint64 gMonStartIdx = 0;
    qint64 gMonStopIdx = 0;
    QList<qint64> gaNumDaysInMonth;
    QList<qint64> gaNumDaysInMonthLEAP;
    QDateTime dDisplayMonth;
    std::optional<QDateTime> dSelectedDate;
    bool fDebug = false;
    QImage pSelectedDay;
    QImage pToday;
    QImage pBackground;
    QImage pLeftArrow;
    QImage pRightArrow;
    QImage pCalendar;
    QString AboutStr;
    QList<qint64> gaDowMap;
    QList<qint64> gaDowLabelMap;
    bool fOpened = false;
};
