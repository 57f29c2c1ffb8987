#pragma once
// What the application remembers between runs: the window's geometry, the
// language chosen, the NFC reader, the folders last used for configuration files and for
// reports, and the installer and company named on the last report. Kept with QSettings in the user's configuration
// folder (a file of its own for tests and the screenshot tour). Never a PIN, a password or a device's settings.

#include "core/i18n/app_locale.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

namespace vek::ui {

class AppSettings {
public:
    enum class Folder { Configurations, Reports };

    // The user's settings of this application (organisation and application
    // name of the QCoreApplication).
    static std::shared_ptr<AppSettings> forUser();
    // Settings kept in `iniFile`.
    explicit AppSettings(const QString& iniFile);
    ~AppSettings();

    QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray& geometry);

    // Nothing until the user chose a language.
    std::optional<AppLocale> language() const;
    void setLanguage(AppLocale locale);

    // The NFC reader chosen last; empty: the first one listed.
    QString nfcReader() const;
    void setNfcReader(const QString& reader);
    // Empty until a dialog was used for that kind of file.
    QString folder(Folder kind) const;
    void setFolder(Folder kind, const QString& folder);
    // Configuration files opened or saved, the newest first (at most kRecentFiles).
    static constexpr int kRecentFiles = 8;
    QStringList recentFiles() const;
    void addRecentFile(const QString& path);
    // Who made the reports, offered again on the next one.
    QString reportInstaller() const;
    void setReportInstaller(const QString& installer);
    QString reportCompany() const;
    void setReportCompany(const QString& company);

private:
    AppSettings();
    std::unique_ptr<QSettings> store_;
};

}  // namespace vek::ui
