#include "race/SceneManagerScript.h"

#include "platform/core/Require.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"

namespace wl {

void SceneManagerScript::CambioEscena(const std::string& es)
{
    Require(fade, "SceneManagerScript.fade").CrossFadeAlpha(1.f, 1.f, true);
    StartCoroutine(LoadAfterFade(es));
}

Routine SceneManagerScript::LoadAfterFade(std::string es)
{
    co_await WaitForSeconds{1.f};
    SceneManager::LoadScene(es);
}

void Fade::Start() { Require(fade, "Fade.fade").CrossFadeAlpha(0.f, 1.f, true); }

}  // namespace wl
