#include "ui/settings/dsp_tile.h"

#include "core/i18n/locale_settings.h"
#include "ui/settings/tile_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace vek::ui {

namespace {

QColor rgb(Rgb value)
{
    return QColor::fromRgb(value);
}

constexpr int kIconSize = 22;

QString onOff(bool on)
{
    return QString::fromStdString(on ? t().rep_on() : t().rep_off());
}

// A row as a screen reader tells it: "label: value".
QString spoken(const TileRow& row)
{
    QString value;
    switch (row.kind) {
        case TileRow::Kind::Check:
        case TileRow::Kind::Toggle:
            value = onOff(row.on);
            break;
        case TileRow::Kind::Bar:
        case TileRow::Kind::Text:
            value = QString::fromStdString(row.text);
            break;
        case TileRow::Kind::Spacer:
            return {};
    }
    const QString label = QString::fromStdString(row.label);
    return label.isEmpty() ? value : label + QStringLiteral(": ") + value;
}

}  // namespace

DspTile::DspTile(SettingsContext context, QWidget* parent) : TappableCard(parent), context_(std::move(context))
{
    if (!context_.flavor)
        throw std::invalid_argument("a settings tile needs the flavor record");
    const CustomDefaults& flavor = *context_.flavor;
    setObjectName(QStringLiteral("dspTile"));
    setStyleSheet(QStringLiteral("#dspTile { background: white; border: 1px solid #E0E0E0; border-radius: 10px; }"
                                 "#dspTile:hover { border: 1px solid %1; }"
                                 "#dspTile:focus { border: 2px solid %1; }"
                                 "#tileNameBox { background: %1; border-radius: 8px; }"
                                 "#tileName, #tileNameNote { color: %2; background: transparent; }")
                      .arg(rgb(flavor.colorPrimary).name(), rgb(flavor.colorText).name()));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 12, 8);
    layout->setSpacing(16);

    auto* nameBox = new QFrame(this);
    nameBox->setObjectName(QStringLiteral("tileNameBox"));
    nameBox->setFixedWidth(170);
    auto* nameLayout = new QVBoxLayout(nameBox);
    nameLayout->setContentsMargins(10, 10, 10, 10);
    nameLayout->addStretch();
    name_ = new QLabel(nameBox);
    name_->setObjectName(QStringLiteral("tileName"));
    name_->setAlignment(Qt::AlignCenter);
    name_->setWordWrap(true);
    QFont nameFont = name_->font();
    nameFont.setPixelSize(18);
    nameFont.setBold(true);
    name_->setFont(nameFont);
    nameLayout->addWidget(name_);
    nameNote_ = new QLabel(nameBox);
    nameNote_->setObjectName(QStringLiteral("tileNameNote"));
    nameNote_->setAlignment(Qt::AlignCenter);
    nameNote_->setWordWrap(true);
    QFont noteFont = nameNote_->font();
    noteFont.setPixelSize(12);
    nameNote_->setFont(noteFont);
    nameLayout->addWidget(nameNote_);
    nameLayout->addStretch();
    layout->addWidget(nameBox);

    rowsHost_ = new QWidget(this);
    rows_ = new QGridLayout(rowsHost_);
    rows_->setContentsMargins(0, 4, 0, 4);
    rows_->setHorizontalSpacing(12);
    rows_->setVerticalSpacing(6);
    rows_->setColumnStretch(1, 1);
    layout->addWidget(rowsHost_, 1);
}

void DspTile::showSummary(TileSummary summary, QString kind)
{
    kind_ = std::move(kind);
    // After READ, WRITE or LOAD most tiles show what they showed before, and
    // the others change values, not rows: widgets are made only when the rows
    // themselves change, so the window stays responsive.
    if (shown_ && summary == summary_) {
        describe();
        return;
    }
    const bool reuseRows =
        shown_ && summary.placeholder.empty() && summary_.placeholder.empty() && rowsFit(summary.rows);
    summary_ = std::move(summary);
    shown_ = true;
    describe();
    name_->setText(QString::fromStdString(summary_.name));
    nameNote_->setText(QString::fromStdString(summary_.nameNote));
    nameNote_->setVisible(!summary_.nameNote.empty());

    if (reuseRows) {
        std::size_t shownRow = 0;
        for (const TileRow& row : summary_.rows) {
            if (row.kind == TileRow::Kind::Spacer)
                continue;
            const RowWidgets& widgets = rowWidgets_[shownRow++];
            widgets.label->setText(QString::fromStdString(row.label));
            updateValue(widgets.value, row);
        }
        return;
    }

    rowWidgets_.clear();
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QFont labelFont = font();
    labelFont.setPixelSize(14);
    labelFont.setBold(true);
    if (!summary_.placeholder.empty()) {
        auto* text = new QLabel(QString::fromStdString(summary_.placeholder), rowsHost_);
        text->setObjectName(QStringLiteral("tilePlaceholder"));
        text->setStyleSheet(QStringLiteral("color: #616161; font-style: italic;"));
        rows_->addWidget(text, 0, 0, 1, 2, Qt::AlignVCenter | Qt::AlignLeft);
        return;
    }
    int line = 0;
    for (const TileRow& row : summary_.rows) {
        if (row.kind == TileRow::Kind::Spacer) {
            rows_->setRowMinimumHeight(line++, 1);
            continue;
        }
        auto* label = new QLabel(QString::fromStdString(row.label), rowsHost_);
        label->setFont(labelFont);
        label->setStyleSheet(QStringLiteral("color: #424242;"));
        rows_->addWidget(label, line, 0, Qt::AlignVCenter | Qt::AlignLeft);
        QWidget* value = valueWidget(row);
        rows_->addWidget(value, line, 1, Qt::AlignVCenter);
        rowWidgets_.push_back({label, value});
        ++line;
    }
}

