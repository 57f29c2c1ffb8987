#include "ui/screens/device_manager/device_operation_prompts.h"

#include "core/i18n/locale_settings.h"
#include "ui/files/file_notice_words.h"
#include "ui/screens/device_manager/device_manager_prompts.h"
#include "ui/widgets/icons.h"

namespace vek::ui {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

DeviceOperationPrompts::DeviceOperationPrompts(std::shared_ptr<DeviceManagerPrompts> prompts)
    : prompts_(std::move(prompts))
{
}

QCoro::Task<std::optional<int>> DeviceOperationPrompts::askPin(PinRequest request)
{
    QString message;
    switch (request) {
        case PinRequest::Current:
            message = q(t().password_insert());
            break;
        case PinRequest::New:
            message = q(t().password_new()) + QStringLiteral("\n") + q(t().pin_zero_hint());
            break;
        case PinRequest::NewAgain:
            message = q(t().password_again());
            break;
    }
    std::shared_ptr<DeviceManagerPrompts> prompts = prompts_;
    co_return co_await prompts->askPassword(message);
}

QCoro::Task<bool> DeviceOperationPrompts::askWriteWithoutBackup(FileProblem problem)
{
    std::shared_ptr<DeviceManagerPrompts> prompts = prompts_;
    const QString question = q(fileProblemWords(problem, t())) + QStringLiteral("\n\n") + q(t().writeanyway());
    // Writing without a backup is the risk: NO is what Enter answers.
    co_return co_await prompts->askYesNoDefaultingToNo(
        q(t().backupnotkept()), question, icons::icon(QStringLiteral("warning"), QColor(0xFF, 0x98, 0x00)));
}

QCoro::Task<bool> DeviceOperationPrompts::confirmWrite(WritePreview preview)
{
    std::shared_ptr<DeviceManagerPrompts> prompts = prompts_;
    co_return co_await prompts->confirmWrite(preview);
}

}  // namespace vek::ui
