#pragma once
// The toolkit's own texts (file dialogs, standard buttons such as "Cancel"
// and "Save") in the language of the application: Qt's translation catalogue
// for the language is installed when the language changes and removed for
// English, which the toolkit speaks itself.

#include "core/i18n/app_locale.h"

#include <QObject>
#include <QString>
#include <QTranslator>

namespace vek::ui {

class ToolkitTranslations : public QObject {
    Q_OBJECT
public:
    // `folder`: where the catalogues (qtbase_it.qm, ...) are; empty means Qt's
    // own translations folder.
    explicit ToolkitTranslations(QString folder = {}, QObject* parent = nullptr);
    ~ToolkitTranslations() override;

    // Installs the catalogue of `locale`; true when the toolkit now speaks it
    // (always for English). A missing catalogue leaves the toolkit in English.
    bool apply(AppLocale locale);

    QString folder() const { return folder_; }

private:
    QString folder_;
    QTranslator translator_;
    bool installed_ = false;
};

}  // namespace vek::ui
