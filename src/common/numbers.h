// Turning the text of an attribute or a setting into a number.
#ifndef XMLTOZTPJ_COMMON_NUMBERS_H
#define XMLTOZTPJ_COMMON_NUMBERS_H

#include <cstdint>

namespace xmltoztpj {

// Decimal integer conversion: leading white space, an optional sign, digits
// up to the first other character; wraps to 32 bits; no digits give 0.
// When end is given it receives where the number's text ends (text itself
// when there are no digits).
int32_t ConvertInteger(const char* text, const char** end = nullptr);

// Decimal floating-point conversion with "." as the decimal point: leading
// white space, an optional sign, digits with an optional fraction and
// exponent; no digits give 0.0. The locale does not matter. end as for
// ConvertInteger.
double ConvertReal(const char* text, const char** end = nullptr);

}  // namespace xmltoztpj

#endif
