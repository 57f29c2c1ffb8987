#pragma once
// The installer's words for how a SAVE, LOAD or PDF ended, in the language
// of `texts`: a heading ("FILE NOT SAVED!", "Not a configuration of this
// model"...) and, on the lines under it, what it names (the file written, the
// file that could not be read or written, the model, the values brought into
// range, the reason).

#include "core/i18n/translations.h"
#include "logic/files/file_notice.h"

#include <string>

namespace vek::ui {

// Why nothing was saved, read or used; empty for no problem.
std::string fileProblemWords(const FileProblem& problem, const Translations& texts);

std::string fileNoticeWords(const FileNotice& notice, const Translations& texts);

}  // namespace vek::ui
