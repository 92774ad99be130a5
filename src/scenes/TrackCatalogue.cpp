/*
 * Caches the parsed tracks in the engine context and looks them up by id.
 */
#include "scenes/TrackCatalogue.h"

#include "platform/core/Engine.h"

#include <filesystem>

namespace wl {

namespace {
struct ReadTracks {
    std::filesystem::path folder;
    std::vector<TrackDefinition> tracks;
    bool read = false;
};
}  // namespace

const std::vector<TrackDefinition>& TrackCatalogue()
{
    auto& c = Engine::Current().Get<ReadTracks>();
    const std::filesystem::path folder = DefaultTracksFolder();
    if (!c.read || c.folder != folder) {
        // Cleared before loading, so if the load throws, the next call tries again instead of
        // returning stale tracks. A reload replaces the list, so references to its tracks
        // shouldn't be kept.
        c.read = false;
        c.tracks = LoadTrackDefinitions(folder);
        c.folder = folder;
        c.read = true;
    }
    return c.tracks;
}

const TrackDefinition& CatalogueTrack(int trackId)
{
    for (const TrackDefinition& t : TrackCatalogue())
        if (t.id == trackId) return t;
    throw TrackDefinitionError(DefaultTracksFolder().string() + ": no track with id " + std::to_string(trackId));
}

}  // namespace wl
