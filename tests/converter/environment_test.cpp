// The host's environment variables as the platform layer reads them: on
// Windows also what the host sets through the system (SetEnvironmentVariable),
// which the C runtime's own copy of the environment does not see.
#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#  include <windows.h>
#else
#  include <stdlib.h>
#endif

#include "platform/platform.h"

namespace {

constexpr char kName[] = "XMLTOZTPJ_ENVIRONMENT_TEST";

// Sets the variable the way a host of the platform does; nullptr removes it.
void SetVariable(const char* value) {
#ifdef _WIN32
    SetEnvironmentVariableA(kName, value);
#else
    if (value)
        setenv(kName, value, 1);
    else
        unsetenv(kName);
#endif
}

TEST(EnvironmentTest, ValuesAsTheHostSetThem) {
    const std::string longValue(10000, 'v');
    const struct {
        const char* set;  // nullptr: not set
        bool found;
    } cases[] = {
        {nullptr, false}, {"", true}, {"4", true}, {"two words", true}, {longValue.c_str(), true}};
    for (const auto& c : cases) {
        SetVariable(c.set);
        std::string value = "before";
        const bool found = platform::EnvironmentValue(kName, value);
        const std::string shown = c.set ? std::string(c.set).substr(0, 20) : "(not set)";
        EXPECT_EQ(found, c.found) << shown;
        if (c.found) {
            EXPECT_EQ(value, c.set) << shown;
        }
    }
    SetVariable(nullptr);
}

}  // namespace
