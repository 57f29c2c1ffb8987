// The toolkit's own texts (standard buttons, file dialogs) follow the
// application's language, and fall back to English without a catalogue.

#include "ui/shell/toolkit_translations.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vek::ui {
namespace {

QString cancelText()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(ToolkitTranslations, StandardButtonsSpeakTheChosenLanguage)
{
    ToolkitTranslations toolkit;
    ASSERT_TRUE(toolkit.apply(AppLocale::it)) << "no Italian catalogue in " << toolkit.folder().toStdString()
                                              << " (the package qt6-translations-l10n ships it)";
    EXPECT_EQ(cancelText(), QStringLiteral("Annulla"));
    ASSERT_TRUE(toolkit.apply(AppLocale::fr));
    EXPECT_EQ(cancelText(), QStringLiteral("Annuler"));
    EXPECT_TRUE(toolkit.apply(AppLocale::en));
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}

TEST(ToolkitTranslations, WithoutACatalogueTheToolkitStaysEnglish)
{
    QTemporaryDir empty;
    ToolkitTranslations toolkit(empty.path());
    EXPECT_FALSE(toolkit.apply(AppLocale::it));
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace vek::ui
