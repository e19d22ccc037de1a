/*
 * Redirects descriptor 1 for the whole process, all threads included, by duplicating it, pointing
 * it elsewhere and putting the duplicate back on destruction, so guards that overlap must end in
 * reverse order.
 */
#include "host_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "xmltoztpj/xmltoztpj.h"

StdoutToNull::StdoutToNull() : saved_(dup(STDOUT_FILENO)) {
    // Text buffered earlier must reach the old output before the descriptor changes.
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
}

StdoutToNull::~StdoutToNull() {
    // Flushed while /dev/null is still in place, or leftover trace would appear on the restored
    // output.
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
}

StdoutToClosedPipe::StdoutToClosedPipe()
    : saved_(dup(STDOUT_FILENO)), handler_(std::signal(SIGPIPE, SIG_IGN)) {
    std::fflush(stdout);
    int ends[2];
    if (pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe for standard output";
        return;
    }
    // With no read end left, writes fail with EPIPE, SIGPIPE being ignored already.
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
}

StdoutToClosedPipe::~StdoutToClosedPipe() {
    std::fflush(stdout);
    std::clearerr(stdout);  // the failed writes' mark
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    // Comes last because the flush above may still write to the broken pipe.
    std::signal(SIGPIPE, handler_);
}

int Convert(const std::string& script, const std::string& project) {
    std::string scriptPath = script;
    std::string projectPath = project;
    return ConvertXmlToZtpj(scriptPath.data(), projectPath.data());
}

int ConvertQuietly(const std::string& script, const std::string& project) {
    const StdoutToNull quiet;
    return Convert(script, project);
}

std::string ScriptWithABigTrack(std::size_t trackBytes) {
    std::string script = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Slideshow>\n <MainTrack>\n";
    const std::size_t trackStart = script.size();
    // Size is checked before each scene, so 0 bytes gives none; scene 100 is v3.avi at 9.5.
    for (int scene = 0; script.size() - trackStart < trackBytes; ++scene)
        script += "  <VideoScene FileName=\"v" + std::to_string(scene % 97) +
                  ".avi\" StartTimeInFile=\"" + std::to_string(scene % 13) + ".5\"/>\n";
    script +=
        " </MainTrack>\n <EffectTrack><Clip FileName=\"e.avi\"/></EffectTrack>\n</Slideshow>\n";
    return script;
}
