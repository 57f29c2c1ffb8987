// Decoding of a device's configuration image into its description.
//
// The description comes from the model's asset, so everything the image does
// not cover keeps the asset's value. The image is decoded into a working copy
// that replaces the description only once every step has succeeded: an image
// or layout that cannot be decoded leaves the description as it was.

#include "core/models/image_access.h"
#include "core/models/last_channel_plans.h"
#include "core/models/vek_device_dsp.h"

#include "core/log/debug_console.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vek {
namespace {

constexpr const char* kTag = "vek_device_dsp";

std::string onOff(bool b)
{
    return b ? "true" : "false";
}

// Turns an optional layout field into a required one at the point of use, so a layout may omit
// fields that its generation or the device's inputs never ask for. The reference points into the
// layout, not to a copy.
template <typename T>
const T& need(const std::optional<T>& value, const cfg_version& layout, const std::string& what)
{
    if (!value)
        throw CodecError("layout " + layout.name + " has no " + what);
    return *value;
}

// The width of a filter read from a device. The image stores the filter as
// its first channel and its bandwidth in kHz: a filter n channels wide has n
// times the channel step of the band it starts in (the VHF step below the DAB
// channel, the UHF step above it). A bandwidth that is no such whole number
// of channels, or a DAB filter, counts as one channel.
int bandIndexFromBandwidth(const Plan& plan, int inIndex, long long bandwidthKHz, std::size_t widths)
{
    if (inIndex == plan.dab.index)
        return 0;
    // The step is in MHz and the bandwidth in kHz. The lookup depends on inIndex, so the filter's
    // input channel must be known before its width.
    const double step = inIndex < plan.dab.index ? plan.vhf.freqStep : plan.uhf.freqStep;
    const long long stepKHz = std::llround(step * 1000);
    // Rejects a zero or negative step before the modulo would divide by it, and a step that is not
    // a whole number of kHz, since rounding it would give false matches. The tolerance only
    // absorbs floating-point error.
    if (stepKHz <= 0 || std::abs(step * 1000 - static_cast<double>(stepKHz)) > 1e-6 || bandwidthKHz % stepKHz != 0)
        return 0;
    // With a step of 8 MHz, stepKHz is 8000: a bandwidth of 16000 gives n = 2 and index 1, while
    // 12000 was already turned away. Zero and negative bandwidths give n below 1, and widths caps
    // n at the number of widths the model offers.
    const long long n = bandwidthKHz / stepKHz;
    if (n < 1 || n > static_cast<long long>(widths))
        return 0;
    return static_cast<int>(n - 1);
}

class ImageDecoder {
public:
    ImageDecoder(VekDeviceDsp& device, const ImageReader& image, const cfg_version& layout, const Plan& plan,
                 const std::vector<LookUpTableElement>& table, CfgGeneration generation)
        : dev_(device), img_(image), layout_(layout), plan_(plan), table_(table), gen_(generation)
    {
    }

    void run()
    {
        // The order matters from here on. The input blocks set the thresholds that globalThreshold
        // reduces to one, extras sets the plan index that dabRemap uses, and dabRemap must follow
        // slots because it overwrites filters that slots has just decoded.
        identity();
        inputGroup();
        namedBlock("FM", layout_.bifm, /*thresholdFromGthres=*/false);
        dabBlock();
        // The layout's aux block is demanded only when the description has a supported AUX input;
        // 255 means that no input name matched.
        if (const int aux = dev_.getInputIndexFromName("AUX"); aux != 255 && input(aux).support)
            namedBlock("AUX", need(layout_.aux, layout_, "aux block for input " + input(aux).name), true);
        outputs();
        extras();
        globalThreshold();
        remoteDc();
        slots();
        dabRemap();
    }

private:
    Input& input(int position) { return dev_.inputs[static_cast<std::size_t>(position)]; }

