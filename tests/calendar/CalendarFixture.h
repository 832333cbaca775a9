#pragma once

#include "calendar/vcCalendar.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A shown 224 × 180 calendar, the size the date picker gives it, with a fixed clock, keys
// that the test holds and message boxes that are recorded instead of shown.
class CalendarFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Where the arrow pictures are read from. Once loaded they stay for the whole run, so all
    // tests of one program must agree on the folder.
    virtual QString pictureFolder() const;

    // Builds the control at (20, 20) in a 264 × 220 window, as the date picker holds it,
    // without showing it yet.
    vcCalendar &makeCalendar(bool startMonday = false, bool highlightToday = true);
    // Shows the window; the control opens on the month of `today`.
    void showWindow();
    vcCalendar &openCalendar(bool startMonday = false, bool highlightToday = true);
    // Presses through the window system, at a point of the control.
    void click(int x, int y, Qt::KeyboardModifiers keys = Qt::NoModifier);
    void doubleClick(int x, int y);
    QImage backBuffer() const;

    static QDateTime at(int year, int month, int day, QTime time = QTime(0, 0));

    QDateTime today = at(2019, 10, 15, QTime(10, 30));
    Qt::KeyboardModifiers keysHeld = Qt::NoModifier;
    QStringList messages;
    // Runs while a message box is up, before the user dismisses it.
    std::function<void()> whileMessageShown;
    std::unique_ptr<QWidget> window;
    vcCalendar *calendar = nullptr;
};

// The arrow pictures the tests draw: the left one 21 × 12 (an odd width, with a green last
// column that belongs to neither half), red, its mask opaque in columns 0 to 3, half
// transparent (grey 0x808080) in column 4 and transparent in 5 to 9; the right one 20 × 12,
// blue, transparent in column 0 and opaque elsewhere.
QString testArrowFolder();
