// What LOAD, SAVE and PDF tell when they fail, in English, Italian and French: the
// heading and the details underneath (the file's size, the marker, the model
// by its name, the values outside the model's limits, the file that could not
// be read or written), and the failed load in the status line.

#include "core/files/config_file.h"
#include "core/i18n/locale_settings.h"
#include "device_manager_test_support.h"
#include "logic/files/file_io.h"
#include "logic/files/scripted_file_dialogs.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#undef slots

namespace vek::ui {
namespace {

using namespace vek::ui::testing;
using Action = DeviceManagerScreen::Action;

struct RestoreEnglish {
    ~RestoreEnglish() { LocaleSettings::setLocale(AppLocale::en); }
};

enum class Situation {
    tenByteFile,       // LOAD of a file of 10 bytes
    randomBytes,       // LOAD of 577 bytes that start with 0x12
    otherModelsFile,   // LOAD of a file whose model byte is 102
    valuesOutside,     // LOAD of a file with input 0 attenuated by 88 (the model allows 0..20)
    missingFile,       // LOAD of a file that is not there
    saveIntoNoFolder,  // SAVE into a folder that is not there
    pdfIntoNoFolder,   // PDF into a folder that is not there
    undecodableImage,  // an image that cannot be decoded reaches the page
    unreadableModel,   // the model's description cannot be read
    loadDialogFails,   // LOAD's file dialog fails
    saveDialogFails,   // SAVE's file dialog fails
};

// Where a case's file goes ({dir} stands for the test's folder).
const char* const kMissingFile = "{dir}/missing.txt";
const char* const kNoFolder = "{dir}/no-such-folder";

struct LanguageRig : DeviceManagerRig {
    QTemporaryDir dir;
    std::shared_ptr<vek::testing::ScriptedFileDialogs> dialogs = std::make_shared<vek::testing::ScriptedFileDialogs>();
    LogCapture quiet;

    LanguageRig() { fileDialogs = dialogs; }

    QString at(const char* where) const
    {
        return QDir::toNativeSeparators(QString::fromUtf8(where).replace(QStringLiteral("{dir}"), dir.path()));
    }

    void press(Action action)
    {
        screen->trigger(action);
        settle();
        waitForMachine();
    }

    void loadBytes(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("file.txt"));
        writeFileAtomically(path, bytes);
        dialogs->openAnswer = QStringList{path};
        press(Action::Load);
    }

    QByteArray savedImage()
    {
        const auto device = shippedDescription(*assets);
        const ByteImage image =
            configFileImage(*device, layoutOf(*device, layouts), plans.getPlan(device->extras.plans.value));
        return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
    }

