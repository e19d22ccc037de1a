/*
 * Plans and runs the conversion of many scripts into one directory. PlanJobs pairs each script
 * with its project path, and RunOneAfterAnother converts the jobs in order, adding each outcome to
 * a Tally. RunDisplay shows that tally as a bar for people and, where there is a report, as blocks
 * for programs; SummaryLine puts the final tally into words.
 */
#include "batch.h"

#include <filesystem>
#include <map>
#include <system_error>

namespace batch {

namespace fs = std::filesystem;

std::vector<Job> PlanJobs(const std::vector<std::string>& scripts, const std::string& directory,
                          std::string& problem) {
    std::vector<Job> jobs;
    // Only the stem of a script reaches the project's name, so a/show.xml and b/show.xml collide;
    // this map finds such pairs before anything is converted.
    std::map<std::string, std::string> scriptOfProject;
    for (const std::string& script : scripts) {
        const std::string project =
            (fs::path(directory) / fs::path(script).stem()).string() + ".ztpj";
        // emplace leaves an existing entry alone, so on a clash taken still holds the earlier
        // script, for the message.
        const auto [taken, isNew] = scriptOfProject.emplace(project, script);
        if (!isNew) {
            problem = "\"" + taken->second + "\" and \"" + script +
                      "\" would both be converted to \"" + project +
                      "\"; rename one, or convert them into different directories";
            // No scripts at all also gives an empty list, so it is problem that tells a clash.
            return {};
        }
        jobs.push_back({script, project});
    }
    return jobs;
}

std::string OutputDirectoryProblem(const std::string& directory) {
    std::error_code error;
    const fs::file_status status = fs::status(directory, error);
    // Tested before error, which a missing path may set as well.
    if (status.type() == fs::file_type::not_found)
        return "the output directory \"" + directory + "\" does not exist; create it first";
    if (error) return "the output directory \"" + directory + "\": " + error.message();
    if (status.type() != fs::file_type::directory)
        return "\"" + directory +
               "\" is not a directory: -o names the directory the projects go into";
    return "";
}

void Tally::Add(const Outcome& outcome) {
    ++done;
    if (outcome.written) ++converted;
    if (outcome.written && outcome.missingFiles > 0) ++namingMissing;
    // Looks at the status alone: a script whose project was written still clears allClean if its
    // status is not 0.
    if (outcome.status != 0) allClean = false;
}

void RunDisplay::Show(const Tally& tally) {
    // Kept so that Say, which gets no tally, can redraw the bar at the same count.
    shown_ = tally.done;
    bar_.Show(shown_);
    Report(tally, false);
}

void RunDisplay::Say(const std::string& text) {
    if (text.empty()) return;
    bar_.Hide();
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    bar_.Show(shown_);
}

void RunDisplay::End(const Tally& tally) {
    bar_.Hide();
    Report(tally, true);
}

void RunDisplay::Report(const Tally& tally, bool last) {
    if (!report_) return;
    if (report_->Write(tally.done, tally.total,
                       {{"converted", tally.converted}, {"failed", tally.Failed()}}, last))
        return;
    // Copied before the report is let go, since error() returns a reference into it. With report_
    // null, later calls return at once and the failure is told a single time.
    const std::string why = report_->error();
    report_ = nullptr;
    Say("xmltoztpj: the progress report stopped (" + why + "); the conversions go on\n");
}

namespace {

std::string Counted(std::size_t count, const std::string& what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

}  // namespace

std::string SummaryLine(const Tally& tally, const std::string& directory) {
    std::string line = "converted " + std::to_string(tally.converted) + " of " +
                       Counted(tally.total, "script") + " into " + directory;
    if (tally.converted < tally.total)
        line += ": " + std::to_string(tally.total - tally.converted) + " not converted";
    // With 2 of 3 converted and one naming missing files, the line ends ": 1 not converted; 1
    // project names missing files" and the hint.
    if (tally.namingMissing > 0)
        line += "; " + Counted(tally.namingMissing, "project") +
                (tally.namingMissing == 1 ? " names" : " name") +
                " missing files (xmltoztpj --check tells which)";
    return line;
}

Tally RunOneAfterAnother(const std::vector<Job>& jobs, const Convert& convert,
                         RunDisplay& display) {
    Tally tally;
    tally.total = jobs.size();
    // Drawn at 0 before the first job, so two jobs give three continuing report blocks and then
    // the last one from End.
    display.Show(tally);
    for (const Job& job : jobs) {
        const Outcome outcome = convert(job);
        tally.Add(outcome);
        // Said before the count moves on; a job that fails does not stop the ones after it.
        display.Say(outcome.said);
        display.Show(tally);
    }
    display.End(tally);
    return tally;
}

}  // namespace batch
