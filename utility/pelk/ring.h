#pragma once
// The library's ring: a circular, doubly linked chain of nodes hanging on one
// anchor node. Every kind of ring (text, integer, date, hour, client) is this
// template with its own payload.
//
// Nodes keep the shared layout: anchor flag, next, previous, payload. Callers
// walk a ring in place and read (and may change) payloads, but never create,
// link or free a node: the constructor and destructor are private, so only
// Ring can allocate and free them. A Ring handle owns its anchor, and the
// anchor owns its members.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "pelk/error.h"

#if defined(__SANITIZE_ADDRESS__)
#define PELK_RING_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELK_RING_POISONING 1
#endif
#endif
#if defined(PELK_RING_POISONING)
#include <sanitizer/asan_interface.h>
#endif

namespace pelk {

template <class Payload>
class Ring;

namespace detail {

// Freed nodes of one type, kept on their thread for the next add. Parsing
// empties and refills a ring for every line of a file, and nodes of a text
// ring are too large for the general allocator's fast path. Under the
// address sanitizer a kept node stays poisoned, so a stale pointer into a
// freed node is still caught.
template <std::size_t Size>
class NodeCache {
public:
    static_assert(Size >= sizeof(void*), "a kept node holds the link to the next one");

    static void* take()
    {
        State& s = state();
        if (s.head == nullptr) return ::operator new(Size);
        Free* kept = s.head;
        unpoison(kept);
        s.head = kept->next;
        --s.count;
        return kept;
    }
    static void give(void* memory) noexcept
    {
        State& s = state();
        if (s.closed || s.count >= kKeep) {
            ::operator delete(memory);
            return;
        }
        s.head = ::new (memory) Free{s.head};
        ++s.count;
        poison(memory);
    }

private:
    static constexpr std::size_t kKeep = 256;
    struct Free {
        Free* next;
    };
    // Trivially destructible, so rings freed after the thread's drain (a
    // static ring at program end) still find it, closed.
    struct State {
        Free* head;
        std::size_t count;
        bool registered;
        bool closed;
    };
    struct Drain {
        ~Drain()
        {
            State& s = state();
            s.closed = true;
            while (s.head != nullptr) {
                Free* kept = s.head;
                unpoison(kept);
                s.head = kept->next;
                ::operator delete(kept);
            }
            s.count = 0;
        }
    };
    static State& state() noexcept
    {
        // Initial-exec: the library is loaded with the program, and the
        // general model would cost a call on every add and free.
        [[gnu::tls_model("initial-exec")]] static thread_local State s{};
        if (!s.registered) {
            s.registered = true;
            static thread_local Drain drain;  // its destructor runs at thread exit
            (void)drain;
        }
        return s;
    }
    static void poison(void* memory) noexcept
    {
#if defined(PELK_RING_POISONING)
        ASAN_POISON_MEMORY_REGION(memory, Size);
#else
        (void)memory;
#endif
    }
    static void unpoison(void* memory) noexcept
    {
#if defined(PELK_RING_POISONING)
        ASAN_UNPOISON_MEMORY_REGION(memory, Size);
#else
        (void)memory;
#endif
    }
};

}  // namespace detail

template <class Payload>
struct RingNode {
    std::uint8_t anchor;  // 1 in the anchor, 0 in every member
    RingNode* next;       // the last member's next is the anchor
    RingNode* previous;   // the first member's previous is the anchor
    Payload payload;

    bool isAnchor() const noexcept { return anchor != 0; }
    bool isMember() const noexcept { return anchor == 0; }

private:
    friend class Ring<Payload>;
    template <class... Args>
    RingNode(std::uint8_t flag, std::in_place_t, Args&&... args)
        : anchor(flag), next(this), previous(this), payload(std::forward<Args>(args)...)
    {
    }
    ~RingNode() = default;
    RingNode(const RingNode&) = delete;
    RingNode& operator=(const RingNode&) = delete;
};

// Walks the members after a node up to the first anchor. Changing payloads
// while walking is fine; removing the node the iterator stands on is not.
template <class Node>
class RingIterator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = Node;
    using difference_type = std::ptrdiff_t;
    using pointer = Node*;
    using reference = Node&;

    RingIterator() = default;
    explicit RingIterator(Node* at) : at_(at) {}

