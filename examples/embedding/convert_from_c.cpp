// The one line a C program needs: ConvertXmlToZtpj is a C++ function.
#include "convert_from_c.h"

#include <xmltoztpj/xmltoztpj.h>

extern "C" int xmltoztpj_convert(char* s, char* p) { return ConvertXmlToZtpj(s, p); }
