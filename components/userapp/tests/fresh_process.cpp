// Every case of this binary leaves the appliance root and the fakes' records as it found them: when the
// binary runs whole, in any order, the next case must not meet the installed apps, staging folders, settings
// and downloads of the last.

#include "test_support/sandbox_snapshot.h"

namespace {

[[maybe_unused]] const bool installed = test_support::leave_each_case_fresh([] {});

}  // namespace
