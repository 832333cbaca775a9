#pragma once

// Runs every test. A run in which nothing failed but something was skipped ends with the exit
// code CTest is told means "skipped", so the program shows as skipped instead of passed; a
// failure always wins, so a skip can never hide one.
int runAllTestsShowingSkips();
