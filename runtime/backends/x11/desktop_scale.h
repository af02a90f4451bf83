// The desktop's scale as the toolkits on the same desktop read it: GDK_SCALE, then the
// XSETTINGS value Gdk/WindowScalingFactor, then Xft.dpi / 96 from the resource database,
// else 1. Pure parsing and choice, no X connection (desktop_scale_watch.h reads the sources).
// A value that is not a number, or is zero, negative or absurd, counts as absent.
// Threads: any; no state.
#pragma once

#include <cstddef>
#include <cstdint>

// Scales above this are taken for garbage, not for a screen.
constexpr int32_t desktop_scale_max = 16;
// The resource database's dots per inch at scale 1.
constexpr double dpi_at_scale_1 = 96.0;

// GDK_SCALE's value: a whole number from 1 to desktop_scale_max; 0 when absent or garbage.
int32_t gdk_scale_value(const char* text);
// Xft.dpi's value as a scale (dpi / 96): a positive decimal number of at most
// desktop_scale_max * 96 dpi; 0 when absent or garbage.
double dpi_scale_value(const char* text);
// Gdk/WindowScalingFactor from the bytes of an _XSETTINGS_SETTINGS property: an integer
// setting from 1 to desktop_scale_max; 0 when absent, garbage or the bytes are malformed.
int32_t xsettings_scale_value(const uint8_t* data, size_t size);

// The first present source, rounded to the nearest whole number (halves up), at least 1.
// Absent sources are 0.
int32_t choose_desktop_scale(int32_t gdk_scale, int32_t xsettings_scale, double dpi_scale);
