#pragma once
#include <functional>

namespace wl {

class GameObject;
class Scene;

// A model object: a function that builds an object tree in a scene and returns its
// root. "Creating a copy of a model" is Scene::Instantiate(prefab, ...).
using Prefab = std::function<GameObject&(Scene&)>;

}  // namespace wl
