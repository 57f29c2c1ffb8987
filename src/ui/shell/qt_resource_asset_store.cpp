#include "ui/shell/qt_resource_asset_store.h"

#include <QFile>

namespace vek::ui {

QtResourceAssetStore::QtResourceAssetStore(QString prefix) : prefix_(std::move(prefix)) {}

std::optional<std::string> QtResourceAssetStore::readText(const std::string& path) const
{
    // Paths are relative to the asset root; nothing outside it is read.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos)
        return std::nullopt;
    QFile file(prefix_ + QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace vek::ui
