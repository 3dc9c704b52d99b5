#pragma once

#include "entry/formregistry.h"

namespace pk::scenario {

// Forms that exist only for scenarios: they do what the module's forms do not, such as
// running a timer of their own (the runner's own tests, scenario/selftest/), or what the
// card forms do with the swipe dialog and the card centre. `openBase` and `openFrmBase`
// open them by name through the same dispatch as the module's forms.
const FormTable &probeForms();

bool isProbeForm(const QString &className);

} // namespace pk::scenario
