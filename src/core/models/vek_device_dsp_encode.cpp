// Encoding of a description into a complete configuration image, and the two
// password readers of the device manager's password checks.
//
// The image starts from zeros: the encoder never reuses a device's current
// image. Values are stored as their low 8 bits, as the transport keeps them.

#include "core/models/description_limits.h"
#include "core/models/image_access.h"
#include "core/models/vek_device_dsp.h"

#include "core/log/debug_console.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace vek {
namespace {

// Turns a device description into the bytes of a configuration image by looking up each field's
// position in a layout table. fromDeviceToBuffer() rejects unusable layouts and out-of-range
// settings first, then hands over to ImageEncoder, whose methods write one section after another
// into a shared ImageWriter. The layout's generation decides which input fields exist and how a
// filter is coded: as frequencies for V2 and V5, as channel indexes for V3. A CodecError about
// missing inputs, outputs or filter data ends the encoding, while a failure inside a single input
// block is only logged. The password readers go the other way and pick one number out of an
// existing image.
constexpr const char* kTag = "vek_device_dsp";

// Whole kHz from MHz, truncated toward zero. The nudge keeps a frequency such
// as 1.712 MHz, which binary floating point holds as 1711.99999... kHz, at
// the 1712 kHz it stands for. The image holds frequencies and widths as
// signed 32-bit numbers: one that does not fit (a channel plan with absurd
// frequencies) is refused rather than written cut to its low bytes.
long long toWholeKHz(double mhz, const FieldName& field)
{
    const double khz = std::trunc(mhz * 1000.0 + (mhz >= 0 ? 1e-6 : -1e-6));
    // The range test is negated on purpose: both comparisons are false for NaN, so NaN is refused
    // here as well and never reaches the integer cast, where it would be undefined.
    if (!(khz >= std::numeric_limits<std::int32_t>::min() && khz <= std::numeric_limits<std::int32_t>::max()))
        throw CodecError(field.text() + ": " + std::to_string(mhz) + " MHz does not fit the image's 32-bit field");
    return static_cast<long long>(khz);
}

// One field still to be written. The position is that of the block's first element, and
// writeFields() adds the offset of the element at hand. The name is a string literal used in error
// texts, so the pointer needs no owner.
struct FieldValue {
    int position;
    long long value;
    const char* field;
};

class ImageEncoder {
public:
    ImageEncoder(VekDeviceDsp& device, const cfg_version& layout, const Plan& plan, CfgGeneration generation)
        : dev_(device), layout_(layout), plan_(plan), gen_(generation), img_(layout.imageSize(), layout)
    {
    }

    // The image; `written` (when given) tells which positions it wrote.
    ByteImage run(std::vector<bool>* written = nullptr)
    {
        img_.put(layout_.start, 121, "start");
        logSection("CORE", kTag);
        identity();
        barcode();
        logSection("INPUTS", kTag);
        inputGroup();
        logSection("BI/FM", kTag);
        namedBlock("FM", &layout_.bifm, "no fm");
        logSection("AUX", kTag);
        namedBlock("AUX", layout_.aux ? &*layout_.aux : nullptr, "no aux");
        logSection("DAB", kTag);
        namedBlock("DAB", layout_.dab ? &*layout_.dab : nullptr, "no dab");
        logSection("OUTPUT", kTag);
        outputs();
        logSection("EXTRAS", kTag);
        extras();
        logSection("CSS", kTag);
        slots();
        img_.put(layout_.end, 121, "end");
        // A version 5 device takes every filter as fed by a VHF/UHF first input.
        if (gen_ == CfgGeneration::V5 && layout_.css.nelements > 0)
            dev_.inputs.front().type = InputType::VHFUHF;
        if (written)
            *written = img_.written();
        return img_.take();
    }

private:
    void identity()
    {
        if (!layout_.model || !img_.contains(*layout_.model))
            logWarning("model not preset", kTag);
        else
            img_.put(*layout_.model, dev_.deviceId, "model");
        img_.put(layout_.relHW, dev_.info.hw, "relHW");
        img_.put(layout_.relFW, dev_.info.fw, "relFW");
        img_.put(layout_.cfgver, layout_.index, "cfgver");
        if (logEnabled(LogLevel::Info))
            logInfo("HW=" + std::to_string(dev_.info.hw) + " FW=" + std::to_string(dev_.info.fw) +
                        " cfgver=" + std::to_string(layout_.index) + " deviceId=" + std::to_string(dev_.deviceId),
                    kTag);
        img_.putLe(layout_.pswUser, 0, dev_.info.psw_usr, "pswUser");
        img_.putLe(layout_.pswGlobal, 0, dev_.info.psw_gbl, "pswGlobal");
        img_.putLe(layout_.serialNbr, 0, dev_.info.serial, "serialNbr");
        std::vector<long long> serialPositions(layout_.serialNbr.begin(), layout_.serialNbr.end());
        if (logEnabled(LogLevel::Info))
            logInfo("Serial: " + img_.dump(serialPositions), kTag);
    }

