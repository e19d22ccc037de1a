// Reading attributes, with the attribute trace on standard output, and
// turning their text into numbers.
#ifndef XMLTOZTPJ_DRIVER_ATTRIBUTES_H
#define XMLTOZTPJ_DRIVER_ATTRIBUTES_H

#include <cstddef>
#include <cstdint>

class TiXmlElement;

namespace xmltoztpj {

// The size of the buffer a lookup's trace line is gathered in: a line that
// fits goes to standard output in one write.
constexpr std::size_t kTraceBufferCapacity = 1024;

// The indent of a trace line at depth: the last min(2 * depth, length)
// characters of the indent text "+".
const char* TraceIndent(int depth);

// Looks up the attribute called name on element and writes the trace line:
// a line feed, then "<indent><name>: value=[<value>]" for every attribute
// visited, up to the one found. A null element has no attributes and writes
// nothing; a null name visits all attributes and finds none.
// Returns true and copies the value into value when the attribute exists and
// its value fits in capacity characters with its terminator; otherwise
// returns false and leaves value untouched.
bool FindAttribute(const TiXmlElement* element, const char* name, char* value,
                   std::size_t capacity, int depth);

// FindAttribute, true only for a value that is not empty: an attribute that
// counts as set.
bool FindSetAttribute(const TiXmlElement* element, const char* name, char* value,
                      std::size_t capacity, int depth);

// The converted value of a set attribute, or fallback when it is not set.
// buffer (capacity characters) receives the attribute's text.
int32_t IntegerAttribute(const TiXmlElement* element, const char* name, char* buffer,
                         std::size_t capacity, int depth, int32_t fallback);
double RealAttribute(const TiXmlElement* element, const char* name, char* buffer,
                     std::size_t capacity, int depth, double fallback);

}  // namespace xmltoztpj

#endif
