#include "garage/CreditsSceneUI.h"

#include "race/flags/StaticVars.h"

namespace wl {

void CreditsSceneUI::Start() { StaticVars::start = true; }

}  // namespace wl
