// The filter planner on real transmitters: every DVB-T table installed
// (dtv-scan-tables), planned for each kind of input (VHF, UHF, VHF/UHF) of
// every shipped model, with its default channel plan and an empty bank.
//
//   planner_bench                 every table
//   planner_bench --sample N      every N-th table (the CI run)
//   planner_bench --tables DIR    another tables folder
//
// Prints how many plans place every multiplex, some or none, the unwanted
// channels passed per plan and the planning time per plan.

#include "core/assets/asset_store.h"
#include "core/json/json_helper.h"
#include "core/log/debug_console.h"
#include "core/models/vek_device_dsp.h"
#include "core/planner/channel_source.h"
#include "core/planner/filter_planner.h"
#include "core/plans/channel_plans.h"
#include "platform/dvb/channel_file_reader.h"
#include "platform/dvb/transmitter_tables.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace vek;

namespace {

// Times and scores the filter planner over two lists that are built first: the usable shipped
// models and the transmitters that could be parsed from the tables. The main loop crosses the two
// once per kind of input and tallies outcome, unwanted channels and time, without applying a
// result to a device. A second pass then plans three inputs of the first model together, relying
// on the state the main loop left that model in. The report comes last, with medians and maxima
// taken by percentile().
struct Model {
    std::string name;
    VekDeviceDsp device;
};

// Visits the folder "vek" before "dummy" and keeps the order of the files, so the front of the
// list is the first usable file by path. main() uses that front model for its three-input pass.
std::vector<Model> shippedModels(const DirectoryAssetStore& assets)
{
    std::vector<Model> models;
    for (const char* folder : {"vek", "dummy"}) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VEK_SOURCE_DIR) /
                                                                     "assets/configs/devs" / folder))
            files.push_back(entry.path());
        // Directory iteration has no specified order; sorting gives the same model order on every
        // machine.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            // The try sits inside the loop, so a file that fails to load or parse costs only its
            // own entry and the rest are still read.
            try {
                const std::string path = std::string("assets/configs/devs/") + folder + "/" + file.filename().string();
                VekDeviceDsp device = VekDeviceDsp::fromJson(JsonHelper::getJsonFromAssets(assets, path));
                if (device.slots.empty() || device.slotAvailableBands.empty())
                    continue;
                models.push_back({std::string(folder) + "/" + file.stem().string() + " " + device.name, device});
            } catch (const std::exception&) {
                // not an amplifier with a filter bank
            }
        }
    }
    return models;
}

