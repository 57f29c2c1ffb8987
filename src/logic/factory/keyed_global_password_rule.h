#pragma once
// A global-password rule keyed by a secret of the factory: HMAC-SHA256 of the
// serial number (its 16 bits as a decimal text) under a key read at run time
// from the factory's key file, mapped onto 1..999. Without the key, the
// serial printed on a unit tells nothing about its password.
//
// The key is never logged, shown or kept anywhere but in this object.

#include "core/factory/global_password_rule.h"
#include "core/i18n/phrase.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace vek {

class PasswordKeyError : public PhrasedError {
public:
    using PhrasedError::PhrasedError;
};

class KeyedGlobalPasswordRule : public GlobalPasswordRule {
public:
    static constexpr int kMinimumKeyBytes = 16;

    // Throws PasswordKeyError for a key shorter than 16 bytes.
    explicit KeyedGlobalPasswordRule(QByteArray key);

    // The key in `path` (the whole file, without a final line break). Throws
    // PasswordKeyError naming the file and what is wrong, never its content.
    static KeyedGlobalPasswordRule fromKeyFile(const QString& path);

    int passwordFor(int serial) const override;
    std::string name() const override { return "keyed"; }

private:
    QByteArray key_;
};

}  // namespace vek
