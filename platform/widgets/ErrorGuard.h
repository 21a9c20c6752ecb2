#pragma once

#include "guard/Guard.h"

namespace widgets {

// How a component shows an error it caught from a slot or event handler; by default the
// application's standard error report. Handlers run their bodies through
// guard::guarded(report, body), the one guard of the program.
using ErrorReporter = guard::ErrorSink;

} // namespace widgets
