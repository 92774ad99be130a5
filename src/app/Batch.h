#pragma once
#include "app/CommandLine.h"

#include <iosfwd>

namespace wl {

// `wreckline --headless --race T [race flags] --races N` or `--batch FILE`: runs the
// races on --jobs threads (default one per core), each in an engine context and a
// fresh data folder of its own, and prints one JSON line per race on `out`, in the
// order asked for: the line a single `--race` run with that seed gives on a fresh
// data folder. Returns the exit code: 0 when every race was run and stored, 1 when
// one failed, 2 for a bad batch file or race flags.
int RunBatch(const CommandLine& options, std::ostream& out);

}  // namespace wl
