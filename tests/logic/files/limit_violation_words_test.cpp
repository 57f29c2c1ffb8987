// A value outside the model's limits, in the installer's words: the field,
// whose it is (the device, an input, an output, a filter, the barcode), the
// value and the range, in Italian and in French.

#include "logic/files/file_problem_words.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

// Which arguments matter depends on the group: an input or output has an index and a name, a
// filter only an index, and a device field passes 0 and an empty name unless the index is a
// position, as with the barcode.
LimitViolation violation(LimitField what, LimitGroup group, std::size_t index, std::string groupName, long long value,
                         long long min, long long max)
{
    LimitViolation v;
    v.what = what;
    v.group = group;
    v.index = index;
    v.groupName = std::move(groupName);
    v.value = value;
    v.min = min;
    v.max = max;
    return v;
}

TEST(LimitViolationWords, EachKindOfFieldIsNamedInTheInstallersLanguage)
{
    struct Case {
        LimitViolation violation;
        const char* italian;
        const char* french;
    };
    // A device field stands without an owner, while the others begin with theirs. In the barcode
    // case the index 4 is the character's position and 0 its value, hence "4 0". French puts a
    // space before the colon, Italian does not.
    const Case cases[] = {
        {violation(LimitField::serialNumber, LimitGroup::device, 0, "", 70000, 0, 65535),
         "numero di serie 70000 (consentito 0..65535)", "numéro de série 70000 (autorisé 0..65535)"},
        {violation(LimitField::attenuation, LimitGroup::input, 0, "VHF/UHF", 88, 0, 20),
         "ingresso 0 VHF/UHF: attenuazione 88 (consentito 0..20)",
         "entrée 0 VHF/UHF : atténuation 88 (autorisé 0..20)"},
        {violation(LimitField::vhfAttenuation, LimitGroup::output, 1, "OUT", 30, 0, 15),
         "uscita 1 OUT: attenuazione VHF 30 (consentito 0..15)", "sortie 1 OUT : atténuation VHF 30 (autorisé 0..15)"},
        {violation(LimitField::outputChannel, LimitGroup::filter, 3, "", 99, 0, 68),
         "filtro 3: canale d'uscita 99 (consentito 0..68)", "filtre 3 : canal de sortie 99 (autorisé 0..68)"},
        {violation(LimitField::channelPlan, LimitGroup::device, 0, "", 5, 0, 1), "piano dei canali 5 (consentito 0..1)",
         "plan de canaux 5 (autorisé 0..1)"},
        {violation(LimitField::barcodeCharacter, LimitGroup::device, 4, "", 0, 1, 255),
         "codice a barre: carattere 4 0 (consentito 1..255)", "code-barres : caractère 4 0 (autorisé 1..255)"},
    };
    for (const Case& c : cases) {
        // The Italian text names the case that failed, for the French comparison too.
        SCOPED_TRACE(c.italian);
        EXPECT_EQ(limitViolationWords(c.violation, Translations::of(AppLocale::it)), c.italian);
        EXPECT_EQ(limitViolationWords(c.violation, Translations::of(AppLocale::fr)), c.french);
    }
}

// One value a line; in English the words the log has for them.
TEST(LimitViolationWords, AListHasOneValueALineAndInEnglishTheWordsOfTheLog)
{
    // The second value lies below its range, so the signs of the value and of the lower limit must
    // both appear in the words.
    const std::vector<LimitViolation> list = {
        violation(LimitField::attenuation, LimitGroup::input, 0, "VHF/UHF", 88, 0, 20),
        violation(LimitField::levelShift, LimitGroup::filter, 2, "", -9, -4, 4),
    };
    // Each value gets its own "- ", and a line break stands between the values but not after the
    // last one.
    EXPECT_EQ(limitViolationsWords(list, Translations::of(AppLocale::it)),
              "- ingresso 0 VHF/UHF: attenuazione 88 (consentito 0..20)\n"
              "- filtro 2: spostamento di livello -9 (consentito -4..4)");
    // The same list again, so only the language differs from the Italian check above.
    EXPECT_EQ(limitViolationsWords(list, Translations::of(AppLocale::en)),
              "- input 0 VHF/UHF: attenuation 88 (allowed 0..20)\n"
              "- filter 2: level shift -9 (allowed -4..4)");
}

}  // namespace
}  // namespace vek
