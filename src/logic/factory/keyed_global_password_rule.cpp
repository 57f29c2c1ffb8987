#include "logic/factory/keyed_global_password_rule.h"

#include <QFile>
#include <QFileDevice>
#include <QMessageAuthenticationCode>

#include <algorithm>

namespace vek {

KeyedGlobalPasswordRule::KeyedGlobalPasswordRule(QByteArray key) : key_(std::move(key))
{
    if (key_.size() < kMinimumKeyBytes)
        throw PasswordKeyError(
            Phrase(&Translations::fac_key_too_short, {Phrase::plain(std::to_string(kMinimumKeyBytes))}));
    // A key of one repeated byte (all zeros, say) is a placeholder, not a secret.
    if (std::all_of(key_.begin(), key_.end(), [this](char c) { return c == key_.front(); }))
        throw PasswordKeyError(Phrase(&Translations::fac_key_repeated));
}

KeyedGlobalPasswordRule KeyedGlobalPasswordRule::fromKeyFile(const QString& path)
{
    QFile file(path);
    // Whoever reads the key knows every unit's global password.
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (file.exists() && (file.permissions() & others))
        throw PasswordKeyError(Phrase(&Translations::fac_key_file_shared, {Phrase::plain(path.toStdString())}));
    if (!file.open(QIODevice::ReadOnly))
        throw PasswordKeyError(
            Phrase(&Translations::fac_key_file_unreadable,
                   {Phrase::plain(path.toStdString()), Phrase::plain(file.errorString().toStdString())}));
    QByteArray key = file.readAll();
    while (key.endsWith('\n') || key.endsWith('\r'))
        key.chop(1);
    if (key.size() < kMinimumKeyBytes)
        throw PasswordKeyError(
            Phrase(&Translations::fac_key_file_short,
                   {Phrase::plain(path.toStdString()), Phrase::plain(std::to_string(kMinimumKeyBytes))}));
    return KeyedGlobalPasswordRule(std::move(key));
}

int KeyedGlobalPasswordRule::passwordFor(int serial) const
{
    const QByteArray message = QByteArray::number(serial & 0xFFFF);
    const QByteArray mac = QMessageAuthenticationCode::hash(message, key_, QCryptographicHash::Sha256);
    const auto byte = [&mac](int i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(mac[i])); };
    const std::uint32_t value = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    return static_cast<int>(value % 999) + kMin;
}

}  // namespace vek
