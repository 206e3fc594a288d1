#pragma once

#include <string>

// Sets the resource string of the X server `display` (":N"), as xrdb does; false if unreachable.
bool SetXResources(const std::string& display, const std::string& resources);

// Makes the whole first screen of `display` one monitor named `name`, the size of `widthMm` x
// `heightMm` millimetres, in place of the one the server made (as xrandr --setmonitor does).
bool SetMonitor(const std::string& display, const std::string& name, int widthMm, int heightMm);
