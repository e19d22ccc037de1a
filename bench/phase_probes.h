// Timing probes around the calls where a conversion spends its phases. The
// benchmark is linked with the linker's --wrap for these functions, so the
// converter's own objects call the probes, which time the call and forward
// it unchanged: the converter's code is the shipped code, not a rebuild.
//
// Probed calls: xmltoztpj::LoadScript (loading the script: reading it, the
// depth check, TinyXML's parse) and within it xmltoztpj::ScanScript (the
// depth check) and xmltoztpj::ParseScript (held to the whole text when
// asked), xmltoztpj::ReadIniValue (template settings reads), SS_SaveProject
// and SS_CloseProject. The trace
// writers fputs, fputc and fwrite on stdout are forwarded too, or dropped
// while SuppressTrace is set, so that a run without the trace's cost can be
// compared with a run that pays it.
#ifndef XMLTOZTPJ_BENCH_PHASE_PROBES_H
#define XMLTOZTPJ_BENCH_PHASE_PROBES_H

namespace probes {

struct Phase {
    double seconds = 0.0;
    double processorSeconds = 0.0;  // of them, the process ran on a processor
    long calls = 0;
};

extern Phase load;
extern Phase depthScan;
extern Phase settingsReads;
extern Phase save;
extern Phase close;
// The process's peak resident memory (kB) when the save began.
extern long peakBeforeSaveKb;
// While set, trace writes to stdout do nothing.
extern bool suppressTrace;
// While set, the script is parsed as one text on the caller's thread, never
// in pieces: the library's default once the parse in pieces is the host's
// opt-in.
extern bool wholeTextParse;

// Monotonic clock, seconds.
double Now();
// The processor time the process has used, seconds: on one processor what
// it did not spend waiting (for the disk, above all).
double ProcessorSeconds();
// The process's peak resident memory so far (VmHWM), kB.
long PeakResidentKb();

}  // namespace probes

#endif
