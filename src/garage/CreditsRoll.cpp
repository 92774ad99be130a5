/*
 * Measures the text each frame at the current screen size, advances the offset and rewrites the
 * text's rectangle, all in reference pixels, which is why screen sizes are divided by the canvas
 * scale.
 */
#include "garage/CreditsRoll.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/render/ui/LayoutReport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace wl {

void CreditsRoll::Update()
{
    if (!text || !text->transform().parent()) return;
    const Vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const Canvas* canvas = Canvas::RootOf(text->gameObject());
    const float scale = canvas ? canvas->ScaleFactor(screen) : 1.f;
    if (scale <= 0.f) return;
    const ScreenRect view = RectTransform::ScreenRectOf(text->transform().parent()->gameObject(), screen);
    const float height = MeasureLabel(*text, view.width, scale).y / scale;  // reference px

    offset_ += speed * Time::unscaledDeltaTime();
    // With a view 300 screen pixels high at scale 1.5 the offset restarts at -200, which puts the
    // first line just below the view's bottom edge.
    if (offset_ > height) offset_ = -view.height / scale;  // gone past the top: in again from the bottom

    RectTransform& rect = RectTransform::Of(text->gameObject());
    rect.anchorMin = {0.f, 1.f};
    rect.anchorMax = {1.f, 1.f};
    rect.pivot = {0.5f, 1.f};
    rect.sizeDelta = {0.f, height};
    rect.anchoredPosition = {0.f, offset_};
}

}  // namespace wl
