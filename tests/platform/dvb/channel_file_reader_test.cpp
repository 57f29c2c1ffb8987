// Fixtures under tests/fixtures/dvb/; the frequencies expected here are the
// ones written in those files (and, for the installed table, in
// /usr/share/dvb/dvb-t/uk-CrystalPalace as shipped by dtv-scan-tables).

#include "platform/dvb/channel_file_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace vek;
namespace fs = std::filesystem;

namespace {

std::string fixture(const std::string& name)
{
    return (fs::path(VEK_FIXTURES_DIR) / "dvb" / name).string();
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A file of our own in the temporary directory, removed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& text)
    {
        // The process id keeps test programs running at the same time apart, and the counter keeps
        // apart the files of one program.
        static int counter = 0;
        path_ = (fs::temp_directory_path() /
                 ("vek-channel-file-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                    .string();
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before a test reads it. Binary mode keeps the bytes as given.
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~TempFile() { fs::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct Expected {
    std::string name;
    double frequencyHz;
    double bandwidthHz;
};

// Compares entry by entry, so the order counts too. `what` names the file in the messages, since
// one test checks several.
void expectTransmissions(const std::vector<Transmission>& got, const std::vector<Expected>& expected,
                         const std::string& what)
{
    // ASSERT_EQ returns from this function on a mismatch, which keeps the loop from indexing past
    // the end of `got`. The calling test carries on with its next check.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].name, expected[i].name) << what << " #" << i;
        // Allows a difference of a few units in the last place, so a frequency the reader reaches
        // by arithmetic need not match the literal bit for bit.
        EXPECT_DOUBLE_EQ(got[i].frequencyHz, expected[i].frequencyHz) << what << " #" << i;
        EXPECT_DOUBLE_EQ(got[i].bandwidthHz, expected[i].bandwidthHz) << what << " #" << i;
    }
}

// Reads a file that must be refused and returns the kind of the error. On the way it checks that
// the error carries the path, both as a field and in its message. Exceptions of other types pass
// through to the test.
ChannelFileErrorKind errorKindOf(const std::string& path, int* notTerrestrial = nullptr)
{
    try {
        readChannelFileContents(path);
    } catch (const ChannelFileError& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        if (notTerrestrial)
            *notTerrestrial = e.notTerrestrial();
        return e.kind();
    }
    // Reading without an error is recorded as a failure here. The value returned next only
    // satisfies the signature, so a case that expects CannotOpen does not pass by accident.
    ADD_FAILURE() << path << " was read";
    return ChannelFileErrorKind::CannotOpen;
}

}  // namespace

TEST(ChannelFileReader, ReadsEveryFormatLibdvbv5Knows)
{
    struct Case {
        const char* file;
        std::vector<Expected> transmissions;
        int notTerrestrial;
        int withoutFrequency;
    };
    // Entries are neither merged nor dropped for sharing a frequency: ONE and TWO both stay at 490
    // MHz. One-line legacy entries come back with an empty name. In legacy-mixed.conf one entry is
    // returned and two are only counted as not terrestrial.
    const Case cases[] = {
        {"three-multiplexes.dvbv5",
         {{"C21 MUX ONE", 474e6, 8e6}, {"C23+ MUX TWO", 490.167e6, 8e6}, {"E07 MUX THREE", 191.5e6, 7e6}},
         0,
         0},
        {"legacy-t.conf", {{"", 474e6, 8e6}, {"", 529.833e6, 8e6}}, 0, 0},
        {"legacy-mixed.conf", {{"", 482e6, 8e6}}, 2, 0},
        {"channels-zap.conf", {{"ONE", 490e6, 8e6}, {"TWO", 490e6, 8e6}, {"THREE", 505.833e6, 7e6}}, 0, 0},
        // No delivery system counts as terrestrial; no bandwidth is 0.
        {"no-frequency.dvbv5", {{"NO SYSTEM", 498e6, 0}}, 0, 1},
    };
    for (const auto& c : cases) {
        const auto contents = readChannelFileContents(fixture(c.file));
        expectTransmissions(contents.transmissions, c.transmissions, c.file);
        EXPECT_EQ(contents.notTerrestrial, c.notTerrestrial) << c.file;
        EXPECT_EQ(contents.withoutFrequency, c.withoutFrequency) << c.file;
        // The short form must give the same list as the full contents, without the counters.
        expectTransmissions(readChannelFile(fixture(c.file)), c.transmissions, c.file);
    }
}

TEST(ChannelFileReader, FilesWithoutATerrestrialMultiplexGiveATypedError)
{
    struct Case {
        std::string path;
        ChannelFileErrorKind kind;
        int notTerrestrial;
    };
    // The error carries the count of entries passed over: satellite.dvbv5 has 2, which tells it
    // from a file with no entries at all, where the count is 0.
    const Case cases[] = {
        {fixture("does-not-exist.dvbv5"), ChannelFileErrorKind::CannotOpen, 0},
        {fixture("tables"), ChannelFileErrorKind::CannotOpen, 0},  // a directory
        {"", ChannelFileErrorKind::CannotOpen, 0},
        {fixture("empty.conf"), ChannelFileErrorKind::NoTerrestrialMultiplex, 0},
        {fixture("comments-only.conf"), ChannelFileErrorKind::NoTerrestrialMultiplex, 0},
        {fixture("satellite.dvbv5"), ChannelFileErrorKind::NoTerrestrialMultiplex, 2},
        {fixture("text-garbage.txt"), ChannelFileErrorKind::NotAChannelFile, 0},
        {fixture("binary-garbage.bin"), ChannelFileErrorKind::NotAChannelFile, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so the comparison below also catches a call that
        // never filled it in.
        int notTerrestrial = -1;
        EXPECT_EQ(errorKindOf(c.path, &notTerrestrial), c.kind) << c.path;
        EXPECT_EQ(notTerrestrial, c.notTerrestrial) << c.path;
    }
}

TEST(ChannelFileReader, UnreadableAndOversizedFilesAreRefused)
{
    // One byte over the limit. The comments-only case above expects NoTerrestrialMultiplex, so
    // NotAChannelFile here shows a refusal for size and not for lack of entries.
    const TempFile big(std::string(kMaxChannelFileBytes + 1, '#'));
    EXPECT_EQ(errorKindOf(big.path()), ChannelFileErrorKind::NotAChannelFile);

    if (::geteuid() != 0) {  // root reads whatever the mode says
        // A copy of a fixture that reads well, so the file mode is the one thing that can cause
        // the error.
        const TempFile locked(readText(fixture("three-multiplexes.dvbv5")));
        // The file can still be deleted afterwards, because on POSIX that depends on the
        // directory's permissions and not on the file's.
        fs::permissions(locked.path(), fs::perms::none);
        EXPECT_EQ(errorKindOf(locked.path()), ChannelFileErrorKind::CannotOpen);
    }
}

// libdvbv5 aborts the process on tokens of about 40 characters and more that
// it cannot parse; such files must come back as errors, never reach it.
TEST(ChannelFileReader, LongTokensThatWouldAbortTheLibraryAreRefused)
{
    const std::string y60(60, 'y');
    // Each text puts the 60-character token in another place: a field of a one-line entry, the
    // start of a line, a colon-separated field, or a value inside a [section].
    const std::string texts[] = {
        "T 474000000 " + y60 + "\n",
        "T 474000000 8MHz " + y60 + " NONE QAM64 8k 1/32 NONE\n",
        y60 + " 474000000\n",
        "ONE:474000000:" + y60 + ":BANDWIDTH_8_MHZ\n",
        "[A]\n\tDELIVERY_SYSTEM = " + y60 + "\n\tFREQUENCY = 474000000\n",
        "[A]\n\tFREQUENCY = 474000000\n\tMODULATION = " + y60 + "\n",
        "ONE:490000000:INVERSION_AUTO:BANDWIDTH_8_MHZ:FEC_2_3:FEC_NONE:QAM_64:TRANSMISSION_MODE_8K:GUARD_INTERVAL_1_"
        "32:HIERARCHY_NONE:101:102:4164:" +
            y60 + "\n",
    };
    for (const auto& text : texts) {
        const TempFile f(text);
        // The kind of error is left open, but errorKindOf() still records a failure if the text is
        // read. An abort would end the whole test program.
        EXPECT_NO_FATAL_FAILURE(errorKindOf(f.path())) << text;
    }
}

TEST(ChannelFileReader, ReplacingAnyWordOfAGoodFileByALongOneNeverAborts)
{
    for (const char* name : {"three-multiplexes.dvbv5", "legacy-mixed.conf", "channels-zap.conf"}) {
        const std::string text = readText(fixture(name));
        int reads = 0;
        for (std::size_t at = 0; at < text.size(); ++at) {
            // A word starts after a space, tab, newline or colon: "T 474000000 8MHz" has starts at
            // 0, 2 and 12. A colon right after a separator also counts, as an empty word, so the
            // long token is then inserted and replaces nothing.
            const bool wordStart =
                text[at] != ' ' && text[at] != '\n' && text[at] != '\t' &&
                (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n' || text[at - 1] == '\t' || text[at - 1] == ':');
            if (!wordStart)
                continue;
            std::size_t end = at;
            while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\t' && text[end] != ':')
                ++end;
            // Only this one word changes, and 50 characters lie above the length of about 40 at
            // which the library aborts.
            const TempFile f(text.substr(0, at) + std::string(50, 'z') + text.substr(end));
            // Reading and a ChannelFileError are both accepted, since the point is that the
            // process survives. An exception of another type still fails the test.
            try {
                readChannelFileContents(f.path());
            } catch (const ChannelFileError&) {
            }
            ++reads;
        }
        // Guards against a loop that found hardly any words and so proved nothing. Refused files
        // count as well.
        EXPECT_GT(reads, 10) << name;
    }
}

TEST(ChannelFileReader, InstalledCrystalPalaceTable)
{
    const std::string path = "/usr/share/dvb/dvb-t/uk-CrystalPalace";
    if (!fs::exists(path))
        GTEST_SKIP() << path << " is not installed (Debian package dtv-scan-tables)";
    // Nine [sections] in the 2018-08-30 table (grep -c '^\[' of the file).
    const auto contents = readChannelFileContents(path);
    // UHF channel n is centred on 306 + 8n MHz, so C23 gives 490 MHz. The minus in "C28-" marks an
    // offset of 0.167 MHz below 530, hence 529.833. The list follows the order of the file.
    expectTransmissions(contents.transmissions,
                        {{"C23 BBC A", 490e6, 8e6},
                         {"C26 D3&4", 514e6, 8e6},
                         {"C55 COM7 HD", 746e6, 8e6},
                         {"C25 SDN", 506e6, 8e6},
                         {"C22 ARQ A", 482e6, 8e6},
                         {"C28- ARQ B", 529.833e6, 8e6},
                         {"C30- BBC B HD", 545.833e6, 8e6},
                         {"C56 COM8 HD", 754e6, 8e6},
                         {"C35 L-LON", 586e6, 8e6}},
                        path);
    EXPECT_EQ(contents.notTerrestrial, 0);
}

TEST(ChannelFileReader, InstalledLegacyCrystalPalaceTable)
{
    const std::string path = "/usr/share/dvb/dvb-legacy/dvb-t/uk-CrystalPalace";
    if (!fs::exists(path))
        GTEST_SKIP() << path << " is not installed (Debian package dtv-scan-tables)";
    // The same nine multiplexes as one-line "T" and "T2" entries.
    std::vector<double> got;
    for (const auto& t : readChannelFile(path))
        got.push_back(t.frequencyHz);
    // Comparing vectors is exact, unlike EXPECT_DOUBLE_EQ. That works because each value is a
    // whole number of hertz, which a double holds exactly.
    EXPECT_EQ(got, (std::vector<double>{490e6, 514e6, 746e6, 506e6, 482e6, 529.833e6, 545.833e6, 754e6, 586e6}));
}

TEST(ChannelFileReader, EveryInstalledTableReadsAsManyMultiplexesAsItHasSections)
{
    const fs::path dir = "/usr/share/dvb/dvb-t";
    if (!fs::is_directory(dir))
        GTEST_SKIP() << dir << " is not installed (Debian package dtv-scan-tables)";
    int tables = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path());
        std::string line;
        // Counted straight from the text, independently of the reader, so the two results can
        // check each other.
        int sections = 0;
        while (std::getline(in, line))
            if (!line.empty() && line.front() == '[')
                ++sections;
        // Without section lines this count says nothing about how many entries to expect.
        if (sections == 0)
            continue;
        ++tables;
        // Caught inside the loop, so one refused table is reported and the rest are still checked.
        try {
            EXPECT_EQ(readChannelFile(entry.path().string()).size(), static_cast<std::size_t>(sections))
                << entry.path();
        } catch (const ChannelFileError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    // Keeps the test from passing on a nearly empty directory. Only tables with sections are
    // counted.
    EXPECT_GT(tables, 1000);
}
