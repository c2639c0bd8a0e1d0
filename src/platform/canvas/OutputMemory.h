#pragma once

#include "CanvasPages.h"
#include "PageExporter.h"

#include <cstddef>

// A grade's report holds hundreds of thousands of page items, and some
// outputs hold a copy of every one of them again while they write. Where the
// system holds the program to less memory than that (a container's limit,
// ulimit -v), the output is refused in words before it starts, rather than
// the program being stopped by the kernel or an allocation failing halfway.

// What laying out this many page items takes.
double pageItemsBytes(size_t items);
// What writing the pages in the format takes beyond the pages themselves.
double exportBytes(const CanvasPages &pages, CanvasFormat format);
// Refuses (a CanvasError in the user's words) when `bytes` more would not
// fit in what the process may still take, `room` (memoryRoomBytes()).
void checkMemoryRoom(double bytes, double room);
void checkMemoryRoom(double bytes);
