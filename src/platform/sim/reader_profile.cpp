#include "platform/sim/reader_profile.h"

namespace vek::sim {
namespace {

ReaderRules notSeen()
{
    ReaderRules rules;
    rules.seesTag = false;
    rules.readBinary = false;
    return rules;
}

// A family the reader reads with READ BINARY of at most `maxReadBytes`
// (0: one block), answering `refusal` to what it does not take.
ReaderRules readBinary(int maxReadBytes, std::uint16_t refusal)
{
    ReaderRules rules;
    rules.maxReadBytes = maxReadBytes;
    rules.refusal = refusal;
    return rules;
}

ReaderRules blockInP2(ReaderRules rules)
{
    rules.blockInP2Only = true;
    return rules;
}

}  // namespace

ReaderProfile ReaderProfile::genericStorageCard()
{
    ReaderProfile profile;
    profile.key = "generic";
    profile.readerName = "VEK Simulated NFC Reader";
    profile.type2 = readBinary(16, 0x6700);
    profile.iso15693 = readBinary(0, 0x6700);
    return profile;
}

const std::vector<ReaderProfile>& ReaderProfile::documented()
{
    static const std::vector<ReaderProfile> profiles = [] {
        std::vector<ReaderProfile> all;
        all.push_back(genericStorageCard());

        // ACS ACR122U: Type 2 pages read 1 to 16 bytes at a time, a refusal
        // is 63 00; no ISO 15693.
        ReaderRules acr122uType2 = blockInP2(readBinary(16, 0x6300));
        acr122uType2.wholeBlocksOnly = false;
        all.push_back({"acr122u", "ACS ACR122U PICC Interface", acr122uType2, notSeen()});

        // ACS ACR1252U: Type 2 reads of whole blocks, at most 16 bytes; no
        // ISO 15693.
        all.push_back({"acr1252u", "ACS ACR1252 1S CL Reader PICC", blockInP2(readBinary(16, 0x6300)), notSeen()});

        // Identiv uTrust 3700 F: a Type 2 READ BINARY gets one block whatever
        // it asks; ISO 15693 memory only through the reader's own transparent
        // commands (FF FC), not READ BINARY.
        ReaderRules identivType2 = blockInP2(readBinary(255, 0x6A81));
        identivType2.wholeBlocksOnly = false;
        identivType2.answersOneBlock = true;
        ReaderRules identivIso15693 = blockInP2(readBinary(0, 0x6A81));
        identivIso15693.readBinary = false;
        identivIso15693.identivTransparent = true;
        all.push_back({"utrust3700f", "Identiv uTrust 3700 F CL Reader", identivType2, identivIso15693});
        return all;
    }();
    return profiles;
}

const ReaderProfile* ReaderProfile::byKey(const std::string& key)
{
    for (const ReaderProfile& profile : documented())
        if (profile.key == key)
            return &profile;
    return nullptr;
}

}  // namespace vek::sim
