/*
 * Checks, pixel by pixel, what the calendar draws into its 224 × 180 back buffer: grid lines and
 * borders, gradient pictures, cell places, number colours, highlight frames, arrows joined with
 * their masks, the weekday header order, text measuring, and that the screen shows the back
 * buffer. Most tests open the control through CalendarFixture, whose clock reads 15 October 2019,
 * and read the control's internals through vcCalendarTestAccess. StagedArrows and TextHeight run
 * without the fixture. Colours are compared with alpha masked away.
 */
#include "tests/calendar/CalendarFixture.h"
#include "tests/calendar/vcCalendarTestAccess.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>

namespace {

quint32 colourAt(const QImage &image, int x, int y)
{
    // Drops the alpha byte so RGB32 and ARGB pictures compare by colour alone.
    return image.pixel(x, y) & 0xFFFFFFu;
}

// QRect's right and bottom are inclusive; QRect(0, 36, 32, 24) spans x 0 to 31 and y 36 to 59.
// Stops at the first matching pixel.
bool contains(const QImage &image, const QRect &area, quint32 colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (colourAt(image, x, y) == colour)
                return true;
    return false;
}

// True only when every pixel of all four edges has the colour; one stray pixel makes it false.
bool framed(const QImage &image, const QRect &r, quint32 colour)
{
    for (int x = r.left(); x <= r.right(); ++x)
        if (colourAt(image, x, r.top()) != colour || colourAt(image, x, r.bottom()) != colour)
            return false;
    for (int y = r.top(); y <= r.bottom(); ++y)
        if (colourAt(image, r.left(), y) != colour || colourAt(image, r.right(), y) != colour)
            return false;
    return true;
}

// Inside a cell, clear of its frame and of the grid lines along its edges.
QRect inside(const QRect &highlight)
{
    // QRect(0, 36, 32, 24) becomes x 2 to 29 and y 38 to 57.
    return highlight.adjusted(2, 2, -2, -2);
}

// The frame drawn around a highlighted cell, then the number colours for a highlighted cell, a
// cell of the shown month and a cell of another month.
constexpr quint32 kFrame = 0x606060;
constexpr quint32 kHighlightedNumber = 0xE8E8E8;
constexpr quint32 kMonthNumber = 0x404040;
constexpr quint32 kOtherMonthNumber = 0xA0A0A0;

class Drawing : public CalendarFixture
{
protected:
    // November 2019 with nothing selected and today elsewhere: nothing is highlighted.
    vcCalendar &plainPage()
    {
        vcCalendar &cal = openCalendar();
        // Shown month November while today is in October, and nothing selected.
        cal.ShowDate(at(2019, 11, 1));
        return cal;
    }
};

struct PixelCase
{
    int x;
    int y;
    quint32 colour;
    const char *what;
};

TEST_F(Drawing, GridLinesAndBorders)
{
    plainPage();
    std::vector<PixelCase> cases;
    // Rows are 24 apart, the cell height, with each dark line one row above its light one. The
    // vertical pairs below are 32 apart, the cell width.
    for (int y : {36, 60, 84, 108, 132, 156})
        for (int x : {2, 45, 100, 150, 220})
            cases.push_back({x, y, 0xE8E8E8, "light horizontal"});
    for (int y : {35, 59, 83, 107, 131, 155})
        for (int x : {2, 45, 100, 150, 220})
            cases.push_back({x, y, 0xB8B8B8, "dark horizontal"});
    for (int x : {32, 64, 96, 128, 160, 192})
        for (int y : {37, 40, 100, 178})
            cases.push_back({x, y, 0xE8E8E8, "light vertical"});
    for (int x : {31, 63, 95, 127, 159, 191})
        for (int y : {37, 40, 100, 178})
            cases.push_back({x, y, 0xB8B8B8, "dark vertical"});
    // Where a dark line crosses a light one, the dark one was drawn later.
    cases.push_back({32, 35, 0xB8B8B8, "dark over light"});
    cases.push_back({31, 36, 0xB8B8B8, "dark over light"});
    // The vertical lines stop at the header; there the background gradient shows (row 34).
    cases.push_back({31, 34, 0xDEE1E7, "header above a dark vertical"});
    cases.push_back({32, 34, 0xDEE1E7, "header above a light vertical"});
    cases.push_back({1, 1, 0xE2E5EA, "background, row 1"});
    // Borders: top and right darker, bottom and left lighter, drawn in that order.
    cases.push_back({100, 0, 0x989898, "top border"});
    cases.push_back({223, 100, 0x989898, "right border"});
    cases.push_back({223, 0, 0x989898, "top right corner"});
    cases.push_back({100, 179, 0xC8C8C8, "bottom border"});
    cases.push_back({0, 100, 0xC8C8C8, "left border"});
    cases.push_back({0, 0, 0xC8C8C8, "top left corner"});
    cases.push_back({223, 179, 0xC8C8C8, "bottom right corner"});
    cases.push_back({0, 36, 0xC8C8C8, "left border over a grid line"});
    cases.push_back({32, 179, 0xC8C8C8, "bottom border over a grid line"});

    // The size check comes first so that no pixel read below falls outside the picture.
    const QImage page = backBuffer();
    ASSERT_EQ(page.size(), QSize(224, 180));
    for (const PixelCase &c : cases)
        EXPECT_EQ(colourAt(page, c.x, c.y), c.colour)
            << c.what << " at " << c.x << "," << c.y << std::hex << " got " << colourAt(page, c.x, c.y);
}

TEST_F(Drawing, PictureSizes)
{
    vcCalendar &cal = openCalendar();
    // Each cell picture is one cell, 32 × 24; the background and back buffer match the control.
    EXPECT_EQ(vcCalendarTestAccess::selectedDayPicture(cal).size(), QSize(32, 24));
    EXPECT_EQ(vcCalendarTestAccess::todayPicture(cal).size(), QSize(32, 24));
    EXPECT_EQ(vcCalendarTestAccess::backgroundPicture(cal).size(), QSize(224, 180));
    EXPECT_EQ(vcCalendarTestAccess::backBuffer(cal).size(), QSize(224, 180));
}

TEST_F(Drawing, CellGradientsStopAtTheHorizon)
{
    // The same colour at x 0, 15 and 31 shows the gradient runs only downwards. From row 12 on,
    // both pictures hold their final colour through row 23.
    const struct
    {
        int row;
        quint32 selected;
        quint32 today;
    } rows[] = {{0, 0x78B4EF, 0xB3B3B3},  {1, 0x6EAEED, 0xAEAEAE},  {6, 0x3C93E8, 0x999999},
                {10, 0x147DE4, 0x888888}, {11, 0x0A77E3, 0x848484}, {12, 0x0072E2, 0x808080},
                {13, 0x0072E2, 0x808080}, {23, 0x0072E2, 0x808080}};
    vcCalendar &cal = openCalendar();
    const QImage &selected = vcCalendarTestAccess::selectedDayPicture(cal);
    const QImage &todayPicture = vcCalendarTestAccess::todayPicture(cal);
    for (const auto &r : rows) {
        for (int x : {0, 15, 31}) {
            EXPECT_EQ(colourAt(selected, x, r.row), r.selected) << "row " << r.row << " x " << x;
            EXPECT_EQ(colourAt(todayPicture, x, r.row), r.today) << "row " << r.row << " x " << x;
        }
    }
}

// Each row is checked at both edge columns, so the gradient also varies only by row here.
TEST_F(Drawing, BackgroundGradientNeverQuiteReachesItsBottomColour)
{
    vcCalendar &cal = openCalendar();
    const QImage &background = vcCalendarTestAccess::backgroundPicture(cal);
    const struct
    {
        int row;
        quint32 colour;
    } rows[] = {{0, 0xE3E6EB}, {1, 0xE2E5EA}, {90, 0xD7DBE0}, {179, 0xCCD0D6}};
    for (const auto &r : rows)
        for (int x : {0, 223})
            EXPECT_EQ(colourAt(background, x, r.row), r.colour) << r.row;
}

// A width of -1 fills from x to the right edge: x 2 gives columns 2 to 5. An explicit width of 3
// from x 1 gives columns 1 to 3. A height of 0 draws nothing.
TEST_F(Drawing, GradientFillEdges)
{
    const struct
    {
        const char *name;
        int x;
        int y;
        int w;
        int h;
        // Expected rows of column 3: 'A' top colour, '.' untouched white, '?' any other.
        const char *column3;
        int firstColumn;  // leftmost filled column of row y
        int lastColumn;   // rightmost filled column
    } cases[] = {
        {"OneLineIsTheTopColour", 0, 1, -1, 1, ".A...", 0, 5},
        {"RestOfTheWidthFromX", 2, 0, -1, 2, "A?...", 2, 5},
        {"ExplicitWidth", 1, 0, 3, 5, "A????", 1, 3},
        {"NoHeightDrawsNothing", 0, 0, -1, 0, ".....", -1, -1},
    };
    for (const auto &c : cases) {
        QImage image(6, 5, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter lives in its own scope so that it has finished with the image before the
            // pixels are read.
            QPainter g(&image);
            vcCalendarTestAccess::fillGradient(g, 0x102030, 0x405060, c.x, c.y, c.w, c.h);
        }
        for (int y = 0; y < 5; ++y) {
            const quint32 got = colourAt(image, 3, y);
            // Decodes one character of column3 per row.
            switch (c.column3[y]) {
            case 'A': EXPECT_EQ(got, 0x102030u) << c.name << " row " << y; break;
            case '.': EXPECT_EQ(got, 0xFFFFFFu) << c.name << " row " << y; break;
            default: EXPECT_NE(got, 0xFFFFFFu) << c.name << " row " << y; break;
            }
        }
        for (int x = 0; x < 6; ++x) {
            // With first and last both -1, no x qualifies, so every column of row y must stay
            // white.
            const bool filled = x >= c.firstColumn && x <= c.lastColumn;
            EXPECT_EQ(colourAt(image, x, c.y) != 0xFFFFFFu, filled) << c.name << " column " << x;
        }
    }
}

// A cell's index is column + 7 × row. Cell 16 is column 2, row 2, so it starts at x 64 and y 36 +
// 2 × 24 = 84. cellTop is one row above the highlight's top: 35 against 36.
TEST_F(Drawing, CellPlaces)
{
    vcCalendar &cal = openCalendar();
    const struct
    {
        int cell;
        QRect highlight;
    } rects[] = {{0, QRect(0, 36, 32, 24)},   {6, QRect(192, 36, 32, 24)},
                 {41, QRect(192, 156, 32, 24)}, {36, QRect(32, 156, 32, 24)},
                 {16, QRect(64, 84, 32, 24)}};
    for (const auto &r : rects)
        EXPECT_EQ(vcCalendarTestAccess::highlightRect(cal, r.cell), r.highlight) << r.cell;
    const qint64 centres[] = {15, 47, 79, 111, 143, 175, 207};
    const qint64 tops[] = {35, 59, 83, 107, 131, 155};
    for (int column = 0; column < 7; ++column)
        for (int row = 0; row < 6; ++row) {
            // Centres are 32 × column + 15 and tops 35 + 24 × row, for all 42 cells.
            EXPECT_EQ(vcCalendarTestAccess::centreX(cal, column + 7 * row), centres[column]);
            EXPECT_EQ(vcCalendarTestAccess::cellTop(cal, column + 7 * row), tops[row]);
        }
}

TEST_F(Drawing, PlainCellsShowTheirMonthsInTwoGreys)
{
    plainPage();  // November 2019: cells 0 to 4 October, 5 to 34 November, 35 to 41 December
    const QImage page = backBuffer();
    vcCalendar &cal = *calendar;
    const struct
    {
        int cell;
        quint32 colour;
    } cells[] = {{0, kOtherMonthNumber}, {4, kOtherMonthNumber}, {5, kMonthNumber},
                 {34, kMonthNumber}, {35, kOtherMonthNumber}, {41, kOtherMonthNumber}};
    for (const auto &c : cells) {
        const QRect r = vcCalendarTestAccess::highlightRect(cal, c.cell);
        EXPECT_TRUE(contains(page, inside(r), c.colour)) << c.cell;
        // The other month's grey must be absent, so a number never mixes both greys.
        const quint32 other = c.colour == kMonthNumber ? kOtherMonthNumber : kMonthNumber;
        EXPECT_FALSE(contains(page, inside(r), other)) << c.cell;
        // A plain cell must carry no full frame.
        EXPECT_FALSE(framed(page, r, kFrame)) << c.cell;
    }
}

TEST_F(Drawing, DayNumbersSitOnTheirBaseline)
{
    plainPage();
    const QImage page = backBuffer();
    const qint64 th = vcCalendarTestAccess::calcTextHeight(12, true);
    // 179 / 7.5 is the row height, about 23.87. If th were 9, yoff would be 9 + 7.43 + 1.5 =
    // 17.93, truncated to 17.
    const qint64 yoff = static_cast<qint64>(th + (179 / 7.5 - th) / 2 + 1.5);
    for (int cell : {5, 20, 34}) {
        const QRect r = inside(vcCalendarTestAccess::highlightRect(*calendar, cell));
        const qint64 baseline = vcCalendarTestAccess::cellTop(*calendar, cell) + yoff;
        int firstInk = -1;
        int lastInk = -1;
        // Ink is any pixel greyer than 0x90. Scanning top to bottom, the first hit gives the top
        // row and the last hit the bottom row.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(page.pixel(x, y)) < 0x90) {
                    if (firstInk < 0)
                        firstInk = y;
                    lastInk = y;
                }
        ASSERT_GE(firstInk, 0) << cell;
        // The digits must end on the baseline and begin no higher than one row above the text
        // height.
        EXPECT_LE(lastInk, baseline) << cell;
        EXPECT_GE(firstInk, baseline - th - 1) << cell;
    }
}

