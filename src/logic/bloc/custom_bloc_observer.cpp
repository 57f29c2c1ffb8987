#include "logic/bloc/custom_bloc_observer.h"

#include "core/log/debug_console.h"
#include "logic/bloc/closable_bloc.h"

namespace vek {

void CustomBlocObserver::onChange(const ClosableBloc& bloc, const BlocChange& change)
{
    logInfo("CustomBlocObserver: " + bloc.blocName() + " " + change.text(), kLogTag);
}

}  // namespace vek
