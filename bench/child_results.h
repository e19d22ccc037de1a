// Measurements made in processes of their own, so that one leaves nothing
// (heap, caches, peak memory) to the next: the measuring process reports its
// figures as "key=value" fields on a descriptor of their own, which the
// driver reads back.
#ifndef XMLTOZTPJ_BENCH_CHILD_RESULTS_H
#define XMLTOZTPJ_BENCH_CHILD_RESULTS_H

#include <map>
#include <string>
#include <vector>

namespace bench {

using Results = std::map<std::string, double>;

// In a measuring process: writes results on the results descriptor;
// whether all of it was written.
bool ReportResults(const Results& results);

// Runs program with arguments (arguments[0] is its name) to its end, its
// standard output sent to /dev/null when outputToNull. Returns the fields it
// reported, over "wall_seconds" (as seen from here) and "peak_kb" (its peak
// resident size as the system counted it); empty when it did not exit with 0.
Results RunReporting(const std::string& program, const std::vector<std::string>& arguments,
                     bool outputToNull = false);

}  // namespace bench

#endif
