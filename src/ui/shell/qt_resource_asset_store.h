#pragma once
// The shipped assets as compiled into the application: "assets/configs/x.json"
// is read from ":/assets/configs/x.json". Safe to use from worker threads.

#include "core/assets/asset_store.h"

#include <QString>

namespace vek::ui {

class QtResourceAssetStore : public AssetStore {
public:
    // `prefix` is put before every path (":/" for the compiled-in resources).
    explicit QtResourceAssetStore(QString prefix = QStringLiteral(":/"));
    std::optional<std::string> readText(const std::string& path) const override;

private:
    QString prefix_;
};

}  // namespace vek::ui
