#pragma once
// The installer's words for what kept a configuration file or a report from
// being read, made or used: the file that could not be read or written, the
// file or settings that are not a configuration of the model, each with the
// names and numbers that show it, in the language of `texts`. The log keeps
// the English of the errors themselves.

#include "files/config_file.h"
#include "files/file_io.h"
#include "i18n/translations.h"
#include "models/image_identity.h"

#include <string>

namespace vek {

// "Impossibile leggere /tmp/a.txt: ..." The system's reason is kept as it
// is; a failure without a path keeps its own message.
std::string fileAccessWords(const FileAccessError& error, const Translations& texts);

std::string configFileWords(const ConfigFileError& error, const Translations& texts);

// `model` names the model the image was checked for ("VX-11 USB (101)").
std::string imageMismatchWords(const ImageMismatch& why, const std::string& model, const Translations& texts);

}  // namespace vek
