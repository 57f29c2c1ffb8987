// A device whose firmware misses the model's library generation, told in
// the installer's language.

#include "ui/screens/device_manager/firmware_mismatch_words.h"

#include <gtest/gtest.h>

namespace vek::ui {
namespace {

// Feeds pairs of mismatch and language through firmwareMismatchWords and compares the whole text,
// so line breaks, the spaces before them and the [V2] mark are held as firmly as the words.
TEST(FirmwareMismatchWords, EachWayIsToldInTheGivenLanguage)
{
    // The two English rows show that each mismatch has a text of its own within one language.
    const struct {
        FirmwareMismatch mismatch;
        AppLocale locale;
        const char* words;
    } cases[] = {
        {FirmwareMismatch::OlderThanNewLibrary, AppLocale::en, "Op NOT executed! \nDevice NOT [V2] version"},
        {FirmwareMismatch::OlderThanNewLibrary, AppLocale::it, "Operazione NON eseguita!\nDispositivo NON [V2]"},
        {FirmwareMismatch::NewLibraryFirmware, AppLocale::en, "Op NOT executed! \nTry device [V2] version"},
        {FirmwareMismatch::NewLibraryFirmware, AppLocale::fr, "Opération non exécuté!\nVersion de l'appareil est [V2]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firmwareMismatchWords(c.mismatch, Translations::of(c.locale)), c.words);
}

}  // namespace
}  // namespace vek::ui
