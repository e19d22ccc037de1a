// "Did you mean": the known name that an unknown one was probably meant to be.
#ifndef XMLTOZTPJ_CHECK_NEAR_NAME_H
#define XMLTOZTPJ_CHECK_NEAR_NAME_H

#include <string_view>
#include <vector>

namespace script_check {

// The first of candidates that name differs from only in letter case, else
// the first that differs from it, letter case aside, by one character added,
// dropped or replaced, or two neighbours swapped (only for names of three
// characters or more). Empty when there is none.
std::string_view NearName(std::string_view name, const std::vector<std::string_view>& candidates);

}  // namespace script_check

#endif
