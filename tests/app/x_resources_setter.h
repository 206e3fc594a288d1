#pragma once

#include <string>

// Sets the resource string of the X server `display` (":N"), as xrdb does; false if unreachable.
bool SetXResources(const std::string& display, const std::string& resources);
