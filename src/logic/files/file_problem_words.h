#pragma once
// The installer's words for what kept a configuration file or a report from
// being read, made or used: the file that could not be read or written, the
// file or settings that are not a configuration of the model, the values of
// a file outside the model's limits, each with the names and numbers that
// show it, in the language of `texts`. The log keeps the English of the
// errors themselves.

#include "core/files/config_file.h"
#include "core/i18n/translations.h"
#include "core/models/description_limits.h"
#include "core/models/image_identity.h"
#include "logic/files/file_io.h"

#include <string>

namespace vek {

// "Impossibile leggere /tmp/a.txt: ..." The system's reason is kept as it
// is; a failure without a path keeps its own message.
std::string fileAccessWords(const FileAccessError& error, const Translations& texts);

std::string configFileWords(const ConfigFileError& error, const Translations& texts);

// `model` names the model the image was checked for ("VX-11 USB (101)").
std::string imageMismatchWords(const ImageMismatch& why, const std::string& model, const Translations& texts);

// "ingresso 0 VHF/UHF: attenuazione 88 (consentito 0..20)".
std::string limitViolationWords(const LimitViolation& violation, const Translations& texts);
// One violation a line, each after "- ", as listProblems lays them out.
std::string limitViolationsWords(const std::vector<LimitViolation>& violations, const Translations& texts);

}  // namespace vek
