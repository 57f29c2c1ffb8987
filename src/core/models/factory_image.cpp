#include "core/models/factory_image.h"

#include "core/log/debug_console.h"
#include "core/models/image_access.h"
#include "core/models/image_patch.h"
#include "core/models/vek_device_dsp.h"
#include "core/plans/channel_plans.h"

#include <algorithm>

namespace vek {

namespace {

ByteImage encode(const VekDeviceDsp& settings, const cfg_version& layout, std::shared_ptr<const Channel_Plans> plans,
                 std::vector<bool>* written)
{
    if (!plans || plans->plans.empty())
        throw CodecError("no channel plans to encode the settings with");
    const QuietLog quiet;  // a unit made, not a write: no trail
    VekDeviceDsp unit = detachedCopy(settings);
    unit.setChannelPlans(plans);
    return unit.fromDeviceToBuffer(layout, plans->getPlan(unit.extras.plans.value), written);
}

// Written by the encoder, not read by the decoder.
void addRebuilt(std::vector<std::size_t>& at, const cfg_version& layout)
{
    const auto add = [&](long long p) {
        if (p >= 0)
            at.push_back(static_cast<std::size_t>(p));
    };
    const CfgGeneration gen = cfgGeneration(layout);
    if (gen == CfgGeneration::V3) {
        const cfg_css& css = layout.css;
        for (int k = 0; k < css.nelements; ++k) {
            const long long c = static_cast<long long>(k) * css.nbytes;
            if (css.agcPower)
                for (const int p : *css.agcPower)
                    add(p + c);
            if (css.agcEnabled)
                add(*css.agcEnabled + c);
            if (css.lowlevel)
                add(*css.lowlevel + c);
        }
    }
    // Version 5 reads every threshold from the shared byte, the others the
    // AUX and DAB thresholds.
    if (gen == CfgGeneration::V5 && layout.inputs.thres)
        for (int k = 0; k < layout.inputs.nelements.value_or(0); ++k)
            add(*layout.inputs.thres + static_cast<long long>(k) * layout.inputs.nbytes.value_or(0));
    if (gen == CfgGeneration::V5 && layout.bifm.thres)
        add(*layout.bifm.thres);
    if (layout.aux && layout.aux->thres)
        add(*layout.aux->thres);
    if (layout.dab && layout.dab->thres)
        add(*layout.dab->thres);
}

}  // namespace

std::vector<std::size_t> unitOwnPositions(const VekDeviceDsp& settings, const cfg_version& layout,
                                          std::shared_ptr<const Channel_Plans> plans)
{
    std::vector<bool> written;
    const ByteImage image = encode(settings, layout, plans, &written);
    std::vector<std::size_t> at;
    for (std::size_t p = 0; p < image.size() && p < written.size(); ++p)
        if (!written[p])
            at.push_back(p);
    addRebuilt(at, layout);
    const std::vector<std::size_t> identity = identityPositions(layout);
    at.erase(std::remove_if(at.begin(), at.end(),
                            [&](std::size_t p) {
                                return p >= image.size() || std::binary_search(identity.begin(), identity.end(), p);
                            }),
             at.end());
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

ByteImage factoryImage(const VekDeviceDsp& settings, const cfg_version& layout,
                       std::shared_ptr<const Channel_Plans> plans, std::uint32_t seed)
{
    ByteImage image = encode(settings, layout, plans, nullptr);
    for (const std::size_t p : unitOwnPositions(settings, layout, plans)) {
        // A small mixing of position and seed: the same unit every time,
        // different bytes at different places and for different units.
        std::uint32_t v = static_cast<std::uint32_t>(p) * 2654435761u ^ seed * 40503u;
        v ^= v >> 13;
        const auto byte = static_cast<std::uint8_t>(v);
        image[p] = byte == 0 ? 0x5A : byte;
    }
    return image;
}

}  // namespace vek
