#pragma once
// A page with one centred message under a large icon: the error page of
// unknown routes and the page of screens this build does not include.

#include "ui/shell/page.h"

#include <functional>

class QLabel;

namespace vek::ui {

class MessagePage : public Page {
    Q_OBJECT
public:
    // The message's words in the language in force, asked again when the
    // language changes.
    using Words = std::function<QString()>;

    // `icon` names one of the application's icons; empty for none.
    explicit MessagePage(Words message, const QString& icon = {}, QWidget* parent = nullptr);
    QString message() const;
    // A title that follows the language too.
    void setTitleWords(Words title);

    void retranslate() override;

private:
    Words message_;
    Words title_;
    QLabel* label_;
};

}  // namespace vek::ui
