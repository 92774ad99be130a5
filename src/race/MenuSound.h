#pragma once
#include "platform/core/Component.h"

#include <memory>
#include <vector>

namespace wl {

class AudioClip;
class AudioSource;

// Plays one interface sound at a time; a request while one is playing is dropped.
class MenuSound : public Component {
public:
    std::vector<std::shared_ptr<AudioClip>> Sounds;
    AudioSource* Source = nullptr;

    void MakeSound(int i);
};

}  // namespace wl