// One drawing of a month: which cell should carry the grey today picture, which the blue selected
// picture, and which must stay plain in each grey.
struct HighlightCase
{
    const char *name;
    QDate today;
    bool highlightToday;
    QDate selected;  // null: nothing selected
    QDate shown;
    int todayCell;        // -1: no grey picture expected
    int selectedCell;     // -1: no blue picture expected
    std::vector<int> plainMonthCells;  // cells expected without highlight, dark number
    std::vector<int> plainOtherCells;  // cells expected without highlight, light number
};

class Highlight : public CalendarFixture, public ::testing::WithParamInterface<HighlightCase>
{
};

TEST_P(Highlight, FramesAndNumberColours)
{
    const HighlightCase &c = GetParam();
    // Set before the control opens, because the clock lambda reads this field and the control
    // opens on today's month.
    today = QDateTime(c.today, QTime(12, 0));
    vcCalendar &cal = openCalendar(false, c.highlightToday);
    // A null QDate is invalid, so such cases select nothing.
    if (c.selected.isValid())
        cal.SelectDate(QDateTime(c.selected, QTime(8, 0)));
    cal.ShowDate(QDateTime(c.shown, QTime(8, 0)));
    const QImage page = backBuffer();

    const auto expectHighlighted = [&](int cell, const QImage &picture, const char *what) {
        const QRect r = vcCalendarTestAccess::highlightRect(cal, cell);
        EXPECT_TRUE(framed(page, r, kFrame)) << what;
        EXPECT_TRUE(contains(page, inside(r), kHighlightedNumber)) << what;
        EXPECT_FALSE(contains(page, inside(r), kMonthNumber)) << what;
        // Left of the number the cell's picture shows unscaled, row by row.
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            EXPECT_EQ(colourAt(page, r.left() + 1, y), colourAt(picture, 1, y - r.top()))
                << what << " row " << y;
    };
    if (c.selectedCell >= 0)
        expectHighlighted(c.selectedCell, vcCalendarTestAccess::selectedDayPicture(cal), "selected");
    // When today is also the selected cell, only the selected picture is checked, since that cell
    // must show blue.
    if (c.todayCell >= 0 && c.todayCell != c.selectedCell)
        expectHighlighted(c.todayCell, vcCalendarTestAccess::todayPicture(cal), "today");

    const auto expectPlain = [&](int cell, quint32 number) {
        const QRect r = vcCalendarTestAccess::highlightRect(cal, cell);
        EXPECT_FALSE(framed(page, r, kFrame)) << "cell " << cell;
        EXPECT_TRUE(contains(page, inside(r), number)) << "cell " << cell;
        EXPECT_FALSE(contains(page, inside(r), kHighlightedNumber)) << "cell " << cell;
    };
    for (int cell : c.plainMonthCells)
        expectPlain(cell, kMonthNumber);
    for (int cell : c.plainOtherCells)
        expectPlain(cell, kOtherMonthNumber);
}

