#pragma once
// What a settings tile shows, worked out from the records without any
// widget: the name in the coloured box on the left and the label/value rows
// on the right. The tiles draw these; tests read them.

#include "core/models/dsp_sub_models/dsp_extras.h"
#include "core/models/dsp_sub_models/dsp_info.h"
#include "core/models/dsp_sub_models/dsp_input.h"
#include "core/models/dsp_sub_models/dsp_output.h"

#include <string>
#include <vector>

namespace vek {
class VekDeviceDsp;
}

namespace vek::ui {

struct ExtrasDabState;

struct TileRow {
    enum class Kind {
        Text,    // `text`
        Check,   // a tick when `on`, a cross otherwise
        Toggle,  // a switched-on toggle when `on`, a switched-off one otherwise
        Bar,     // a bar filled to `ratio` with `text` on it
        Spacer,  // an empty line of height 1 (no label)
    };
    Kind kind = Kind::Text;
    std::string label;
    std::string text;
    bool on = false;
    double ratio = 0.0;
    bool smallText = false;

    bool operator==(const TileRow&) const = default;
};

struct TileSummary {
    std::string name;
    // A small line under the name (the output's channel plan), or empty.
    std::string nameNote;
    std::vector<TileRow> rows;
    // Shown alone on the right instead of rows (the info tile before a read).
    std::string placeholder;

    bool operator==(const TileSummary&) const = default;
};

TileSummary infoTileSummary(const Info& info);
TileSummary inputTileSummary(const Input& input);
TileSummary outputTileSummary(const Output& output, const VekDeviceDsp& device);
// `dab` as the extras tile has just worked it out for this build.
TileSummary extrasTileSummary(const Extras& extras, const VekDeviceDsp& device, const ExtrasDabState& dab);

}  // namespace vek::ui
