// The identity rules of configuration images, and the words for each way a
// device operation ends.

#include "logic/device/device_identity.h"
#include "logic/device/device_operation_messages.h"

#include <gtest/gtest.h>

#include <set>

namespace vek {
namespace {

// Checks which bytes of a configuration image a write takes from the device, on a made-up image of
// 40 bytes, and the words an ended operation is told with. The layout built here puts the kept
// fields side by side: releases at 2 and 3, serial number at 4 and 5, passwords at 6 to 9, barcode
// at 10 to 13. One range check can therefore cover them all. The message tests use neither layout
// nor device and ask for the text of an outcome directly.
cfg_version smallLayout()
{
    cfg_version layout;
    layout.start = 0;
    layout.end = 39;
    layout.model = 1;
    layout.relHW = 2;
    layout.relFW = 3;
    layout.serialNbr = {4, 5};
    layout.pswGlobal = {6, 7};
    layout.pswUser = {8, 9};
    layout.barcode = cfg_barcode{10, 4};
    return layout;
}

TEST(DeviceIdentity, AWriteTakesReleasesSerialBarcodeAndPasswordsFromTheDevice)
{
    const cfg_version layout = smallLayout();
    // Two different fill bytes show where each byte of the result came from: 0xAA is the device's,
    // 0x55 the image's.
    ByteImage device(40, 0xAA);
    ByteImage image(40, 0x55);
    keepDeviceIdentity(image, device, layout);
    for (int i = 0; i < 40; ++i) {
        // The model at byte 1 is outside the range: it stays the image's own, as the settings do.
        const bool identity = i >= 2 && i <= 13;
        EXPECT_EQ(image[static_cast<std::size_t>(i)], identity ? 0xAA : 0x55) << "byte " << i;
    }
    ByteImage verbatim(40, 0x55);
    keepDevicePasswords(verbatim, device, layout);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(verbatim[static_cast<std::size_t>(i)], i >= 6 && i <= 9 ? 0xAA : 0x55) << "byte " << i;
    const ByteImage kept = withoutPasswords(device, layout);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(kept[static_cast<std::size_t>(i)], i >= 6 && i <= 9 ? 0x00 : 0xAA) << "byte " << i;
}

TEST(DeviceOperationMessages, EachFailureHasItsOwnWordsInEveryLanguage)
{
    const DeviceOpError failures[] = {DeviceOpError::NoDescription,   DeviceOpError::NotConnected,
                                      DeviceOpError::NoPermission,    DeviceOpError::Busy,
                                      DeviceOpError::Timeout,         DeviceOpError::TransferFailed,
                                      DeviceOpError::NothingReceived, DeviceOpError::ShortImage,
                                      DeviceOpError::WrongPin,        DeviceOpError::Cancelled,
                                      DeviceOpError::PinsDiffer,      DeviceOpError::EncodeFailed,
                                      DeviceOpError::WrongImage,      DeviceOpError::OutsideLimits,
                                      DeviceOpError::OtherUnit,       DeviceOpError::BackupFailed};
    for (AppLocale locale : kSupportedLocales) {
        const Translations& texts = Translations::of(locale);
        // A new set for each language: insert() reports false in its second member when an earlier
        // failure in the same language already gave this text.
        std::set<std::string> seen;
        for (const DeviceOpError error : failures) {
            const std::string text = deviceOperationMessage(error, DeviceOpKind::Write, texts);
            EXPECT_FALSE(text.empty()) << deviceOpErrorName(error);
            EXPECT_NE(text, texts.opresult()) << deviceOpErrorName(error) << ": a failure told as success";
            EXPECT_TRUE(seen.insert(text).second)
                << deviceOpErrorName(error) << " shares its words in " << languageTag(locale);
        }
    }
    EXPECT_EQ(deviceOperationMessage(DeviceOpError::None, DeviceOpKind::Read, Translations::of(AppLocale::en)),
              "OP FINISHED");
    EXPECT_EQ(deviceOperationMessage(DeviceOpError::Cancelled, DeviceOpKind::Read, Translations::of(AppLocale::en)),
              "OP CANCELED")
        << "leaving a prompt is no wrong PIN";
}

}  // namespace
}  // namespace vek
