#include "ui/shell/nfc_reader_picker.h"

#include "core/i18n/locale_settings.h"
#include "core/log/debug_console.h"
#include "core/nfc/nfc_tag_service.h"
#include "logic/bloc/worker_task.h"
#include "ui/shell/nfc_unavailable_words.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace vek::ui {

namespace {
constexpr const char* kLogTag = "drawer_menu_generator";
}

NfcReaderPicker::NfcReaderPicker(std::shared_ptr<NfcTagService> service, std::function<void(const std::string&)> choose,
                                 QString chosen, QWidget* parent)
    : QWidget(parent), service_(std::move(service)), choose_(std::move(choose)), chosen_(std::move(chosen))
{
    setObjectName(QStringLiteral("nfcReaderPicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 6, 16, 6);
    column->setSpacing(4);
    title_ = new QLabel(this);
    title_->setStyleSheet(QStringLiteral("color: #616161; font-weight: 600;"));
    column->addWidget(title_);
    readers_ = new QComboBox(this);
    readers_->setObjectName(QStringLiteral("nfcReaderBox"));
    readers_->setEnabled(false);
    column->addWidget(readers_);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("noReaderLine"));
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("color: #C62828;"));
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note_->hide();
    column->addWidget(note_);
    connect(readers_, &QComboBox::activated, this, [this](int index) {
        // The absent reader's entry carries its plain name as its data.
        const QString reader =
            readers_->itemData(index).isValid() ? readers_->itemData(index).toString() : readers_->itemText(index);
        chosen_ = reader;
        logInfo("NFC reader chosen: " + reader.toStdString(), kLogTag);
        if (choose_)
            choose_(reader.toStdString());
    });
    retranslate();
    refresh();
}

void NfcReaderPicker::retranslate()
{
    title_->setText(QString::fromStdString(t().nfc_reader()));
    readers_->setAccessibleName(title_->text());
}

QCoro::Task<void> NfcReaderPicker::refresh()
{
    QPointer<NfcReaderPicker> self(this);
    NfcAvailability availability;
    if (service_) {
        std::shared_ptr<NfcTagService> service = service_;
        QCoro::Task<NfcAvailability> asking = runOnWorker([service] { return service->availability(); });
        try {
            availability = co_await asking;
        } catch (const std::exception& e) {
            availability.message = e.what();
        }
    } else {
        availability.message = t().nfc_noreader();
    }
    if (!self)
        co_return;
    readers_->clear();
    for (const std::string& reader : availability.readers)
        readers_->addItem(QString::fromStdString(reader));
    const int chosen = readers_->findText(chosen_);
    // A reader chosen earlier that is not connected now is shown as such
    // (the sessions wait for it), not replaced by another one in the box.
    const bool chosenAbsent = !chosen_.isEmpty() && chosen < 0 && !availability.readers.empty();
    if (chosenAbsent) {
        readers_->insertItem(0, chosen_ + QStringLiteral(" \u2014 ") + QString::fromStdString(t().errornotconnected()),
                             chosen_);
        readers_->setItemData(0, QColor(0xC6, 0x28, 0x28), Qt::ForegroundRole);
    }
    readers_->setCurrentIndex(chosen >= 0 ? chosen : 0);
    readers_->setEnabled(readers_->count() > 1);
    readers_->setVisible(readers_->count() > 0);
    if (availability.readers.empty() || chosenAbsent) {
        note_->setText(
            QString::fromStdString(availability.message.empty() && availability.why.reason == NfcUnavailableReason::none
                                       ? t().nfc_noreader()
                                       : nfcUnavailableWords(availability.why, availability.message, t())));
        note_->show();
    } else {
        note_->hide();
    }
    listed_ = true;
    emit refreshed();
}

}  // namespace vek::ui
