#pragma once
// A page with one centred message under a large icon: the error page of
// unknown routes and the page of screens this build does not include.

#include "shell/page.h"

class QLabel;

namespace vek::ui {

class MessagePage : public Page {
    Q_OBJECT
public:
    // `icon` names one of the application's icons; empty for none.
    explicit MessagePage(const QString& message, const QString& icon = {}, QWidget* parent = nullptr);
    QString message() const;

private:
    QLabel* label_;
};

}  // namespace vek::ui
