// What the commands say of a script that is there but could not be read.
#ifndef XMLTOZTPJ_CHECK_READ_FAILURE_H
#define XMLTOZTPJ_CHECK_READ_FAILURE_H

#include <string>

namespace script_check {

// Why a script that is there could not be read now, error being the
// system's error number for it (0 when memory for its text ran out), with
// what to do.
std::string CannotReadNow(int error);

}  // namespace script_check

#endif
