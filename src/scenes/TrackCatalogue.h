#pragma once
#include "scenes/TrackDefinition.h"

#include <vector>

namespace wl {

// The game's tracks (content/tracks), read once per engine context and shared by
// the scene registry, the garage, the race runner and the command line. Read
// again only when the content folder changes. Throws TrackDefinitionError while
// the files can't be used.
const std::vector<TrackDefinition>& TrackCatalogue();

// The track with that id. Throws TrackDefinitionError when there is none.
const TrackDefinition& CatalogueTrack(int trackId);

}  // namespace wl
