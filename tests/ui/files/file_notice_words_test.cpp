// How a SAVE, LOAD or PDF ended, in the installer's words: the heading of
// each outcome and the details under it, in English and in Italian.

#include "ui/files/file_notice_words.h"

#include <gtest/gtest.h>

using namespace vek;
using namespace vek::ui;

namespace {

// The problem may be a plain FileFailure, an access error, a model mismatch or a configuration
// file error, as each converts to FileProblem. Left out, it stays at its default, for outcomes
// with nothing more to explain.
FileNotice notice(FileOutcome outcome, FileProblem problem = {})
{
    FileNotice n;
    n.outcome = outcome;
    n.problem = std::move(problem);
    return n;
}

// Only this helper fills in the path. The failed cases carry theirs inside the access error.
FileNotice saved(const std::string& path)
{
    FileNotice n = notice(FileOutcome::ConfigSaved);
    n.path = path;
    return n;
}

// 200 is the value found and 0..20 the range allowed. The place is given twice, as English text in
// `field` and in parts (kind, group, index, name), because the Italian line "ingresso 1 UHF1:
// attenuazione" cannot be taken from the English text.
FileNotice clampedAttenuation()
{
    LimitViolation v;
    v.field = "input 1 UHF1: attenuation";
    v.value = 200;
    v.min = 0;
    v.max = 20;
    v.what = LimitField::attenuation;
    v.group = LimitGroup::input;
    v.index = 1;
    v.groupName = "UHF1";
    FileNotice n = notice(FileOutcome::ValuesClamped);
    n.clamped = {v};
    return n;
}

// The byte found, 102, appears in the message, and the expected model is named by the ready-made
// text "VX-11 USB (101)". The position of the byte is not shown to the installer.
ModelMismatch otherModel()
{
    ImageMismatch why;
    why.kind = ImageMismatch::Kind::otherModel;
    why.deviceId = 101;
    why.position = 1;
    why.found = 102;
    return {why, "VX-11 USB (101)"};
}

// `what` only labels a failing row. The two texts are complete messages, compared character for
// character.
struct Case {
    const char* what;
    FileNotice notice;
    const char* english;
    const char* italian;
};

TEST(FileNoticeWords, EachOutcomeIsToldWithItsDetails)
{
    // The heading comes first, then a line break and the details; an outcome without details, such
    // as "no reports", has no line break. The system's reason "No such file or directory" stays in
    // English in both languages. For the wrong length the arguments are the length found, the
    // model and the length expected: 10, VX-11 USB, 577.
    const Case cases[] = {
        {"saved", saved("/home/anna/site.txt"), "Config Saved\n/home/anna/site.txt",
         "Config Salvata\n/home/anna/site.txt"},
        {"not written",
         notice(FileOutcome::ConfigNotSaved,
                FileAccessError(FileAccessError::Access::write, "/tmp/gone/site.txt", "No such file or directory")),
         "FILE NOT SAVED!\nCannot write /tmp/gone/site.txt: No such file or directory",
         "FILE NON SALVATO\nImpossibile scrivere /tmp/gone/site.txt: No such file or directory"},
        {"save dialog failed", notice(FileOutcome::ConfigNotSaved, FileFailure::DialogFailed),
         "FILE NOT SAVED!\nThe file dialog could not be opened",
         "FILE NON SALVATO\nImpossibile aprire la finestra di scelta dei file"},
        {"unexpected", notice(FileOutcome::ConfigNotSaved, FileFailure::Unexpected), "FILE NOT SAVED!\nUNKNOWN ERROR",
         "FILE NON SALVATO\nERRORE SCONOSCIUTO"},
        {"report not drawn", notice(FileOutcome::ReportNotSaved, FileFailure::ReportNotDrawn),
         "FILE NOT SAVED!\nThe report could not be drawn", "FILE NON SALVATO\nImpossibile disegnare il rapporto"},
        {"no reports", notice(FileOutcome::ReportUnavailable), "NOT AVAILABLE", "NON DISPONIBILE"},
        {"not read",
         notice(FileOutcome::ConfigNotRead,
                FileAccessError(FileAccessError::Access::read, "/tmp/missing.txt", "No such file or directory")),
         "Error\nCannot read /tmp/missing.txt: No such file or directory",
         "Errore\nImpossibile leggere /tmp/missing.txt: No such file or directory"},
        {"open dialog failed", notice(FileOutcome::ConfigNotRead, FileFailure::DialogFailed),
         "Error\nThe file dialog could not be opened", "Errore\nImpossibile aprire la finestra di scelta dei file"},
        {"another model's image", notice(FileOutcome::NotThisModel, otherModel()),
         "Not a configuration of this model\nthe image was made for another model (model byte 102), not for VX-11 USB "
         "(101).",
         "Non è una configurazione di questo modello\nl'immagine è stata fatta per un altro modello (byte del modello "
         "102), non per VX-11 USB (101)."},
        {"wrong length",
         notice(FileOutcome::ConfigRefused,
                ConfigFileError(ConfigFileError::Kind::wrongFileLength, "wrong length", {"10", "VX-11 USB", "577"})),
         "Data size is wrong\nthe file holds 10 bytes; a configuration of VX-11 USB holds 577 bytes.",
         "Dimensioni dati errata\nil file contiene 10 byte; una configurazione di VX-11 USB ne contiene 577."},
        {"values clamped", clampedAttenuation(),
         "Values outside the model's limits were brought into range:\n- input 1 UHF1: attenuation 200 (allowed 0..20)",
         "Valori fuori dai limiti del modello riportati nei limiti:\n- ingresso 1 UHF1: attenuazione 200 (consentito "
         "0..20)"},
    };
    // Both languages are made from the same notice, so a text missing in one of them shows up
    // here. A failed row does not stop the rows after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fileNoticeWords(c.notice, Translations::of(AppLocale::en)), c.english);
        EXPECT_EQ(fileNoticeWords(c.notice, Translations::of(AppLocale::it)), c.italian);
    }
}

// Clamped values count as no success, so the installer is not told that all went well when data
// was changed. The outcomes are listed by hand: a new one is not covered until it is added to the
// list.
TEST(FileNoticeWords, OnlyASavedFileIsASuccess)
{
    EXPECT_TRUE(saved("/tmp/a.txt").success());
    for (FileOutcome outcome : {FileOutcome::ConfigNotSaved, FileOutcome::ReportNotSaved,
                                FileOutcome::ReportUnavailable, FileOutcome::ConfigNotRead, FileOutcome::NotThisModel,
                                FileOutcome::ConfigRefused, FileOutcome::ValuesClamped})
        EXPECT_FALSE(notice(outcome).success()) << static_cast<int>(outcome);
}

}  // namespace
