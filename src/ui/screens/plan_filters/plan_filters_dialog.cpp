/*
 * Plans a filter bank from the channels the user wants on each input and shows it beside the
 * present one. The dialog works on its own copy of the device, and the plan leaves through
 * acceptedPlan. Each input has a Row, whose source is either typed text or something read through
 * a chooser button. planNow asks sourceOf for each row's source, runs the search, draws the result
 * and keeps it in proposal_. A later edit or choice calls stale, which drops the proposal and
 * disables APPLY until planNow succeeds again.
 */
#include "ui/screens/plan_filters/plan_filters_dialog.h"

#include "core/i18n/strings.h"
#include "core/models/vek_device_dsp.h"
#include "ui/chart/channel_chart_widget.h"
#include "ui/screens/plan_filters/transmitter_picker_dialog.h"
#include "ui/widgets/dialog_window.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace vek::ui {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A value without a case gives an empty text, and its line in outcomeText then ends after the
// dash.
QString reasonText(UnplacedReason reason)
{
    switch (reason) {
        case UnplacedReason::InputTakesNoFilters:
            return q(t().plan_why_input());
        case UnplacedReason::OutsideInputBand:
            return q(t().plan_why_band());
        case UnplacedReason::LteBand:
            return q(t().plan_why_lte());
        case UnplacedReason::DabEntry:
            return q(t().plan_why_dab());
        case UnplacedReason::TakenByDab:
            return q(t().plan_why_dab_vhf());
        case UnplacedReason::NoFilterLeft:
            return q(t().plan_why_no_filter());
        case UnplacedReason::NoFreeChannel:
            return q(t().plan_why_no_room());
    }
    return {};
}

// Only NoChannelNear shows the number: a value of 471 gives "471 MHz: " and then the message.
// planNow puts the quoted item in front of it.
QString problemText(const SourceProblem& p)
{
    switch (p.kind) {
        case SourceProblem::Kind::NotANumber:
            return q(t().plan_source_not_a_channel());
        case SourceProblem::Kind::OutsidePlan:
            return q(t().plan_source_outside_plan());
        case SourceProblem::Kind::NoChannelNear:
            return QString::number(p.value) + QStringLiteral(" MHz: ") + q(t().plan_source_no_channel_near());
        case SourceProblem::Kind::DabEntry:
            return q(t().plan_source_dab());
    }
    return {};
}

QString errorText(const PlanSourceError& e)
{
    switch (e.kind()) {
        case PlanSourceError::Kind::NoSuchTransmitter:
            return q(t().plan_source_no_transmitter());
        case PlanSourceError::Kind::CannotOpen:
        case PlanSourceError::Kind::NotAChannelFile:
            return q(t().plan_source_unreadable());
        case PlanSourceError::Kind::NoTerrestrial:
            return q(t().plan_source_no_terrestrial());
        case PlanSourceError::Kind::NothingGiven:
            return q(t().plan_source_not_a_channel());
    }
    return q(e.what());
}

}  // namespace

// The widgets belong to their Qt parents, so a Row holds plain pointers and must not delete them.
// Rows live behind unique_ptr in rows_, which keeps their addresses fixed while the vector grows;
// the button handlers capture those addresses.
struct PlanFiltersDialog::Row {
    int input = 0;
    QLineEdit* channels = nullptr;
    QPushButton* transmitter = nullptr;
    QPushButton* file = nullptr;
    QLabel* status = nullptr;
    // A transmitter or file chosen with the buttons, while the field shows its name.
    std::optional<PlanSource> chosen;
};

