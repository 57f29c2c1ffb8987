#pragma once
// A message that each reader takes in a language of his own: a text of the
// translation table and the values that fill its places ("%1", "%2", ...).
// A value is a plain text (a number, a file name, a reason another part
// gave in its own words) or a phrase of its own, told in the same language.
//
// The factory flows give their reasons as phrases: the log, the production
// log and the command line take the English, the factory screens the
// operator's language.

#include "core/i18n/translations.h"

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#pragma push_macro("slots")
#undef slots

namespace vek {

class Phrase {
public:
    // One of the table's accessors, such as &Translations::fac_out_cancelled.
    using Text = const std::string& (Translations::*)() const;

    // No message: empty() and an empty text in every language.
    Phrase() = default;
    Phrase(Text text, std::vector<Phrase> values = {});
    // A value shown as it is in every language.
    static Phrase plain(std::string text);

    // The text in the language of `texts`, its places filled in. A place
    // with no value stays as it is.
    std::string in(const Translations& texts) const;
    std::string english() const;
    bool empty() const { return !text_ && plain_.empty(); }

    bool operator==(const Phrase& other) const = default;

private:
    Text text_ = nullptr;
    std::string plain_;
    std::vector<Phrase> values_;
};

// The English, for test messages.
std::ostream& operator<<(std::ostream& out, const Phrase& phrase);

// An error whose reason is a phrase: what() is its English.
class PhrasedError : public std::runtime_error {
public:
    explicit PhrasedError(Phrase reason) : std::runtime_error(reason.english()), reason_(std::move(reason)) {}
    const Phrase& reason() const { return reason_; }

private:
    Phrase reason_;
};

}  // namespace vek

#pragma pop_macro("slots")
