// Arena blocks and the placement of arena objects.
#include "model/element_arena.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

constexpr unsigned char kFromHeap = 0x48;
constexpr unsigned char kFromArena = 0x41;

}  // namespace

void* CElementArena::Allocate(size_t size) {
    size = Rounded(size);
    if (size > left_) {
        // What is left of the current block is given up, and a request above nextBlock_ gets a
        // block of its own size. On a fresh arena, 20 bytes round to 24, take a 4096-byte block,
        // leave 4072 and set the next block to 8192.
        const size_t block = std::max(size, nextBlock_);
        // The kAlign bytes in front hold the chain link and keep the first object aligned.
        auto* raw = static_cast<unsigned char*>(::operator new(kAlign + block));
        last_ = new (raw) Block{last_};
        next_ = raw + kAlign;
        left_ = block;
        // Grow with the network, so a large network takes a few blocks, not hundreds.
        nextBlock_ = std::max<size_t>(1024, std::min<size_t>(block * 2, 1u << 20));
    }
    void* p = next_;
    next_ += size;
    left_ -= size;
    return p;
}

void CElementArena::Reset() {
    while (last_) {
        // The link lies inside the block, so it is read before the block is freed.
        Block* previous = last_->previous;
        ::operator delete(last_);
        last_ = previous;
    }
    next_ = nullptr;
    left_ = 0;
    nextBlock_ = kMinBlock;
}

void CElementArena::Reserve(size_t bytes) {
    // Only the size is noted; the block itself is allocated by the next Allocate that does not
    // fit.
    if (bytes > left_) nextBlock_ = std::max<size_t>(bytes, 256);
}

void* CArenaObject::operator new(size_t size) {
    auto* p = static_cast<unsigned char*>(::operator new(size + kHead));
    p[0] = kFromHeap;
    return p + kHead;
}

void* CArenaObject::operator new(size_t size, CElementArena& arena) {
    auto* p = static_cast<unsigned char*>(arena.Allocate(size + kHead));
    p[0] = kFromArena;
    return p + kHead;
}

void CArenaObject::operator delete(void* p) {
    if (!p) return;
    unsigned char* head = static_cast<unsigned char*>(p) - kHead;
    if (head[0] == kFromHeap) ::operator delete(head);
}
