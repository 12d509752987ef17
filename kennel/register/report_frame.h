#pragma once
// The breeding reports name the shared report helpers (common/report) in
// their own namespace.
#include "common/report/report_frame.h"

namespace kennel::impression {
using namespace common::impression;
}
