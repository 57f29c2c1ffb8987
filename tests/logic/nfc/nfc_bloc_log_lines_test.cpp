// The fixed lines the NFC session state machine writes, and those the tag
// service writes for its sessions, against the simulated NFC amplifiers. The
// frame a read shows, its passwords hidden, is checked whole by the read
// tests (nfc_bloc_read_test.cpp).

#include "../../core/log_lines.h"
#include "nfc_test_rig.h"

#include <functional>
#include <utility>

namespace vek::testing {
namespace {

using sim::NfcAmplifierDevice;
using sim::NfcDeviceFaults;
using sim::SimulatedNfcReaders;

// Runs `scenario` on a rig of its own. The rig captures the log while it
// lives; once it is gone, its lines are handed on to the capture of the case.
void onRig(const std::function<void(NfcRig&)>& scenario)
{
    std::vector<LogRecord> written;
    {
        NfcRig rig;
        scenario(rig);
        written = rig.log.records();
    }
    const LogSink sink = setLogSink({});
    setLogSink(sink);
    for (const LogRecord& record : written)
        sink(record);
}

// Reads model `required` directly while model 40, taken for `reported`, is on the reader.
void readReportedAs(int required, int reported)
{
    onRig([=](NfcRig& rig) {
        NfcAmplifierDevice& device = rig.present(40);
        NfcDeviceFaults faults;
        faults.reportedModelId = reported;
        device.setFaults(faults);
        rig.run(NfcEvent_ReadDirect{required, false, true, 30});
    });
}

// Reads model `asked` directly, with model 40 on the reader and the screens in Italian.
void readInItalian(int asked)
{
    struct RestoreEnglish {
        ~RestoreEnglish() { LocaleSettings::setLocale(AppLocale::en); }
    } restore;
    LocaleSettings::setLocale(AppLocale::it);
    onRig([=](NfcRig& rig) {
        rig.present(40);
        rig.run(NfcEvent_ReadDirect{asked, false, true, 30});
    });
}

TEST(NfcBlocLogLines, EachOperationWritesItsLines)
{
    expectLogLines({
        // The read device as the log names it: an id above 199 is not trusted.
        {"a device of id 205 where VX-11 USB is asked for", [] { readReportedAs(101, 205); },
         "[bloc_nfc] Read device: 205->VX-40 (or similar)"},
        {"a device of id 205 where VX-40 is asked for", [] { readReportedAs(40, 205); },
         "[bloc_nfc] Read device: 205->VX-7Q (or similar)"},
        {"a VX-4Q where VX-40 is asked for", [] { readReportedAs(40, 4); }, "[bloc_nfc] Read device: 4->VX-4Q"},
        {"a device without a catalogue entry", [] { readReportedAs(40, 99); },
         "[bloc_nfc] Read device: 99->99 (or unknown)"},
        {"a session started with a reader", [] { onRig([](NfcRig& rig) { rig.run(NfcEvent_StartSession{}); }); },
         "[bloc_nfc] customerID is 0 from flavor 0"},
        {"a session started without a reader",
         [] {
             onRig([](NfcRig& rig) {
                 rig.readers->unplugReader(SimulatedNfcReaders::kDefaultReader);
                 rig.run(NfcEvent_StartSession{});
             });
         },
         "[bloc_nfc] customerID is 0 from flavor 0"},
        {"the NFC test of a tag without text",
         [] {
             onRig([](NfcRig& rig) {
                 rig.present(40);
                 rig.run(NfcEvent_StartTestSession{});
             });
         },
         "[bloc_nfc] tag value=Tag not readable\n Your device is ok anymore"},
    });
}

// A phone would show what a session opens and stops with; the desktop's tag
// service logs it, in English like every line of the log, whatever the
// language of the screens.
TEST(NfcBlocLogLines, WhatASessionOpensAndStopsWithIsLoggedInEnglishInAnyLanguage)
{
    expectLogLines({
        {"a read that opens its session", [] { readInItalian(40); },
         "[nfc_pcsc] NFC session open, waiting for a tag: READING DEVICE"},
        {"a read that ends well", [] { readInItalian(40); }, "[nfc_pcsc] NFC session stopped: READ OP COMPLETED"},
        {"a read of another model that opens its session", [] { readInItalian(4); },
         "[nfc_pcsc] NFC session open, waiting for a tag: READING DEVICE"},
        {"a read of another model", [] { readInItalian(4); },
         "[nfc_pcsc] NFC session stopped with the error: SOMETHING GONE WRONG"},
    });
}

}  // namespace
}  // namespace vek::testing
