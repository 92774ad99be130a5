/*
 * Sets a static flag that outlives this component.
 */
#include "garage/CreditsSceneUI.h"

#include "flags/StaticVars.h"

namespace wl {

void CreditsSceneUI::Start() { StaticVars::start = true; }

}  // namespace wl
