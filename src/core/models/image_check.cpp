#include "core/models/image_check.h"

#include "core/log/debug_console.h"
#include "core/models/image_access.h"
#include "core/models/vek_device_dsp.h"
#include "core/plans/channel_plans.h"

#include <algorithm>

namespace vek {

namespace {

class Checker {
public:
    Checker(const ByteImage& image, const VekDeviceDsp& model, const cfg_version& layout)
        : image_(image), model_(model), layout_(layout), gen_(cfgGeneration(layout))
    {
    }

    int at(long long p) const { return p >= 0 && p < static_cast<long long>(image_.size()) ? image_[p] : -1; }

    void switchByte(long long p, const std::string& what)
    {
        const int v = at(p);
        if (v > 1)
            problems.push_back(what + ": " + std::to_string(v) + " where a switch holds 0 or 1");
    }

    void input(const Input& in, const cfg_inputs& block, long long c, const std::string& label)
    {
        if (!in.support)
            return;
        const int type = at(block.type + c);
        if (type > 5)
            problems.push_back(label + " " + in.name + ": input type " + std::to_string(type) + " is no input type");
        switchByte(block.remsupp + c, label + " " + in.name + ": DC supply");
    }

    void inputs()
    {
        const cfg_inputs& group = layout_.inputs;
        const int count = std::min<int>(group.nelements.value_or(0), static_cast<int>(model_.inputs.size()));
        for (int k = 0; k < count; ++k)
            input(model_.inputs[static_cast<std::size_t>(k)], group,
                  static_cast<long long>(k) * group.nbytes.value_or(0), "input " + std::to_string(k));
        named("FM", &layout_.bifm);
        named("AUX", layout_.aux ? &*layout_.aux : nullptr);
        named("DAB", layout_.dab ? &*layout_.dab : nullptr);
        if (gen_ == CfgGeneration::V5 && layout_.usedDAB && model_.getInputIndexFromName("DAB") != 255)
            switchByte(*layout_.usedDAB, "the DAB switch");
        switchByte(layout_.monitor, "the output monitor");
    }

    void named(const char* name, const cfg_inputs* block)
    {
        const int pos = model_.getInputIndexFromName(name);
        if (pos == 255 || !block)
            return;
        input(model_.inputs[static_cast<std::size_t>(pos)], *block, 0, name);
    }

    void slots()
    {
        const cfg_css& css = layout_.css;
        const int count = std::min<int>(css.nelements, static_cast<int>(model_.slots.size()));
        for (int k = 0; k < count; ++k) {
            const long long c = static_cast<long long>(k) * css.nbytes;
            const std::string label = "filter " + std::to_string(k);
            const int feed = at(css.inputNbr + c);
            if (feed >= static_cast<int>(model_.inputs.size()))
                problems.push_back(label + ": fed by input " + std::to_string(feed) + ", the model has " +
                                   std::to_string(model_.inputs.size()) + " inputs");
            if (gen_ != CfgGeneration::V3 && css.enabled < layout_.end)
                switchByte(css.enabled + c, label + ": on/off");
        }
    }

    // Filter frequencies and widths (versions 2 and 5 store them in kHz):
    // each must be what the settings read from the image write back, that
    // is a channel of the plan and a whole number of channels.
    void frequencies(const ByteImage& rewritten)
    {
        if (gen_ == CfgGeneration::V3)
            return;
        const cfg_css& css = layout_.css;
        const int count = std::min<int>(css.nelements, static_cast<int>(model_.slots.size()));
        for (int k = 0; k < count; ++k) {
            const long long c = static_cast<long long>(k) * css.nbytes;
            if (at(css.inputNbr + c) >= static_cast<int>(model_.inputs.size()))
                continue;  // told above
            const struct {
                const std::vector<int>& positions;
                const char* what;
            } fields[] = {
                {css.inputFreq, "input frequency"}, {css.outputFreq, "output frequency"}, {css.bandwidth, "width"}};
            for (const auto& f : fields) {
                if (f.positions.empty())
                    continue;
                // The value is the first bytes of the field's range (two for
                // a version 2 width); the rest of the range is not read.
                const int width = gen_ == CfgGeneration::V2 && f.what == std::string("width") ? 2 : 4;
                const long long first = *std::min_element(f.positions.begin(), f.positions.end()) + c;
                bool differs = false;
                for (long long p = first; p < first + width; ++p)
                    differs = differs || (p < static_cast<long long>(rewritten.size()) &&
                                          rewritten[static_cast<std::size_t>(p)] != at(p));
                if (!differs)
                    continue;
                long long value = 0;
                try {
                    value = ImageReader(image_, layout_).signedLe(f.positions, c, width, f.what);
                } catch (const CodecError&) {
                }
                problems.push_back("filter " + std::to_string(k) + ": " + f.what + " " + std::to_string(value) +
                                   " kHz is no " +
                                   (width == 2 || f.what == std::string("width") ? "whole number of channels"
                                                                                 : "channel of the plan"));
            }
        }
    }

