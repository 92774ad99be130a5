#include "platform/core/DataSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace wl::DataSync {

void Changed()
{
#ifdef __EMSCRIPTEN__
    // The page's script (web/pre.js) owns the mirror and runs it after this frame.
    EM_ASM({
        if (Module.wlDataChanged) Module.wlDataChanged();
    });
#endif
}

}  // namespace wl::DataSync
