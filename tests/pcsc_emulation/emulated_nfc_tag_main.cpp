// emulated_nfc_tag: an NFC amplifier's tag presented to pcscd's virtual
// reader. The amplifier is the simulation's own device side, built from the
// model's shipped description; the tag answers the storage-card commands.
//
// usage: emulated_nfc_tag --assets DIR [--port N] [--model ID]
//            [--profile type5|type2] [--reader KEY] [--configuration-delay-ms N]
//            [--remove-at N] [--silent-at N] [--refuse-from N]
//
//   --assets DIR     the folder that holds assets/configs (the source tree)
//   --port N         the virtual reader's port (35963: "Virtual PCD 00 00")
//   --model ID       the amplifier's model (default 40)
//   --profile        the tag's kind: ISO 15693 (default) or NFC Forum Type 2
//   --reader KEY     the real reader whose rules the tag's commands go through
//                    (generic, acr122u, acr1252u, utrust3700f; default generic)
//   --configuration-delay-ms N   how long the device takes to store a configuration
//   --remove-at N    the tag leaves the field at its command N (from 0)
//   --silent-at N    command N gets no answer
//   --refuse-from N  command N and the later ones answer 63 00
//
// Prints "connected" once presented. Exits 0 when the reader closed the
// link, 3 when the tag was taken away by --remove-at, 1 when the reader
// could not be reached, 2 on bad arguments, 4 when that reader cannot see
// a tag of that kind (it would never report it).

#include "vpcd_tag_link.h"

#include "core/assets/asset_store.h"
#include "core/flavor/custom_defaults.h"
#include "core/log/debug_console.h"
#include "platform/sim/reader_profile.h"
#include "platform/sim/virtual_nfc_amplifier_factory.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

using namespace vek;

[[noreturn]] void usage(const std::string& what)
{
    std::cerr << "emulated_nfc_tag: " << what << "\n"
              << "usage: emulated_nfc_tag --assets DIR [--port N] [--model ID] [--profile type5|type2] "
                 "[--configuration-delay-ms N] [--remove-at N] [--silent-at N] [--refuse-from N]\n";
    std::exit(2);
}

int number(const std::string& text, const std::string& option)
{
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used == text.size() && value >= 0)
            return value;
    } catch (const std::exception&) {
    }
    usage(option + " needs a number, not \"" + text + "\"");
}

testing::VpcdTagLink* runningLink = nullptr;

}  // namespace

int main(int argc, char** argv)
{
    std::string assetsDir;
    int port = 35963;
    int model = 40;
    TagProfile profile = TagProfile::type5();
    std::string readerKey = "generic";
    sim::NfcTagFaults tagFaults;
    sim::NfcDeviceFaults deviceFaults;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            usage(option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--assets")
            assetsDir = value;
        else if (option == "--port")
            port = number(value, option);
        else if (option == "--model")
            model = number(value, option);
        else if (option == "--profile" && (value == "type5" || value == "type2"))
            profile = value == "type5" ? TagProfile::type5() : TagProfile::type2();
        else if (option == "--reader" && sim::ReaderProfile::byKey(value))
            readerKey = value;
        else if (option == "--configuration-delay-ms")
            deviceFaults.configurationDelay = std::chrono::milliseconds(number(value, option));
        else if (option == "--remove-at")
            tagFaults.removedAtCommand = number(value, option);
        else if (option == "--silent-at")
            tagFaults.silentAtCommand = number(value, option);
        else if (option == "--refuse-from")
            tagFaults.refuseFromCommand = number(value, option);
        else
            usage("unknown option " + option + " " + value);
    }
    if (assetsDir.empty())
        usage("--assets is needed");

    setLogSink(stderrLogSink());
    std::shared_ptr<sim::NfcAmplifierDevice> device;
    try {
        device = sim::makeVirtualNfcAmplifier(DirectoryAssetStore(assetsDir), DummyDefaults(), model);
    } catch (const std::exception& e) {
        usage(e.what());
    }
    device->setFaults(deviceFaults);
    auto tag = sim::makeTagFor(device, profile);
    tag->setFaults(tagFaults);
    tag->setReader(*sim::ReaderProfile::byKey(readerKey));
    if (!tag->seenByReader()) {
        std::cerr << "emulated_nfc_tag: the reader \"" << readerKey << "\" cannot see a tag of this kind\n";
        return 4;
    }

    testing::VpcdTagLink link(*tag);
    runningLink = &link;
    std::signal(SIGTERM, [](int) {
        if (runningLink)
            runningLink->stop();
    });
    if (!link.connect(port, std::chrono::seconds(10))) {
        std::cerr << "emulated_nfc_tag: the virtual reader on port " << port << " did not answer\n";
        return 1;
    }
    std::cerr << "emulated_nfc_tag: connected to port " << port << std::endl;
    const auto end = link.serve();
    std::cerr << "emulated_nfc_tag: " << link.apdusAnswered() << " commands answered, "
              << (end == testing::VpcdTagLink::End::tagRemoved ? "taken away" : "link closed") << std::endl;
    return end == testing::VpcdTagLink::End::tagRemoved ? 3 : 0;
}