    int gthres() { return img_.byte(need(layout_.gthres, layout_, "gthres"), "gthres"); }

    void identity()
    {
        Info& info = dev_.info;
        info.hw = img_.byte(layout_.relHW, "relHW");
        info.fw = img_.byte(layout_.relFW, "relFW");
        info.serial = img_.word(layout_.serialNbr, "serialNbr");
        info.psw_gbl = img_.word(layout_.pswGlobal, "pswGlobal");
        info.psw_usr = img_.word(layout_.pswUser, "pswUser");
        if (logEnabled(LogLevel::Info))
            logInfo("HW=" + std::to_string(info.hw) + " FW=" + std::to_string(info.fw) +
                        " SERIAL=" + std::to_string(info.serial),
                    kTag);
        if (info.hw < 10 || info.fw < 10)
            logError("HW or FW error", kTag);

        if (!layout_.barcode) {
            logWarning("barcode not present", kTag);
            return;
        }
        const cfg_barcode& field = *layout_.barcode;
        std::vector<int> codes;
        for (int i = 0; i < field.nbytes; ++i) {
            const int b = img_.byte(static_cast<long long>(field.start) + i, "barcode");
            codes.push_back(b == 0 ? ' ' : b);
        }
        info.barcode = latin1ToUtf8(codes);
        if (logEnabled(LogLevel::Info)) {
            logInfo("BARCODE: <" + info.barcode + ">", kTag);
            logInfo("BARCODE bytes: " + img_.dump(field.start, field.nbytes), kTag);
        }
    }

    // Type, LTE, attenuation and DC supply of one input from an input block.
    void decodeInput(Input& in, const cfg_inputs& block, long long c, int threshold, const std::string& label)
    {
        in.setInputTypeIndex(img_.byte(block.type + c, FieldName(label, "type")));
        in.lte.value = img_.byte(block.lte + c, FieldName(label, "lte"));
        in.att.value = img_.byte(block.atten + c, FieldName(label, "atten"));
        in.dc.value = img_.byte(block.remsupp + c, FieldName(label, "remsupp")) == 1;
        in.thres.value = threshold;
        if (logEnabled(LogLevel::Info))
            logInfo(label + " " + in.name + ": type=" + toString(in.type) + " lte=" + std::to_string(in.lte.value) +
                        " att=" + std::to_string(in.att.value) + " dc=" + onOff(in.dc.value) +
                        " thres=" + std::to_string(in.thres.value),
                    kTag);
    }

    void inputGroup()
    {
        const cfg_inputs& group = layout_.inputs;
        const int count = need(group.nelements, layout_, "inputs.nelements");
        const int nbytes = need(group.nbytes, layout_, "inputs.nbytes");
        // Checked before the loop because input() indexes the vector without a bounds check.
        // Inputs beyond the layout's count are allowed and are not touched here.
        if (static_cast<int>(dev_.inputs.size()) < count)
            throw CodecError("the description has " + std::to_string(dev_.inputs.size()) + " inputs, layout " +
                             layout_.name + " has " + std::to_string(count));
        for (int k = 0; k < count; ++k) {
            Input& in = input(k);
            if (!in.support)
                continue;
            // The offset follows the position in the group, so unsupported inputs still take up
            // their block: with nbytes 6, input 2 is read at offset 12 even when input 1 was
            // skipped.
            const long long c = static_cast<long long>(k) * nbytes;
            const std::string label = "input " + std::to_string(k);
            // V5 images hold one threshold for the whole device, so each input gets the same
            // value; other generations read it from the input's own block.
            const int threshold = gen_ == CfgGeneration::V5 ? gthres()
                                                            : img_.byte(need(group.thres, layout_, "inputs.thres") + c,
                                                                        FieldName(label, "thres"));
            decodeInput(in, group, c, threshold, label);
        }
    }

