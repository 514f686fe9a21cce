// Storage for the cells, rows, columns and operands of one network as it is read from a project:
// a few large blocks in place of a heap object per cell and per operand, so that opening a
// project of thousands of networks costs little more than decoding its bytes.
//
// Objects of the classes that derive from CArenaObject may come from an arena or from the heap;
// `delete` works on both. An object from an arena gives its memory back only with the arena, so
// the arena must outlive every object placed in it: each network owns the arena of its own
// cells, and cells never move from one network to another.
#pragma once

#include <cstddef>
#include <cstdint>

class CElementArena {
public:
    // Enough for the classes placed here (each checks it): pointers and 32-bit fields.
    static constexpr size_t kAlign = 8;

    CElementArena() = default;
    ~CElementArena() { Reset(); }
    CElementArena(const CElementArena&) = delete;
    CElementArena& operator=(const CElementArena&) = delete;

    // Memory for size bytes, aligned to 8; never null.
    void* Allocate(size_t size);
    // What an allocation of size bytes takes of a block.
    static size_t Rounded(size_t size) { return (size + kAlign - 1) / kAlign * kAlign; }
    // Gives every block back; only while no object of the arena is alive.
    void Reset();
    // The next block holds this many bytes, or the object that does not fit: a reader knows about
    // how much it will place.
    void Reserve(size_t bytes);

private:
    static constexpr size_t kMinBlock = 4096;

    // Blocks are chained through their first bytes: one heap allocation a block.
    struct Block {
        Block* previous;
    };
    Block* last_ = nullptr;
    unsigned char* next_ = nullptr;
    size_t left_ = 0;
    size_t nextBlock_ = kMinBlock;
};

// Base of the objects a network reads into its arena. Each object carries a small head that says
// where it came from, so a plain `delete` frees heap objects and leaves arena memory alone.
class CArenaObject {
public:
    static void* operator new(size_t size);
    static void* operator new(size_t size, CElementArena& arena);
    static void operator delete(void* p);
    // Called only when a constructor fails inside an arena: the memory stays in the arena.
    static void operator delete(void*, CElementArena&) {}

    // The head in front of every object, keeping the object aligned as the arena's blocks are.
    static constexpr size_t kHead = 8;

protected:
    CArenaObject() = default;
    ~CArenaObject() = default;
};
