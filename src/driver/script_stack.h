// How deep a script may nest on the stack of the thread that loads it.
// TinyXML parses nested elements by recursion, and the tree it builds is
// destroyed by recursion too: a script nested deeper than the thread's stack
// holds would overflow it. Such a script is refused as one nested deeper
// than kMaxScriptDepth is.
#ifndef XMLTOZTPJ_DRIVER_SCRIPT_STACK_H
#define XMLTOZTPJ_DRIVER_SCRIPT_STACK_H

#include <cstddef>
#include <optional>

namespace xmltoztpj {

// The stack that loading, converting and saving a script take besides its
// levels (under 15 KiB, the guard pages of a Windows stack included), with
// room for a signal handler of the host's.
constexpr std::size_t kStackBesideScriptLevels = 32 * 1024;

// The deepest nesting a script may have when stackLeft bytes of stack are
// left where it is loaded, each level taking platform::StackPerScriptLevel(): kMaxScriptDepth when
// that is not known.
int ScriptDepthForStack(std::optional<std::size_t> stackLeft);

// ScriptDepthForStack of what the calling thread has left.
int ScriptDepthAllowed();

}  // namespace xmltoztpj

#endif
