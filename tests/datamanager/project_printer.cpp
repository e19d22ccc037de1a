/*
 * Writes FormatProjectText's result after a newline, so the text starts on its own line.
 */
#include "project_printer.h"

#include "ztdatamanager/project_file.h"

namespace ztdatamanager {

void PrintTo(const Project& project, std::ostream* out) {
    *out << "\n" << FormatProjectText(project);
}

}  // namespace ztdatamanager
