#pragma once
// The list of what differs between the settings a device holds and other
// settings: before a WRITE (the device read in the same exchange against the
// settings about to be written, WRITE or CANCEL), and on demand after a READ
// ("Compare with device", against the settings on screen, CLOSE only). One
// row per setting, with both values in the installer's words; "Nothing
// changes" when nothing does.

#include "logic/device/write_preview.h"
#include "ui/widgets/card_dialog.h"

class QPushButton;
class QTableWidget;

namespace vek::ui {

class WritePreviewDialog : public CardDialog {
    Q_OBJECT
public:
    enum class Purpose { ConfirmWrite, Compare };

    WritePreviewDialog(QWidget* parent, const WritePreview& preview, Purpose purpose);

    // The table of changes (hidden when nothing changes).
    QTableWidget* table() const { return table_; }
    // The rows as shown: section, setting, before, after.
    QStringList rowTexts(int row) const;
    // "Nothing changes", or why the list is missing, or the note on other
    // stored values; empty when the table says it all.
    QString note() const;
    // The conflicts of the settings about to be written, one line per
    // reason ("Filter 3: Sends on the same channel as filter #5"); empty
    // when none.
    QStringList conflictLines() const { return conflictLines_; }
    // WRITE (accepts) when confirming a write; null when comparing.
    QPushButton* writeButton() const { return write_; }
    // CANCEL (rejects) or CLOSE.
    QPushButton* closeButton() const { return close_; }

private:
    QTableWidget* table_;
    QLabel* note_;
    QLabel* conflicts_ = nullptr;
    QStringList conflictLines_;
    QPushButton* write_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace vek::ui
