#pragma once
#include "platform/core/Component.h"

namespace wl {

class Text;

// Rolls the credits up through their view, slowly and round again: the text starts
// with its first line at the view's top, rises until its last line has left the top,
// then comes in again from the bottom. The view's RectMask2D hides what lies outside
// it. The text's rectangle is kept as tall as its lines at the current screen size.
class CreditsRoll : public Component {
public:
    Text* text = nullptr;  // a child of the view, anchored to its top edge
    float speed = 24.f;    // reference pixels per second of real time

    void Update() override;
    // How far the text's top has risen above the view's top, in reference pixels;
    // negative while it comes in from below.
    float offset() const { return offset_; }

private:
    float offset_ = 0.f;
};

}  // namespace wl
