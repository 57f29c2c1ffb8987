#pragma once
// Helpers for the widget tests: services over the source tree's assets, a
// quiet log, and waiting for the event loop.

#include "core/assets/asset_store.h"
#include "core/log/debug_console.h"
#include "ui/shell/app_services.h"

#include <QCoreApplication>
#include <QTest>

#include <filesystem>
#include <memory>

namespace vek::ui::testing {

inline std::shared_ptr<const AssetStore> sourceAssets()
{
    return std::make_shared<DirectoryAssetStore>(std::filesystem::path(VEK_SOURCE_DIR));
}

inline std::shared_ptr<const AssetStore> fixtureAssets()
{
    return std::make_shared<DirectoryAssetStore>(std::filesystem::path(VEK_FIXTURES_DIR));
}

// Runs the event loop until `condition` holds (false after a generous limit).
template <typename Condition>
bool waitFor(Condition condition)
{
    return QTest::qWaitFor(condition, 5000);
}

// Lets queued calls and deferred deletions run.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

}  // namespace vek::ui::testing