// October 2019: cells 0-1 September, 2-32 October (the 15th in cell 16), 33-41 November.
// December 2019: the 1st in cell 0, the 7th in cell 6. August 2020: the 31st in cell 36.
const HighlightCase kHighlights[] = {
    {"Today", QDate(2019, 10, 15), true, QDate(), QDate(2019, 10, 1), 16, -1, {15, 17, 32}, {33}},
    {"TodayNotHighlighted", QDate(2019, 10, 15), false, QDate(), QDate(2019, 10, 1), -1, -1, {16}, {}},
    {"TodayOnlyInItsOwnMonthsCell", QDate(2019, 10, 2), true, QDate(), QDate(2019, 10, 1), 3, -1, {4}, {34}},
    {"TodayInAnotherMonthShown", QDate(2019, 10, 15), true, QDate(), QDate(2019, 9, 1), -1, -1, {14}, {30}},
    {"SelectedOverToday", QDate(2019, 10, 15), true, QDate(2019, 10, 15), QDate(2019, 10, 1), 16, 16, {17, 32}, {33, 0}},
    {"SelectedAndToday", QDate(2019, 10, 15), true, QDate(2019, 10, 20), QDate(2019, 10, 1), 16, 21, {17, 22}, {33}},
    {"SelectionInAnotherMonthShown", QDate(2019, 10, 15), true, QDate(2019, 11, 15), QDate(2019, 10, 1), 16, -1, {17}, {41}},
    {"SelectedFirstCell", QDate(2019, 10, 15), true, QDate(2019, 12, 1), QDate(2019, 12, 1), -1, 0, {1}, {31}},
    {"SelectedLastColumnOfFirstRow", QDate(2019, 10, 15), true, QDate(2019, 12, 7), QDate(2019, 12, 1), -1, 6, {5, 7}, {}},
    {"SelectedInSixthRow", QDate(2019, 10, 15), true, QDate(2020, 8, 31), QDate(2020, 8, 1), -1, 36, {35}, {37, 41}},
};

