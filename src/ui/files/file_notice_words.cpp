#include "ui/files/file_notice_words.h"

#include "logic/files/file_problem_words.h"

namespace vek::ui {

namespace {

std::string failureWords(FileFailure failure, const Translations& texts)
{
    switch (failure) {
        case FileFailure::DialogFailed:
            return texts.file_dialog_failed();
        case FileFailure::ReportNotDrawn:
            return texts.report_not_drawn();
        case FileFailure::Unexpected:
            break;
    }
    return texts.errorunknown();
}

std::string headingWords(FileOutcome outcome, const Translations& texts)
{
    switch (outcome) {
        case FileOutcome::ConfigSaved:
            return texts.config_saved();
        case FileOutcome::ConfigNotSaved:
        case FileOutcome::ReportNotSaved:
            return texts.filenotsaved();
        case FileOutcome::ReportUnavailable:
            return texts.notavailable();
        case FileOutcome::ConfigNotRead:
            return texts.error();
        case FileOutcome::NotThisModel:
            return texts.notthismodel();
        case FileOutcome::ConfigRefused:
            return texts.wrongdatasize();
        case FileOutcome::ValuesClamped:
            break;
    }
    return texts.valuesclamped();
}

std::string detailWords(const FileNotice& notice, const Translations& texts)
{
    switch (notice.outcome) {
        case FileOutcome::ConfigSaved:
            return notice.path;
        case FileOutcome::ValuesClamped:
            return limitViolationsWords(notice.clamped, texts);
        case FileOutcome::ReportUnavailable:
            return {};
        case FileOutcome::NotThisModel:
        case FileOutcome::ConfigRefused:
            // A reason told as a sentence of its own.
            return fileProblemWords(notice.problem, texts) + ".";
        case FileOutcome::ConfigNotSaved:
        case FileOutcome::ReportNotSaved:
        case FileOutcome::ConfigNotRead:
            break;
    }
    return fileProblemWords(notice.problem, texts);
}

}  // namespace

std::string fileProblemWords(const FileProblem& problem, const Translations& texts)
{
    if (const auto* access = std::get_if<FileAccessError>(&problem))
        return fileAccessWords(*access, texts);
    if (const auto* config = std::get_if<ConfigFileError>(&problem))
        return configFileWords(*config, texts);
    if (const auto* mismatch = std::get_if<ModelMismatch>(&problem))
        return imageMismatchWords(mismatch->why, mismatch->model, texts);
    if (const auto* failure = std::get_if<FileFailure>(&problem))
        return failureWords(*failure, texts);
    return {};
}

std::string fileNoticeWords(const FileNotice& notice, const Translations& texts)
{
    const std::string heading = headingWords(notice.outcome, texts);
    const std::string details = detailWords(notice, texts);
    return details.empty() ? heading : heading + "\n" + details;
}

}  // namespace vek::ui
