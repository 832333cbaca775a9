#pragma once

#include <functional>

// Lets events run until the condition holds or the time is up; WebEngine answers on its own
// time, so give it room on a loaded machine. True when the condition came to hold.
bool waitFor(const std::function<bool()> &condition, int milliseconds = 30000);
