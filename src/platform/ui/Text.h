#pragma once
#include "platform/ui/Graphic.h"

#include <string>

namespace wl {

// Where text sits inside its rectangle.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// A text label. Unlike images, labels let pointers through unless raycastTarget
// is set.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;  // reference pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;

    Text() { raycastTarget = false; }
};

}  // namespace wl