    std::vector<std::string> problems;

private:
    const ByteImage& image_;
    const VekDeviceDsp& model_;
    const cfg_version& layout_;
    CfgGeneration gen_;
};

template <typename Setting>
void unoffered(const Setting& unit, const Setting& wanted, const std::string& what, std::vector<std::string>& out)
{
    if (!unit.support && !(unit.value == wanted.value))
        out.push_back(what + ", which the model does not offer, would change");
}

}  // namespace

std::vector<std::string> unmappedValues(const ByteImage& image, const VekDeviceDsp& model, const cfg_version& layout,
                                        std::shared_ptr<const Channel_Plans> plans)
{
    if (image.size() < layout.imageSize())
        return {"the image holds " + std::to_string(image.size()) + " bytes, the layout " +
                std::to_string(layout.imageSize())};
    const QuietLog quiet;  // bookkeeping decodes: no trail
    Checker check(image, model, layout);
    check.inputs();
    check.slots();
    if (plans && !plans->plans.empty()) {
        VekDeviceDsp read = detachedCopy(model);
        read.setChannelPlans(plans);
        try {
            read.fromBufferToDevice(&image, layout, planOfImage(*plans, layout, image, read));
            read.info.barcode.clear();
            check.frequencies(read.fromDeviceToBuffer(layout, plans->getPlan(read.extras.plans.value)));
        } catch (const std::exception&) {
            // Values outside the limits: limitViolations lists them.
        }
    }
    return check.problems;
}

std::vector<std::string> unofferedChanges(const VekDeviceDsp& unit, const VekDeviceDsp& wanted,
                                          const VekDeviceDsp& model)
{
    std::vector<std::string> out;
    const std::size_t inputs = std::min({unit.inputs.size(), wanted.inputs.size(), model.inputs.size()});
    for (std::size_t k = 0; k < inputs; ++k) {
        const Input& m = model.inputs[k];
        const Input& u = unit.inputs[k];
        const Input& w = wanted.inputs[k];
        const std::string name = "input " + std::to_string(k) + " " + m.name;
        if (!m.support) {
            if (!(u == w))
                out.push_back(name + ", which the model does not offer, would change");
            continue;
        }
        Dc dc = u.dc;
        dc.support = m.dc.support;
        unoffered(dc, w.dc, name + ": DC supply", out);
        Lte lte = u.lte;
        lte.support = m.lte.support;
        unoffered(lte, w.lte, name + ": LTE filter", out);
        InputAttenuation att = u.att;
        att.support = m.att.support;
        unoffered(att, w.att, name + ": attenuation", out);
    }
    const std::size_t outputs = std::min({unit.outputs.size(), wanted.outputs.size(), model.outputs.size()});
    for (std::size_t j = 0; j < outputs; ++j) {
        const Output& m = model.outputs[j];
        const std::string name = "output " + std::to_string(j) + " " + m.name;
        OutputAttenuation att = unit.outputs[j].att;
        att.support = m.att.support;
        unoffered(att, wanted.outputs[j].att, name + ": attenuation", out);
        OutputStep slope = unit.outputs[j].slope;
        slope.support = m.slope.support;
        unoffered(slope, wanted.outputs[j].slope, name + ": slope", out);
        OutputStep attvhf = unit.outputs[j].attvhf;
        attvhf.support = m.attvhf.support;
        unoffered(attvhf, wanted.outputs[j].attvhf, name + ": VHF attenuation", out);
    }
    const Extras& mx = model.extras;
    Monitor monitor = unit.extras.monitor;
    monitor.support = mx.monitor.support;
    unoffered(monitor, wanted.extras.monitor, "the output monitor", out);
    FastAGC agc = unit.extras.fastagc;
    agc.support = mx.fastagc.support;
    unoffered(agc, wanted.extras.fastagc, "the AGC speed", out);
    RemoteDC dc = unit.extras.remoteDC;
    dc.support = mx.remoteDC.support;
    unoffered(dc, wanted.extras.remoteDC, "the remote DC voltage", out);
    Fir fir = unit.extras.fir;
    fir.support = mx.fir.support;
    unoffered(fir, wanted.extras.fir, "the filter shape", out);
    Plans plan = unit.extras.plans;
    plan.support = mx.plans.support;
    unoffered(plan, wanted.extras.plans, "the channel plan", out);
    return out;
}

std::vector<std::string> unofferedChangesOf(const ByteImage& unit, const ByteImage& wanted, const VekDeviceDsp& model,
                                            const cfg_version& layout, std::shared_ptr<const Channel_Plans> plans)
{
    if (!plans || plans->plans.empty())
        return {};
    const QuietLog quiet;  // bookkeeping decodes: no trail
    const auto decode = [&](const ByteImage& image) {
        VekDeviceDsp d = detachedCopy(model);
        d.setChannelPlans(plans);
        d.fromBufferToDevice(&image, layout, planOfImage(*plans, layout, image, d));
        return d;
    };
    try {
        return unofferedChanges(decode(unit), decode(wanted), model);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace vek