    // At most nbytes - 1 characters: the field always ends with a 0 byte.
    // A description without a barcode (every model's shipped defaults) leaves
    // the field 0, as a unit that never had one: that is said, not warned of.
    void barcode()
    {
        if (!layout_.barcode) {
            logWarning("barcode not preset", kTag);
            return;
        }
        const cfg_barcode& field = *layout_.barcode;
        const std::vector<std::uint32_t> codes = characterCodes(dev_.info.barcode);
        if (codes.empty())
            logInfo("barcode not preset", kTag);
        for (int i = 0; i < field.nbytes - 1 && !codes.empty(); ++i) {
            const long long pos = static_cast<long long>(field.start) + i;
            if (i >= static_cast<int>(codes.size()) || !img_.contains(pos)) {
                logWarning("barcode not preset", kTag);
                break;
            }
            img_.put(pos, codes[static_cast<std::size_t>(i)], "barcode");
        }
        if (logEnabled(LogLevel::Info))
            logInfo("Barcode: " + img_.dump(field.start, field.nbytes), kTag);
    }

    // The (position, value) pairs of one input for an input block.
    std::vector<FieldValue> inputFields(const Input& in, const cfg_inputs& block, const std::string& label) const
    {
        const int type = in.getInputTypeIndex();
        const int dc = in.dc.value ? 1 : 0;
        // V5 blocks carry neither an enabled nor a thres field, so those optional positions are
        // not looked at for this generation.
        if (gen_ == CfgGeneration::V5)
            return {{block.type, type, "type"},
                    {block.lte, in.lte.value, "lte"},
                    {block.atten, in.att.value, "atten"},
                    {block.remsupp, dc, "remsupp"}};
        // Both optionals are dereferenced below, so a layout lacking one has to be refused first.
        // The callers catch this error: it costs the one input block, not the whole image.
        if (!block.enabled || !block.thres)
            throw CodecError("layout " + layout_.name + ": " + label + " has no " +
                             (block.enabled ? "thres" : "enabled") + " position");
        return {{*block.enabled, in.support ? 1 : 0, "enabled"},
                {block.type, type, "type"},
                {block.lte, in.lte.value, "lte"},
                {*block.thres, in.thres.value, "thres"},
                {block.atten, in.att.value, "atten"},
                {block.remsupp, dc, "remsupp"}};
    }

    // Writes the fields whose position lies before the end marker; the
    // others are fields this layout does not have.
    std::string writeFields(const std::vector<FieldValue>& fields, long long c, const std::string& label)
    {
        std::vector<long long> written;
        for (const FieldValue& f : fields) {
            if (f.position >= layout_.end)
                continue;
            img_.put(f.position + c, f.value, FieldName(label, f.field));
            written.push_back(f.position + c);
        }
        // The bytes written, for the trail; nothing when no one reads it.
        return logEnabled(LogLevel::Info) ? img_.dump(written) : std::string();
    }

