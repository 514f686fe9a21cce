// Per-block undo records: a snapshot is a list of steps that, applied in order, bring a block's
// networks back. Networks are kept as images (the bytes of their network stream).
#pragma once

#include "base/byte_stream.h"

#include <deque>
#include <memory>

class UndoStep {
public:
    enum Kind {
        kDeleteRung = 0,   // remove the network with `number`
        kRestoreRung = 1,  // put the image back before position number - 1
        kReplaceRung = 2,  // the image replaces network `target`; element row/column made current
        kRemoveRungs = 3,  // remove `number` networks from `target`; the snapshot's position made current
    };

    explicit UndoStep(int kind) : kind_(kind) {}

    // Stores number and image at once; the step takes the bytes over.
    void SetRungImage(int number, ByteVector image) {
        number_ = number;
        image_ = std::move(image);
    }

    int GetKind() const { return kind_; }
    int GetNumber() const { return number_; }
    void SetNumber(int number) { number_ = number; }
    int GetImageLength() const { return static_cast<int>(image_.size()); }
    const ByteVector& GetImage() const { return image_; }
    int GetTargetNumber() const { return target_; }
    void SetTargetNumber(int number) { target_ = number; }
    int GetRow() const { return row_; }
    int GetColumn() const { return column_; }
    void SetPosition(int row, int column) {
        row_ = row;
        column_ = column;
    }

private:
    int kind_;
    int number_ = 0;
    ByteVector image_;
    int target_ = -1;
    int row_ = -1;
    int column_ = -1;
};

using UndoStepPtrArray = std::deque<std::unique_ptr<UndoStep>>;

class UndoSnapshot {
public:
    UndoSnapshot() = default;

    // At the front: runs before the steps already there.
    void InsertStep(std::unique_ptr<UndoStep> step) { steps_.push_front(std::move(step)); }
    // At the end.
    void AddStep(std::unique_ptr<UndoStep> step) { steps_.push_back(std::move(step)); }
    UndoStepPtrArray& Steps() { return steps_; }

    void SetPosition(int rung, int row, int column) {
        rung_ = rung;
        row_ = row;
        column_ = column;
    }
    int GetRungNumber() const { return rung_; }
    int GetRow() const { return row_; }
    int GetColumn() const { return column_; }

private:
    UndoStepPtrArray steps_;
    int rung_ = -1;
    int row_ = -1;
    int column_ = -1;
};

using UndoStack = std::deque<std::unique_ptr<UndoSnapshot>>;
