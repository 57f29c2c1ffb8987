#pragma once
// The application's state-machine observer: one Info line per state change.

#include "logic/bloc/bloc_observer.h"

namespace vek {

class CustomBlocObserver : public BlocObserver {
public:
    static constexpr const char* kLogTag = "custom_bloc_observer";

    // Writes "CustomBlocObserver: <machine name> <change text>".
    void onChange(const ClosableBloc& bloc, const BlocChange& change) override;
};

}  // namespace vek
