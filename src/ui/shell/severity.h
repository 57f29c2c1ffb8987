#pragma once
// How a message to the user weighs: what it says went well, is worth a
// look, failed, or is only information. Code says which; the theme alone
// says how each looks (colourOf in shell/theme.h).

namespace vek::ui {

enum class Severity { success, warning, failure, neutral };

}  // namespace vek::ui