    // The single FM or AUX block of the input whose name contains `namePart`.
    void namedBlock(const std::string& namePart, const cfg_inputs& block, bool thresholdFromGthres)
    {
        const int pos = dev_.getInputIndexFromName(namePart);
        if (pos == 255 || !input(pos).support)
            return;
        int threshold = 0;
        // Either reason is enough: AUX asks for the shared threshold in any generation, while FM
        // has its own except in V5.
        if (thresholdFromGthres || gen_ == CfgGeneration::V5)
            threshold = gthres();
        else
            threshold = img_.byte(need(block.thres, layout_, "thres in the " + namePart + " block"),
                                  FieldName(namePart, "thres"));
        decodeInput(input(pos), block, 0, threshold, namePart);
    }

    void dabBlock()
    {
        const int pos = dev_.getInputIndexFromName("DAB");
        if (pos == 255 || !input(pos).support)
            return;
        Input& in = input(pos);
        const cfg_inputs& block = need(layout_.dab, layout_, "dab block for input " + in.name);
        const int used = need(layout_.usedDAB, layout_, "usedDAB");
        if (!in.switchdab)
            throw CodecError("input " + in.name + " has no switchdab record for the DAB switch of the image");
        decodeInput(in, block, 0, gthres(), "DAB");
        in.switchdab->value = img_.byte(used, "usedDAB") == 1;
        if (logEnabled(LogLevel::Info))
            logInfo("DAB switch=" + onOff(in.switchdab->value), kTag);
    }

    void outputs()
    {
        const cfg_output& group = layout_.output;
        if (static_cast<int>(dev_.outputs.size()) < group.nelements)
            throw CodecError("the description has " + std::to_string(dev_.outputs.size()) + " outputs, layout " +
                             layout_.name + " has " + std::to_string(group.nelements));
        for (int j = 0; j < group.nelements; ++j) {
            Output& out = dev_.outputs[static_cast<std::size_t>(j)];
            const long long c = static_cast<long long>(j) * group.nbytes;
            const std::string label = "output[" + std::to_string(j) + "]";
            out.att.value = img_.byte(group.interstage + c, FieldName(label, "interstage"));
            out.slope.value = img_.byte(group.slope + c, FieldName(label, "slope"));
            out.attvhf.value = img_.byte(group.attenvhf + c, FieldName(label, "attenvhf"));
            if (logEnabled(LogLevel::Info))
                logInfo("output " + std::to_string(j) + " " + out.name + ": att=" + std::to_string(out.att.value) +
                            " slope=" + std::to_string(out.slope.value) + " attvhf=" + std::to_string(out.attvhf.value),
                        kTag);
        }
    }

    void extras()
    {
        Extras& x = dev_.extras;
        if (layout_.chplan) {
            x.plans.value = img_.byte(*layout_.chplan, "chplan");
        } else {
            logWarning("chplan not present", kTag);
            // A layout without the byte resets the selection to the first plan, even if the
            // description named another one.
            x.plans.value = 0;
        }
        x.monitor.value = img_.byte(layout_.monitor, "monitor") == 1;
        // The byte is not a 0/1 flag like the monitor byte: 20 reads as true and any other value,
        // 1 included, as false.
        x.fastagc.value = img_.byte(layout_.agcspeed, "agcspeed") == 20;
        x.autotuning.value = img_.byte(layout_.tuningmode, "tuningmode");
        x.fir.value = img_.byte(layout_.filtershape, "filtershape");
    }

    void globalThreshold()
    {
        int lowest = 255;
        for (const Input& in : dev_.inputs)
            if (in.support && in.type != InputType::BAND)
                lowest = std::min(lowest, in.thres.value);
        Extras& x = dev_.extras;
        x.threshold.value = lowest;
        if (logEnabled(LogLevel::Info))
            logInfo("monitor=" + onOff(x.monitor.value) + " fastagc=" + onOff(x.fastagc.value) + " tuningmode=" +
                        std::to_string(x.autotuning.value) + " filtershape=" + std::to_string(x.fir.value) +
                        " plan=" + std::to_string(x.plans.value) + " threshold=" + std::to_string(x.threshold.value),
                    kTag);
    }

