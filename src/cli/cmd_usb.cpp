// vekcfg list / read / write: amplifiers on the USB bus.
//
// A read or write first reads the device and checks its password as the
// device manager does: a user password of 0 asks nothing; otherwise --pin
// must be the user or the global password, or nothing is written.
// --simulate uses virtual amplifiers instead of the USB bus (see
// usb_cli_session.h); --sim-image FILE keeps the addressed amplifier's image
// in FILE between runs, --sim-fault KIND makes it misbehave.

#include "cli_command.h"
#include "usb_cli_session.h"

#include <iostream>

namespace vek::cli {
namespace {

const std::vector<std::string> kUsbOptions = {"-o", "--pin", "--sim-image", "--sim-fault"};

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

    UsbCliSession session(args, ctx, id);
    const UsbModel model = session.attachedModel(id);
    const ByteImage image = session.readImage(model);
    session.checkPin(model, image, args.option("--pin"));
    writeImageFileAtomically(*output, image);
    std::cout << model.record.name << " (" << id << "): " << image.size() << " bytes read into " << *output << '\n';
    return 0;
}

int runWrite(const CliArgs& args, CliContext& ctx)
{
    const int id = modelIdArgument(args);
    const std::string path = args.required(1, "image file");
    if (args.positional().size() > 2)
        throw UsageError("write takes a model id and an image file, found also: " + args.positional()[2]);
    const ByteImage image = readImageFile(path);

    UsbCliSession session(args, ctx, id, /*faultFromExchange=*/1);
    const UsbModel model = session.attachedModel(id);
    const std::size_t size = model.layout.imageSize();
    if (image.size() < size)
        throw UsageError("short image: " + path + " has " + std::to_string(image.size()) + " bytes, " +
                         model.record.name + " takes " + std::to_string(size));
    if (image.size() > size)
        throw UsageError("image too long: " + path + " has " + std::to_string(image.size()) + " bytes, " +
                         model.record.name + " takes " + std::to_string(size));
    // Every image the tool encodes starts and ends with 0x79 and names its model.
    const bool markers = image[static_cast<std::size_t>(model.layout.start)] == 0x79 && image.back() == 0x79;
    const auto modelAt = model.layout.model;
    const bool modelMatches = !modelAt || *modelAt < 0 || static_cast<std::size_t>(*modelAt) >= image.size() ||
                              image[static_cast<std::size_t>(*modelAt)] == static_cast<std::uint8_t>(id & 0xFF);
    if (!markers || !modelMatches)
        throw UsageError(path + " is not a configuration image of " + model.record.name + " (" + std::to_string(id) +
                         "): nothing written");

    const ByteImage onDevice = session.readImage(model);
    session.checkPin(model, onDevice, args.option("--pin"));
    session.writeImage(model, image);
    session.saveSimulatedImage();
    std::cout << model.record.name << " (" << id << "): " << image.size() << " bytes written from " << path << '\n';
    return 0;
}

const CliCommandRegistration listCommand{
    {"list", "list [--simulate]   amplifiers on the USB bus: id, name, bus location", kUsbOptions, runList}};
const CliCommandRegistration readCommand{
    {"read",
     "read ID -o IMAGE [--pin PIN] [--simulate [--sim-image FILE] [--sim-fault KIND]]   configuration image of "
     "the attached model ID",
     kUsbOptions, runRead}};
const CliCommandRegistration writeCommand{
    {"write",
     "write ID IMAGE [--pin PIN] [--simulate [--sim-image FILE] [--sim-fault KIND]]   IMAGE into the attached "
     "model ID",
     kUsbOptions, runWrite}};

}  // namespace
}  // namespace vek::cli
