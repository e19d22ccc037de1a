/*
 * Turns the bytes of stack left into a nesting limit, after setting a fixed reserve aside.
 */
#include "driver/script_stack.h"

#include <algorithm>

#include "driver/script_scan.h"
#include "platform/platform.h"

namespace xmltoztpj {

int ScriptDepthForStack(std::optional<std::size_t> stackLeft) {
    if (!stackLeft) return kMaxScriptDepth;
    // The subtraction below is unsigned and would wrap without this.
    if (*stackLeft <= kStackBesideScriptLevels) return 0;
    const std::size_t levels =
        (*stackLeft - kStackBesideScriptLevels) / platform::StackPerScriptLevel();
    return static_cast<int>(std::min<std::size_t>(levels, kMaxScriptDepth));
}

int ScriptDepthAllowed() { return ScriptDepthForStack(platform::StackLeft()); }

}  // namespace xmltoztpj
