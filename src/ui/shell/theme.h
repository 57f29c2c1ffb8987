#pragma once
// The look of the application, derived from the flavor's colours: a light
// Material-like scheme on the Fusion style with primary-coloured app bars,
// white cards and accent-coloured floating buttons.

#include "core/flavor/custom_defaults.h"
#include "ui/shell/severity.h"

#include <QColor>
#include <QString>

class QApplication;

namespace vek::ui {

QColor toQColor(Rgb rgb);

// The fixed colours of the marks and toasts (Material palette shades).
namespace colours {
inline const QColor attached{0x4C, 0xAF, 0x50};       // green
inline const QColor detached{0xF4, 0x43, 0x36};       // red
inline const QColor failure{0xF4, 0x43, 0x36};        // red toast
inline const QColor success{0x4C, 0xAF, 0x50};        // green toast
inline const QColor textDark{0x21, 0x21, 0x21};       // body text
inline const QColor textSecondary{0x75, 0x75, 0x75};  // captions
inline const QColor divider{0xE0, 0xE0, 0xE0};
inline const QColor background{0xF5, 0xF6, 0xF8};  // page background behind cards
inline const QColor buttonBlue{0x21, 0x96, 0xF3};  // dialog buttons
// Tooltips: dark text on a pale yellow, readable over any page.
inline const QColor tooltipBackground{0xFF, 0xF8, 0xE1};
inline const QColor tooltipText{0x21, 0x21, 0x21};
}  // namespace colours

// The colour a message of each severity is shown in.
inline QColor colourOf(Severity severity)
{
    switch (severity) {
        case Severity::success:
            return colours::success;
        case Severity::warning:
            return QColor(0xFF, 0x98, 0x00);  // orange
        case Severity::failure:
            return colours::failure;
        case Severity::neutral:
            break;
    }
    return QColor(0x61, 0x61, 0x61);  // grey
}

class Theme {
public:
    explicit Theme(const CustomDefaults& flavor);

    QColor primary() const { return primary_; }
    QColor primaryDark() const { return primaryDark_; }
    QColor onPrimary() const { return onPrimary_; }
    QColor accent() const { return accent_; }
    QColor secondary() const { return secondary_; }

    // Fusion style, the palette and the style sheet for the whole application.
    void apply(QApplication& app) const;
    QString styleSheet() const;

private:
    QColor primary_;
    QColor primaryDark_;
    QColor onPrimary_;
    QColor accent_;
    QColor secondary_;
};

}  // namespace vek::ui