// Each instance is named after its case's name field, which gtest needs to be letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cells, Highlight, ::testing::ValuesIn(kHighlights),
                         [](const auto &info) { return std::string(info.param.name); });

// December 2019 puts the 1st in cell 0 and the 7th in cell 6; August 2020 puts the 31st in cell
// 36. The frames must reach x 0, x 223 and y 179, painting over the border colours.
TEST_F(Drawing, HighlightFramesCoverTheBorders)
{
    vcCalendar &cal = openCalendar();
    cal.SelectDate(at(2019, 12, 1));
    EXPECT_EQ(colourAt(backBuffer(), 0, 40), kFrame);
    cal.SelectDate(at(2019, 12, 7));
    EXPECT_EQ(colourAt(backBuffer(), 223, 40), kFrame);
    cal.SelectDate(at(2020, 8, 31));
    EXPECT_EQ(colourAt(backBuffer(), 40, 179), kFrame);
}

TEST_F(Drawing, ArrowsAreCombinedWithTheirMasks)
{
    vcCalendar &cal = openCalendar();
    const QImage &left = vcCalendarTestAccess::leftArrow(cal);
    const QImage &right = vcCalendarTestAccess::rightArrow(cal);
    // The odd 21st column of the left picture belongs to neither half.
    ASSERT_EQ(left.size(), QSize(10, 12));
    ASSERT_EQ(right.size(), QSize(10, 12));
    const int leftAlpha[] = {255, 255, 255, 255, 127, 0, 0, 0, 0, 0};
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(qAlpha(left.pixel(x, y)), leftAlpha[x]) << x << "," << y;
            EXPECT_EQ(left.pixel(x, y) & 0xFFFFFFu, 0xFF0000u) << x << "," << y;
            EXPECT_EQ(qAlpha(right.pixel(x, y)), x == 0 ? 0 : 255) << x << "," << y;
            EXPECT_EQ(right.pixel(x, y) & 0xFFFFFFu, 0x0000FFu) << x << "," << y;
        }

    // On the page: the left arrow from x 10, the right one from x 202, both from y 7.
    const QImage page = backBuffer();
    const QImage &background = vcCalendarTestAccess::backgroundPicture(cal);
    // Left arrow at x 10 to 19: columns 10 to 13 are opaque red, column 14 is half transparent and
    // not checked, and 15 to 19 show the background. The right arrow's column 0 is transparent, so
    // 202 shows the background, 203 to 211 are blue and 212 lies past the arrow.
    for (int y = 7; y < 19; ++y) {
        for (int x = 10; x <= 13; ++x)
            EXPECT_EQ(colourAt(page, x, y), 0xFF0000u) << x << "," << y;
        for (int x = 15; x <= 19; ++x)
            EXPECT_EQ(colourAt(page, x, y), colourAt(background, x, y)) << x << "," << y;
        EXPECT_EQ(colourAt(page, 202, y), colourAt(background, 202, y)) << y;
        for (int x = 203; x <= 211; ++x)
            EXPECT_EQ(colourAt(page, x, y), 0x0000FFu) << x << "," << y;
        EXPECT_EQ(colourAt(page, 212, y), colourAt(background, 212, y)) << y;
    }
    // Row 6 lies above both arrows.
    EXPECT_EQ(colourAt(page, 12, 6), colourAt(background, 12, 6));
}

