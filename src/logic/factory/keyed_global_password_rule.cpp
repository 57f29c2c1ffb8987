#include "factory/keyed_global_password_rule.h"

#include <QFile>
#include <QFileDevice>
#include <QMessageAuthenticationCode>

#include <algorithm>

namespace vek {

KeyedGlobalPasswordRule::KeyedGlobalPasswordRule(QByteArray key) : key_(std::move(key))
{
    if (key_.size() < kMinimumKeyBytes)
        throw PasswordKeyError("the password key is too short: it needs at least " + std::to_string(kMinimumKeyBytes) +
                               " bytes");
    // A key of one repeated byte (all zeros, say) is a placeholder, not a secret.
    if (std::all_of(key_.begin(), key_.end(), [this](char c) { return c == key_.front(); }))
        throw PasswordKeyError(
            "the password key is one byte repeated: make a random key (for example: head -c 32 "
            "/dev/urandom > factory.key)");
}

KeyedGlobalPasswordRule KeyedGlobalPasswordRule::fromKeyFile(const QString& path)
{
    QFile file(path);
    // Whoever reads the key knows every unit's global password.
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (file.exists() && (file.permissions() & others))
        throw PasswordKeyError("the password key file " + path.toStdString() +
                               " can be read or written by others than its owner: make it its owner's alone "
                               "(chmod 600 " +
                               path.toStdString() + ")");
    if (!file.open(QIODevice::ReadOnly))
        throw PasswordKeyError("the password key file " + path.toStdString() +
                               " cannot be read: " + file.errorString().toStdString());
    QByteArray key = file.readAll();
    while (key.endsWith('\n') || key.endsWith('\r'))
        key.chop(1);
    if (key.size() < kMinimumKeyBytes)
        throw PasswordKeyError("the password key file " + path.toStdString() + " holds fewer than " +
                               std::to_string(kMinimumKeyBytes) + " bytes");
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
