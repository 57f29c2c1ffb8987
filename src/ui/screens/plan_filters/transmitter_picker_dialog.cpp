/*
 * Lets the user pick a transmitter by country and search text, and returns the list's current line
 * through chosen. readCountry loads the country's names, fillList puts those that match the search
 * into the list, and showMultiplexes describes the current one. A change of country runs the whole
 * chain, typing starts at fillList, and moving in the list runs only the last step.
 */
#include "ui/screens/plan_filters/transmitter_picker_dialog.h"

#include "core/i18n/strings.h"
#include "core/planner/plan_source.h"
#include "core/plans/channel_plans.h"
#include "ui/widgets/dialog_window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vek::ui {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

// sources is used unchecked and must not be null. The plan is kept as a reference, so it has to
// outlive the dialog.
TransmitterPickerDialog::TransmitterPickerDialog(std::shared_ptr<const PlanSources> sources, const Plan& plan,
                                                 QWidget* parent)
    : QDialog(parent), sources_(std::move(sources)), plan_(plan)
{
    setObjectName(QStringLiteral("transmitterPicker"));
    makeDialogWindow(this);
    setWindowTitle(q(t().plan_choose_transmitter()));
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    country_ = new QComboBox(this);
    country_->setObjectName(QStringLiteral("transmitterCountry"));
    for (const std::string& code : sources_->countries())
        country_->addItem(q(code));
    form->addRow(q(t().plan_country()), country_);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("transmitterSearch"));
    search_->setClearButtonEnabled(true);
    form->addRow(q(t().plan_search()), search_);
    column->addLayout(form);
    auto* row = new QHBoxLayout;
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("transmitterList"));
    row->addWidget(list_, 1);
    multiplexes_ = new QLabel(this);
    multiplexes_->setObjectName(QStringLiteral("transmitterMultiplexes"));
    multiplexes_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    multiplexes_->setWordWrap(true);
    multiplexes_->setMinimumWidth(260);
    row->addWidget(multiplexes_, 1);
    column->addLayout(row, 1);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(q(t().ok()), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("transmitterOk"));
    auto* cancel = buttons->addButton(q(t().cancel()), QDialogButtonBox::RejectRole);
    column->addWidget(buttons);
    // With no line selected OK does nothing and the dialog stays open.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (!chosen().isEmpty())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(country_, &QComboBox::currentIndexChanged, this, [this] {
        readCountry();
        fillList();
    });
    connect(search_, &QLineEdit::textChanged, this, [this] { fillList(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this] { showMultiplexes(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { accept(); });
    const int uk = country_->findText(QStringLiteral("uk"));
    if (uk >= 0)
        country_->setCurrentIndex(uk);
    // Called directly, because setCurrentIndex signals only a change: if "uk" is the first item it
    // is already current, and if it is absent nothing is set.
    readCountry();
    fillList();
    // Typing narrows the list at once.
    search_->setFocus();
    resize(640, 480);
}

// Reads the list itself, so it also works after exec has returned, as long as the dialog exists.
QString TransmitterPickerDialog::chosen() const
{
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->text() : QString();
}

// The box's text is passed back as the country code, so its items must show the codes unchanged.
void TransmitterPickerDialog::readCountry()
{
    countryTransmitters_.clear();
    for (const std::string& name : sources_->transmitters(country_->currentText().toStdString()))
        countryTransmitters_ << q(name);
}

// Refilling loses the old selection, so the first match becomes current. The search ignores case
// and outer spaces: " pal" finds "uk-CrystalPalace".
void TransmitterPickerDialog::fillList()
{
    list_->clear();
    const QString needle = search_->text().trimmed();
    for (const QString& text : countryTransmitters_) {
        if (needle.isEmpty() || text.contains(needle, Qt::CaseInsensitive))
            list_->addItem(text);
    }
    if (list_->count() > 0)
        list_->setCurrentRow(0);
    // Called directly too, so that the text is cleared when no name matches and no row is set.
    showMultiplexes();
}

void TransmitterPickerDialog::showMultiplexes()
{
    const QString name = chosen();
    if (name.isEmpty()) {
        multiplexes_->clear();
        return;
    }
    try {
        const PlanSource source = sources_->transmitter(name.toStdString(), plan_);
        const auto table = plan_.buildLookUpTable();
        QStringList lines;
        if (!source.tablesDate.empty())
            lines << q(source.tablesDate);
        for (const WantedChannel& w : source.channels.channels) {
            // An index outside the plan's table is shown as a number and not looked up.
            const bool known = w.index >= 0 && w.index < static_cast<int>(table.size());
            lines << (known ? q(table[static_cast<std::size_t>(w.index)].name) : QString::number(w.index)) +
                         QStringLiteral("  ") + q(w.label);
        }
        for (const SourceProblem& p : source.channels.problems)
            lines << QStringLiteral("— ") + q(p.item);
        multiplexes_->setText(lines.join(QStringLiteral("\n")));
    } catch (const PlanSourceError& e) {
        // The failure takes the place of the channels, and the dialog stays open for another
        // choice.
        multiplexes_->setText(q(e.what()));
    }
}

}  // namespace vek::ui
