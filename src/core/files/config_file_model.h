#pragma once
// Which model of the catalogue a configuration file belongs to, from the file
// alone: its model and layout bytes, checked the way a LOAD on a model's page
// checks them. Opening a file from anywhere (the catalogue, a file dropped on
// the window, the recent files) opens it on that model's page.

#include "core/layouts/cfg_versions.h"
#include "core/models/vek_device.h"

#include <memory>
#include <string>
#include <vector>

namespace vek {

class AssetStore;
struct CustomDefaults;

// The catalogue records whose configuration `image` is, in catalogue order;
// normally one, none for a file of no model of this catalogue. Models whose
// description or layout cannot be read are passed over.
std::vector<std::shared_ptr<VekDevice>> modelsOfConfigFile(const ByteImage& image, const AssetStore& assets,
                                                           const CustomDefaults& flavor);

}  // namespace vek
