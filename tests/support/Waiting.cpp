/*
 * Tests the condition repeatedly, letting events run for 10 ms between tries, until it holds or
 * the deadline expires.
 */
#include "tests/support/Waiting.h"

#include <QDeadlineTimer>
#include <QTest>

bool waitFor(const std::function<bool()> &condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}
