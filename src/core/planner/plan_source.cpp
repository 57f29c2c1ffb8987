/*
 * Turns a text into a source of channels: resolve tries it as a file, then as a transmitter's
 * name, and last as a typed list.
 */
#include "core/planner/plan_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vek {
namespace {

// "uk-CrystalPalace", "de-Berlin": a country code, a dash, a letter.
bool looksLikeTransmitterName(const std::string& text)
{
    const auto dash = text.find('-');
    // "uk-" fails for want of a letter after the dash, and a range such as "35-37" fails below on
    // its digits, so it is read as channels.
    if (dash == std::string::npos || dash == 0 || dash + 1 >= text.size())
        return false;
    const bool code = std::all_of(text.begin(), text.begin() + static_cast<long>(dash),
                                  [](unsigned char c) { return std::isalpha(c) != 0; });
    return code && std::isalpha(static_cast<unsigned char>(text[dash + 1])) != 0;
}

}  // namespace

PlanSource PlanSources::typed(const std::string& text, const Plan& plan)
{
    PlanSource source;
    source.kind = PlanSource::Kind::TypedList;
    source.name = text;
    source.channels = channelsFromTypedList(plan, text);
    // A list with problems but no channel is still returned, problems included.
    if (source.channels.channels.empty() && source.channels.problems.empty())
        throw PlanSourceError(PlanSourceError::Kind::NothingGiven, text, "no channel given");
    return source;
}

PlanSource PlanSources::resolve(const std::string& text, const Plan& plan) const
{
    // With an error code, a failed lookup gives false instead of throwing.
    std::error_code error;
    if (text.find('/') != std::string::npos || std::filesystem::is_regular_file(text, error))
        return channelFile(text, plan);
    if (looksLikeTransmitterName(text))
        return transmitter(text, plan);
    return typed(text, plan);
}

}  // namespace vek
