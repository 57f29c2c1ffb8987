#include "bloc/custom_bloc_observer.h"

#include "bloc/closable_bloc.h"
#include "log/debug_console.h"

namespace vek {

void CustomBlocObserver::onChange(const ClosableBloc& bloc, const BlocChange& change)
{
    logInfo("CustomBlocObserver: " + bloc.blocName() + " " + change.text(), kLogTag);
}

}  // namespace vek