    void inputGroup()
    {
        const cfg_inputs& group = layout_.inputs;
        const int count = group.nelements.value_or(0);
        const long long nbytes = group.nbytes.value_or(0);
        // Too few inputs for the layout would send zeros for the missing ones to
        // the device: refuse the whole image rather than write it.
        if (static_cast<int>(dev_.inputs.size()) < count)
            throw CodecError("the description has " + std::to_string(dev_.inputs.size()) + " inputs, layout " +
                             layout_.name + " has " + std::to_string(count));
        for (int k = 0; k < count; ++k) {
            try {
                const Input& in = dev_.inputs[static_cast<std::size_t>(k)];
                const std::string label = "input " + std::to_string(k);
                const std::string bytes = writeFields(inputFields(in, group, label), k * nbytes, label);
                if (logEnabled(LogLevel::Info))
                    logInfo(label + " " + in.name + ": " + bytes, kTag);
            } catch (const std::exception& e) {
                logError("something went wrong with input " + std::to_string(k), kTag);
                logError(e.what(), kTag);
            }
        }
    }

    // The single FM, AUX or DAB block, written whether or not the input is supported.
    void namedBlock(const std::string& namePart, const cfg_inputs* block, const char* failure)
    {
        const int pos = dev_.getInputIndexFromName(namePart);
        if (pos == 255)
            return;
        try {
            if (!block)
                throw CodecError("layout " + layout_.name + " has no " + namePart + " block");
            const Input& in = dev_.inputs.at(static_cast<std::size_t>(pos));
            std::string line =
                namePart + " " + in.name + ": " + writeFields(inputFields(in, *block, namePart), 0, namePart);
            if (namePart == "DAB" && gen_ == CfgGeneration::V5) {
                if (!layout_.usedDAB)
                    throw CodecError("layout " + layout_.name + " has no usedDAB");
                if (!in.switchdab)
                    throw CodecError("input " + in.name + " has no switchdab record");
                img_.put(*layout_.usedDAB, in.switchdab->value ? 1 : 0, "usedDAB");
                line += std::string(" DAB=") + (in.switchdab->value ? "ON" : "OFF");
            }
            if (logEnabled(LogLevel::Info))
                logInfo(line, kTag);
        } catch (const std::exception& e) {
            logWarning(failure, kTag);
            logWarning(e.what(), kTag);
        }
    }

    void outputs()
    {
        const cfg_output& group = layout_.output;
        if (static_cast<int>(dev_.outputs.size()) < group.nelements)
            throw CodecError("the description has " + std::to_string(dev_.outputs.size()) + " outputs, layout " +
                             layout_.name + " has " + std::to_string(group.nelements));
        for (int j = 0; j < group.nelements; ++j) {
            const Output& out = dev_.outputs[static_cast<std::size_t>(j)];
            const long long c = static_cast<long long>(j) * group.nbytes;
            img_.put(group.interstage + c, out.att.value, "output.interstage");
            img_.put(group.slope + c, out.slope.value, "output.slope");
            img_.put(group.attenvhf + c, out.attvhf.value, "output.attenvhf");
            if (logEnabled(LogLevel::Info))
                logInfo("output " + std::to_string(j) + ": " +
                            img_.dump({group.interstage + c, group.slope + c, group.attenvhf + c}),
                        kTag);
        }
    }

    // Writes a byte that a layout may lack. The position joins the list only when the byte was
    // written, which keeps the dump in extras() limited to real fields.
    void optionalByte(const std::optional<int>& position, bool available, long long value, const char* field,
                      const char* missing, std::vector<long long>& written)
    {
        if (!position || !img_.contains(*position) || !available) {
            logWarning(missing, kTag);
            return;
        }
        img_.put(*position, value, field);
        written.push_back(*position);
    }