    Node& operator*() const { return *at_; }
    Node* operator->() const { return at_; }
    Node* node() const { return at_; }
    RingIterator& operator++() { at_ = at_->next; return *this; }
    RingIterator operator++(int) { RingIterator old = *this; ++*this; return old; }
    RingIterator& operator--() { at_ = at_->previous; return *this; }
    RingIterator operator--(int) { RingIterator old = *this; --*this; return old; }
    friend bool operator==(const RingIterator& a, const RingIterator& b) { return a.at_ == b.at_; }

private:
    Node* at_ = nullptr;
};

// The members of the ring whose anchor is given, for range-for.
template <class Node>
class RingMembers {
public:
    explicit RingMembers(Node* anchor) : anchor_(anchor) {}
    RingIterator<Node> begin() const { return RingIterator<Node>(anchor_->next); }
    RingIterator<Node> end() const { return RingIterator<Node>(anchor_); }

private:
    Node* anchor_;
};

template <class Payload>
RingMembers<RingNode<Payload>> members(RingNode<Payload>* anchor)
{
    return RingMembers<RingNode<Payload>>(anchor);
}
template <class Payload>
RingMembers<const RingNode<Payload>> members(const RingNode<Payload>* anchor)
{
    return RingMembers<const RingNode<Payload>>(anchor);
}

template <class Payload>
class Ring {
public:
    using Node = RingNode<Payload>;
    using iterator = RingIterator<Node>;
    using const_iterator = RingIterator<const Node>;

    // An empty handle that owns no ring.
    Ring() = default;
    // A new ring: an anchor whose payload is what a missed search reads.
    explicit Ring(Payload anchorPayload) : anchor_(create(1, std::move(anchorPayload))) {}
    ~Ring() { dispose(); }

    Ring(Ring&& other) noexcept : anchor_(std::exchange(other.anchor_, nullptr)) {}
    Ring& operator=(Ring&& other) noexcept
    {
        if (this != &other) {
            dispose();
            anchor_ = std::exchange(other.anchor_, nullptr);
        }
        return *this;
    }
    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;

    Node* anchor() const noexcept { return anchor_; }
    // The ring is passed to the routines by its anchor.
    operator Node*() const noexcept { return anchor_; }  // NOLINT
    explicit operator bool() const noexcept { return anchor_ != nullptr; }

    // Frees the members and the anchor; the handle owns nothing afterwards.
    void dispose() noexcept
    {
        if (anchor_ == nullptr) return;
        clear(anchor_);
        destroy(anchor_);
        anchor_ = nullptr;
    }

    template <class... Args>
    Node* add(Args&&... args) { return append(anchor_, std::forward<Args>(args)...); }
    void clear() noexcept { clear(anchor_); }
    std::int32_t count() const { return count(anchor_); }
    bool empty() const noexcept { return anchor_->next == anchor_; }
    template <class Match>
    Node* find(Match match) const { return findAfter(anchor_, match); }
    template <class Less>
    void sort(Less less) { sort(anchor_, less); }

    iterator begin() const { return iterator(anchor_->next); }
    iterator end() const { return iterator(anchor_); }

    // --- Operations on a ring given by its anchor (or on one of its nodes) ---

    // The payload of a new member is built in place from the arguments.
    // Appending links it in before the anchor, that is at the end of the ring.
    template <class... Args>
    static Node* append(Node* anchor, Args&&... args)
    {
        return insertBefore(anchor, std::forward<Args>(args)...);
    }
    template <class... Args>
    static Node* insertAfter(Node* at, Args&&... args)
    {
        Node* node = create(0, std::forward<Args>(args)...);
        link(node, at, at->next);
        return node;
    }
    template <class... Args>
    static Node* insertBefore(Node* at, Args&&... args)
    {
        Node* node = create(0, std::forward<Args>(args)...);
        link(node, at->previous, at);
        return node;
    }

    // Unlinks and frees one member; given an anchor, does nothing.
    static void remove(Node* node) noexcept
    {
        if (node == nullptr || node->isAnchor()) return;
        unlink(node);
        destroy(node);
    }

    // Frees every member, first to last; the anchor stays, pointing at itself.
    static void clear(Node* anchor) noexcept
    {
        if (anchor == nullptr) return;
        Node* at = anchor->next;
        while (at->isMember()) {
            Node* following = at->next;
            destroy(at);
            at = following;
        }
        anchor->next = anchor;
        anchor->previous = anchor;
    }

