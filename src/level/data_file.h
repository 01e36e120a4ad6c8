// Opening the game's data files (levels, progress, texts) for reading.
#pragma once

#include <cstdio>

// Opens path for reading only when it is a regular file. A FIFO, a device or
// a folder reads as a missing file (null), and the open itself never waits.
FILE* open_data_file(const char* path);
// True when path is a regular file (through links): the library's own loaders
// open files the ordinary way, and a FIFO would hold them for ever.
bool is_regular_file(const char* path);
