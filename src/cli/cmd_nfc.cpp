// vekcfg nfc readers / read / write: amplifiers configured over NFC, on a
// PC/SC reader.
//
// read and write run the NFC session state machine of the application. read
// checks the frame as the application does (its length, both CRCs, the
// model id, the releases, the library generation) and saves the
// configuration image it carries. write refuses an image of another model or
// with values outside the model's limits before the device is touched; reads
// the unit first and opens it with --pin when it has a user password (the
// user password or a global password that was set); keeps the unit's
// identity (releases, serial number, barcode, both passwords) and its
// settings, without passwords, as a backup in the application's backup
// folder; then writes the frame (header, image, CRC-16) and succeeds only
// once the device acknowledged it.
// --simulate puts a virtual amplifier of the addressed model on a simulated
// reader (see nfc_cli_session.h).

#include "cli_command.h"
#include "image_file.h"
#include "nfc_cli_session.h"
#include "operations_loop.h"
#include "usb_cli_session.h"

#include "device/device_pin.h"
#include "exit_codes.h"
#include "nfc/nfc_flow_support.h"

#include <iostream>

namespace vek::cli {
namespace {

const std::vector<std::string> kNfcOptions = {"-o",     "--pin",       "--new-pin",  "--reader",
                                              "--wait", "--sim-image", "--sim-fault"};

// Tag commands before a write's frame goes out: the unit is read first.
constexpr int kRemovalWhileWriting = 80;

int modelIdArgument(const CliArgs& args)
{
    return CliArgs::parseInt(args.required(1, "model id"), "model id");
}

int runReaders(const CliArgs& args, CliContext& ctx)
{
    if (args.positional().size() > 1)
        throw UsageError("nfc readers takes no arguments, found: " + args.positional()[1]);
    if (args.option("-o") || args.option("--pin"))
        throw UsageError("nfc readers takes neither -o nor --pin");
    OperationsLoop loop;
    NfcCliSession session(args, ctx, std::nullopt);
    const NfcAvailability available = session.availability();
    if (!available.available)
        throw DeviceFailure(available.message);
    for (const auto& reader : available.readers)
        std::cout << reader << '\n';
    return 0;
}

int runRead(const CliArgs& args, CliContext& ctx)
{
    const int id = modelIdArgument(args);
    if (args.positional().size() > 2)
        throw UsageError("nfc read takes one model id, found also: " + args.positional()[2]);
    const auto output = args.option("-o");
    if (!output)
        throw UsageError("nfc read needs -o IMAGE, the file to write the image to");

    OperationsLoop loop;
    NfcCliSession session(args, ctx, id);
    const NfcCliModel model = session.nfcModel(id);
    const Newlib library = model.description().newLib;
    const NfcState result =
        session.run(NfcEvent_ReadDirect{id, model.description().jumpNfcAck, library.support, library.fwmin});
    const auto* read = result.as<NfcState_ReadedContent>();
    if (!read)
        session.fail(model, result);
    const ByteImage image = nfc_flow::imageOf(read->content, model.model);
    if (image.size() != model.model.target.layout.imageSize())
        throw DeviceFailure(model.who() + ": the frame read is too short for the image");
    // A protected unit opens with its PIN, as the application's READ asks it.
    const std::optional<DevicePasswords> passwords = devicePasswordsOf(model.model.target.layout, image);
    if (!passwords)
        throw DeviceFailure(model.who() + ": the passwords cannot be read from the unit's configuration");
    if (passwords->isProtected()) {
        if (!session.pin())
            endWith(kExitBadInput, model.who() + ": the device is protected by a PIN: give its PIN with --pin");
        if (!passwords->opens(*session.pin()))
            endWith(kExitDeviceFailure,
                    model.who() + ": wrong PIN: it opens neither password of the device; nothing saved");
    }
    writeImageFileAtomically(*output, image);
    std::cout << model.who() << ": " << image.size() << " bytes read into " << *output << '\n';
    return 0;
}

int runWrite(const CliArgs& args, CliContext& ctx)
{
    const int id = modelIdArgument(args);
    const std::string path = args.required(2, "image file");
    if (args.positional().size() > 3)
        throw UsageError("nfc write takes a model id and an image file, found also: " + args.positional()[3]);
    if (args.option("-o"))
        throw UsageError("nfc write takes no -o");
    const ByteImage image = readImageFile(path);

    OperationsLoop loop;
    NfcCliSession session(args, ctx, id, kRemovalWhileWriting);
    const NfcCliModel model = session.nfcModel(id);
    const std::size_t size = model.model.target.layout.imageSize();
    if (image.size() < size)
        throw UsageError("short image: " + path + " has " + std::to_string(image.size()) + " bytes, " + model.who() +
                         " takes " + std::to_string(size));
    if (image.size() > size)
        throw UsageError("image too long: " + path + " has " + std::to_string(image.size()) + " bytes, " + model.who() +
                         " takes " + std::to_string(size));

    const Newlib library = model.description().newLib;
    const NfcState result = session.run(NfcEvent_WriteDirect{
        id, NfcBytes(image.begin(), image.end()), model.description().jumpNfcAck, library.support, library.fwmin});
    const auto* written = result.as<NfcState_WrittenContent>();
    if (!written)
        session.fail(model, result);
    session.saveSimulatedImage();
    std::cout << model.who() << ": " << written->content.size() << " bytes written from " << path << '\n';
    if (model.description().jumpNfcAck)
        std::cout << "the model does not acknowledge writes: read it back to check\n";
    else
        std::cout << "the device acknowledged the write\n";
    std::cout << "the device's identity was kept: releases, serial number, barcode and passwords\n";
    if (!written->backupPath.empty())
        std::cout << "backup of the device's previous settings (without its passwords): " << written->backupPath
                  << '\n';
    return 0;
}

int runPasswd(const CliArgs& args, CliContext& ctx)
{
    const int id = modelIdArgument(args);
    if (args.positional().size() > 2)
        throw UsageError("nfc passwd takes one model id, found also: " + args.positional()[2]);
    if (!args.option("--new-pin"))
        throw UsageError("nfc passwd needs --new-pin NEW (0 removes the protection; - reads it from standard input)");
    if (args.option("-o"))
        throw UsageError("nfc passwd takes no -o");

    OperationsLoop loop;
    NfcCliSession session(args, ctx, id, kRemovalWhileWriting);
    const NfcCliModel model = session.nfcModel(id);
    const NfcState read = session.run(NfcEvent_ReadForPsw{id, model.description().jumpNfcAck});
    const auto* unit = read.as<NfcState_ReadForPsw>();
    if (!unit)
        session.fail(model, read);
    const ByteImage image = nfc_flow::imageOf(unit->content, model.model);
    const std::optional<DevicePasswords> passwords = devicePasswordsOf(model.model.target.layout, image);
    if (!passwords)
        throw DeviceFailure(model.who() + ": the passwords cannot be read from the unit's configuration");
    if (passwords->isProtected()) {
        if (!session.pin())
            endWith(kExitBadInput, model.who() + ": the device is protected by a PIN: give its PIN with --pin");
        if (!passwords->opens(*session.pin()))
            endWith(kExitDeviceFailure,
                    model.who() + ": wrong PIN: it opens neither password of the device; nothing written");
    }
    const NfcState set =
        session.run(NfcEvent_SetUserPsw{*session.newPin(), model.description().jumpNfcAck, unit->content});
    if (!set.is<NfcState_OpDone>())
        session.fail(model, set);
    session.saveSimulatedImage();
    std::cout << model.who() << ": the PIN was changed and the device confirmed it\n";
    return 0;
}

int runNfc(const CliArgs& args, CliContext& ctx)
{
    const std::string what = args.required(0, "nfc command (readers, read, write or passwd)");
    if (what == "readers")
        return runReaders(args, ctx);
    if (what == "read")
        return runRead(args, ctx);
    if (what == "write")
        return runWrite(args, ctx);
    if (what == "passwd")
        return runPasswd(args, ctx);
    throw UsageError("unknown nfc command: " + what + " (readers, read, write or passwd)");
}

const CliCommandRegistration nfcCommand{
    {"nfc",
     "nfc readers | nfc read ID -o IMAGE [--pin PIN] | nfc write ID IMAGE [--pin PIN] | nfc passwd ID [--pin OLD] "
     "--new-pin NEW   [--reader NAME] [--wait SECONDS] [--simulate [--sim-image FILE] [--sim-fault KIND]]   "
     "amplifiers on an NFC reader (--flavor nfc): the readers connected, the configuration image of model ID, "
     "IMAGE's settings into model ID keeping its identity and a backup, model ID's user PIN changed (- reads a "
     "PIN from standard input)",
     kNfcOptions,
     runNfc,
     {"--simulate"}}};

}  // namespace
}  // namespace vek::cli
