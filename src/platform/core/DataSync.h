#pragma once

namespace wl::DataSync {

// Tells the platform that a file in the writable data folder has changed. On the
// desktop the file system keeps it and this does nothing; in the browser the data
// folder lives in memory, mirrored to the page's IndexedDB, and this schedules the
// copy (after the current frame, coalesced with any other change before it).
void Changed();

}  // namespace wl::DataSync
