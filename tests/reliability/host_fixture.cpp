#include "host_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "xmltoztpj/xmltoztpj.h"

StdoutToNull::StdoutToNull() : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
}

StdoutToNull::~StdoutToNull() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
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
    for (int scene = 0; script.size() - trackStart < trackBytes; ++scene)
        script += "  <VideoScene FileName=\"v" + std::to_string(scene % 97) +
                  ".avi\" StartTimeInFile=\"" + std::to_string(scene % 13) + ".5\"/>\n";
    script += " </MainTrack>\n <EffectTrack><Clip FileName=\"e.avi\"/></EffectTrack>\n</Slideshow>\n";
    return script;
}
