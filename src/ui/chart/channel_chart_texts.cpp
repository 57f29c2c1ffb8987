#include "ui/chart/channel_chart_texts.h"

#include "core/i18n/strings.h"
#include "ui/settings/plan_words.h"

#include <QStringList>

namespace vek::ui {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

QString mhz(double value)
{
    return QString::number(value, 'f', 1);
}

const QString kDash = QStringLiteral("\u2013");

std::string filterNumbers(const std::vector<int>& slotIds)
{
    QStringList numbers;
    for (const int id : slotIds)
        numbers << QStringLiteral("#%1").arg(static_cast<qint64>(id) + 1);
    return numbers.join(QStringLiteral(", ")).toStdString();
}

}  // namespace

ChartLegendTexts chartLegendTexts()
{
    ChartLegendTexts texts;
    texts.sent = q(t().chart_sent());
    texts.received = q(t().chart_received());
    texts.conflict = q(t().chart_conflict());
    texts.lte = q(t().chart_lte());
    texts.empty = q(t().chart_nofilters());
    return texts;
}

QString chartChannelsText(const ChannelChart& chart, std::int64_t first, std::int64_t last)
{
    const ChartChannel* a = chart.channel(first);
    const ChartChannel* b = chart.channel(last);
    const QString firstName = a ? q(a->name) : QString::number(first);
    const QString lastName = b ? q(b->name) : QString::number(last);
    if (a && a->band == ChartBand::Dab && first == last) {
        if (chart.dabHigh > chart.dabLow)
            return QStringLiteral("%1 (%2%3%4 MHz)").arg(firstName, mhz(chart.dabLow), kDash, mhz(chart.dabHigh));
        return firstName;
    }
    if (first == last)
        return a ? QStringLiteral("%1 (%2 MHz)").arg(firstName, mhz(a->frequency)) : firstName;
    if (a && b && a->band != ChartBand::Dab && b->band != ChartBand::Dab)
        return QStringLiteral("%1%2%3 (%4%2%5 MHz)")
            .arg(firstName, kDash, lastName, mhz(a->frequency), mhz(b->frequency));
    return firstName + kDash + lastName;
}

QStringList chartConflictTexts(const ChannelChart& chart, const ChartFilter& filter)
{
    return conflictTexts(filter.conflicts, chart.inputNames);
}

QStringList conflictTexts(const std::vector<SlotConflict>& reasons, const std::vector<std::string>& inputNames)
{
    QStringList lines;
    for (const SlotConflict& conflict : reasons) {
        switch (conflict.kind) {
            case SlotConflictKind::SameOutputChannel:
                lines << q(t().chart_samechannel(filterNumbers(conflict.others)));
                break;
            case SlotConflictKind::VhfFilterWithDab:
                lines << q(t().chart_vhfwithdab(filterNumbers(conflict.others)));
                break;
            case SlotConflictKind::DabFilterWithVhf:
                lines << q(t().chart_dabwithvhf(filterNumbers(conflict.others)));
                break;
            case SlotConflictKind::DabInputSwitchOn: {
                const bool known = conflict.input >= 0 && static_cast<std::size_t>(conflict.input) < inputNames.size();
                lines << q(t().chart_dabswitch(known ? inputNames[static_cast<std::size_t>(conflict.input)]
                                                     : std::to_string(conflict.input)));
                break;
            }
        }
    }
    return lines;
}

QString chartFilterDescription(const ChannelChart& chart, const ChartFilter& filter)
{
    QStringList lines;
    QString heading = q(t().slot()) + QLatin1Char(' ') + QString::number(filter.number);
    if (!filter.inputName.empty())
        heading += QStringLiteral(" \u2014 ") + q(filter.inputName);
    lines << heading;
    const QString received = chartChannelsText(chart, filter.inFirst, filter.inLast);
    const QString sent = chartChannelsText(chart, filter.outFirst, filter.outLast);
    if (filter.converts)
        lines << q(t().chart_receives(received.toStdString())) << q(t().chart_sends(sent.toStdString()));
    else
        lines << sent;
    if (filter.outsidePlan)
        lines << q(t().chart_outsideplan(planWords(chart.planName, t())));
    const QStringList reasons = chartConflictTexts(chart, filter);
    if (reasons.isEmpty())
        lines << q(t().chart_noconflict());
    else
        lines << reasons;
    return lines.join(QLatin1Char('\n'));
}

}  // namespace vek::ui
