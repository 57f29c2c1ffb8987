#pragma once
// Who holds an NFC reader, across programs. The smart-card service gives a
// tag to one program at a time and tells the others only that it is taken;
// a program that holds a tag leaves a note on the reader, so that another
// one can wait for it briefly and then say which program holds it.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vek {

struct ReaderHolding {
    // Taken once a tag on `reader` is held, given back by destroying what it
    // returns; null: nothing is noted.
    std::function<std::shared_ptr<void>(const std::string& reader)> note;
    // The program holding `reader`, as it noted it ("vekfactory, process
    // 4711"); empty when nobody noted it.
    std::function<std::string(const std::string& reader)> holderOf;
    // How long a reader that another program holds is waited for before the
    // session fails.
    std::chrono::milliseconds wait{3000};
};

}  // namespace vek