PlanFiltersDialog::PlanFiltersDialog(const VekDeviceDsp& device, std::shared_ptr<const Channel_Plans> plans,
                                     std::shared_ptr<const PlanSources> sources, QWidget* parent)
    : QDialog(parent),
      device_(std::make_unique<VekDeviceDsp>(detachedCopy(device))),
      plans_(std::move(plans)),
      sources_(std::move(sources))
{
    setObjectName(QStringLiteral("planFiltersDialog"));
    // A dialog, not a window: a title and a close button, no minimise or maximise.
    makeDialogWindow(this);
    setWindowTitle(q(t().plan_filters_step()));
    device_->setChannelPlans(plans_);

    // Everything but the buttons scrolls, so that APPLY and CANCEL stay in
    // reach on a small screen or at a large text scale.
    auto* outer = new QVBoxLayout(this);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll_);
    scroll_->setWidget(content);
    outer->addWidget(scroll_, 1);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* intro = new QLabel(q(t().plan_filters_intro()), this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    if (sources_ && !sources_->tablesInstalled()) {
        auto* noTables = new QLabel(q(t().plan_no_tables()), this);
        noTables->setObjectName(QStringLiteral("planNoTables"));
        noTables->setWordWrap(true);
        column->addWidget(noTables);
    }

    auto* grid = new QGridLayout;
    column->addLayout(grid);
    // The DAB input's filters are DAB filters, which are not planned.
    const int dabInput = device_->getInputIndexFromName("DAB");
    for (const Input& in : device_->inputs) {
        if (inputTakesFilters(in) && in.id != dabInput)
            addRow(in.id);
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = *rows_[i];
        const int r = static_cast<int>(i) * 2;
        grid->addWidget(new QLabel(q(device_->inputs[static_cast<std::size_t>(row.input)].name), this), r, 0);
        grid->addWidget(row.channels, r, 1);
        grid->addWidget(row.transmitter, r, 2);
        grid->addWidget(row.file, r, 3);
        grid->addWidget(row.status, r + 1, 1, 1, 3);
    }
    grid->setColumnStretch(1, 1);

    auto* todayLabel = new QLabel(q(t().plan_today()), this);
    column->addWidget(todayLabel);
    today_ = new ChannelChartWidget(this);
    today_->setObjectName(QStringLiteral("planTodayChart"));
    today_->setMaximumHeight(260);
    column->addWidget(today_, 1);
    auto* proposedLabel = new QLabel(q(t().plan_proposed()), this);
    column->addWidget(proposedLabel);
    proposed_ = new ChannelChartWidget(this);
    proposed_->setObjectName(QStringLiteral("planProposedChart"));
    proposed_->setMaximumHeight(260);
    column->addWidget(proposed_, 1);
    outcome_ = new QLabel(this);
    outcome_->setObjectName(QStringLiteral("planOutcome"));
    outcome_->setWordWrap(true);
    outcome_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(outcome_);

    auto* buttons = new QDialogButtonBox(this);
    auto* plan = buttons->addButton(q(t().plan_run()), QDialogButtonBox::ActionRole);
    plan->setObjectName(QStringLiteral("planRunButton"));
    apply_ = buttons->addButton(q(t().plan_apply()), QDialogButtonBox::AcceptRole);
    apply_->setObjectName(QStringLiteral("planApplyButton"));
    apply_->setEnabled(false);
    auto* cancel = buttons->addButton(q(t().cancel()), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("planCancelButton"));
    outer->addWidget(buttons);
    connect(plan, &QPushButton::clicked, this, &PlanFiltersDialog::planNow);
    connect(apply_, &QPushButton::clicked, this, [this] {
        if (!proposal_)
            return;
        accepted_ = proposal_;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // An empty string means nothing was chosen. getOpenFileName returns one when cancelled, and
    // take ignores it, so a replaced chooser has to follow the same rule.
    chooseFile_ = [this] { return QFileDialog::getOpenFileName(this, q(t().plan_channel_file_title())); };
    chooseTransmitter_ = [this] {
        if (!sources_)
            return QString();
        TransmitterPickerDialog picker(sources_, *device_->currentPlan(), this);
        return picker.exec() == QDialog::Accepted ? picker.chosen() : QString();
    };

    if (const Plan* current = device_->currentPlan())
        today_->setChart(buildChannelChart(*device_, *current));
    // Shrunk to what the screen offers less a margin: with 1024 by 768 available the limit is 984
    // by 688, so the dialog opens at 900 by 688.
    QSize size(900, 720);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 80));
    resize(size);
}

// Defined here because unique_ptr needs the full types of Row and VekDeviceDsp to delete them, and
// the header only declares both.
PlanFiltersDialog::~PlanFiltersDialog() = default;

