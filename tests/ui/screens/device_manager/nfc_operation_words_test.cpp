// The words the device manager and the NFC test pages make from what the NFC
// operations report, in English and in Italian.

#include "ui/screens/device_manager/nfc_operation_words.h"
#include "core/i18n/translations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#undef slots

namespace vek::ui {
namespace {

// Holds nfcOpResultWords and nfcStepWords to exact texts. The translations are passed in on each
// call, so these tests set no shared language and can run in any order. A result is built by
// ended() and then given a read name, a reason or an unavailability where a case needs one. The
// same result is turned into words once per language, so the language has to come from the
// argument and not from the result.
NfcOpResult ended(NfcOpOutcome outcome, NfcFailure failure, bool retry = false,
                  NfcFailureWording wording = NfcFailureWording::usual)
{
    // Starts from the defaults of NfcOpResult: reason, readName and unavailable keep theirs until
    // a test sets them.
    NfcOpResult result;
    result.outcome = outcome;
    result.failure = failure;
    result.retry = retry;
    result.wording = wording;
    return result;
}

// Covers the results where the outcome alone does not settle the text. Failed has different words
// for each failure kind, and NfcFailure::busy has two texts of its own, one under ackSession and
// one under pinSession, so the wording has to be looked at as well.
TEST(NfcOperationWords, AnOutcomeIsToldInTheLanguageHanded)
{
    // The name serves only the failure trace; both texts are expected from the one result.
    struct Case {
        std::string name;
        NfcOpResult result;
        std::string english;
        std::string italian;
    };
    // The name and its naming are set together: "VX-40" with NfcNaming::likely is expected as
    // "VX-40 (or similar)" in English and "VX-40 (o similare)" in Italian.
    NfcOpResult wrongDevice = ended(NfcOpOutcome::WrongDevice, NfcFailure::otherUnit);
    wrongDevice.readName = {"VX-40", NfcNaming::likely};
    // Only reason is filled in and unavailable keeps its default, so the reason itself is
    // expected, in the same English for both languages. The last row of the table has the same
    // outcome and failure without a reason, and there a translated text is expected.
    NfcOpResult serviceSaysWhy = ended(NfcOpOutcome::NotAvailable, NfcFailure::noReader);
    serviceSaysWhy.reason = "NFC not available: no NFC reader is connected.";
    // The four rows with retry set expect a closing request to try again; the wrong PIN row,
    // without it, expects none. A new row that sets retry should be checked for that second line
    // in both languages.
    const std::vector<Case> cases = {
        {"done", ended(NfcOpOutcome::Done, NfcFailure::sessionFailed), "", ""},
        {"cancelled", ended(NfcOpOutcome::Cancelled, NfcFailure::cancelled), "OP CANCELED", "OP CANCELLATA"},
        {"not confirmed", ended(NfcOpOutcome::NotConfirmed, NfcFailure::notConfirmed),
         "WRITE NOT CONFIRMED: the device did not confirm it; read the device to check",
         "SCRITTURA NON CONFERMATA: il dispositivo non l'ha confermata; leggere il dispositivo per verificare"},
        {"a read that failed, to try again", ended(NfcOpOutcome::Failed, NfcFailure::readFailed, true),
         "Error while raw NFC reading \nPlease try again or reboot device",
         "Errore nella lettura NFC raw \nPrego riprovare o riavviare dispositivo"},
        {"a CRC error, to try again", ended(NfcOpOutcome::Failed, NfcFailure::crcError, true),
         "CRC error!\nPlease try again or reboot device", "Errore CRC!\nPrego riprovare o riavviare dispositivo"},
        {"a wrong PIN", ended(NfcOpOutcome::Failed, NfcFailure::wrongPin), "Wrong Password!", "Password Errata!"},
        {"no configuration in the memory", ended(NfcOpOutcome::Failed, NfcFailure::noConfiguration),
         "GENERAL ERROR\nPLEASE: \n1. REBOOT DEVICE, or \n2. WRITE A CONFIG",
         "ERRORE GENERALE\nPer favore, prova a: \n1. Riavviare il dispositivo, oppure \n2. Scrivere una "
         "configurazione"},
        {"no session for the acknowledgement wait",
         ended(NfcOpOutcome::Failed, NfcFailure::busy, true, NfcFailureWording::ackSession),
         "EXCEPTION while writing \nPlease try again or reboot device",
         "ECCEZIONE in scrittura \nPrego riprovare o riavviare dispositivo"},
        {"no session for a PIN write",
         ended(NfcOpOutcome::Failed, NfcFailure::busy, true, NfcFailureWording::pinSession),
         "Exception while NFC psw writing \nPlease try again or reboot device",
         "Exception while NFC psw writing \nPrego riprovare o riavviare dispositivo"},
        {"another model on the reader", wrongDevice, "Connected Device: VX-40 (or similar)",
         "Dispositivo connesso: VX-40 (o similare)"},
        // A reason without a kind (another tag service) keeps the service's words.
        {"no reader, as the service says", serviceSaysWhy, "NFC not available: no NFC reader is connected.",
         "NFC not available: no NFC reader is connected."},
        {"no reader, the service silent", ended(NfcOpOutcome::NotAvailable, NfcFailure::noReader),
         "NFC NOT AVAILABLE: no NFC reader can be used", "NFC NON DISPONIBILE: nessun lettore NFC utilizzabile"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message, since the rows share the two checks below.
        SCOPED_TRACE(c.name);
        // EXPECT and not ASSERT, so a wrong English text does not hide the Italian check or the
        // rows that follow.
        EXPECT_EQ(nfcOpResultWords(c.result, Translations::of(AppLocale::en)), c.english);
        EXPECT_EQ(nfcOpResultWords(c.result, Translations::of(AppLocale::it)), c.italian);
    }
}

// Why no reader can be used, as the tag service tells it, in each language;
// the English is the service's own.
TEST(NfcOperationWords, WhyNfcCannotBeUsedIsToldInTheLanguageHanded)
{
    // The braces that fill why give, in order, the kind of reason, the chosen reader's name and
    // the error detail.
    struct Case {
        NfcUnavailable why;
        std::string english;
        std::string italian;
        std::string french;
    };
    // The error detail is expected untranslated and in parentheses in all three languages. The %2
    // in the reader's name looks like a placeholder: if the name were put in first and the text
    // then searched for a second placeholder, the name itself would be changed and the last row
    // would fail.
    const std::vector<Case> cases = {
        {{NfcUnavailableReason::serviceNotRunning, "", ""},
         "NFC not available: the smart-card service (pcscd) is not running. Install the pcscd package and start it "
         "(sudo systemctl start pcscd.socket).",
         "NFC non disponibile: il servizio smart card (pcscd) non è in esecuzione. Installare il pacchetto pcscd e "
         "avviarlo (sudo systemctl start pcscd.socket).",
         "NFC non disponible : le service de cartes à puce (pcscd) n'est pas lancé. Installez le paquet pcscd et "
         "démarrez-le (sudo systemctl start pcscd.socket)."},
        {{NfcUnavailableReason::serviceFailed, "", "SCardEstablishContext: 0x80100001"},
         "NFC not available: the smart-card service failed (SCardEstablishContext: 0x80100001).",
         "NFC non disponibile: il servizio smart card non ha funzionato (SCardEstablishContext: 0x80100001).",
         "NFC non disponible : le service de cartes à puce a échoué (SCardEstablishContext: 0x80100001)."},
        {{NfcUnavailableReason::noReader, "", ""},
         "NFC not available: no NFC reader is connected. Plug in a PC/SC NFC reader (for example a USB desktop "
         "reader).",
         "NFC non disponibile: nessun lettore NFC è collegato. Collegare un lettore NFC PC/SC (ad esempio un lettore "
         "USB da tavolo).",
         "NFC non disponible : aucun lecteur NFC n'est connecté. Branchez un lecteur NFC PC/SC (par exemple un "
         "lecteur USB de bureau)."},
        // A reader's name is shown as it is, whatever it holds.
        {{NfcUnavailableReason::chosenReaderAbsent, "Desk %2 reader", ""},
         "NFC not available: the chosen reader \"Desk %2 reader\" is not connected. Plug it in or choose another "
         "reader.",
         "NFC non disponibile: il lettore scelto \"Desk %2 reader\" non è collegato. Collegarlo o sceglierne un altro.",
         "NFC non disponible : le lecteur choisi « Desk %2 reader » n'est pas connecté. Branchez-le ou choisissez un "
         "autre lecteur."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        // Outcome and failure are the same for every row, even where the service is not running,
        // so the differences between the texts can only come from unavailable.
        NfcOpResult result = ended(NfcOpOutcome::NotAvailable, NfcFailure::noReader);
        // Matches none of the expected texts, so a row passes only when the words are made from
        // unavailable and reason is passed over, in English too.
        result.reason = "the service's English";
        result.unavailable = c.why;
        EXPECT_EQ(nfcOpResultWords(result, Translations::of(AppLocale::en)), c.english);
        EXPECT_EQ(nfcOpResultWords(result, Translations::of(AppLocale::it)), c.italian);
        EXPECT_EQ(nfcOpResultWords(result, Translations::of(AppLocale::fr)), c.french);
    }
}

// The step is handed over alone, without a result, as the operation has not ended yet. pinWrite
// has words apart from those of write, so the two kinds of writing can be told from each other.
TEST(NfcOperationWords, TheWaitingPanelNamesTheStep)
{
    struct Case {
        NfcStep step;
        std::string english;
        std::string italian;
    };
    const std::vector<Case> cases = {
        {NfcStep::read, "READING device", "LETTURA dispositivo"},
        {NfcStep::write, "WRITING device", "SCRITTURA dispositivo"},
        {NfcStep::pinWrite, "PASSWORD Writing", "Scrittura PASSWORD"},
        {NfcStep::acknowledgementWait, "Waiting ACK from device", "Aspetto ACK dal device"},
    };
    // No trace is needed here: the expected text differs for each step, so a failure message
    // already points to its row.
    for (const Case& c : cases) {
        EXPECT_EQ(nfcStepWords(c.step, Translations::of(AppLocale::en)), c.english);
        EXPECT_EQ(nfcStepWords(c.step, Translations::of(AppLocale::it)), c.italian);
    }
}

}  // namespace
}  // namespace vek::ui