    void extras()
    {
        const Extras& x = dev_.extras;
        img_.put(layout_.monitor, x.monitor.value ? 1 : 0, "monitor");
        img_.put(layout_.agcspeed, x.fastagc.value ? 20 : 29, "agcspeed");
        img_.put(layout_.tuningmode, x.autotuning.value, "tuningmode");
        img_.put(layout_.filtershape, x.fir.value, "filtershape");
        std::vector<long long> written{layout_.monitor, layout_.agcspeed, layout_.tuningmode, layout_.filtershape};
        optionalByte(layout_.dc1224, true, x.remoteDC.value, "dc1224", "dc1224 not present", written);
        optionalByte(layout_.gthres, !dev_.inputs.empty(), dev_.inputs.empty() ? 0 : dev_.inputs.front().thres.value,
                     "gthres", "gthres not present", written);
        optionalByte(layout_.chplan, true, x.plans.value, "chplan", "chplan not present", written);
        if (logEnabled(LogLevel::Info))
            logInfo("extras: " + img_.dump(written), kTag);
    }

    // Filter width in MHz from the band of its first channel.
    double widthMHz(const Slot& s) const
    {
        // The channel table runs VHF, DAB, UHF, so comparing with the DAB index gives the band.
        // bandIndex counts from 0: with a step of 8 MHz, bandIndex 2 makes a filter 24 MHz wide. A
        // DAB filter has one fixed width and ignores bandIndex.
        if (s.inIndex < plan_.dab.index)
            return static_cast<double>(plan_.vhf.freqStep) * (s.bandIndex + 1);
        if (s.inIndex > plan_.dab.index)
            return static_cast<double>(plan_.uhf.freqStep) * (s.bandIndex + 1);
        return plan_.dab.width();
    }

    // Writes one block per filter of the layout: the enable and input bytes here, the channel data
    // in the method for the generation. An error thrown anywhere below is not caught in this
    // class, so one bad filter means no image.
    void slots()
    {
        const cfg_css& css = layout_.css;
        if (static_cast<int>(dev_.slots.size()) < css.nelements)
            throw CodecError("the description has " + std::to_string(dev_.slots.size()) + " filters, layout " +
                             layout_.name + " has " + std::to_string(css.nelements));
        for (int k = 0; k < css.nelements; ++k) {
            const Slot& s = dev_.slots[static_cast<std::size_t>(k)];
            const long long c = static_cast<long long>(k) * css.nbytes;
            const std::string label = "slot " + std::to_string(k);
            // As in writeFields(), the position without the offset tells whether the layout has
            // this field.
            if (css.enabled < layout_.end)
                img_.put(css.enabled + c, s.enable ? 1 : 0, FieldName(label, "enabled"));
            img_.put(css.inputNbr + c, s.inNum, FieldName(label, "inputNbr"));
            switch (gen_) {
                case CfgGeneration::V2:
                    slotV2(k, s, c, label);
                    break;
                case CfgGeneration::V3:
                    slotV3(k, s, c, label);
                    break;
                case CfgGeneration::V5:
                    slotV5(k, s, c, label);
                    break;
                // Not reached in practice: fromDeviceToBuffer() throws for an unknown generation
                // before an encoder is made. The case keeps the switch complete.
                case CfgGeneration::Unknown:
                    break;
            }
        }
    }

    void slotV2(int k, const Slot& s, long long c, const std::string& label)
    {
        const cfg_css& css = layout_.css;
        if (s.inNum < 0 || s.inNum >= static_cast<int>(dev_.inputs.size()))
            throw CodecError("filter " + std::to_string(k) + " is fed by input " + std::to_string(s.inNum) +
                             ", which the description does not have");
        // inIndex is an index of the whole channel table: its frequency does
        // not depend on the band of the feeding input.
        const long long inKHz =
            toWholeKHz(Slot::getFrequencyMHz(plan_, InputType::VHFUHF, s.inIndex), FieldName(label, "inputFreq"));
        const long long outKHz =
            toWholeKHz(Slot::getFrequencyMHz(plan_, InputType::VHFUHF, s.outIndex), FieldName(label, "outputFreq"));
        const long long widthKHz = toWholeKHz(widthMHz(s), FieldName(label, "bandwidth"));
        img_.putLe(css.inputFreq, c, inKHz, FieldName(label, "inputFreq"));
        img_.putLe(css.outputFreq, c, outKHz, FieldName(label, "outputFreq"));
        img_.putLe(css.bandwidth, c, widthKHz, FieldName(label, "bandwidth"));
        if (logEnabled(LogLevel::Info))
            logInfo("Slot " + std::to_string(k) + ": enable=" + std::to_string(s.enable ? 1 : 0) +
                        " inNbr=" + std::to_string(s.inNum) + " inputFreq=" + std::to_string(inKHz) +
                        " outputFreq=" + std::to_string(outKHz) + " bandwidth=" + std::to_string(widthKHz),
                    kTag);
    }