// Makes the widgets and stores the row; the constructor puts them into the grid once all rows
// exist. The object names end in the input's number, such as planChannels2 for input 2.
void PlanFiltersDialog::addRow(int input)
{
    auto row = std::make_unique<Row>();
    row->input = input;
    row->channels = new QLineEdit(this);
    row->channels->setObjectName(QStringLiteral("planChannels%1").arg(input));
    row->channels->setPlaceholderText(q(t().plan_typed_hint()));
    row->channels->setClearButtonEnabled(true);
    row->transmitter = new QPushButton(q(t().plan_transmitter()), this);
    row->transmitter->setObjectName(QStringLiteral("planTransmitter%1").arg(input));
    // Push buttons in a dialog are auto-default, so Enter in a field could press one and open a
    // chooser. Both chooser buttons turn that off.
    row->transmitter->setAutoDefault(false);
    row->transmitter->setEnabled(sources_ && sources_->tablesInstalled());
    row->file = new QPushButton(q(t().plan_channel_file()), this);
    row->file->setObjectName(QStringLiteral("planFile%1").arg(input));
    row->file->setAutoDefault(false);
    row->file->setEnabled(sources_ != nullptr);
    row->status = new QLabel(this);
    row->status->setObjectName(QStringLiteral("planStatus%1").arg(input));
    row->status->setWordWrap(true);
    Row* r = row.get();
    // textEdited reports the user's edits and not setText. With textChanged, the setText in take
    // would at once reset the source just chosen.
    connect(row->channels, &QLineEdit::textEdited, this, [this, r] {
        r->chosen.reset();
        stale();
    });
    connect(row->transmitter, &QPushButton::clicked, this, [this, r] { chooseTransmitterFor(*r); });
    connect(row->file, &QPushButton::clicked, this, [this, r] { chooseFileFor(*r); });
    rows_.push_back(std::move(row));
}

// Gives null for an input without a row, such as the DAB input, and the three accessors below pass
// that null on.
PlanFiltersDialog::Row* PlanFiltersDialog::rowOf(int input) const
{
    for (const auto& row : rows_) {
        if (row->input == input)
            return row.get();
    }
    return nullptr;
}

QLineEdit* PlanFiltersDialog::channelsField(int input) const
{
    Row* row = rowOf(input);
    return row ? row->channels : nullptr;
}

QPushButton* PlanFiltersDialog::transmitterButton(int input) const
{
    Row* row = rowOf(input);
    return row ? row->transmitter : nullptr;
}

QPushButton* PlanFiltersDialog::fileButton(int input) const
{
    Row* row = rowOf(input);
    return row ? row->file : nullptr;
}

void PlanFiltersDialog::chooseTransmitterFor(Row& row)
{
    const QString name = chooseTransmitter_ ? chooseTransmitter_() : QString();
    take(row, name,
         [this](const std::string& chosen, const Plan& plan) { return sources_->transmitter(chosen, plan); });
}

void PlanFiltersDialog::chooseFileFor(Row& row)
{
    const QString path = chooseFile_ ? chooseFile_() : QString();
    take(row, path,
         [this](const std::string& chosen, const Plan& plan) { return sources_->channelFile(chosen, plan); });
}

// Reads first and writes the field afterwards, so a PlanSourceError leaves the field's text alone;
// the earlier choice is dropped and the reason goes to the status label. An empty name returns
// before stale, so cancelling a chooser keeps the proposal and APPLY as they were.
void PlanFiltersDialog::take(Row& row, const QString& chosen,
                             const std::function<PlanSource(const std::string&, const Plan&)>& read)
{
    if (chosen.isEmpty() || !sources_)
        return;
    try {
        row.chosen = read(chosen.toStdString(), *device_->currentPlan());
        row.channels->setText(chosen);
        row.status->clear();
    } catch (const PlanSourceError& e) {
        row.chosen.reset();
        row.status->setText(chosen + QStringLiteral(": ") + errorText(e));
    }
    stale();
}

// Keeps APPLY from handing back a plan made for other channels than the rows now name. The chart
// and the outcome text are left alone, so the old proposal can still be read until the next
// planNow.
void PlanFiltersDialog::stale()
{
    proposal_.reset();
    apply_->setEnabled(false);
}

// A chosen source goes before the field, which then holds a name or path and no channels. Nothing
// is returned in two cases: a blank field, with an empty status, and text that typed refuses, with
// the reason in the status. planNow skips the row in both.
std::optional<PlanSource> PlanFiltersDialog::sourceOf(Row& row)
{
    row.status->clear();
    if (row.chosen)
        return row.chosen;
    const QString text = row.channels->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    try {
        return PlanSources::typed(text.toStdString(), *device_->currentPlan());
    } catch (const PlanSourceError& e) {
        row.status->setText(errorText(e));
        return std::nullopt;
    }
}

