#pragma once
// A second user of the suite besides the standard one: CARLOS (companies 1
// and 2) as the backend signs him in, a demo user of the embedded file, a
// login role with the suite's user role on PostgreSQL (added as an
// administrator adds a user).
#include "tests/hostpath/HostPath.h"

namespace hostpath {

SignIn carlos(bool postgres);

} // namespace hostpath
