// Why the last conversion failed, for a host that has the converter
// compiled in; apart from the check, which converts nothing.
#include "check/read_failure.h"
#include "check/script_check.h"
#include "driver/conversion_run.h"

namespace script_check {

// Works in two steps: how the run stopped settles most causes, and only a script that was not
// loaded is looked into further, by its load result.
ConversionFailure LastConversionFailure() {
    const xmltoztpj::RunOutcome run = xmltoztpj::LastRun();
    using Cause = ConversionFailure::Cause;
    switch (run.stop) {
        // A run that wrote its project gives a default-made ConversionFailure, with no cause or
        // text set here.
        case xmltoztpj::RunStop::kWritten: return {};
        case xmltoztpj::RunStop::kNoProgramDirectory:
            return {Cause::kNoProgramDirectory,
                    "this program's own directory could not be found (the converter looks for "
                    "its templates there); run it from a directory whose path it can read, and "
                    "try again"};
        case xmltoztpj::RunStop::kOutOfMemory: return {Cause::kOutOfMemory, {}};
        case xmltoztpj::RunStop::kSaveFailed: return {Cause::kSave, {}};
        case xmltoztpj::RunStop::kScriptNotLoaded: break;
    }
    switch (run.script.load) {
        case xmltoztpj::ScriptLoad::kNoResources:
        case xmltoztpj::ScriptLoad::kUnreadable:
            // Both cases carry the error recorded at loading, which CannotReadNow turns into the
            // text.
            return {Cause::kScriptUnread, CannotReadNow(run.script.error)};
        case xmltoztpj::ScriptLoad::kNotWellFormed: return {Cause::kNotWellFormed, {}};
        // Whatever other load result comes with a script not loaded is put down to the script
        // itself, without a text.
        default: return {Cause::kScript, {}};
    }
}

}  // namespace script_check
