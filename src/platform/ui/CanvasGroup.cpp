/*
 * Combines the settings of the canvas groups at and above an object. The three queries share one
 * upward walk and differ only in how they fold the values; with no group they give full alpha,
 * interaction allowed and raycasts blocked.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/Scene.h"
#include "platform/ui/UISystem.h"

namespace wl {

namespace {

// Calls fn on every enabled group from the object upward, stopping after a group
// that ignores the groups above it.
template <class F>
void ForEachGroup(const GameObject& object, F&& fn)
{
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject().components()) {
            CanvasGroup* g = c->As<CanvasGroup>();
            if (!g || g->destroyPending() || !g->enabled()) continue;
            fn(*g);
            // Only noted here, so other groups on the same object still count before the walk
            // ends.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::Awake() { UIOf(scene()); }

float CanvasGroup::GroupAlpha(const GameObject& object)
{
    float alpha = 1.f;
    // Nested groups at 0.5 and 0.5 give 0.25; values outside 0..1 are clamped before multiplying.
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= math::Clamp01(g.alpha); });
    return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject& object)
{
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable; });
    return allowed;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject& object)
{
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { blocks = blocks && g.blocksRaycasts; });
    return blocks;
}

}  // namespace wl
