// RapidJSON's event parser, as the project reader includes it. RapidJSON
// 1.1.0's parse stack adds to its null pointer before its first allocation:
// harmless on every compiler we build with, but undefined, and clang's
// sanitizer stops on it. That one check is left out of RapidJSON's own
// functions; the reader's functions keep it.
#ifndef ZTDATAMANAGER_RAPIDJSON_READER_H
#define ZTDATAMANAGER_RAPIDJSON_READER_H

#ifdef __clang__
#  pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), \
                               apply_to = function)
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#ifdef __clang__
#  pragma clang attribute pop
#endif

#endif
