#include "ui/shell/app_settings.h"

#include <QSettings>

namespace vek::ui {

namespace {

const char* folderKey(AppSettings::Folder kind)
{
    switch (kind) {
        case AppSettings::Folder::Configurations:
            return "folders/configurations";
        case AppSettings::Folder::Reports:
            return "folders/reports";
    }
    return "folders/other";
}

}  // namespace

AppSettings::AppSettings() : store_(std::make_unique<QSettings>()) {}

AppSettings::AppSettings(const QString& iniFile) : store_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

AppSettings::~AppSettings() = default;

std::shared_ptr<AppSettings> AppSettings::forUser()
{
    return std::shared_ptr<AppSettings>(new AppSettings());
}

QByteArray AppSettings::windowGeometry() const
{
    return store_->value(QStringLiteral("window/geometry")).toByteArray();
}

void AppSettings::setWindowGeometry(const QByteArray& geometry)
{
    store_->setValue(QStringLiteral("window/geometry"), geometry);
    store_->sync();
}

std::optional<AppLocale> AppSettings::language() const
{
    const QString tag = store_->value(QStringLiteral("language")).toString();
    for (AppLocale locale : kSupportedLocales) {
        const std::string_view known = languageTag(locale);
        if (tag == QString::fromUtf8(known.data(), static_cast<qsizetype>(known.size())))
            return locale;
    }
    return std::nullopt;
}

QString AppSettings::nfcReader() const
{
    return store_->value(QStringLiteral("nfcReader")).toString();
}

QString AppSettings::reportInstaller() const
{
    return store_->value(QStringLiteral("report/installer")).toString();
}

void AppSettings::setReportInstaller(const QString& installer)
{
    store_->setValue(QStringLiteral("report/installer"), installer);
}

QString AppSettings::reportCompany() const
{
    return store_->value(QStringLiteral("report/company")).toString();
}

void AppSettings::setReportCompany(const QString& company)
{
    store_->setValue(QStringLiteral("report/company"), company);
}

QStringList AppSettings::recentFiles() const
{
    return store_->value(QStringLiteral("recentFiles")).toStringList();
}

void AppSettings::addRecentFile(const QString& path)
{
    QStringList files = recentFiles();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFiles)
        files.removeLast();
    store_->setValue(QStringLiteral("recentFiles"), files);
}

void AppSettings::setNfcReader(const QString& reader)
{
    store_->setValue(QStringLiteral("nfcReader"), reader);
}

void AppSettings::setLanguage(AppLocale locale)
{
    const std::string_view tag = languageTag(locale);
    store_->setValue(QStringLiteral("language"), QString::fromUtf8(tag.data(), static_cast<qsizetype>(tag.size())));
    store_->sync();
}

QString AppSettings::folder(Folder kind) const
{
    return store_->value(QString::fromLatin1(folderKey(kind))).toString();
}

void AppSettings::setFolder(Folder kind, const QString& folder)
{
    store_->setValue(QString::fromLatin1(folderKey(kind)), folder);
    store_->sync();
}

}  // namespace vek::ui
