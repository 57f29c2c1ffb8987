#include "factory/keyed_global_password_rule.h"

#include <QFile>
#include <QMessageAuthenticationCode>

namespace vek {

KeyedGlobalPasswordRule::KeyedGlobalPasswordRule(QByteArray key) : key_(std::move(key))
{
    if (key_.size() < kMinimumKeyBytes)
        throw PasswordKeyError("the password key is too short: it needs at least " + std::to_string(kMinimumKeyBytes) +
                               " bytes");
}

KeyedGlobalPasswordRule KeyedGlobalPasswordRule::fromKeyFile(const QString& path)
{
    QFile file(path);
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
