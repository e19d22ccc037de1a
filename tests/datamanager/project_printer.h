// Lets GoogleTest show a project in a failure message as its file text.
#ifndef ZTDATAMANAGER_TESTS_PROJECT_PRINTER_H
#define ZTDATAMANAGER_TESTS_PROJECT_PRINTER_H

#include <ostream>

#include "ztdatamanager/project.h"

namespace ztdatamanager {

void PrintTo(const Project& project, std::ostream* out);

}  // namespace ztdatamanager

#endif
