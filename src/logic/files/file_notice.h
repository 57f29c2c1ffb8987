#pragma once
// How a SAVE, LOAD or PDF of the device manager ended, when the user must
// know: the outcome and what its words name (the file written, the values
// brought into range, why nothing was saved, read or used). The window makes
// the words from it in the installer's language; the log keeps the English.

#include "core/files/config_file.h"
#include "core/models/description_limits.h"
#include "core/models/image_identity.h"
#include "logic/files/file_io.h"

#include <string>
#include <variant>
#include <vector>

namespace vek {

enum class FileOutcome {
    ConfigSaved,        // SAVE wrote the file at `path`
    ConfigNotSaved,     // SAVE wrote nothing: `problem`
    ReportNotSaved,     // PDF wrote nothing: `problem`
    ReportUnavailable,  // this build makes no PDF
    ConfigNotRead,      // LOAD: no file could be chosen or read: `problem`
    NotThisModel,       // LOAD: the file is not a configuration of the model shown: `problem`
    ConfigRefused,      // LOAD: the file cannot be taken as a configuration (its length...): `problem`
    ValuesClamped,      // LOAD: the file's values outside the model's limits were brought into range: `clamped`
};

// An image that is not a configuration of `model` ("VX-11 USB (101)").
struct ModelMismatch {
    ImageMismatch why;
    std::string model;
};

// A failure that names nothing of its own.
enum class FileFailure {
    DialogFailed,    // the system's file dialog could not be used
    ReportNotDrawn,  // the report's pages could not be drawn
    Unexpected,      // anything else
};

// Why nothing was saved, read or used: a file that could not be read or
// written, settings or a file that are not a configuration of the model, an
// image of another model, or a failure of its own; nothing for the outcomes
// that are not failures.
using FileProblem = std::variant<std::monostate, FileAccessError, ConfigFileError, ModelMismatch, FileFailure>;

struct FileNotice {
    FileOutcome outcome = FileOutcome::ConfigSaved;
    std::string path;  // ConfigSaved: the file written, as the system writes paths
    FileProblem problem;
    std::vector<LimitViolation> clamped;  // ValuesClamped: what was brought into range

    bool success() const { return outcome == FileOutcome::ConfigSaved; }
};

// The problem an exception of the file work stands for: a file that could
// not be read or written, a file or settings that are not a configuration,
// or an unexpected failure.
FileProblem fileProblemOf(const std::exception& e);

}  // namespace vek
