#include "core/i18n/phrase.h"

#include <ostream>

namespace vek {

Phrase::Phrase(Text text, std::vector<Phrase> values) : text_(text), values_(std::move(values)) {}

Phrase Phrase::plain(std::string text)
{
    Phrase out;
    out.plain_ = std::move(text);
    return out;
}

std::string Phrase::in(const Translations& texts) const
{
    if (!text_)
        return plain_;
    const std::string& pattern = (texts.*text_)();
    // One pass over the table's text: a value that holds "%1" itself is not
    // filled in again.
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto place = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (place < values_.size()) {
                out += values_[place].in(texts);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string Phrase::english() const
{
    return in(Translations::of(AppLocale::en));
}

std::ostream& operator<<(std::ostream& out, const Phrase& phrase)
{
    return out << phrase.english();
}

}  // namespace vek
