// The link button's picture sequence.
#include "gui/widgets/link_animation.h"

int CLinkAnimation::Tick() {
    if (linked_) {
        if (step_ > kFrameCount - 1)
            step_ = 0;
        return step_++;
    }
    // A linked tick leaves the step at 5: the not-linked picture is already shown then.
    if (step_ == kNotLinkedImage)
        return kNone;
    step_ = 0;
    return kNotLinkedImage;
}

int CLinkAnimation::SetLinked(bool linked) {
    linked_ = linked;
    return linked ? 0 : kNotLinkedImage;
}
