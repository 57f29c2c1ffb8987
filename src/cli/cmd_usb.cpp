// vekcfg list / read / write: amplifiers on the USB bus.
//
// read and write run the device operations of the application: the device
// is read first and opened with its PIN (a user password of 0 asks nothing;
// otherwise --pin must be the user password or a global password that was
// set). write keeps the device's identity (releases, serial number, barcode,
// both passwords) and keeps the device's settings, without its passwords, as
// a backup in the application's backup folder before anything is written.
// write --verbatim writes the image as given (a factory restore of the
// unit's own backup) with only the device's passwords kept, and refuses an
// image of another unit (another serial number) unless --force.
// --simulate uses the simulated amplifier set instead of the USB bus (see
// usb_cli_session.h); --sim-image FILE keeps the addressed amplifier's image
// in FILE between runs, --sim-fault KIND makes it misbehave.

#include "cli/cli_command.h"
#include "cli/image_file.h"
#include "cli/operations_loop.h"
#include "cli/usb_cli_session.h"

#include <QCoro/QCoroTask>

#include <iostream>

namespace vek::cli {
namespace {

const std::vector<std::string> kUsbOptions = {"-o", "--pin", "--new-pin", "--sim-image", "--sim-fault"};

int modelIdArgument(const CliArgs& args)
{
    return CliArgs::parseInt(args.required(0, "model id"), "model id");
}

int runList(const CliArgs& args, CliContext& ctx)
{
    if (!args.positional().empty())
        throw UsageError("list takes no arguments, found: " + args.positional().front());
    UsbCliSession session(args, ctx, std::nullopt);
    const auto registry = session.usb().vekDeviceUsbList();
    for (const auto& device : session.usb().attachedUsbDevices().value_or(std::vector<UsbBusDevice>{})) {
        if (device.vendorId != kVekUsbVendorId)
            continue;
        for (const auto& record : registry)
            if (record.pid == device.productId) {
                std::cout << record.pid << '\t' << record.name << '\t' << device.location << '\n';
                break;
            }
    }
    return 0;
}

int runRead(const CliArgs& args, CliContext& ctx)
{
    const int id = modelIdArgument(args);
    if (args.positional().size() > 1)
        throw UsageError("read takes one model id, found also: " + args.positional()[1]);
    const auto output = args.option("-o");
    if (!output)
        throw UsageError("read needs -o IMAGE, the file to write the image to");

    OperationsLoop loop;
    UsbCliSession session(args, ctx, id);
    const UsbModel model = session.attachedModel(id);
    const DeviceOpResult result = QCoro::waitFor(session.operations().read(model.target()));
    session.check(model, result, DeviceOpKind::Read);
    writeImageFileAtomically(*output, result.image);
    std::cout << model.who() << ": " << result.image.size() << " bytes read into " << *output << '\n';
    return 0;
}

int runWrite(const CliArgs& args, CliContext& ctx)
{
    const int id = modelIdArgument(args);
    const std::string path = args.required(1, "image file");
    if (args.positional().size() > 2)
        throw UsageError("write takes a model id and an image file, found also: " + args.positional()[2]);
    WriteOptions options;
    options.verbatim = args.flag("--verbatim");
    options.allowOtherUnit = args.flag("--force");
    if (options.allowOtherUnit && !options.verbatim)
        throw UsageError("--force goes with --verbatim");
    const ByteImage image = readImageFile(path);

    OperationsLoop loop;
    UsbCliSession session(args, ctx, id, /*faultFromExchange=*/1);
    const UsbModel model = session.attachedModel(id);
    const std::size_t size = model.layout.imageSize();
    if (image.size() < size)
        throw UsageError("short image: " + path + " has " + std::to_string(image.size()) + " bytes, " +
                         model.record.name + " takes " + std::to_string(size));
    if (image.size() > size)
        throw UsageError("image too long: " + path + " has " + std::to_string(image.size()) + " bytes, " +
                         model.record.name + " takes " + std::to_string(size));

    const DeviceOpResult result = QCoro::waitFor(session.operations().write(model.target(), image, options));
    session.check(model, result, DeviceOpKind::Write);
    session.saveSimulatedImage();
    std::cout << model.who() << ": " << result.image.size() << " bytes written from " << path << '\n';
    if (options.verbatim)
        std::cout << "written verbatim: the device's passwords were kept\n";
    else
        std::cout << "the device's identity was kept: releases, serial number, barcode and passwords\n";
    if (!result.backupPath.isEmpty())
        std::cout << "backup of the device's previous settings (without its passwords): "
                  << result.backupPath.toStdString() << '\n';
    return 0;
}

int runPasswd(const CliArgs& args, CliContext& ctx)
{
    const int id = modelIdArgument(args);
    if (args.positional().size() > 1)
        throw UsageError("passwd takes one model id, found also: " + args.positional()[1]);
    if (!args.option("--new-pin"))
        throw UsageError("passwd needs --new-pin NEW (0 removes the protection; - reads it from standard input)");
    if (args.option("-o"))
        throw UsageError("passwd takes no -o");

    OperationsLoop loop;
    UsbCliSession session(args, ctx, id, /*faultFromExchange=*/1);
    const UsbModel model = session.attachedModel(id);
    const DeviceOpResult result = QCoro::waitFor(session.operations().changePin(model.target()));
    session.check(model, result, DeviceOpKind::ChangePin);
    session.saveSimulatedImage();
    std::cout << model.who() << ": the PIN was changed and the device confirmed it\n";
    if (!result.backupPath.isEmpty())
        std::cout << "backup of the device's previous settings (without its passwords): "
                  << result.backupPath.toStdString() << '\n';
    return 0;
}

const CliCommandRegistration listCommand{{"list",
                                          "list [--simulate]   amplifiers on the USB bus: id, name, bus location",
                                          kUsbOptions,
                                          runList,
                                          {"--simulate"}}};
const CliCommandRegistration readCommand{
    {"read",
     "read ID -o IMAGE [--pin PIN] [--simulate [--sim-image FILE] [--sim-fault KIND]]   configuration image of "
     "the attached model ID",
     kUsbOptions,
     runRead,
     {"--simulate"}}};
const CliCommandRegistration writeCommand{
    {"write",
     "write ID IMAGE [--pin PIN] [--verbatim [--force]] [--simulate [--sim-image FILE] [--sim-fault KIND]]   "
     "IMAGE's settings into the attached model ID, keeping its identity and a backup (--verbatim: the image as "
     "given, passwords kept; --force: even from another unit)",
     kUsbOptions,
     runWrite,
     {"--simulate", "--verbatim", "--force"}}};
const CliCommandRegistration passwdCommand{
    {"passwd",
     "passwd ID --pin OLD --new-pin NEW [--simulate [--sim-image FILE] [--sim-fault KIND]]   the attached model "
     "ID's user PIN changed (--pin: its current PIN when it has one; NEW 0 removes the protection; - reads a PIN "
     "from standard input, the current one first), after a backup",
     kUsbOptions,
     runPasswd,
     {"--simulate"}}};

}  // namespace
}  // namespace vek::cli