// The arrows the build draws, joined with their masks and placed as the month drawing
// places them on the 224 × 180 control: every pixel they show lies in the zone of the title
// band where a press moves the month, and what shows fully is the arrow's ink, not the white
// around it (black in the mask shows, white hides).
TEST(StagedArrows, ShowOnlyWithinTheirPressZones)
{
    // e is the cell width, about 31.86, and f the row height, about 23.87. For a 10-pixel arrow
    // the left one starts at int(15.93 − 5) = 10 and the right one at int(223 − 15.93 − 5) = 202,
    // matching the places checked on the page above.
    const double e = 223 / 7.0;
    const double f = 179 / 7.5;
    const struct
    {
        const char *file;
        bool left;
    } arrows[] = {{"vcc_leftarrow.png", true}, {"vcc_rightarrow.png", false}};
    for (const auto &a : arrows) {
        const QImage file(QDir(TestPaths::runDir()).filePath(QStringLiteral("resources/") + QLatin1String(a.file)));
        // These are the pictures staged beside the program, not the ones the fixture draws.
        ASSERT_FALSE(file.isNull()) << a.file << ": the build stages the pictures beside the program";
        const QImage arrow = vcCalendarTestAccess::combineImage(&file);
        ASSERT_FALSE(arrow.isNull()) << a.file;
        const double half = arrow.width() / 2.0;
        const int left = static_cast<int>(a.left ? e / 2 - half : 223 - e / 2 - half);
        int solid = 0;
        for (int y = 0; y < arrow.height(); ++y) {
            for (int x = 0; x < arrow.width(); ++x) {
                const QRgb pixel = arrow.pixel(x, y);
                if (qAlpha(pixel) == 0)
                    continue;
                const int pageX = left + x;
                const int pageY = 7 + y;
                // Visible pixels must stay above 0.75 × f, about row 17.9, and inside the outer
                // cell width at their own side.
                EXPECT_LT(pageY, 0.75 * f) << a.file << " " << x << "," << y;
                if (a.left)
                    EXPECT_LT(pageX, e) << a.file << " " << x << "," << y;
                else
                    EXPECT_GT(pageX, 223 - e) << a.file << " " << x << "," << y;
                if (qAlpha(pixel) == 255) {
                    ++solid;
                    // Fully opaque pixels must be darker than grey 0xC0, so the mask shows the
                    // arrow's ink and hides the white around it.
                    EXPECT_LT(qGray(pixel), 0xC0) << a.file << " " << x << "," << y;
                }
            }
        }
        // More than 20 solid pixels, so an arrow whose mask hides everything still fails.
        EXPECT_GT(solid, 20) << a.file;
    }
}

