// Every case of this binary leaves the appliance root and the fakes' records as it found them: when the
// binary runs whole, in any order, the next case must not meet the host's frame file and the settings of the
// last.

#include "test_support/sandbox_snapshot.h"

namespace {

[[maybe_unused]] const bool installed = test_support::leave_each_case_fresh([] {});

}  // namespace
