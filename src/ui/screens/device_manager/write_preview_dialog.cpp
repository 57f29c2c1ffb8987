#include "ui/screens/device_manager/write_preview_dialog.h"

#include "core/i18n/locale_settings.h"
#include "ui/chart/channel_chart_texts.h"
#include "ui/screens/device_manager/write_preview_words.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vek::ui {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

WritePreviewDialog::WritePreviewDialog(QWidget* parent, const WritePreview& preview, Purpose purpose)
    : CardDialog(parent, purpose == Purpose::ConfirmWrite ? q(t().writepreview()) : q(t().comparewithdevice())),
      table_(new QTableWidget(this)),
      note_(new QLabel(this))
{
    setObjectName(QStringLiteral("cardDialog"));
    setHeading(windowTitle());

    table_->setObjectName(QStringLiteral("changesTable"));
    table_->setColumnCount(4);
    const QString after = purpose == Purpose::ConfirmWrite ? q(t().afterwrite()) : q(t().onscreen());
    table_->setHorizontalHeaderLabels({QString(), q(t().setting()), q(t().ondevice()), after});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    // Tab leaves the table for the buttons (arrows move inside it).
    table_->setTabKeyNavigation(false);
    table_->setRowCount(static_cast<int>(preview.changes.size()));
    int row = 0;
    for (const SettingChange& change : preview.changes) {
        const SettingChangeWords words = settingChangeWords(change, t());
        const QString texts[] = {q(words.section), q(words.setting), q(words.before), q(words.after)};
        for (int column = 0; column < 4; ++column)
            table_->setItem(row, column, new QTableWidgetItem(texts[column]));
        ++row;
    }
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setMinimumHeight(preview.changes.empty() ? 0 : 160);
    table_->setVisible(!preview.changes.empty());
    contentLayout()->addWidget(table_, 1);

    QString note;
    if (!preview.listed())
        note = q(t().previewunavailable()) + QStringLiteral("\n") + q(previewGapWords(preview.gap, t()));
    else if (preview.nothingChanges())
        note = q(t().nothingchanges());
    else if (preview.otherBytes > 0)
        note = q(t().otherbytes(std::to_string(preview.otherBytes)));
    else
        note = q(t().nootherbyte());
    note_->setObjectName(QStringLiteral("previewNote"));
    note_->setText(note);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignCenter);
    QFont noteFont = note_->font();
    noteFont.setPointSize(preview.nothingChanges() ? 14 : 11);
    noteFont.setBold(preview.nothingChanges());
    note_->setFont(noteFont);
    note_->setVisible(!note.isEmpty());
    contentLayout()->addWidget(note_);

    // What the installer should know before writing: filters that conflict.
    for (const FilterConflicts& filter : preview.conflicts)
        for (const QString& reason : conflictTexts(filter.reasons, preview.inputNames))
            conflictLines_ << q(t().slot()) + QLatin1Char(' ') + QString::number(filter.number) + QStringLiteral(": ") +
                                  reason;
    if (!conflictLines_.isEmpty()) {
        conflicts_ = new QLabel(this);
        conflicts_->setObjectName(QStringLiteral("previewConflicts"));
        conflicts_->setWordWrap(true);
        conflicts_->setTextFormat(Qt::PlainText);
        conflicts_->setStyleSheet(QStringLiteral("color: #C62828;"));
        conflicts_->setText(q(t().chart_conflict()) + QStringLiteral(":\n") + conflictLines_.join(QLatin1Char('\n')));
        contentLayout()->addWidget(conflicts_);
    }

    if (purpose == Purpose::ConfirmWrite) {
        close_ = addTextButton(q(t().comeback()));
        buttonRow()->addStretch(1);
        write_ = addFilledButton(q(t().write()));
        connect(write_, &QPushButton::clicked, this, &QDialog::accept);
        connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    } else {
        buttonRow()->addStretch(1);
        close_ = addFilledButton(q(t().close()));
        connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    }
    setMinimumWidth(preview.changes.empty() ? 380 : 620);
}

QStringList WritePreviewDialog::rowTexts(int row) const
{
    QStringList texts;
    for (int column = 0; column < table_->columnCount(); ++column) {
        const QTableWidgetItem* item = table_->item(row, column);
        texts << (item ? item->text() : QString());
    }
    return texts;
}

QString WritePreviewDialog::note() const
{
    return note_->isVisibleTo(this) ? note_->text() : QString();
}

}  // namespace vek::ui
