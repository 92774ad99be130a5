/*
 * Both overloads end in one coroutine, which waits while the fade runs and then loads the scene,
 * passing the builder on when there is one.
 */
#include "race/SceneManagerScript.h"

#include "platform/core/Require.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"

namespace wl {

void SceneManagerScript::CambioEscena(const std::string& es) { CambioEscena(es, nullptr); }

void SceneManagerScript::CambioEscena(const std::string& es, SceneManager::Builder builder)
{
    Require(fade, "SceneManagerScript.fade").CrossFadeAlpha(1.f, 1.f, true);
    StartCoroutine(LoadAfterFade(es, std::move(builder)));
}

// Parameters are taken by value because the coroutine outlives its caller; references could dangle
// after the wait.
Routine SceneManagerScript::LoadAfterFade(std::string es, SceneManager::Builder builder)
{
    co_await WaitForSeconds{1.f};
    if (builder)
        SceneManager::LoadScene(es, std::move(builder));
    else
        SceneManager::LoadScene(es);
}

void Fade::Start() { Require(fade, "Fade.fade").CrossFadeAlpha(0.f, 1.f, true); }

}  // namespace wl
