#pragma once
#include "platform/core/Component.h"

namespace wl {

// Opacity and interaction switch for a whole widget subtree: its alpha multiplies
// the alpha of every widget below it; with interactable false nothing below it
// can be used; with blocksRaycasts false pointers pass through it.
class CanvasGroup final : public Component {
public:
    float alpha = 1.f;  // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;  // groups above this one no longer apply below it

    void Awake() override;

    // Product of the alphas of the enabled groups at and above the object.
    static float GroupAlpha(const GameObject& object);
    // Whether every enabled group at and above the object allows interaction.
    static bool GroupsAllowInteraction(const GameObject& object);
    // Whether every enabled group at and above the object blocks raycasts.
    static bool GroupsBlockRaycasts(const GameObject& object);
};

}  // namespace wl
