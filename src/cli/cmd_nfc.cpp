// vekcfg nfc readers / read / write: amplifiers configured over NFC, on a
// PC/SC reader.
//
// read, write and passwd run the NFC device operations of the application.
// read checks the frame as the application does (its length, both CRCs, the
// model id, the releases, the library generation), opens a protected unit
// with --pin and saves the configuration image it carries. write refuses an image of another model or
// with values outside the model's limits before the device is touched; reads
// the unit first and opens it with --pin when it has a user password (the
// user password or a global password that was set); keeps the unit's
// identity (releases, serial number, barcode, both passwords) and its
// settings, without passwords, as a backup in the application's backup
// folder; then writes the frame (header, image, CRC-16) and succeeds only
// once the device acknowledged it.
// --simulate puts a virtual amplifier of the addressed model on a simulated
// reader (see nfc_cli_session.h).

#include "cli/cli_command.h"
#include "cli/image_file.h"
#include "cli/nfc_cli_session.h"
#include "cli/operations_loop.h"
#include "cli/usb_cli_session.h"

#include "cli/exit_codes.h"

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
    // A protected unit opens with its PIN, as the application's READ asks it.
    const NfcOpResult result = session.run(model, NfcCliSession::Operation::Read);
    if (!result.ok())
        session.fail(model, NfcCliSession::Operation::Read, result);
    const ByteImage& image = result.image;
    if (image.size() != model.model.target.layout.imageSize())
        throw DeviceFailure(model.who() + ": the frame read is too short for the image");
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

    // The unit's own image with only the bytes IMAGE's settings move; its
    // identity kept, a backup first, success once the device confirmed it.
    const NfcOpResult written = session.run(model, NfcCliSession::Operation::Write, image);
    if (!written.ok())
        session.fail(model, NfcCliSession::Operation::Write, written);
    session.saveSimulatedImage();
    std::cout << model.who() << ": " << written.image.size() << " bytes written from " << path << '\n';
    std::cout << "the device acknowledged the write\n";
    std::cout << "the device's identity was kept: releases, serial number, barcode and passwords\n";
    if (!written.backupPath.empty())
        std::cout << "backup of the device's previous settings (without its passwords): " << written.backupPath << '\n';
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
    // The unit read and opened with --pin, the new PIN given twice (as
    // --new-pin), a backup first; done once the device confirmed it.
    const NfcOpResult changed = session.run(model, NfcCliSession::Operation::ChangePin);
    if (!changed.ok())
        session.fail(model, NfcCliSession::Operation::ChangePin, changed);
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