TEST_F(Drawing, MondayStartPutsMondaysNameFirst)
{
    // A Sunday-start control given the names already rotated must draw the same header as
    // a Monday-start control with the names in their usual order.
    vcCalendar &monday = openCalendar(true);
    const QImage mondayHeader = backBuffer().copy(0, 0, 224, 35);

    // A second control without a parent or the fixture's window, opened directly. Index 0 of the
    // names is empty and the week's names start at 1.
    vcCalendar sunday;
    sunday.resize(224, 180);
    sunday.Event_Open();
    const QImage sundayHeader = vcCalendarTestAccess::backBuffer(sunday).copy(0, 0, 224, 35);
    sunday.gaDayNamesAbr = {"", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // Redraws the page with the replaced names, so the header is captured again.
    sunday.ShowToday();
    const QImage rotatedHeader = vcCalendarTestAccess::backBuffer(sunday).copy(0, 0, 224, 35);

    EXPECT_EQ(rotatedHeader, mondayHeader);
    // The plain Sunday header must differ, or the equality above would prove nothing.
    EXPECT_NE(sundayHeader, mondayHeader);
    // The Monday-start control still holds its names Sunday first.
    EXPECT_EQ(monday.gaDayNamesAbr.at(1), QStringLiteral("Sun"));
}

TEST_F(Drawing, TitleAndWeekdayNamesAreDrawnInBlack)
{
    plainPage();
    const QImage page = backBuffer();
    // The title band is searched for at least one pure black pixel.
    EXPECT_TRUE(contains(page, QRect(40, 1, 144, 17), 0x000000)) << "title";
    // The small weekday names are smoothed too much to be sure of a pure black pixel; their
    // darkest pixel must still lie well below the day numbers' 0x40 grey.
    for (int column = 0; column < 7; ++column) {
        int darkest = 255;
        // Each column's name is searched over x 2 to 29 of its 32 columns and rows 18 to 34, below
        // the title.
        for (int y = 18; y < 35; ++y)
            for (int x = column * 32 + 2; x < column * 32 + 30; ++x)
                darkest = std::min(darkest, qGray(page.pixel(x, y)));
        EXPECT_LE(darkest, 0x20) << column;
    }
}

TEST(TextHeight, DigitsMeasuredOrTheAscentWhenImplausible)
{
    // At 12 pixels the measured digit height must lie between 6 and the font size; 14 pixels must
    // give no less.
    const qint64 th = vcCalendarTestAccess::calcTextHeight(12, true);
    EXPECT_GE(th, 6);
    EXPECT_LE(th, 12);
    const qint64 th14 = vcCalendarTestAccess::calcTextHeight(14, true);
    EXPECT_GE(th14, th);
    EXPECT_LE(th14, 14);

    // At 100 pixels the digits run off the 50 × 50 measuring picture: the ink reaches the top
    // and is less than half the size, so the font's ascent stands in for it.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(100);
    QImage surface(50, 50, QImage::Format_RGB32);
    // The ascent is taken from a Tahoma font at 100 pixels on a 50 × 50 surface, the size the
    // comment above gives for the measuring picture.
    EXPECT_EQ(vcCalendarTestAccess::calcTextHeight(100, false), QFontMetrics(font, &surface).ascent());
}

TEST_F(Drawing, ScreenShowsTheBackBuffer)
{
    vcCalendar &cal = openCalendar();
    cal.SelectDate(at(2019, 10, 20));
    // Lets the control handle pending events before the grab.
    QCoreApplication::processEvents();

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("calendar.png"));
    // The grab goes through a PNG file and back. Both pictures are converted to RGB32 so they
    // compare by pixels regardless of format.
    ASSERT_TRUE(cal.grab().save(file));
    EXPECT_GT(QFileInfo(file).size(), 0);
    const QImage shot(file);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.convertToFormat(QImage::Format_RGB32), backBuffer().convertToFormat(QImage::Format_RGB32));
}

} // namespace