    // Brings about `situation` and gives what the page told last.
    QString bringAbout(Situation situation)
    {
        if (situation == Situation::unreadableModel) {
            auto patched = std::make_shared<PatchedAssets>(assets);
            // A catalogue entry without the settings of a description.
            patched->put(
                VekDevice::flavoredPath(VekDevice::descriptionPath(kModel), VekUsbDefaults().assetDevicesFolder),
                R"({"name": "VX-11 USB", "deviceId": 101, "type": "DSPUSB"})");
            assets = patched;
        }
        open();
        switch (situation) {
            case Situation::tenByteFile:
                loadBytes(QByteArray(10, 3));
                break;
            case Situation::randomBytes: {
                QByteArray bytes(577, 0x55);
                bytes[0] = 0x12;
                loadBytes(bytes);
                break;
            }
            case Situation::otherModelsFile: {
                QByteArray bytes = savedImage();
                bytes[1] = 102;
                loadBytes(bytes);
                break;
            }
            case Situation::valuesOutside: {
                QByteArray bytes = savedImage();
                bytes[50] = 88;
                loadBytes(bytes);
                break;
            }
            case Situation::missingFile:
                dialogs->openAnswer = QStringList{at(kMissingFile)};
                press(Action::Load);
                break;
            case Situation::saveIntoNoFolder:
                dialogs->saveAnswer = at(kNoFolder) + QStringLiteral("/site.txt");
                press(Action::Save);
                break;
            case Situation::pdfIntoNoFolder:
                dialogs->folderAnswer = at(kNoFolder);
                press(Action::Pdf);
                break;
            case Situation::undecodableImage:
                screen->bloc().add(LoadDeviceUSB{kModel, ByteImage(40, 7)});
                waitForMachine();
                break;
            case Situation::unreadableModel:
                break;
            case Situation::loadDialogFails:
                dialogs->failure = "no file dialog on this system";
                press(Action::Load);
                break;
            case Situation::saveDialogFails:
                dialogs->failure = "no file dialog on this system";
                press(Action::Save);
                break;
        }
        return prompts->lastToast();
    }
};

// The whole message, or (`prefix`) how it starts where the system's own
// reason follows.
struct Case {
    const char* name;
    AppLocale locale;
    Situation situation;
    const char* expected;  // {dir} stands for the test's folder
    bool prefix = false;
};

const Case kCases[] = {
    {"ten bytes, en", AppLocale::en, Situation::tenByteFile,
     "Data size is wrong\nthe file holds 10 bytes; a configuration of VX-11 USB holds 577 bytes."},
    {"ten bytes, it", AppLocale::it, Situation::tenByteFile,
     "Dimensioni dati errata\nil file contiene 10 byte; una configurazione di VX-11 USB ne contiene 577."},
    {"ten bytes, fr", AppLocale::fr, Situation::tenByteFile,
     "La taille des données est incorrecte\nle fichier contient 10 octets ; une configuration de VX-11 USB en "
     "contient 577."},
    {"random bytes, it", AppLocale::it, Situation::randomBytes,
     "Non è una configurazione di questo modello\nl'immagine non inizia con il marcatore di configurazione 0x79 (il "
     "byte 0 vale 0x12): non è un'immagine di configurazione."},
    {"random bytes, fr", AppLocale::fr, Situation::randomBytes,
     "Ce n'est pas une configuration de ce modèle\nl'image ne commence pas par le marqueur de configuration 0x79 "
     "(l'octet 0 vaut 0x12) : ce n'est pas une image de configuration."},
    {"another model, it", AppLocale::it, Situation::otherModelsFile,
     "Non è una configurazione di questo modello\nl'immagine è stata fatta per un altro modello (byte del modello "
     "102), non per VX-11 USB (101)."},
    {"another model, fr", AppLocale::fr, Situation::otherModelsFile,
     "Ce n'est pas une configuration de ce modèle\nl'image a été faite pour un autre modèle (octet de modèle 102), "
     "pas pour VX-11 USB (101)."},
    {"values outside, en", AppLocale::en, Situation::valuesOutside,
     "Values outside the model's limits were brought into range:\n- input 0 VHF/UHF: attenuation 88 (allowed "
     "0..20)"},
    {"values outside, it", AppLocale::it, Situation::valuesOutside,
     "Valori fuori dai limiti del modello riportati nei limiti:\n- ingresso 0 VHF/UHF: attenuazione 88 (consentito "
     "0..20)"},
    {"values outside, fr", AppLocale::fr, Situation::valuesOutside,
     "Valeurs hors des limites du modèle ramenées dans les limites :\n- entrée 0 VHF/UHF : atténuation 88 (autorisé "
     "0..20)"},
    {"missing file, it", AppLocale::it, Situation::missingFile,
     "Errore\nImpossibile leggere {dir}/missing.txt: ", true},
    {"missing file, fr", AppLocale::fr, Situation::missingFile,
     "Erreur\nImpossible de lire {dir}/missing.txt : ", true},
    {"save, en", AppLocale::en, Situation::saveIntoNoFolder,
     "FILE NOT SAVED!\nCannot write {dir}/no-such-folder/site.txt: ", true},
    {"save, it", AppLocale::it, Situation::saveIntoNoFolder,
     "FILE NON SALVATO\nImpossibile scrivere {dir}/no-such-folder/site.txt: ", true},
    {"save, fr", AppLocale::fr, Situation::saveIntoNoFolder,
     "Fichier non enregistré\nImpossible d'écrire {dir}/no-such-folder/site.txt : ", true},
    {"pdf, it", AppLocale::it, Situation::pdfIntoNoFolder,
     "FILE NON SALVATO\nImpossibile scrivere {dir}/no-such-folder/VX-11 USB_", true},
    {"pdf, fr", AppLocale::fr, Situation::pdfIntoNoFolder,
     "Fichier non enregistré\nImpossible d'écrire {dir}/no-such-folder/VX-11 USB_", true},
    // The dialog's own English reason stays in the log.
    {"load dialog, en", AppLocale::en, Situation::loadDialogFails, "Error\nThe file dialog could not be opened"},
    {"load dialog, it", AppLocale::it, Situation::loadDialogFails,
     "Errore\nImpossibile aprire la finestra di scelta dei file"},
    {"save dialog, fr", AppLocale::fr, Situation::saveDialogFails,
     "Fichier non enregistré\nLa fenêtre de choix des fichiers n'a pas pu s'ouvrir"},
    {"undecodable image, it", AppLocale::it, Situation::undecodableImage,
     "Impossibile decodificare la configurazione letta dal dispositivo: ", true},
    {"undecodable image, fr", AppLocale::fr, Situation::undecodableImage,
     "La configuration lue sur l'appareil n'a pas pu être décodée : ", true},
    {"unreadable description, it", AppLocale::it, Situation::unreadableModel,
     "Impossibile leggere la descrizione di VX-11 USB (101): ", true},
    {"unreadable description, fr", AppLocale::fr, Situation::unreadableModel,
     "La description de VX-11 USB (101) n'a pas pu être lue : ", true},
};

TEST(DeviceManagerLanguages, FileAndLoadFailuresAreToldInTheInstallersLanguage)
{
    RestoreEnglish restore;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LocaleSettings::setLocale(c.locale);
        LanguageRig rig;
        const QString told = rig.bringAbout(c.situation);
        const QString expected = rig.at(c.expected);
        if (c.prefix)
            EXPECT_TRUE(told.startsWith(expected)) << told.toStdString() << "\nexpected to start with\n"
                                                   << expected.toStdString();
        else
            EXPECT_EQ(told.toStdString(), expected.toStdString());
        EXPECT_EQ(rig.prompts->lastToastSeverity(), Severity::failure);
    }
}

// The failed load stays in the status line, and follows a language switch.
TEST(DeviceManagerLanguages, AFailedLoadStaysInTheStatusLineInTheLanguageInForce)
{
    RestoreEnglish restore;
    LocaleSettings::setLocale(AppLocale::it);
    LanguageRig rig;
    rig.bringAbout(Situation::undecodableImage);
    QString status = rig.screen->statusText();
    EXPECT_TRUE(status.contains(
        QStringLiteral("Ultima operazione: Impossibile decodificare la configurazione letta dal dispositivo: ")))
        << status.toStdString();

    LocaleSettings::setLocale(AppLocale::fr);
    status = rig.screen->statusText();
    EXPECT_TRUE(status.contains(
        QStringLiteral("Dernière opération: La configuration lue sur l'appareil n'a pas pu être décodée")))
        << status.toStdString();
}

}  // namespace
}  // namespace vek::ui
