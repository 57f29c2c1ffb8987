// The report page as a reader of the PDF sees it: poppler's pdfinfo and
// pdftotext (poppler-utils) read the file the renderer wrote.

#include "config_report_pdf.h"

#include "flavor/custom_defaults.h"
#include "log/debug_console.h"
#include "models/device_records.h"
#include "ui_test_support.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vek {
namespace {

constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 56.69;

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct WordBox {
    QString word;
    double xMin, yMin, xMax, yMax;
};

// Every word of the page with its box, in points from the top left.
std::vector<WordBox> wordsOf(const QString& pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<WordBox> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return words;
}

class ConfigReportPdfTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<const AssetStore> assets = ui::testing::sourceAssets();
    std::shared_ptr<Channel_Plans> plans;
    std::shared_ptr<VekDeviceDsp> device;
    LogCapture quiet;

    void SetUp() override
    {
        plans = std::make_shared<Channel_Plans>(Channel_Plans::getFromJsonAsset(*assets));
        device = VekDevice::getFromJsonAsset(*assets, VekDevice::descriptionPath(101), VekUsbDefaults());
        ASSERT_TRUE(device);
        device->info.serial = 4711;
        device->info.hw = 12;
        device->info.fw = 24;
        device->info.psw_usr = 913;
        device->info.psw_gbl = 731;
    }

    QString write(const std::string& recordName)
    {
        const ConfigReport report = buildConfigReport(recordName, device.get(), plans.get(), {2026, 3, 9});
        const QByteArray pdf = renderConfigReportPdf(report);
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        file.close();
        return path;
    }

    void expectOneA4PageWithinTheMargins(const QString& pdf)
    {
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
        // Qt writes the A4 page box in whole points (595 x 842).
        EXPECT_TRUE(
            info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.28)? x 84(1\\.89|2) pts \\(A4\\)"))))
            << info.toStdString();
        const std::vector<WordBox> words = wordsOf(pdf);
        ASSERT_GT(words.size(), 50u);
        for (const WordBox& w : words) {
            EXPECT_GE(w.xMin, kMargin - 0.5) << w.word.toStdString();
            EXPECT_LE(w.xMax, kPageWidth - kMargin + 0.5) << w.word.toStdString();
            EXPECT_GE(w.yMin, kMargin - 0.5) << w.word.toStdString();
            EXPECT_LE(w.yMax, kPageHeight - kMargin + 0.5) << w.word.toStdString();
        }
    }
};

TEST_F(ConfigReportPdfTest, OneA4PageWithTheCentredTitleAndTheReportButNoPassword)
{
    const QString pdf = write("X/Y");
    expectOneA4PageWithinTheMargins(pdf);

    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (const char* expected :
         {"Hello World: X/Y", "VX-11 USB (model 101)", "4711", "1.2", "2.4", "2026-03-09", "Inputs", "VHF/UHF",
          "Filters (4 of 20 in use)", "E35-E36", "Outputs", "Extras", "Remote DC supply"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("913")));
    EXPECT_FALSE(text.contains(QStringLiteral("731")));

    // The title line is centred between the margins.
    const std::vector<WordBox> words = wordsOf(pdf);
    ASSERT_GE(words.size(), 3u);
    EXPECT_EQ(words[0].word, QStringLiteral("Hello"));
    EXPECT_EQ(words[2].word, QStringLiteral("X/Y"));
    EXPECT_NEAR((words[0].xMin + words[2].xMax) / 2, kPageWidth / 2, 2.0);
}

TEST_F(ConfigReportPdfTest, EveryFilterInUseStillFitsOnePage)
{
    for (Slot& slot : device->slotBank()) {
        slot.enable = true;
        slot.inNum = 1;
        slot.inIndex = 9 + slot.id * 2;
        slot.outIndex = 9 + slot.id * 2;
    }
    const QString pdf = write("VX-11 USB");
    expectOneA4PageWithinTheMargins(pdf);
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("20 of 20")));
}

}  // namespace
}  // namespace vek
