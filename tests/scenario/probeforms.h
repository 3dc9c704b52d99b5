#pragma once

#include "entry/formregistry.h"

namespace pk::scenario {

// Forms that exist only for the runner's own tests (scenario/selftest/): they do what the
// module's forms do not, such as running a timer of their own. `openBase` and `openFrmBase`
// open them by name through the same dispatch as the module's forms.
const FormTable &probeForms();

bool isProbeForm(const QString &className);

} // namespace pk::scenario
