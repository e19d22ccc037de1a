/*
 * Measures phases of a conversion from inside its process by standing between the converter and
 * the functions it calls. The phase wrappers put a Timed on the stack and forward to the real
 * function, so its destructor adds the elapsed and processor time to a global Phase. Other
 * wrappers change behaviour instead: they drop trace output or alter the parsing settings, as
 * flags set before the conversion tell them. The totals are never reset here, so they cover the
 * whole life of the process.
 */
#include "phase_probes.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include "driver/script_parse.h"
#include "driver/script_scan.h"
#include "ztdatamanager/ztdatamanager.h"

namespace probes {

Phase load;
Phase depthScan;
Phase settingsReads;
Phase save;
Phase close;
// In kB, taken as the latest save begins; 0 until a save happens, -1 if the peak could not be
// read.
long peakBeforeSaveKb = 0;
bool suppressTrace = false;
bool wholeTextParse = false;

double Now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Counts the processor time of all threads together, so it can exceed the elapsed time when
// several run at once.
double ProcessorSeconds() {
    timespec used;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

long PeakResidentKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    // Stays -1 unless a VmHWM line is found, since a failed match leaves it untouched.
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}

namespace {

// Adds the time from its construction to its destruction to a phase.
class Timed {
public:
    explicit Timed(Phase& phase)
        : phase_(phase), start_(Now()), processorStart_(ProcessorSeconds()) {}
    // Runs after the wrapped call in the return statement has finished, so the whole call is
    // counted.
    ~Timed() {
        phase_.seconds += Now() - start_;
        phase_.processorSeconds += ProcessorSeconds() - processorStart_;
        ++phase_.calls;
    }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    Phase& phase_;
    double start_;
    double processorStart_;
};

// Compares the stream itself, so output to stderr or to other files still goes through while the
// trace is dropped.
bool Dropped(std::FILE* stream) { return suppressTrace && stream == stdout; }

}  // namespace

}  // namespace probes

// The linker sends the converter's calls of each function F to __wrap_F;
// __real_F is the function itself. C++ functions go by their mangled names.
extern "C" {

bool __real__ZN9xmltoztpj10LoadScriptER13TiXmlDocumentPKc(TiXmlDocument&, const char*);
// The mangled name encodes the parameter types: if LoadScript's signature changes, this name and
// the linker's option must change with it, or the call is no longer intercepted.
bool __wrap__ZN9xmltoztpj10LoadScriptER13TiXmlDocumentPKc(TiXmlDocument& document,
                                                          const char* path) {
    probes::Timed timed(probes::load);
    return __real__ZN9xmltoztpj10LoadScriptER13TiXmlDocumentPKc(document, path);
}

xmltoztpj::ScriptScan __real__ZN9xmltoztpj10ScanScriptEPKcRKNS_12ScriptLimitsE(
    const char*, const xmltoztpj::ScriptLimits&);
xmltoztpj::ScriptScan __wrap__ZN9xmltoztpj10ScanScriptEPKcRKNS_12ScriptLimitsE(
    const char* text, const xmltoztpj::ScriptLimits& limits) {
    probes::Timed timed(probes::depthScan);
    return __real__ZN9xmltoztpj10ScanScriptEPKcRKNS_12ScriptLimitsE(text, limits);
}

bool __real__ZN9xmltoztpj11ParseScriptER13TiXmlDocumentPKcRKNS_10ScriptScanERKNS_12PieceParsingE(
    TiXmlDocument&, const char*, const xmltoztpj::ScriptScan&, const xmltoztpj::PieceParsing&);
bool __wrap__ZN9xmltoztpj11ParseScriptER13TiXmlDocumentPKcRKNS_10ScriptScanERKNS_12PieceParsingE(
    TiXmlDocument& document, const char* text, const xmltoztpj::ScriptScan& scan,
    const xmltoztpj::PieceParsing& parsing) {
    xmltoztpj::PieceParsing whole = parsing;
    // The largest size_t as the threshold: no content is bigger, so the text stays in one piece.
    // The change is made in a copy because the caller's settings are const.
    if (probes::wholeTextParse) whole.smallestContent = static_cast<std::size_t>(-1);
    return __real__ZN9xmltoztpj11ParseScriptER13TiXmlDocumentPKcRKNS_10ScriptScanERKNS_12PieceParsingE(
        document, text, scan, whole);
}

bool __real__ZN9xmltoztpj12ReadIniValueEPKcS1_S1_Pcm(const char*, const char*, const char*, char*,
                                                     std::size_t);
bool __wrap__ZN9xmltoztpj12ReadIniValueEPKcS1_S1_Pcm(const char* path, const char* section,
                                                     const char* key, char* value,
                                                     std::size_t capacity) {
    probes::Timed timed(probes::settingsReads);
    return __real__ZN9xmltoztpj12ReadIniValueEPKcS1_S1_Pcm(path, section, key, value, capacity);
}

int32_t __real_SS_SaveProject(ProjectHandle, const char*);
int32_t __wrap_SS_SaveProject(ProjectHandle project, const char* path) {
    // Read before the timer starts, so that going through /proc is not charged to the save.
    probes::peakBeforeSaveKb = probes::PeakResidentKb();
    probes::Timed timed(probes::save);
    return __real_SS_SaveProject(project, path);
}

int32_t __real_SS_CloseProject(ProjectHandle);
int32_t __wrap_SS_CloseProject(ProjectHandle project) {
    probes::Timed timed(probes::close);
    return __real_SS_CloseProject(project);
}

int __real_fputs(const char*, std::FILE*);
int __wrap_fputs(const char* text, std::FILE* stream) {
    // A dropped write must look successful to the caller: fputs promises any non-negative value,
    // hence 1.
    return probes::Dropped(stream) ? 1 : __real_fputs(text, stream);
}

int __real_fputc(int, std::FILE*);
int __wrap_fputc(int c, std::FILE* stream) {
    // On success fputc returns the character written, so the dropped one is handed back.
    return probes::Dropped(stream) ? c : __real_fputc(c, stream);
}

std::size_t __real_fwrite(const void*, std::size_t, std::size_t, std::FILE*);
std::size_t __wrap_fwrite(const void* data, std::size_t size, std::size_t count,
                          std::FILE* stream) {
    // Reports every item as written: 12 items of size 1 give 12, where a smaller number would
    // signal an error.
    return probes::Dropped(stream) ? count : __real_fwrite(data, size, count, stream);
}

}  // extern "C"
