#pragma once

#include <QWidget>

#include <functional>

// Work the window's first paint does not need (loading the SVG support for
// its icon, starting the tools' look-ups, reading the release feeds) waits
// until that paint is done, so that the window shows as early as it can.
namespace firstpaint
{

// Runs work once, on the widget's thread: right after the widget's first
// paint when it is being shown, at the next turn of the event loop when it
// is not (a window built and never shown still does its work), and at the
// latest after a quarter of a second (a window the display never exposes).
// Nothing runs once the widget is gone.
void after(QWidget *widget, std::function<void()> work);

} // namespace firstpaint
