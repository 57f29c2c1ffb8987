#pragma once
// Shared by the NFC frame benchmarks: a session of the tag service held open
// while the benchmark loop reads and writes through it, and the process CPU
// time (every thread of this process; not the daemon's or the tag's).

#include "platform/nfc/pcsc_tag_service.h"

#include <sys/resource.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>

namespace vek::bench {

inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Opens a session and keeps its tag held until destroyed.
class HeldTag {
public:
    explicit HeldTag(PcscTagService& service) : service_(service)
    {
        auto found = std::make_shared<std::promise<void>>();
        auto released = release_.get_future().share();
        service_.startSession([found, released](const NfcTag&) {
            found->set_value();
            released.wait();
        });
        if (found->get_future().wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            service_.stopSession();
            throw std::runtime_error("no tag was discovered");
        }
    }

    ~HeldTag()
    {
        service_.stopSession();
        release_.set_value();
    }

private:
    PcscTagService& service_;
    std::promise<void> release_;
};

}  // namespace vek::bench
