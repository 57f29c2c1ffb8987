#pragma once
// Where the filter planner learns which TV channels a site wants on an input:
// the multiplexes of a transmitter file or a scan, or a list typed by the
// installer. Both end as channel-table indices of the device's plan; every
// item that does not land on a channel is handed back as a problem, never
// dropped. No words for people here: kinds and numbers only.

#include "core/plans/channel_plans.h"

#include <string>
#include <string_view>
#include <vector>

namespace vek {

// One multiplex of a transmitter file or a scan.
struct Transmission {
    std::string name;        // the file's name for it; may be empty
    double frequencyHz = 0;  // centre frequency
    double bandwidthHz = 0;  // 0 when unknown
};

// A plan channel the site wants.
struct WantedChannel {
    int index = 0;         // channel-table index in the plan (never the DAB entry)
    std::string label;     // the multiplex name, or the token as typed
    double offsetKHz = 0;  // given centre minus the channel's centre; 0 for a typed channel number

    friend bool operator==(const WantedChannel&, const WantedChannel&) = default;
};

struct SourceProblem {
    enum class Kind {
        // The token is neither a channel number, a range of them, a frequency
        // nor "DAB". value: 0.
        NotANumber,
        // A channel number the plan has no channel for (a range: an end that
        // is not one). value: the number.
        OutsidePlan,
        // A centre frequency with no plan channel centre within
        // kChannelCentreToleranceKHz. value: the frequency, MHz.
        NoChannelNear,
        // The DAB entry was asked for ("DAB" typed, or a frequency inside the
        // plan's DAB band that is near no TV channel): the planner does not
        // place multiplexes on it. value: the frequency in MHz, 0 for "DAB".
        DabEntry,
    };

    std::string item;  // the multiplex name or the token as typed
    Kind kind = Kind::NotANumber;
    double value = 0;

    friend bool operator==(const SourceProblem&, const SourceProblem&) = default;
};

struct ChannelSource {
    std::vector<WantedChannel> channels;  // sorted by index, each index once
    std::vector<SourceProblem> problems;  // in the order of the input
};

// How far a centre frequency may sit from a channel's centre and still be that
// channel. Transmitters run offsets of up to about ±167 kHz (some raster
// plans ±166 kHz or ±125 kHz); 500 kHz covers them with room, and stays far
// below half the narrowest step (7 MHz), so no frequency is near two channels.
// A centre exactly 500 kHz away is still taken.
inline constexpr double kChannelCentreToleranceKHz = 500.0;

// Maps each multiplex to the VHF or UHF channel of `plan` whose centre is
// nearest, within kChannelCentreToleranceKHz. The bandwidth plays no part: an
// 8 MHz multiplex on a 7 MHz VHF raster still maps by its centre. The DAB
// entry is never a result (its table frequency is a width, not a centre).
// Two multiplexes on the same channel give one WantedChannel with the first
// one's label and offset: scan output lists one entry per service, so joining
// names would make labels of a dozen services.
ChannelSource channelsFromTransmissions(const Plan& plan, const std::vector<Transmission>& transmissions);

// Reads a typed list. Tokens are separated by commas, semicolons or blanks;
// blanks around "-" and before "MHz" belong to the token ("35 - 37",
// "482 MHz").
//   - "21", "C23", "E5": a channel number in the plan's numbering. The number
//     is a UHF channel if the plan's UHF run has it, else a VHF channel if the
//     VHF run has it (in the shipped plans the VHF numbers, 5..12, never meet
//     the UHF ones, 21..69). A prefix is optional; when given it must be the
//     plan's VHF or UHF prefix or one of C, CH, E, K, R (any case), and it
//     does not choose the band.
//   - "35-37", "C35-C37": every plan channel whose number lies in the range,
//     ends included; a reversed range ("37-35") is the same range. An end the
//     plan has no channel for is reported OutsidePlan; numbers between the
//     ends that are no channel (the gap between bands) are not.
//   - "474.0", "482MHz", "482 mhz": a token with a decimal point or ending in
//     MHz is a centre frequency in MHz, mapped as channelsFromTransmissions
//     maps one. A plain integer is always a channel number: "474" is
//     OutsidePlan, not 474 MHz.
//   - "DAB" (any case): reported DabEntry.
// Anything else is NotANumber. Channels come sorted by index, each once with
// the label of its first mention.
ChannelSource channelsFromTypedList(const Plan& plan, std::string_view text);

}  // namespace vek
