#pragma once
// The configuration report as a one-page A4 PDF (portrait, 2 cm margins):
// the title line centred at the top, the device's identity, then the
// inputs, filters in use, outputs and extras. A crowded configuration is set
// smaller rather than spilling onto a second page.
//
// Needs a running QGuiApplication (fonts); the offscreen platform will do.

#include "core/report/config_report.h"

#include <QByteArray>
#include <QImage>

#include <stdexcept>

namespace vek {

class ReportRenderError : public std::runtime_error {
public:
    explicit ReportRenderError(const std::string& what) : std::runtime_error(what) {}
};

// The PDF document's bytes. Throws ReportRenderError.
QByteArray renderConfigReportPdf(const ConfigReport& report);

// The same page as a picture (the whole A4 sheet, margins included, on
// white) at `dotsPerInch`: what the PDF shows, for previews and the
// documentation. Throws ReportRenderError.
QImage renderConfigReportImage(const ConfigReport& report, int dotsPerInch);

}  // namespace vek
