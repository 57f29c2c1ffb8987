// No password value reaches the log, in any form, while images are read,
// written or searched for their passwords.

#include "codec_test_support.h"

#include <gtest/gtest.h>

#include <cctype>

namespace vek::testing {
namespace {

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Every way a 16-bit value could show up in a line: decimal, hexadecimal,
// and its two bytes as the codec's dumps list them, either order.
std::vector<std::string> formsOf(int value)
{
    const int lo = value & 0xFF;
    const int hi = (value >> 8) & 0xFF;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04x", value);
    char hexBytes[16];
    std::snprintf(hexBytes, sizeof hexBytes, "%02x %02x", lo, hi);
    return {std::to_string(value), hex, hexBytes, std::to_string(lo) + ", " + std::to_string(hi),
            std::to_string(hi) + ", " + std::to_string(lo)};
}

TEST(CodecLog, NoPasswordValueIsEverWritten)
{
    // Values whose decimal and byte forms occur nowhere else in these images.
    const int user = 0xBEEF;    // 48879: bytes 239, 190
    const int global = 0xCAFE;  // 51966: bytes 254, 202
    for (const char* id : {"vek/101", "vek/102", "vek/103", "vek/1010"}) {
        SCOPED_TRACE(id);
        VekDeviceDsp d = loadModel(id);
        const cfg_version& layout = CodecAssets::get().layout(d.cfgversion);
        const Plan& plan = CodecAssets::get().plan(0);
        d.info.psw_usr = user;
        d.info.psw_gbl = global;
        d.info.serial = 4242;

        std::string text;
        {
            LogCapture log;
            const ByteImage image = d.fromDeviceToBuffer(layout, plan);
            VekDeviceDsp read = loadModel(id);
            read.fromBufferToDevice(&image, layout, plan);
            EXPECT_EQ(read.info.psw_usr, user);
            EXPECT_EQ(read.getPswUsrOnly(layout, image), user);
            EXPECT_EQ(read.getPswGblOnly(layout, image), global);
            ByteImage cut(image.begin(), image.begin() + 100);  // fails part-way through
            VekDeviceDsp failed = loadModel(id);
            EXPECT_THROW(failed.fromBufferToDevice(&cut, layout, plan), CodecError);
            text = lower(log.text());
        }
        ASSERT_NE(text.find("serial: "), std::string::npos);  // the byte dumps were written
        for (int value : {user, global})
            for (const std::string& form : formsOf(value))
                EXPECT_EQ(text.find(form), std::string::npos) << "\"" << form << "\" found in the log";
    }
}

}  // namespace
}  // namespace vek::testing
