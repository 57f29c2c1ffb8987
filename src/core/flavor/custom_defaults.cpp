#include "core/flavor/custom_defaults.h"

#include <cstdlib>

namespace vek {
namespace {

std::string supportEmailSetting()
{
    const char* fromEnv = std::getenv("VEK_SUPPORT_EMAIL");
    if (fromEnv && *fromEnv)
        return fromEnv;
    return kDefaultSupportEmail;
}

CustomDefaults makeVekUsb()
{
    CustomDefaults d;
    d.appTitle = "VEK USB";
    d.appFlavor = "vekusb";
    d.customerId = 1;
    d.colorPrimary = material::blue;
    d.colorText = material::white;
    d.colorAccent = material::red;
    d.colorSecondary = material::lightBlue;
    d.assetLogo = "assets/images/logo_VEK.png";
    d.assetDevicesList = "assets/configs/device_list_vekusb.json";
    d.assetNfcDsp = "assets/gif/animazione_dsp.gif";
    d.assetHandOverDsp = "assets/images/icona_dsp_hand_over.png";
    d.assetNfcMsp = "assets/gif/animazione_msp.gif";
    d.assetHandOverMsp = "assets/images/icona_msp_hand_over.png";
    d.assetNfcRelay = "";
    d.assetHandOverRelay = "";
    d.assetRelayWhois = "";
    d.assetTestNfc = "";
    d.enableNfc = false;
    d.enablePdf = false;
    d.supportEmail = supportEmailSetting();
    d.alertNoNfc = false;
    d.assetDevicesFolder = "vek";
    return d;
}

CustomDefaults makeDummy()
{
    CustomDefaults d;
    d.appTitle = "DUMMY NFC";
    d.appFlavor = "dummy";
    d.customerId = 0;
    d.colorPrimary = material::purple;
    d.colorText = material::cyanAccent;
    d.colorAccent = material::green;
    d.colorSecondary = material::lightBlue;
    d.assetLogo = "assets/images/logo_VEK.png";
    d.assetDevicesList = "assets/configs/device_list_vek.json";
    d.assetNfcDsp = "assets/images/icona_dsp_hand_near.png";
    d.assetHandOverDsp = "assets/images/icona_dsp_hand_over.png";
    d.assetNfcMsp = "assets/images/icona_msp_hand_near.png";
    d.assetHandOverMsp = "assets/images/icona_msp_hand_over.png";
    d.assetNfcRelay = "assets/gif/animazione_kovr.gif";
    d.assetHandOverRelay = "assets/images/icona_kovr_hand_over.png";
    d.assetRelayWhois = "assets/gif/animazione_kovr_whois.gif";
    d.assetTestNfc = "assets/gif/animazione_testnfc.gif";
    d.enableNfc = true;
    d.enablePdf = true;
    d.supportEmail = supportEmailSetting();
    d.alertNoNfc = true;
    d.assetDevicesFolder = "dummy";
    return d;
}

}  // namespace

const CustomDefaults& VekUsbDefaults()
{
    static const CustomDefaults d = makeVekUsb();
    return d;
}

const CustomDefaults& DummyDefaults()
{
    static const CustomDefaults d = makeDummy();
    return d;
}

}  // namespace vek
