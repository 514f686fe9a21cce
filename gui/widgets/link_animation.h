// The link button's picture sequence: while the link is up the button cycles through five frames,
// one per timer tick; while it is down it shows the not-linked picture.
#pragma once

class CLinkAnimation {
public:
    static constexpr int kFrameCount = 5;      // pictures 0 to 4
    static constexpr int kNotLinkedImage = 5;  // picture 5
    static constexpr int kNone = -1;           // the picture stays as it is

    // One timer tick: the picture to show now, or kNone.
    int Tick();
    // A new link state: the picture to show now (frame 0 or the not-linked picture).
    int SetLinked(bool linked);

    bool IsLinked() const { return linked_; }
    int Step() const { return step_; }

private:
    bool linked_ = false;
    int step_ = 0;  // index of the next frame
};