    void slotV3(int k, const Slot& s, long long c, const std::string& label)
    {
        const cfg_css& css = layout_.css;
        if (css.inputFreq.empty() || css.outputFreq.empty() || css.bandwidth.empty())
            throw CodecError("layout " + layout_.name + ": a filter channel field has no byte positions");
        if (!css.agcPower || css.agcPower->empty() || !css.agcEnabled || !css.lowlevel)
            throw CodecError("layout " + layout_.name + " lacks css.agcPower, css.agcEnabled or css.lowlevel");
        img_.put(c + css.inputFreq[0], s.enable ? s.inIndex : 255, FieldName(label, "inputFreq"));
        img_.put(c + css.outputFreq[0], s.enable ? s.outIndex : 255, FieldName(label, "outputFreq"));
        img_.put(c + css.bandwidth[0], s.bandIndex, FieldName(label, "bandwidth"));
        if (css.agcPower->front() < layout_.end)
            img_.putLe(*css.agcPower, c, 0xF2000, FieldName(label, "agcPower"));
        if (*css.agcEnabled < layout_.end)
            img_.put(c + *css.agcEnabled, 1, FieldName(label, "agcEnabled"));
        if (*css.lowlevel < layout_.end)
            img_.put(c + *css.lowlevel, 0, FieldName(label, "lowlevel"));
        if (logEnabled(LogLevel::Info))
            logInfo("Slot " + std::to_string(k) + ": enable=" + std::to_string(s.enable ? 1 : 0) +
                        " inNbr=" + std::to_string(s.inNum) + " inIndex=" + std::to_string(s.inIndex) +
                        " outIndex=" + std::to_string(s.outIndex),
                    kTag);
    }

    void slotV5(int k, const Slot& s, long long c, const std::string& label)
    {
        const cfg_css& css = layout_.css;
        if (dev_.inputs.empty())
            throw CodecError("the description has no inputs");
        if (!dev_.freqOffset)
            throw CodecError("the description has no freqOffset, which version 5 images need");
        if (!s.flags)
            throw CodecError("filter " + std::to_string(k) + " has no shift flags, which version 5 images need");
        if (!css.flags || css.flags->size() < 2)
            throw CodecError("layout " + layout_.name + " needs two css.flags positions");
        const long long inKHz =
            toWholeKHz(Slot::getFrequencyMHz(plan_, InputType::VHFUHF, s.inIndex), FieldName(label, "inputFreq"));
        const long long outKHz =
            toWholeKHz(Slot::getFrequencyMHz(plan_, InputType::VHFUHF, s.outIndex), FieldName(label, "outputFreq"));
        const long long bandwidth = toWholeKHz(widthMHz(s), FieldName(label, "bandwidth")) - *dev_.freqOffset;
        img_.putLe(css.inputFreq, c, inKHz, FieldName(label, "inputFreq"));
        img_.putLe(css.outputFreq, c, outKHz, FieldName(label, "outputFreq"));
        img_.putLe(css.bandwidth, c, bandwidth, FieldName(label, "bandwidth"));
        // Each shift keeps only the bits its place in the two bytes has; the
        // bits are masked before they are moved, so that no value a
        // description may carry overflows on the way.
        const Flags& f = *s.flags;
        const int b0 = (f.levshift.value & 0x0F) | ((f.bwshift.value & 0x07) << 4) | ((f.fshift.value & 0x01) << 7);
        const int b1 = (f.fshift.value >> 1) & 0x0F;
        img_.put(c + (*css.flags)[0], b0, FieldName(label, "flags"));
        img_.put(c + (*css.flags)[1], b1, FieldName(label, "flags"));
        if (logEnabled(LogLevel::Info))
            logInfo("Slot " + std::to_string(k) + ": inputFreq=" + std::to_string(inKHz) +
                        " (inIndex=" + std::to_string(s.inIndex) + ") outputFreq=" + std::to_string(outKHz) +
                        " (outIndex=" + std::to_string(s.outIndex) + ") bandwidth=" + std::to_string(bandwidth) +
                        " flags=" + std::to_string(b0) + "," + std::to_string(b1) +
                        " bytes=" + img_.dump(c, css.nbytes),
                    kTag);
    }

