#pragma once
// The full description of one programmable amplifier: the record the codec
// fills from and writes to a device's configuration image, and that the
// settings screens edit.

#include "core/layouts/cfg_versions.h"
#include "core/models/dsp_sub_models/dsp_extras.h"
#include "core/models/dsp_sub_models/dsp_info.h"
#include "core/models/dsp_sub_models/dsp_input.h"
#include "core/models/dsp_sub_models/dsp_newlib.h"
#include "core/models/dsp_sub_models/dsp_output.h"
#include "core/models/dsp_sub_models/dsp_slot.h"
#include "core/models/vek_device.h"
#include "core/plans/channel_plans.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Qt's keyword macro `slots` would erase the field of the same name when this
// header is read after a Qt header; keep it out of the way here. Qt code reaches
// the filter bank through slotBank().
#pragma push_macro("slots")
#undef slots

namespace vek {

// A configuration image that cannot be decoded or a description that cannot
// be encoded with its layout (short image, position outside the image, too few
// records for the layout).
class CodecError : public std::runtime_error {
public:
    explicit CodecError(const std::string& what) : std::runtime_error(what) {}
};

class VekDeviceDsp : public VekDevice {
public:
    std::vector<Input> inputs;
    std::vector<int> slotAvailableBands;
    std::vector<Slot> slots;
    std::vector<Output> outputs;
    Extras extras;
    Info info;
    std::string cfgversion;
    bool nfconboard = false;
    std::string link2manual;
    bool jumpNfcAck = false;
    bool supportDAB = false;
    std::optional<std::string> dsqCfgAddress;
    std::optional<bool> supportUBflags;
    std::optional<int> freqOffset;
    Newlib newLib;
    std::shared_ptr<const Channel_Plans> channelPlans;  // attached by the settings list; not in JSON

    static VekDeviceDsp fromJson(const Json& j);
    Json toJson() const override;
    // The same description; the attached channel plans are not part of it.
    bool operator==(const VekDeviceDsp& other) const;

    // The filter bank, for code where `slots` is a Qt keyword.
    std::vector<Slot>& slotBank() { return slots; }
    const std::vector<Slot>& slotBank() const { return slots; }

    void setChannelPlans(std::shared_ptr<const Channel_Plans> plans);
    // The plan at extras.plans.value, or the first; null without attached plans.
    const Plan* currentPlan() const;

    // ---- image codec ----
    // Fills this description in place from a configuration image.
    // An absent image (nullptr) logs an error and changes nothing.
    void fromBufferToDevice(const ByteImage* image, const cfg_version& layout, const Plan& plan);
    // A complete configuration image of end + 1 bytes.
    ByteImage fromDeviceToBuffer(const cfg_version& layout, const Plan& plan);
    // The same; `written` tells which positions the encoder wrote (the
    // others are bytes the codec does not own: 0 in the image made).
    ByteImage fromDeviceToBuffer(const cfg_version& layout, const Plan& plan, std::vector<bool>* written);
    // 100000 when the image is empty or the layout unknown.
    int getPswGblOnly(const cfg_version& layout, const ByteImage& image) const;
    int getPswUsrOnly(const cfg_version& layout, const ByteImage& image) const;

    // ---- channel and filter-slot rules ----
    int getNextCH(const Input& input, VekDeviceType deviceType);
    void assignFreeSlot(const Input& input, VekDeviceType deviceType);
    void checkSlotsOverlap();
    std::vector<Slot*> getSlotsOfInput(const Input& input);
    std::vector<Input*> getAvailableInputs();
    int getInputIndexFromName(const std::string& namePart) const;  // 255 when none
    int getInputIdFromName(const std::string& name) const;         // 0 when none
    int getBwManIndex() const;
};

// A copy whose shift flag records are its own: a plain copy shares them with
// `device` (as an editor's copy of a filter does), so decoding into it would
// change what `device` shows.
VekDeviceDsp detachedCopy(const VekDeviceDsp& device);

// The last channel a filter may use on a non-VHF input, from the input's LTE
// filter option (a position in extras.lte.availables). DSPUSB devices list
// their LTE options in the opposite order (1 = 5G, 2 = 4G) from the other
// models (1 = 4G, 2 = 5G); any other value: the plan's last UHF channel.
int lteLimit(const Plan& plan, int lteValue, VekDeviceType deviceType);

// The channel plan to decode `image` with: the plan its chplan byte selects
// (the first plan when that is out of range), or, for a layout without the
// byte, the plan `device` selects. A device stores its filters as
// frequencies of its own plan's channels; looked up in another plan's table
// they land on other channels, and the next write moves them there.
const Plan& planOfImage(const Channel_Plans& plans, const cfg_version& layout, const ByteImage& image,
                        const VekDeviceDsp& device);

}  // namespace vek

#pragma pop_macro("slots")
