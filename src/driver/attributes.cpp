#include "driver/attributes.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <tinyxml.h>

#include "common/bounded_copy.h"
#include "common/numbers.h"
#include "driver/paths.h"

namespace xmltoztpj {

namespace {

constexpr char kIndentText[] = "+";

// Whether the runs trace, and whether this run's trace still writes: false
// from its first failed write on.
bool traceWanted = true;
bool traceWriting = true;

void WriteTrace(const char* text, std::size_t size) {
    if (traceWriting && std::fwrite(text, 1, size, stdout) != size) traceWriting = false;
}

// Trace text gathered before it is handed to standard output in one write.
struct TraceBuffer {
    char* bytes;
    std::size_t capacity;
    std::size_t used;

    void HandOn() {
        if (used != 0) WriteTrace(bytes, used);
        used = 0;
    }
};

// The block a run's lookups gather their trace in while a TraceBlocks
// lives; runs are serialised by the exported function's lock.
char runBlock[kTraceBlockCapacity];
TraceBuffer runTrace{runBlock, sizeof runBlock, 0};
bool gatheringRun = false;

// One lookup's trace text, appended to the run's block, or gathered in a
// buffer of its own outside a run and handed to standard output when the
// TraceLine goes out of scope. A text that does not fit what is left goes
// after what was gathered is handed on, a piece longer than the buffer in a
// write of its own.
class TraceLine {
public:
    TraceLine() : buffer_(gatheringRun ? runTrace : own_) {}
    TraceLine(const TraceLine&) = delete;
    TraceLine& operator=(const TraceLine&) = delete;
    ~TraceLine() {
        if (!gatheringRun) buffer_.HandOn();
    }

    void Append(std::string_view text) {
        if (text.size() > buffer_.capacity - buffer_.used) {
            buffer_.HandOn();
            if (text.size() > buffer_.capacity) {
                WriteTrace(text.data(), text.size());
                return;
            }
        }
        std::memcpy(buffer_.bytes + buffer_.used, text.data(), text.size());
        buffer_.used += text.size();
    }

    // "<indent><name>: value=[<value>]", checked for room once when it fits.
    void AppendEntry(std::string_view indent, std::string_view name, std::string_view value) {
        constexpr std::string_view kOpen = ": value=[";
        const std::size_t size = indent.size() + name.size() + kOpen.size() + value.size() + 1;
        if (size > buffer_.capacity - buffer_.used) {
            Append(indent);
            Append(name);
            Append(kOpen);
            Append(value);
            Append("]");
            return;
        }
        char* out = buffer_.bytes + buffer_.used;
        out = Put(out, indent);
        out = Put(out, name);
        out = Put(out, kOpen);
        out = Put(out, value);
        *out = ']';
        buffer_.used += size;
    }

private:
    static char* Put(char* out, std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }

    char ownBytes_[kTraceBufferCapacity];
    TraceBuffer own_{ownBytes_, sizeof ownBytes_, 0};
    TraceBuffer& buffer_;
};

}  // namespace

void StartTrace() { traceWriting = traceWanted; }

TraceBlocks::TraceBlocks() { gatheringRun = true; }

TraceBlocks::~TraceBlocks() {
    FlushTrace();
    gatheringRun = false;
}

void FlushTrace() { runTrace.HandOn(); }

void TraceRuns(bool trace) { traceWanted = trace; }

const char* TraceIndent(int depth) {
    static const std::size_t indentLength = std::strlen(kIndentText);
    const std::size_t wanted = depth > 0 ? 2 * static_cast<std::size_t>(depth) : 0;
    const std::size_t n = wanted < indentLength ? wanted : indentLength;
    return kIndentText + (indentLength - n);
}

bool FindAttribute(const TiXmlElement* element, const char* name, char* value, std::size_t capacity,
                   int depth) {
    if (!element) return false;
    if (!traceWriting) {
        const char* const found = name ? element->Attribute(name) : nullptr;
        return found && CopyBounded(value, capacity, found);
    }
    const std::string_view indent(TraceIndent(depth));
    const std::string_view wanted = name ? name : std::string_view();
    TraceLine trace;
    trace.Append("\n");
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        // A value ends at its first NUL (a "&#0;" reference puts one in); a
        // name holds name characters only, so its stored length is its length.
        const std::string& attributeName = attribute->NameTStr();
        const std::string_view attributeValue(attribute->Value());
        trace.AppendEntry(indent, attributeName, attributeValue);
        if (name && attributeName == wanted) return CopyBounded(value, capacity, attributeValue);
    }
    return false;
}

bool FindSetAttribute(const TiXmlElement* element, const char* name, char* value,
                      std::size_t capacity, int depth) {
    return FindAttribute(element, name, value, capacity, depth) && value[0] != '\0';
}

int32_t IntegerAttribute(const TiXmlElement* element, const char* name, char* buffer,
                         std::size_t capacity, int depth, int32_t fallback) {
    return FindSetAttribute(element, name, buffer, capacity, depth) ? ConvertInteger(buffer)
                                                                    : fallback;
}

double RealAttribute(const TiXmlElement* element, const char* name, char* buffer,
                     std::size_t capacity, int depth, double fallback) {
    return FindSetAttribute(element, name, buffer, capacity, depth) ? ConvertReal(buffer)
                                                                    : fallback;
}

int32_t AttributeReader::Integer(IntegerRule rule) {
    assert(rules_.Holds(*rule));
    if (!rules_.Holds(*rule)) return 0;
    return IntegerAttribute(element_, rule->name, value_, rule->capacity, depth_,
                            static_cast<int32_t>(rule->fallback));
}

double AttributeReader::Real(RealRule rule) {
    assert(rules_.Holds(*rule));
    if (!rules_.Holds(*rule)) return 0.0;
    return RealAttribute(element_, rule->name, value_, rule->capacity, depth_, rule->fallback);
}

const char* AttributeReader::Path(PathValueRule rule) {
    assert(rules_.Holds(*rule));
    if (!rules_.Holds(*rule) ||
        !FindSetAttribute(element_, rule->name, value_, rule->capacity, depth_) ||
        !ResolvePath(rule->path, value_, path_, rule->pathCapacity))
        return nullptr;
    return path_;
}

}  // namespace xmltoztpj
