#pragma once
// The device records for Qt code. The description record has a field named
// `slots`, which Qt's keyword macro of the same name would erase; the records
// are included here with that macro suspended. Qt code includes this header
// instead of the records' own.

#pragma push_macro("slots")
#undef slots
#include "core/layouts/cfg_versions.h"
#include "core/models/vek_device.h"
#include "core/models/vek_device_dsp.h"
#include "core/plans/channel_plans.h"
#pragma pop_macro("slots")