// Picks an existing sample by rounding to the nearest rank, without interpolating. Four values at
// p = 0.5 give 0.5 * 3 + 0.5 = 2, the upper of the two middle ones; p = 1.0 gives the largest. The
// values are taken by copy because they are sorted here. An empty list gives 0.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv)
{
    int sample = 1;
    std::string tablesDir = kTransmitterTablesDirectory;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last without its value falls through to the usage message. The count is
        // raised to at least 1 because it is the step of the table loop, which a step of 0 would
        // never end.
        if (a == "--sample" && i + 1 < argc)
            sample = std::max(1, std::stoi(argv[++i]));
        else if (a == "--tables" && i + 1 < argc)
            tablesDir = argv[++i];
        else {
            std::cerr << "usage: planner_bench [--sample N] [--tables DIR]\n";
            return 2;
        }
    }
    setLogLevel(LogLevel::Error);
    const TransmitterTables tables{tablesDir};
    if (!tables.installed()) {
        std::cout << "no transmitter tables in " << tablesDir << " (package " << kTransmitterTablesPackage
                  << "): nothing to plan\n";
        // Missing tables count as success, so a machine without the package does not fail the run;
        // only bad arguments return 2.
        return 0;
    }
    const DirectoryAssetStore assets{std::filesystem::path(VEK_SOURCE_DIR)};
    const auto plans = std::make_shared<Channel_Plans>(Channel_Plans::getFromJsonAsset(assets));
    std::vector<Model> models = shippedModels(assets);

    std::vector<std::string> names;
    for (const std::string& country : tables.countries())
        for (const std::string& name : tables.transmitters(country))
            names.push_back(name);
    std::vector<std::vector<Transmission>> transmitters;
    int unreadable = 0;
    // The step runs over the names of all countries in one list, not per country: ten names with N
    // = 4 read entries 0, 4 and 8.
    for (std::size_t i = 0; i < names.size(); i += static_cast<std::size_t>(sample)) {
        try {
            transmitters.push_back(readChannelFile(*tables.pathOf(names[i])));
        } catch (const std::exception&) {
            ++unreadable;  // satellite or cable only, or empty
        }
    }

    int all = 0, some = 0, none = 0, plansMade = 0;
    std::map<InputType, std::array<int, 3>> byKind;  // every multiplex placed, some, none
    std::vector<double> unwanted, millis;
    double worstMs = 0;
    std::string worstCase;
    const auto started = std::chrono::steady_clock::now();
    for (Model& model : models) {
        model.device.setChannelPlans(plans);
        // No result is applied below, so the bank stays empty from one plan to the next.
        for (Slot& slot : model.device.slots)
            slot.enable = false;
        const Plan& plan = *model.device.currentPlan();
        std::vector<InputType> kindsDone;
        for (const Input& in : model.device.inputs) {
            // A kind is recorded only after these checks pass, so a skipped DAB input does not use
            // up its kind and a later input of the same type still represents it.
            if (!inputTakesFilters(in) || std::find(kindsDone.begin(), kindsDone.end(), in.type) != kindsDone.end() ||
                in.name.find("DAB") != std::string::npos)
                continue;
            kindsDone.push_back(in.type);
            for (const auto& transmissions : transmitters) {
                const ChannelSource source = channelsFromTransmissions(plan, transmissions);
                InputChannels wanted{in.id, {}};
                for (const WantedChannel& w : source.channels)
                    wanted.channels.push_back(w.index);
                // The clock covers planFilters() alone; the channel lookup before it counts only
                // in the whole-set time.
                const auto t0 = std::chrono::steady_clock::now();
                const FilterPlan result = planFilters(model.device, plan, {wanted});
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                ++plansMade;
                millis.push_back(ms);
                if (ms > worstMs) {
                    worstMs = ms;
                    worstCase = model.name + ", input " + in.name;
                }
                // Transmissions that gave a problem instead of a channel still count as wanted.
                // With 5 channels, 1 problem and 2 unplaced, 3 of 6 are placed: some. One problem
                // is therefore enough to rule out a full score.
                const std::size_t wantedCount = wanted.channels.size() + source.problems.size();
                const std::size_t placed = wanted.channels.size() - result.unplaced.size();
                // The full score is tested first, so a transmitter with nothing wanted counts as
                // fully placed, not as none.
                const int outcome = placed == wantedCount ? 0 : placed > 0 ? 1 : 2;
                ++byKind[in.type][static_cast<std::size_t>(outcome)];
                (outcome == 0 ? all : outcome == 1 ? some : none) += 1;
                unwanted.push_back(result.unwantedChannels);
            }
        }
    }
    const double totalS = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // Three UHF inputs of one amplifier, each with its own transmitter (three
    // neighbours in the list, often masts of one region sharing channels).
    std::vector<double> threeMillis;
    int threeAll = 0, threeConversions = 0;
    // This model has been through the loop above, which attached its channel plans and disabled
    // its slots; the pass below needs both.
    Model& usb = models.front();
    std::vector<int> uhfInputs;
    for (const Input& in : usb.device.inputs)
        if (inputTakesFilters(in) && in.type == InputType::UHF && uhfInputs.size() < 3)
            uhfInputs.push_back(in.id);
    const Plan& usbPlan = *usb.device.currentPlan();
    // The window slides by one, so five transmitters give three plans and neighbours share
    // transmitters. Writing i + 2 < size avoids the unsigned wrap of size - 2 on a short list.
    // With fewer than three UHF inputs the pass is skipped and its figures print as 0.
    for (std::size_t i = 0; uhfInputs.size() == 3 && i + 2 < transmitters.size(); ++i) {
        std::vector<InputChannels> wanted;
        for (std::size_t k = 0; k < 3; ++k) {
            InputChannels channels{uhfInputs[k], {}};
            // Problems are left out here, so this pass judges only the channels handed to the
            // planner, unlike the tally above.
            for (const WantedChannel& w : channelsFromTransmissions(usbPlan, transmitters[i + k]).channels)
                channels.channels.push_back(w.index);
            wanted.push_back(channels);
        }
        const auto t0 = std::chrono::steady_clock::now();
        const FilterPlan result = planFilters(usb.device, usbPlan, wanted);
        threeMillis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        threeAll += result.placesEverything() ? 1 : 0;
        threeConversions += result.conversions;
    }
    // Parsed and unreadable tables together are the ones tried: 45 and 5 print as 50 read.
    std::printf("tables: %zu of %zu read (every %d-th; %d without a terrestrial multiplex), models: %zu\n",
                transmitters.size() + static_cast<std::size_t>(unreadable), names.size(), sample, unreadable,
                models.size());
    std::printf("plans: %d; every multiplex placed: %d, some: %d, none: %d\n", plansMade, all, some, none);
    for (const auto& [kind, counts] : byKind)
        std::printf("  %s inputs: every multiplex placed %d, some %d, none %d\n",
                    kind == InputType::VHF   ? "VHF"
                    : kind == InputType::UHF ? "UHF"
                                             : "VHF/UHF",
                    counts[0], counts[1], counts[2]);
    std::printf("unwanted channels passed per plan: median %.0f, worst %.0f\n", percentile(unwanted, 0.5),
                percentile(unwanted, 1.0));
    std::printf("planning time per plan: median %.3f ms, worst %.3f ms (%s); whole set %.2f s\n",
                percentile(millis, 0.5), worstMs, worstCase.c_str(), totalS);
    std::printf(
        "three UHF inputs of %s, three transmitters each: %zu plans, %d place everything, %d conversions; "
        "time per plan median %.3f ms, worst %.3f ms\n",
        usb.name.c_str(), threeMillis.size(), threeAll, threeConversions, percentile(threeMillis, 0.5),
        percentile(threeMillis, 1.0));
    return 0;
}
