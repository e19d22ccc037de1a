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

// The stack a level of nesting takes in the deepest of those recursions,
// TinyXML's parse, with room for builds whose frames are bigger. Measured on
// x86-64: 224 bytes with Debian's TinyXML (the tree's destruction takes 96),
// 351 with TinyXML built by MinGW-w64 for Windows.
#ifdef _WIN32
constexpr std::size_t kStackPerScriptLevel = 384;
#else
constexpr std::size_t kStackPerScriptLevel = 256;
#endif

// The stack that loading, converting and saving a script take besides its
// levels (under 15 KiB, the guard pages of a Windows stack included), with
// room for a signal handler of the host's.
constexpr std::size_t kStackBesideScriptLevels = 32 * 1024;

// The deepest nesting a script may have when stackLeft bytes of stack are
// left where it is loaded: kMaxScriptDepth when that is not known.
int ScriptDepthForStack(std::optional<std::size_t> stackLeft);

// ScriptDepthForStack of what the calling thread has left.
int ScriptDepthAllowed();

}  // namespace xmltoztpj

#endif
