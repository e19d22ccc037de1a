// RapidJSON as every part that uses it includes it (the data manager's
// project reader, the language server): its reader, DOM and writer.
// RapidJSON 1.1.0's stacks add to their null pointer before their first
// allocation: harmless on every compiler we build with, but undefined, and
// clang's sanitizer stops on it. That one check is left out of RapidJSON's
// own functions; those of the code that includes it keep it.
#ifndef XMLTOZTPJ_THIRD_PARTY_RAPIDJSON_H
#define XMLTOZTPJ_THIRD_PARTY_RAPIDJSON_H

// The standard headers RapidJSON includes, first: the attribute is for its
// own functions only.
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iosfwd>
#include <istream>
#include <iterator>
#include <limits>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <type_traits>
#include <utility>

#ifdef __clang__
#  pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), \
                               apply_to = function)
#endif
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#ifdef __clang__
#  pragma clang attribute pop
#endif

#endif
