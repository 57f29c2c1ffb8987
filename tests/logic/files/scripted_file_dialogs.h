#pragma once
// File dialogs answered from a script, recording what they were asked.

#include "files/file_dialogs.h"

#include <optional>
#include <vector>

namespace vek::testing {

class ScriptedFileDialogs : public FileDialogs {
public:
    std::optional<QString> saveAnswer;
    QStringList openAnswer;
    std::optional<QString> folderAnswer;

    std::vector<QString> saveTitles;
    std::vector<QString> suggestedNames;
    int openCount = 0;
    int folderCount = 0;

    QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName) override
    {
        saveTitles.push_back(title);
        suggestedNames.push_back(suggestedName);
        co_return saveAnswer;
    }
    QCoro::Task<QStringList> openFile(QString) override
    {
        ++openCount;
        co_return openAnswer;
    }
    QCoro::Task<std::optional<QString>> chooseFolder(QString) override
    {
        ++folderCount;
        co_return folderAnswer;
    }
};

}  // namespace vek::testing
