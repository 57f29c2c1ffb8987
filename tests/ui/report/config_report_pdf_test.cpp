// The report page as a reader of the PDF sees it: poppler's pdfinfo and
// pdftotext (poppler-utils) read the file the renderer wrote.

#include "report/config_report_pdf.h"

#include "core/flavor/custom_defaults.h"
#include "core/log/debug_console.h"
#include "logic/models/device_records.h"
#include "ui_test_support.h"

#include <QFile>
#include <QImage>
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
    for (const char* expected : {"report \u2014 X/Y \u2014 SN 4711",  // "fi" comes out of pdftotext as a ligature
                                 "VX-11 USB (model 101)", "4711", "1.2", "2.4", "2026-03-09", "Inputs", "VHF/UHF",
                                 "Filters (4 of 20 in use)", "E35-E36", "Outputs", "Extras", "Remote DC supply"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("913")));
    EXPECT_FALSE(text.contains(QStringLiteral("731")));

    // The title line is centred between the margins.
    const std::vector<WordBox> words = wordsOf(pdf);
    // "Configuration report — X/Y — SN 4711": seven words ("fi" a ligature).
    ASSERT_GE(words.size(), 7u);
    EXPECT_EQ(words[1].word, QStringLiteral("report"));
    EXPECT_EQ(words[3].word, QStringLiteral("X/Y"));
    EXPECT_EQ(words[6].word, QStringLiteral("4711"));
    EXPECT_NEAR((words[0].xMin + words[6].xMax) / 2, kPageWidth / 2, 2.0);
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

// The top of the first word `text` on the page (points), or -1.
double topOf(const std::vector<WordBox>& words, const QString& text)
{
    for (const WordBox& w : words)
        if (w.word == text)
            return w.yMin;
    return -1;
}

// Pixels of the conflict red (the chart's red bands) in a band of the page.
int redPixels(const QString& pdf, double fromPoint, double toPoint, const QString& prefix)
{
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    EXPECT_FALSE(page.isNull()) << "pdftoppm made no picture";
    int count = 0;
    for (int y = std::max(0, static_cast<int>(fromPoint)); y < std::min(page.height(), static_cast<int>(toPoint));
         ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            count += std::abs(c.red() - 0xF4) < 30 && std::abs(c.green() - 0x43) < 30 && std::abs(c.blue() - 0x36) < 30;
        }
    }
    return count;
}

// The channel chart sits under the filter table (its channel names between
// the last filter row and the outputs) and is red exactly when a filter
// conflicts.
TEST_F(ConfigReportPdfTest, TheChannelChartLiesUnderTheFilterTableAndShowsConflictsInRed)
{
    for (const bool conflict : {false, true}) {
        if (conflict)
            device->slotBank()[2].outIndex = device->slotBank()[1].outIndex;
        const QString pdf = write("VX-11 USB");
        expectOneA4PageWithinTheMargins(pdf);
        const std::vector<WordBox> words = wordsOf(pdf);

        // The last filter row names E44 (filter 4; the axis may name it
        // too, further down); the first VHF channel E05 is named only on
        // the chart's axis.
        double lastRow = 1e9;
        for (const WordBox& w : words)
            if (w.word == QStringLiteral("E44"))
                lastRow = std::min(lastRow, w.yMax);
        const double axis = topOf(words, QStringLiteral("E05"));
        const double outputs = topOf(words, QStringLiteral("Outputs"));
        ASSERT_LT(lastRow, 1e9);
        ASSERT_GT(axis, 0) << "no channel axis on the page";
        ASSERT_GT(outputs, 0);
        EXPECT_GT(axis, lastRow) << conflict;
        EXPECT_LT(axis, outputs) << conflict;
        for (const char* region : {"VHF", "DAB", "UHF"}) {
            bool between = false;
            for (const WordBox& w : words)
                between = between || (w.word == QString::fromLatin1(region) && w.yMin > lastRow && w.yMax < outputs);
            EXPECT_TRUE(between) << region << " is not named on the chart";
        }

        // The plot lies between the region names and the channel names (the
        // legend under the axis shows the conflict red in any case).
        double header = -1;
        for (const WordBox& w : words)
            if (w.word == QStringLiteral("UHF") && w.yMin > lastRow && header < 0)
                header = w.yMax;
        ASSERT_GT(header, lastRow);
        const int red = redPixels(pdf, header + 1, axis - 1, dir.filePath(QStringLiteral("page")));
        if (conflict)
            EXPECT_GT(red, 20) << "the conflicting filters are not drawn red";
        else
            EXPECT_EQ(red, 0) << "a filter is drawn red without a conflict";
    }
}

TEST_F(ConfigReportPdfTest, ThePagePictureIsTheA4SheetOnWhite)
{
    const ConfigReport report = buildConfigReport("VX-11 USB", device.get(), plans.get(), {2026, 3, 9});
    const QImage picture = renderConfigReportImage(report, 72);
    EXPECT_NEAR(picture.width(), 595, 1);
    EXPECT_NEAR(picture.height(), 842, 1);
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::white));  // the margin
    EXPECT_THROW(renderConfigReportImage(report, 5), ReportRenderError);
}

}  // namespace
}  // namespace vek
