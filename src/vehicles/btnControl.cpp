/*
 * Sets the held flag on press and clears it on release, logging the new value each time.
 */
#include "vehicles/btnControl.h"

#include "platform/core/Log.h"

namespace wl {

namespace {
const char* BoolText(bool b) { return b ? "True" : "False"; }
}  // namespace

void btnControl::pressDown()
{
    btnIsDown = true;
    Log::Info(BoolText(btnIsDown));
}

void btnControl::pressUp()
{
    btnIsDown = false;
    Log::Info(BoolText(btnIsDown));
}

}  // namespace wl