void DspTile::describe()
{
    // What the record is and its name ("Input BAND"), its note, then its rows.
    QString name = QString::fromStdString(summary_.name);
    if (!kind_.isEmpty() && !name.contains(kind_, Qt::CaseInsensitive))
        name = kind_ + QLatin1Char(' ') + name;
    if (!summary_.nameNote.empty())
        name += QStringLiteral(", ") + QString::fromStdString(summary_.nameNote);
    setAccessibleName(name);
    QStringList rows;
    if (!summary_.placeholder.empty())
        rows << QString::fromStdString(summary_.placeholder);
    for (const TileRow& row : summary_.rows)
        rows << spoken(row);
    rows.removeAll(QString());
    setAccessibleDescription(rows.join(QStringLiteral("; ")));
}

bool DspTile::rowsFit(const std::vector<TileRow>& rows) const
{
    if (rows.size() != summary_.rows.size())
        return false;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind != summary_.rows[i].kind || rows[i].smallText != summary_.rows[i].smallText)
            return false;
    return true;
}

void DspTile::updateValue(QWidget* value, const TileRow& row) const
{
    switch (row.kind) {
        case TileRow::Kind::Check: {
            auto* icon = static_cast<QLabel*>(value);
            icon->setPixmap(row.on ? shippedIcon(QStringLiteral("check-circle"), kIconSize, tile_colour::kTick)
                                   : shippedIcon(QStringLiteral("cancel-circle"), kIconSize, tile_colour::kCross));
            icon->setAccessibleName(onOff(row.on));
            return;
        }
        case TileRow::Kind::Toggle: {
            auto* icon = static_cast<QLabel*>(value);
            icon->setPixmap(togglePixmap(row.on, kIconSize));
            icon->setAccessibleName(onOff(row.on));
            return;
        }
        case TileRow::Kind::Bar:
            if (auto* bar = value->findChild<QProgressBar*>()) {
                bar->setValue(static_cast<int>(row.ratio * 1000 + 0.5));
                bar->setFormat(QString::fromStdString(row.text));
            }
            return;
        case TileRow::Kind::Text:
            static_cast<QLabel*>(value)->setText(QString::fromStdString(row.text));
            return;
        case TileRow::Kind::Spacer:
            return;
    }
}

QWidget* DspTile::valueWidget(const TileRow& row) const
{
    switch (row.kind) {
        case TileRow::Kind::Check: {
            auto* icon = new QLabel(rowsHost_);
            icon->setPixmap(row.on ? shippedIcon(QStringLiteral("check-circle"), kIconSize, tile_colour::kTick)
                                   : shippedIcon(QStringLiteral("cancel-circle"), kIconSize, tile_colour::kCross));
            icon->setAccessibleName(onOff(row.on));
            return icon;
        }
        case TileRow::Kind::Toggle: {
            auto* icon = new QLabel(rowsHost_);
            icon->setPixmap(togglePixmap(row.on, kIconSize));
            icon->setAccessibleName(onOff(row.on));
            return icon;
        }
        case TileRow::Kind::Bar: {
            auto* host = new QWidget(rowsHost_);
            auto* layout = new QHBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(6);
            auto* bar = new QProgressBar(host);
            bar->setRange(0, 1000);
            bar->setValue(static_cast<int>(row.ratio * 1000 + 0.5));
            bar->setFormat(QString::fromStdString(row.text));
            bar->setTextVisible(true);
            bar->setAlignment(Qt::AlignCenter);
            bar->setFixedHeight(22);
            bar->setMaximumWidth(320);
            const CustomDefaults& flavor = *context_.flavor;
            bar->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #BDBDBD; border-radius: 6px;"
                                              " background: #F5F5F5; color: #212121; font-size: 14px; }"
                                              "QProgressBar::chunk { background: %1; border-radius: 5px; }")
                                   .arg(rgb(flavor.colorSecondary).lighter(150).name()));
            layout->addWidget(bar, 1);
            auto* chart = new QLabel(host);
            chart->setPixmap(shippedIcon(QStringLiteral("meter"), 18, QColor(0x61, 0x61, 0x61)));
            layout->addWidget(chart);
            return host;
        }
        case TileRow::Kind::Text:
        case TileRow::Kind::Spacer:
            break;
    }
    auto* text = new QLabel(QString::fromStdString(row.text), rowsHost_);
    QFont f = text->font();
    f.setPixelSize(row.smallText ? 12 : 14);
    text->setFont(f);
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    return text;
}

}  // namespace vek::ui
