#pragma once
// One programmable channel filter ("slot") and its shift flags.

#include "core/json/json_fwd.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vek {

struct Plan;
struct LookUpTableElement;
enum class InputType;

struct Item {
    int min = 0;
    int max = 0;
    int zero = 0;  // the value that means "no shift"
    int value = 0;

    static Item fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Item&) const = default;
};

struct Flags {
    Item bwshift;
    Item fshift;
    Item levshift;

    static Flags fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Flags&) const = default;
};

struct Slot {
    int id = 0;
    bool enable = false;
    int inNum = 0;      // position (= id) of the feeding input
    int inIndex = 0;    // channel-table index of the lowest received channel
    int outIndex = 0;   // channel-table index of the output channel
    int bandIndex = 0;  // width: position in slotAvailableBands
    std::optional<bool> overlap;
    // Shared on purpose: an editor's copy edits the flags of the source slot.
    std::shared_ptr<Flags> flags;

    static Slot fromJson(const Json& j);
    Json toJson() const;
    // Copies the channel fields and shares the same flags record; overlap is not copied.
    static Slot from(const Slot& other);
    // The same settings; the shift flags are compared by value.
    bool operator==(const Slot& other) const;

    // Frequency in MHz of a channel index for an input type (DAB: the band width).
    static double getFrequencyMHz(const Plan& plan, InputType type, int index);
    // Channel index from a frequency read from a device (kHz) and the filter width (kHz).
    void setFreqInputIndex(const Plan& plan, const std::vector<LookUpTableElement>& table, double freqKHz,
                           double bandwidthKHz, const std::vector<int>& slotAvailableBands);
    void setFreqOutputIndex(const Plan& plan, const std::vector<LookUpTableElement>& table, double freqKHz,
                            double bandwidthKHz, const std::vector<int>& slotAvailableBands);
    static double getMinChannels(const Plan& plan, InputType type, bool dabSwitchOn);
    static double getMaxChannels(const Plan& plan, InputType type);
    static std::string getShiftValue(int min, int max, int zero, int value, int step, const std::string& unit);
    // "NARROW", "NN", "STANDARD/AUTO", "NN", "WIDE"; throws std::out_of_range past the list.
    static std::string getShiftValueString(int min, int max, int value);
};

}  // namespace vek