void PlanFiltersDialog::planNow()
{
    // Dropped first, so that no early return below leaves an older plan ready for APPLY.
    stale();
    const Plan* plan = device_->currentPlan();
    if (!plan)
        return;
    std::vector<std::pair<int, PlanSource>> sources;
    std::vector<InputChannels> wanted;
    for (const auto& row : rows_) {
        auto source = sourceOf(*row);
        if (!source)
            continue;
        InputChannels channels{row->input, {}};
        for (const WantedChannel& w : source->channels.channels)
            channels.channels.push_back(w.index);
        // Problems do not stop the row: a source with three channels and one bad item plans the
        // three and names the item in the status. A source with problems and no channels still
        // adds an entry to wanted, with an empty list.
        QStringList problems;
        for (const SourceProblem& p : source->channels.problems)
            problems << QStringLiteral("\"") + q(p.item) + QStringLiteral("\": ") + problemText(p);
        row->status->setText(problems.join(QStringLiteral("; ")));
        wanted.push_back(std::move(channels));
        sources.emplace_back(row->input, std::move(*source));
    }
    if (wanted.empty()) {
        outcome_->setText(q(t().plan_nothing_chosen()));
        proposed_->setChart(ChannelChart{});
        return;
    }
    FilterPlan result;
    try {
        result = planFilters(*device_, *plan, wanted);
    } catch (const std::exception& e) {
        // A description the search cannot encode (more than eight inputs
        // with filters, a width past 120 channels): said, nothing proposed.
        outcome_->setText(q(e.what()));
        proposed_->setChart(ChannelChart{});
        return;
    }
    // Applied to a second copy, so the next PLAN starts again from today's filters and not from
    // this proposal.
    VekDeviceDsp after = detachedCopy(*device_);
    applyFilterPlan(after, result);
    proposed_->setChart(buildChannelChart(after, *plan));
    outcome_->setText(outcomeText(result, sources));
    proposalSources_.clear();
    for (const auto& [input, source] : sources)
        proposalSources_.push_back(device_->inputs[static_cast<std::size_t>(input)].name + ": " + source.name +
                                   (source.tablesDate.empty() ? "" : " (" + source.tablesDate + ")"));
    proposal_ = std::move(result);
    apply_->setEnabled(true);
}

void PlanFiltersDialog::showOutcome()
{
    scroll_->ensureWidgetVisible(outcome_, 0, 0);
}

// Written by planNow and untouched by stale, so these texts describe the last plan that was found,
// accepted or not.
std::vector<std::string> PlanFiltersDialog::sourceNames() const
{
    return proposalSources_;
}

// The first line has the counts. Then comes either one line saying that everything is placed, or a
// heading and one line per channel left out, with input, channel, label and reason. It needs a
// current plan, which planNow has checked.
QString PlanFiltersDialog::outcomeText(const FilterPlan& plan,
                                       const std::vector<std::pair<int, PlanSource>>& sources) const
{
    const auto table = device_->currentPlan()->buildLookUpTable();
    // An index outside the table is shown as a bare number: with 60 entries, 0 to 59 give names
    // and 60 gives "60".
    const auto channelName = [&](int index) {
        if (index < 0 || index >= static_cast<int>(table.size()))
            return QString::number(index);
        return q(table[static_cast<std::size_t>(index)].name);
    };
    QStringList lines;
    lines << q(t().plan_filters_count(std::to_string(plan.filters.size()))) + QStringLiteral(" · ") +
                 q(t().plan_unwanted_count(std::to_string(plan.unwantedChannels))) + QStringLiteral(" · ") +
                 q(t().plan_conversions_count(std::to_string(plan.conversions)));
    if (plan.placesEverything()) {
        lines << q(t().plan_everything_placed());
        return lines.join(QStringLiteral("\n"));
    }
    lines << q(t().plan_not_placed());
    for (const UnplacedChannel& u : plan.unplaced) {
        QString label;
        // The label is looked up in the sources again. Only the same input counts, since two
        // inputs may want one channel under different labels; if a source lists the channel twice,
        // the last label found stands.
        for (const auto& [input, source] : sources) {
            if (input != u.input)
                continue;
            for (const WantedChannel& w : source.channels.channels) {
                if (w.index == u.channel && !w.label.empty())
                    label = QStringLiteral(" \"") + q(w.label) + QStringLiteral("\"");
            }
        }
        const QString inputName = u.input >= 0 && u.input < static_cast<int>(device_->inputs.size())
                                      ? q(device_->inputs[static_cast<std::size_t>(u.input)].name)
                                      : QString::number(u.input);
        lines << QStringLiteral("  ") + inputName + QStringLiteral(": ") + channelName(u.channel) + label +
                     QStringLiteral(" — ") + reasonText(u.reason);
    }
    return lines.join(QStringLiteral("\n"));
}

}  // namespace vek::ui
