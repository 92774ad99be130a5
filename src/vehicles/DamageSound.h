#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

#include <vector>

namespace wl {

class AudioSource;
class RigidBody;

// Contact feedback of a car: an impact sound and a smoke puff when a collision
// begins, a scrape sound and sparks while it continues, silence when it ends. It
// changes no health. The sounds are as loud as the contact is hard. Smoke, sparks
// and debris are spawned only where the frames are seen (Screen::seen).
class DamageSound : public Component {
public:
    AudioSource* source = nullptr;        // plays the impact sounds
    std::vector<AudioClipPtr> clips;      // one is picked at random per impact
    bool UseParticles = true;             // smoke puff, scrape sound and sparks
    Prefab Smoke;                         // spawned at the first contact point of an impact
    Prefab Sparks;                        // spawned at the contact points while scraping
    Prefab Debris;                        // with sparks, at the first contact point of a hard impact
    float HardImpactSpeed = 5.f;          // m/s of relative speed from which an impact throws sparks and debris
    RigidBody* rigid = nullptr;           // orients the sparks; the object's own body when unset
    AudioSource* ScrapeSource = nullptr;  // plays the scrape sound
    bool UseExpensiveEffect = true;       // sparks at every contact point, or at the first only
    // How hard a hit sounds: an impact's and a scrape's volume grows with the
    // relative speed, from quietVolume just above 1 m/s to full at loudSpeed; a hard
    // hit also sounds a little deeper.
    float loudSpeed = 14.f;    // m/s
    float quietVolume = 0.2f;  // 0..1

    // The strength of a contact at this relative speed, 0 (a touch) .. 1 (full).
    float Strength(float speed) const;

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;
};

}  // namespace wl
