#pragma once
// The factory screens' words, in the language in force: a text of the
// translation table, a phrase the factory flows gave, and a special value's
// name on screen.

#include "core/factory/factory_frames.h"
#include "core/i18n/phrase.h"

#include <QString>

#include <string>

namespace vek::ui {

QString factoryText(const std::string& text);
QString said(const Phrase& phrase);

// The name of a row of the extra values: its own word where the value has
// one in the language (SERIAL, BARCODE, UPGRADE, COLLAUDO), else the unit's
// name of the value as it is (GBL_PSW, PREATT, PWM BI ...).
QString valueName(const SpecialValueRow& row);

}  // namespace vek::ui