    void remoteDc()
    {
        // Other generations keep the description's value. In V5 the layout field is demanded only
        // if the model supports the feature.
        if (gen_ != CfgGeneration::V5) {
            logWarning("remoteDC_1224 not present", kTag);
            return;
        }
        if (dev_.extras.remoteDC.support)
            dev_.extras.remoteDC.value = img_.byte(need(layout_.dc1224, layout_, "dc1224"), "dc1224");
    }

    void slots()
    {
        const cfg_css& css = layout_.css;
        // Spare filters in the description are left alone, but the layout's count must fit,
        // because the loop indexes without a check.
        if (static_cast<int>(dev_.slots.size()) < css.nelements)
            throw CodecError("the description has " + std::to_string(dev_.slots.size()) + " filters, layout " +
                             layout_.name + " has " + std::to_string(css.nelements));
        for (int k = 0; k < css.nelements; ++k)
            slot(k, dev_.slots[static_cast<std::size_t>(k)], static_cast<long long>(k) * css.nbytes);
    }

    void slot(int k, Slot& s, long long c)
    {
        const cfg_css& css = layout_.css;
        const std::string label = "slot " + std::to_string(k);
        const int n = img_.byte(css.inputNbr + c, FieldName(label, "inputNbr"));
        if (n >= static_cast<int>(dev_.inputs.size()))
            return;  // no such input: the filter keeps its description values
        s.inNum = n;

        switch (gen_) {
            case CfgGeneration::V2: {
                s.enable = img_.byte(css.enabled + c, FieldName(label, "enabled")) == 1;
                const int inFreq = img_.signedLe(css.inputFreq, c, 4, FieldName(label, "inputFreq"));
                const int outFreq = img_.signedLe(css.outputFreq, c, 4, FieldName(label, "outputFreq"));
                const int bandwidth = img_.signedLe(css.bandwidth, c, 2, FieldName(label, "bandwidth"));
                if (logEnabled(LogLevel::Info))
                    logInfo("Slot " + std::to_string(k) + ": inputFreq=" + std::to_string(inFreq) +
                                " outputFreq=" + std::to_string(outFreq) + " bandwidth=" + std::to_string(bandwidth),
                            kTag);
                s.setFreqInputIndex(plan_, table_, inFreq, bandwidth, dev_.slotAvailableBands);
                s.setFreqOutputIndex(plan_, table_, outFreq, bandwidth, dev_.slotAvailableBands);
                s.bandIndex = bandIndexFromBandwidth(plan_, s.inIndex, bandwidth, dev_.slotAvailableBands.size());
                break;
            }
            case CfgGeneration::V3: {
                if (css.inputFreq.empty() || css.outputFreq.empty() || css.bandwidth.empty())
                    throw CodecError("layout " + layout_.name + ": a filter channel field has no byte positions");
                s.inIndex = img_.byte(c + css.inputFreq[0], FieldName(label, "inputFreq"));
                s.enable = s.inIndex != 255;
                if (s.inIndex == 255)
                    s.inIndex = 0;
                s.outIndex = img_.byte(c + css.outputFreq[0], FieldName(label, "outputFreq"));
                if (s.outIndex == 255) {
                    s.enable = false;
                    s.outIndex = 0;
                }
                s.bandIndex = img_.byte(c + css.bandwidth[0], FieldName(label, "bandwidth")) & 0x0F;
                if (dev_.newLib.support)
                    s.bandIndex = 0;
                if (logEnabled(LogLevel::Info))
                    logInfo("Slot " + std::to_string(k) + ": enable=" + onOff(s.enable) +
                                " inNbr=" + std::to_string(s.inNum) + " inIndex=" + std::to_string(s.inIndex) +
                                " outIndex=" + std::to_string(s.outIndex) + " bandIndex=" + std::to_string(s.bandIndex),
                            kTag);
                break;
            }
            case CfgGeneration::V5:
                slotV5(k, s, c, label);
                break;
            case CfgGeneration::Unknown:
                logError("Slot " + std::to_string(k) + ": <enable> value not managed", kTag);
                logError("Slot " + std::to_string(k) + ": <inputFreq>,<outputFreq>,<bandwidth> not managed", kTag);
                break;
        }
    }