    VekDeviceDsp& dev_;
    const cfg_version& layout_;
    const Plan& plan_;
    CfgGeneration gen_;
    ImageWriter img_;
};

// Without an attached plan table the channel plan is bounded by the model's
// list of plans (or by its byte).
constexpr std::size_t kUnknownPlanCount = 256;

// Reads one password from the given positions. The result is 100000 whenever none can be read: for
// an empty image, an unknown generation or positions the reader rejects. Callers get no exception
// for these cases and have to compare with that number.
int readPassword(const cfg_version& layout, const ByteImage& image, const std::vector<int>& positions)
{
    if (image.empty())
        return 100000;
    if (cfgGeneration(layout) == CfgGeneration::Unknown) {
        logError(generationBanner(CfgGeneration::Unknown), kTag);
        return 100000;
    }
    try {
        return ImageReader(image, layout).word(positions, "password");
    } catch (const CodecError&) {
        logWarning("password not readable from an image of " + std::to_string(image.size()) + " bytes", kTag);
        return 100000;
    }
}

}  // namespace

ByteImage VekDeviceDsp::fromDeviceToBuffer(const cfg_version& layout, const Plan& plan)
{
    return fromDeviceToBuffer(layout, plan, nullptr);
}

ByteImage VekDeviceDsp::fromDeviceToBuffer(const cfg_version& layout, const Plan& plan, std::vector<bool>* written)
{
    const CfgGeneration generation = cfgGeneration(layout);
    if (generation == CfgGeneration::Unknown) {
        logError(generationBanner(generation), kTag);
        throw CodecError("layout " + layout.name + " is not an image generation this program can write");
    }
    logInfo(generationBanner(generation), kTag);
    if (layout.end < 0)
        throw CodecError("layout " + layout.name + " has a negative end position");
    logInfo("VekDeviceDsp.fromDeviceToBuffer: ", kTag);
    // Nothing outside the model's ranges or the image's fields is ever
    // encoded: a value cut to its low byte (an attenuation of 276 stored as
    // 20) would reach the device as a setting nobody chose.
    const std::size_t planCount = channelPlans ? channelPlans->plans.size() : kUnknownPlanCount;
    if (const auto outside = limitViolations(*this, *this, layout, plan, planCount); !outside.empty())
        throw CodecError("the settings hold values outside the model's limits:\n" + listProblems(outside));
    logNewLib(
        newLib.support ? "fromDeviceToBuffer -> NEW LIB SUPPORTED" : "fromDeviceToBuffer -> NEW LIB NOT SUPPORTED",
        kTag);
    return ImageEncoder(*this, layout, plan, generation).run(written);
}

// Looks only at the image passed in; the password held in this description is neither used nor
// changed.
int VekDeviceDsp::getPswGblOnly(const cfg_version& layout, const ByteImage& image) const
{
    return readPassword(layout, image, layout.pswGlobal);
}

// Differs from getPswGblOnly() only in the positions read, which are the ones identity() writes
// the user password to.
int VekDeviceDsp::getPswUsrOnly(const cfg_version& layout, const ByteImage& image) const
{
    return readPassword(layout, image, layout.pswUser);
}

}  // namespace vek
