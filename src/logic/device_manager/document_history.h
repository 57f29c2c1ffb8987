#pragma once
// The undo history a device session records its own steps in (RESET, LOAD,
// READ, a filter plan applied) and marks clean when the settings shown are
// what a file or the device holds. The front end keeps the history and
// names the steps in the user's words.

#include <memory>

namespace vek {

class VekDeviceDsp;

// A step the session itself makes.
enum class SessionStep { Reset, Load, Read, PlanFilters };

class DocumentHistory {
public:
    virtual ~DocumentHistory() = default;
    // The description as it is now, sharing nothing with it.
    virtual std::shared_ptr<const VekDeviceDsp> snapshot() const = 0;
    // The description on screen replaced (or changed) `before`: one step.
    virtual void recorded(std::shared_ptr<const VekDeviceDsp> before, SessionStep step) = 0;
    // The description on screen is what a file or the device holds now.
    virtual void markClean() = 0;
    // Forgets every step: the description on screen is the starting point.
    virtual void reset() = 0;
    virtual bool modified() const = 0;
};

}  // namespace vek
