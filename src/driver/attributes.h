// Reading attributes, with the attribute trace on standard output, and
// turning their text into numbers.
#ifndef XMLTOZTPJ_DRIVER_ATTRIBUTES_H
#define XMLTOZTPJ_DRIVER_ATTRIBUTES_H

#include <cstddef>
#include <cstdint>

#include "common/script_rules.h"

class TiXmlElement;

namespace xmltoztpj {

// The size of the buffer a lookup's trace line is gathered in outside a
// run: a line that fits goes to standard output in one write.
constexpr std::size_t kTraceBufferCapacity = 1024;

// The size of the blocks a run's trace is handed to standard output in.
constexpr std::size_t kTraceBlockCapacity = 64 * 1024;

// Lets the attribute trace write again. The trace stops at its first write
// to standard output that fails (a closed pipe, a full disk) and writes
// nothing more until this is called, as each run does when it starts: a
// stream that has gone away costs one failed write, not one per lookup.
void StartTrace();

// While one lives, lookups gather their trace in blocks of
// kTraceBlockCapacity bytes, each handed to standard output in one write
// when it is full and when the TraceBlocks goes out of scope; outside one,
// each lookup's trace goes to standard output before the lookup returns.
// Either way the trace's bytes and their order are the same. A conversion
// run holds one: its lookups are made on its thread, and the exported
// function's lock lets one run at a time.
class TraceBlocks {
public:
    TraceBlocks();
    ~TraceBlocks();
    TraceBlocks(const TraceBlocks&) = delete;
    TraceBlocks& operator=(const TraceBlocks&) = delete;
};

// Hands the trace gathered so far to standard output: a run calls it before
// it writes anything else there, so that its output keeps its order.
void FlushTrace();

// Whether the runs that start from now on write the attribute trace; they
// do unless a host that has the converter compiled in and keeps the trace
// for nobody (the xmltoztpj command without --trace) turns it off. A lookup
// without its trace only looks the attribute up.
void TraceRuns(bool trace);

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
bool FindAttribute(const TiXmlElement* element, const char* name, char* value, std::size_t capacity,
                   int depth);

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

// Reads one element's attributes by its rules (common/script_rules.h): each
// read looks the attribute up with its trace line at the reader's depth and
// takes its value into a buffer of the rule's capacity, so that a value that
// does not fit counts as not set. A read names its rule (rules::kClipFileName),
// so a name that is not in the rulebook does not compile; a rule of another
// element's list is a builder's mistake: it reads as not set, without a lookup.
class AttributeReader {
public:
    AttributeReader(const TiXmlElement* element, const ElementRules& rules, int depth)
        : element_(element), rules_(rules), depth_(depth) {}
    AttributeReader(const AttributeReader&) = delete;
    AttributeReader& operator=(const AttributeReader&) = delete;

    // The converted value of a set attribute, or the rule's fallback.
    int32_t Integer(IntegerRule rule);
    double Real(RealRule rule);

    // The resolved path of a set attribute, valid until the next Path; null
    // when the attribute is not set or it or its resolved path does not fit.
    const char* Path(PathValueRule rule);

private:
    const TiXmlElement* element_;
    const ElementRules rules_;
    int depth_;
    char value_[kLargestValueCapacity];
    char path_[kLargestPathCapacity];
};

}  // namespace xmltoztpj

#endif