    void slotV5(int k, Slot& s, long long c, const std::string& label)
    {
        const cfg_css& css = layout_.css;
        s.enable = img_.byte(css.enabled + c, FieldName(label, "enabled")) == 1;
        // The device stores the bandwidth less the model's frequency offset.
        const long long bandwidth =
            static_cast<long long>(img_.signedLe(css.bandwidth, c, 4, FieldName(label, "bandwidth"))) +
            dev_.freqOffset.value_or(0);
        const int inFreq = img_.signedLe(css.inputFreq, c, 4, FieldName(label, "inputFreq"));
        s.setFreqInputIndex(plan_, table_, inFreq, bandwidth, dev_.slotAvailableBands);
        const int outFreq = img_.signedLe(css.outputFreq, c, 4, FieldName(label, "outputFreq"));
        s.setFreqOutputIndex(plan_, table_, outFreq, bandwidth, dev_.slotAvailableBands);
        s.bandIndex = bandIndexFromBandwidth(plan_, s.inIndex, bandwidth, dev_.slotAvailableBands.size());
        std::string flagText;
        if (s.flags) {
            const std::vector<int>& pos = need(css.flags, layout_, "css.flags");
            if (pos.size() < 2)
                throw CodecError("layout " + layout_.name + ": css.flags needs two byte positions");
            const int b0 = img_.byte(c + pos[0], FieldName(label, "flags"));
            const int b1 = img_.byte(c + pos[1], FieldName(label, "flags"));
            s.flags->levshift.value = b0 & 0x0F;
            s.flags->bwshift.value = (b0 & 0x70) >> 4;
            s.flags->fshift.value = ((b1 * 256 + b0) & 0x780) >> 7;
            flagText = " levshift=" + std::to_string(s.flags->levshift.value) +
                       " bwshift=" + std::to_string(s.flags->bwshift.value) +
                       " fshift=" + std::to_string(s.flags->fshift.value);
        }
        if (logEnabled(LogLevel::Info))
            logInfo("Slot " + std::to_string(k) + ": enable=" + onOff(s.enable) +
                        " inputFreq=" + std::to_string(inFreq) + " inIndex=" + std::to_string(s.inIndex) +
                        " outputFreq=" + std::to_string(outFreq) + " outIndex=" + std::to_string(s.outIndex) +
                        " bandwidth=" + std::to_string(bandwidth) + " bandIndex=" + std::to_string(s.bandIndex) +
                        flagText,
                    kTag);
    }

