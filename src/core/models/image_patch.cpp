#include "core/models/image_patch.h"

#include "core/log/debug_console.h"
#include "core/models/vek_device_dsp.h"
#include "core/plans/channel_plans.h"

#include <algorithm>

namespace vek {

namespace {

void addPositions(std::vector<std::size_t>& out, const std::vector<int>& positions)
{
    for (const int p : positions)
        if (p >= 0)
            out.push_back(static_cast<std::size_t>(p));
}

// `settings` encoded as the unit would hold them, with the unit's identity:
// identity bytes never come from the encoding, and a barcode that fills its
// whole field would make the encoder refuse settings it is not asked to write.
ByteImage encodeWithIdentity(VekDeviceDsp settings, const Info& identity, const cfg_version& layout,
                             const Channel_Plans& plans, const char* whose)
{
    settings.info = identity;
    settings.info.barcode.clear();
    try {
        return settings.fromDeviceToBuffer(layout, plans.getPlan(settings.extras.plans.value));
    } catch (const std::exception& e) {
        throw ImagePatchError(std::string(whose) + " cannot be encoded: " + e.what());
    }
}

}  // namespace

std::vector<std::size_t> identityPositions(const cfg_version& layout)
{
    std::vector<std::size_t> at;
    addPositions(at, {layout.start, layout.end, layout.cfgver, layout.relHW, layout.relFW});
    if (layout.model)
        addPositions(at, {*layout.model});
    addPositions(at, layout.serialNbr);
    addPositions(at, layout.pswUser);
    addPositions(at, layout.pswGlobal);
    if (layout.barcode)
        for (int i = 0; i < layout.barcode->nbytes; ++i)
            addPositions(at, {layout.barcode->start + i});
    const std::size_t size = layout.imageSize();
    at.erase(std::remove_if(at.begin(), at.end(), [size](std::size_t p) { return p >= size; }), at.end());
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

ImagePatch patchUnitImage(const ByteImage& unit, const VekDeviceDsp& wanted, const VekDeviceDsp& model,
                          const cfg_version& layout, std::shared_ptr<const Channel_Plans> plans)
{
    // Bookkeeping decodes and encodes: the READ that showed the settings
    // wrote the trail already.
    const QuietLog quiet;
    const std::size_t size = layout.imageSize();
    if (unit.size() < size)
        throw ImagePatchError("the unit's image holds " + std::to_string(unit.size()) + " bytes, the layout " +
                              std::to_string(size));
    if (!plans || plans->plans.empty())
        throw ImagePatchError("no channel plans to encode the settings with");

    VekDeviceDsp asRead = detachedCopy(model);
    asRead.setChannelPlans(plans);
    try {
        asRead.fromBufferToDevice(&unit, layout, planOfImage(*plans, layout, unit, asRead));
    } catch (const std::exception& e) {
        throw ImagePatchError(std::string("the unit's image cannot be decoded: ") + e.what());
    }
    VekDeviceDsp target = detachedCopy(wanted);
    target.setChannelPlans(plans);
    const ByteImage before = encodeWithIdentity(asRead, asRead.info, layout, *plans, "the unit's own settings");
    const ByteImage after = encodeWithIdentity(std::move(target), asRead.info, layout, *plans, "the settings");

    const std::vector<std::size_t> identity = identityPositions(layout);
    ImagePatch patch;
    patch.image.assign(unit.begin(), unit.begin() + static_cast<std::ptrdiff_t>(size));
    for (std::size_t i = 0; i < size && i < before.size() && i < after.size(); ++i) {
        if (before[i] == after[i] || std::binary_search(identity.begin(), identity.end(), i))
            continue;
        if (patch.image[i] != after[i]) {
            patch.image[i] = after[i];
            patch.changed.push_back(i);
        }
    }
    return patch;
}

ImagePatch patchUnitImageWith(const ByteImage& unit, const ByteImage& wanted, const VekDeviceDsp& model,
                              const cfg_version& layout, std::shared_ptr<const Channel_Plans> plans)
{
    if (wanted.size() < layout.imageSize())
        throw ImagePatchError("the settings' image holds " + std::to_string(wanted.size()) + " bytes, the layout " +
                              std::to_string(layout.imageSize()));
    if (!plans || plans->plans.empty())
        throw ImagePatchError("no channel plans to decode the settings with");
    const QuietLog quiet;
    VekDeviceDsp settings = detachedCopy(model);
    settings.setChannelPlans(plans);
    try {
        settings.fromBufferToDevice(&wanted, layout, planOfImage(*plans, layout, wanted, settings));
    } catch (const std::exception& e) {
        throw ImagePatchError(std::string("the settings' image cannot be decoded: ") + e.what());
    }
    return patchUnitImage(unit, settings, model, layout, plans);
}

}  // namespace vek
