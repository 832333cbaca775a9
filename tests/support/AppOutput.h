#pragma once

#include <QStringList>

class WorkingFolder;

// What the application has said so far, read back by GUI tests.

// The entries of "carteggiaria.log" in the folder, one per line end; none when it is missing.
QStringList logLines(const WorkingFolder &folder);

// Presses OK on the open message window, if any, and lets its deferred deletion run, so that
// the next message opens a fresh window.
void dismissMessageWindow();