    // Filters taken over for DAB when the new library's DAB switch is on.
    void dabRemap()
    {
        const auto withSwitch = std::find_if(dev_.inputs.begin(), dev_.inputs.end(),
                                             [](const Input& in) { return in.switchdab.has_value(); });
        if (withSwitch == dev_.inputs.end()) {
            logError("SupportDAB not present", kTag);
            return;
        }
        const long n = withSwitch - dev_.inputs.begin();
        const bool switchOn = withSwitch->switchdab->value;
        if (logEnabled(LogLevel::Info))
            logInfo("Input with switch DAB is " + std::to_string(n) + " (value=" + onOff(switchOn) +
                        ") but input with DAB is " + std::to_string(dev_.newLib.inWithDab),
                    kTag);
        if (!dev_.newLib.support || !switchOn)
            return;
        for (int s : dev_.newLib.slotdab) {
            if (s == 255)
                continue;
            if (dev_.channelPlans)
                setLastChannelPlans(dev_.channelPlans);
            const auto plans = lastChannelPlans();
            if (!plans || plans->plans.empty() || s < 0 || s >= static_cast<int>(dev_.slots.size())) {
                logError("SupportDAB not present", kTag);
                return;
            }
            const Plan& plan = plans->getPlan(dev_.extras.plans.value);
            Slot& slot = dev_.slots[static_cast<std::size_t>(s)];
            slot.inIndex = plan.dab.index;
            slot.enable = true;
            slot.inNum = dev_.newLib.inWithDab;
            slot.outIndex = slot.inIndex;
            // A DAB filter has the one width of the plan's DAB entry; the
            // width read from the slot's bytes belonged to what it held before.
            slot.bandIndex = 0;
            if (logEnabled(LogLevel::Info))
                logNewLib("REMAP Slot " + std::to_string(s) + ": inIndex=" + std::to_string(slot.inIndex) +
                              " outIndex=" + std::to_string(slot.outIndex) + " inNum=" + std::to_string(slot.inNum),
                          kTag);
        }
    }

    VekDeviceDsp& dev_;
    const ImageReader& img_;
    const cfg_version& layout_;
    const Plan& plan_;
    const std::vector<LookUpTableElement>& table_;
    CfgGeneration gen_;
};

// A copy whose shift flags are its own, so that decoding it leaves the
// original's flags untouched until the copy is adopted.
VekDeviceDsp workingCopy(const VekDeviceDsp& device)
{
    // Copying the description copies only the pointers to the flags, so each filter needs a fresh
    // record; otherwise slotV5 would write through to the original even if decoding later failed.
    VekDeviceDsp copy = device;
    for (Slot& s : copy.slots)
        if (s.flags)
            s.flags = std::make_shared<Flags>(*s.flags);
    return copy;
}

}  // namespace

void VekDeviceDsp::fromBufferToDevice(const ByteImage* image, const cfg_version& layout, const Plan& plan)
{
    const std::vector<LookUpTableElement> table = plan.buildLookUpTable();
    if (!image) {
        logError("fromBufferToDevice has null parameters", kTag);
        return;
    }
    logNewLib(
        newLib.support ? "fromBufferToDevice -> NEW LIB SUPPORTED" : "fromBufferToDevice -> NEW LIB NOT SUPPORTED",
        kTag);
    const CfgGeneration generation = cfgGeneration(layout);
    if (generation == CfgGeneration::Unknown)
        logError(generationBanner(generation), kTag);
    else
        logInfo(generationBanner(generation), kTag);
    if (logEnabled(LogLevel::Info))
        logInfo("VekDeviceDsp.fromBufferToDevice <" + std::to_string(image->size()) + " bytes>:", kTag);

    if (layout.end < 0 || image->size() < layout.imageSize())
        throw CodecError("configuration image too short: " + std::to_string(image->size()) + " bytes, layout " +
                         layout.name + " needs " + std::to_string(static_cast<long long>(layout.end) + 1));

    VekDeviceDsp work = workingCopy(*this);
    const ImageReader reader(*image, layout);
    ImageDecoder(work, reader, layout, plan, table, generation).run();

    // Adopt the decoded values, keeping the identity of the flag records that
    // editors' copies of the slots share with this description.
    std::vector<std::shared_ptr<Flags>> ownFlags;
    ownFlags.reserve(slots.size());
    for (const Slot& s : slots)
        ownFlags.push_back(s.flags);
    *this = std::move(work);
    for (std::size_t i = 0; i < ownFlags.size() && i < slots.size(); ++i) {
        if (ownFlags[i] && slots[i].flags) {
            *ownFlags[i] = *slots[i].flags;
            slots[i].flags = ownFlags[i];
        }
    }
}

}  // namespace vek
