#pragma once
#include <functional>

namespace morvel {

// Runs the tests of a program that draws with the xcb platform, with the renderer the program would
// choose there (QuickRenderer): on an X server of its own, in a fixed locale, time zone and scale so
// that pictures come out the same everywhere, with a QApplication. Checks for leaks once the tests are done
// (LeakCheck.h). The tests' result, or 1 when the X server did not start.
int runDrawingTests(int& argc, char** argv, const std::function<int()>& tests);
// The same with a window manager (PrivateWindowManager) on that X server: for how windows stack
// and take the keyboard. 1 also when the window manager did not start.
int runDesktopTests(int& argc, char** argv, const std::function<int()>& tests);

}
