#include "platform/sim/simulated_nfc_faults.h"

#include "platform/sim/simulated_nfc_readers.h"

namespace vek::sim {

const std::vector<NfcFaultName>& nfcFaultNames()
{
    static const std::vector<NfcFaultName> names = {
        {NfcFaultKind::Absent, "absent"},
        {NfcFaultKind::NoReader, "no-reader"},
        {NfcFaultKind::NoService, "no-service"},
        {NfcFaultKind::NoAnswer, "no-answer"},
        {NfcFaultKind::Refuse, "refuse"},
        {NfcFaultKind::BadCrc, "bad-crc"},
        {NfcFaultKind::ReleasesZero, "releases-zero"},
        {NfcFaultKind::WrongModel, "wrong-model"},
        {NfcFaultKind::Slow, "slow"},
        {NfcFaultKind::RefusedCommand, "refused-command"},
        {NfcFaultKind::Removed, "removed"},
    };
    return names;
}

std::optional<NfcFaultKind> nfcFaultNamed(const std::string& name)
{
    for (const auto& n : nfcFaultNames())
        if (name == n.name)
            return n.kind;
    return std::nullopt;
}

std::string nfcFaultNameList()
{
    std::string list;
    for (const auto& n : nfcFaultNames())
        list += (list.empty() ? "" : ", ") + std::string(n.name);
    return list;
}

NfcFaultSetting nfcFaultSetting(NfcFaultKind kind, int otherModelId, int removalCommand,
                                std::chrono::milliseconds answerTimeout)
{
    NfcFaultSetting setting;
    switch (kind) {
        case NfcFaultKind::Absent:
            setting.absent = true;
            break;
        case NfcFaultKind::NoReader:
            setting.noReader = true;
            break;
        case NfcFaultKind::NoService:
            setting.noService = true;
            break;
        case NfcFaultKind::NoAnswer:
            setting.device.noAnswer = true;
            break;
        case NfcFaultKind::Refuse:
            setting.device.refuseRequests = true;
            break;
        case NfcFaultKind::BadCrc:
            setting.device.badCrc = true;
            break;
        case NfcFaultKind::ReleasesZero:
            setting.device.releasesZero = true;
            break;
        case NfcFaultKind::WrongModel:
            setting.device.reportedModelId = otherModelId;
            break;
        case NfcFaultKind::Slow:
            setting.device.configurationDelay = answerTimeout + std::chrono::seconds(2);
            break;
        case NfcFaultKind::RefusedCommand:
            setting.tag.refuseFromCommand = 1;
            break;
        case NfcFaultKind::Removed:
            setting.tag.removedAtCommand = removalCommand;
            break;
    }
    return setting;
}

void applyToReaders(const NfcFaultSetting& setting, SimulatedNfcReaders& readers)
{
    if (setting.noReader)
        readers.unplugReader(SimulatedNfcReaders::kDefaultReader);
    if (setting.noService)
        readers.setServiceRunning(false);
}

}  // namespace vek::sim