    static std::int32_t count(const Node* anchor)
    {
        std::int64_t n = 0;
        for (const Node* at = anchor->next; at->isMember(); at = at->next) {
            if (++n > std::numeric_limits<std::int32_t>::max()) raiseOverflow("ring count overflow");
        }
        return static_cast<std::int32_t>(n);
    }

    // The first member after `from` that matches; the anchor when none does
    // (the walk ends at the first anchor, so a search can resume after a hit).
    template <class Match>
    static Node* findAfter(Node* from, Match match)
    {
        Node* at = from->next;
        while (at->isMember() && !match(at->payload)) at = at->next;
        return at;
    }

    // Moves a member to stand directly after (or before) another node of the
    // same ring; the payload stays in its node.
    static void moveAfter(Node* node, Node* target) noexcept
    {
        if (node == target || node->isAnchor()) return;
        unlink(node);
        link(node, target, target->next);
    }
    static void moveBefore(Node* node, Node* target) noexcept
    {
        if (node == target || node->isAnchor()) return;
        unlink(node);
        link(node, target->previous, target);
    }

    // Ascending stable order by `less` on payloads. Nodes are relinked, never
    // copied, so pointers that callers hold keep their values. The result is
    // exactly that of an exchange sort that swaps neighbours only when the
    // second sorts strictly before the first.
    template <class Less>
    static void sort(Node* anchor, Less less)
    {
        std::vector<Node*> nodes;
        Node* at = anchor->next;
        for (; at->isMember(); at = at->next) nodes.push_back(at);
        if (nodes.size() < 2) return;
        // Given a member, only the members after it are sorted, up to the anchor.
        Node* const end = at;
        std::stable_sort(nodes.begin(), nodes.end(),
                         [&less](const Node* a, const Node* b) { return less(a->payload, b->payload); });
        Node* previous = anchor;
        for (Node* node : nodes) {
            previous->next = node;
            node->previous = previous;
            previous = node;
        }
        previous->next = end;
        end->previous = previous;
    }

    // The same order, faster on large rings: `prefix` maps a payload to a
    // number whose order never contradicts `less` (a smaller number means
    // sorts first; equal numbers leave it to `less`), so most comparisons
    // never touch the nodes.
    template <class Prefix, class Less>
    static void sortByPrefix(Node* anchor, Prefix prefix, Less less)
    {
        struct Entry {
            std::uint64_t prefix;
            Node* node;
        };
        std::vector<Entry> entries;
        Node* at = anchor->next;
        for (; at->isMember(); at = at->next) entries.push_back({prefix(at->payload), at});
        if (entries.size() < 2) return;
        Node* const end = at;
        std::stable_sort(entries.begin(), entries.end(), [&less](const Entry& a, const Entry& b) {
            if (a.prefix != b.prefix) return a.prefix < b.prefix;
            return less(a.node->payload, b.node->payload);
        });
        Node* previous = anchor;
        for (const Entry& entry : entries) {
            previous->next = entry.node;
            entry.node->previous = previous;
            previous = entry.node;
        }
        previous->next = end;
        end->previous = previous;
    }

private:
    using Cache = detail::NodeCache<sizeof(Node)>;

    // Allocation failure raises std::bad_alloc before anything is linked.
    template <class... Args>
    static Node* create(std::uint8_t flag, Args&&... args)
    {
        static_assert(alignof(Node) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "nodes come from plain operator new");
        void* memory = Cache::take();
        try {
            return ::new (memory) Node(flag, std::in_place, std::forward<Args>(args)...);
        } catch (...) {
            Cache::give(memory);
            throw;
        }
    }
    static void destroy(Node* node) noexcept
    {
        node->~Node();
        Cache::give(node);
    }

    static void link(Node* node, Node* before, Node* after) noexcept
    {
        node->previous = before;
        node->next = after;
        before->next = node;
        after->previous = node;
    }
    static void unlink(Node* node) noexcept
    {
        node->previous->next = node->next;
        node->next->previous = node->previous;
        node->next = node;
        node->previous = node;
    }

    Node* anchor_ = nullptr;
};

}  // namespace pelk
