#include "ui/shell/toolkit_translations.h"

#include "core/log/debug_console.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace vek::ui {

ToolkitTranslations::ToolkitTranslations(QString folder, QObject* parent)
    : QObject(parent),
      folder_(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : std::move(folder))
{
}

ToolkitTranslations::~ToolkitTranslations()
{
    if (installed_)
        QCoreApplication::removeTranslator(&translator_);
}

bool ToolkitTranslations::apply(AppLocale locale)
{
    if (installed_) {
        QCoreApplication::removeTranslator(&translator_);
        installed_ = false;
    }
    if (locale == AppLocale::en)
        return true;
    const QString language =
        QString::fromLatin1(languageTag(locale).data(), static_cast<qsizetype>(languageTag(locale).size()));
    if (!translator_.load(QStringLiteral("qtbase_") + language, folder_)) {
        logWarning("No toolkit translation for \"" + language.toStdString() + "\" in " + folder_.toStdString() +
                       ": file dialogs and standard buttons stay in English",
                   "main VEK USB");
        return false;
    }
    installed_ = QCoreApplication::installTranslator(&translator_);
    return installed_;
}

}  // namespace vek::ui
