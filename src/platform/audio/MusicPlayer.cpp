/*
 * Gives the scene an AudioSystem in Awake, before Start hands Music the file; an empty `file`
 * starts nothing.
 */
#include "platform/audio/MusicPlayer.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/Music.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"

namespace wl {

void MusicPlayer::Awake() { scene().GetOrAddSystem<AudioSystem>(); }

void MusicPlayer::Start()
{
    if (!file.empty()) Music::Play(Paths::streamingAssetsPath() / file, fadeIn);
}

}  // namespace wl
