#pragma once
// Record rings: every node of a table's ring is linked once per ordering of
// the table, so one set of members can be walked in the order of any index
// without copying. The behaviour lives here once; the per-table names in
// zintu/storage/records.h are thin calls into it.
//
// Ownership: a ring (its anchor and every member) belongs to one
// RecordRing<Node>; members are reachable only through their ring and are
// freed when they are removed or the ring is emptied or disposed of. Nodes
// cannot be made, copied or deleted outside these operations, so a node on
// the stack or a stray copy of one can never be linked or freed.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace zintu::storage {

// Three-way comparison of two key texts: bytes as unsigned values, trailing
// blanks ignored, a prefix before the longer text. The same order as the
// library's StrMatch and StrGreater and as the tables' RTRIM collation, so a
// sorted ring and an index list rows alike.
inline int compareKeyText(std::string_view a, std::string_view b) noexcept
{
    std::size_t la = a.size();
    std::size_t lb = b.size();
    while (la != 0 && a[la - 1] == ' ') --la;
    while (lb != 0 && b[lb - 1] == ' ') --lb;
    const std::size_t common = la < lb ? la : lb;
    if (common != 0) {
        const int c = std::memcmp(a.data(), b.data(), common);
        if (c != 0) return c < 0 ? -1 : 1;
    }
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

template <class Field, class Rec>
constexpr std::size_t capacityOf(Field Rec::*)
{
    return Field::capacity;
}

// Writes a key text as its capacity in bytes: without trailing blanks, then
// zero bytes. Byte order of two such encodings is compareKeyText's order
// unless a text itself holds a zero byte; the result says so.
inline bool encodeKeyText(std::string_view text, std::size_t capacity, unsigned char* out) noexcept
{
    std::size_t length = text.size();
    while (length != 0 && text[length - 1] == ' ') --length;
    if (length != 0) std::memcpy(out, text.data(), length);
    std::memset(out + length, 0, capacity - length);
    return std::memchr(text.data(), 0, length) != nullptr;
}

// The key of one ordering: fields of the row compared one after another.
template <auto... Fields>
struct KeyFields {
    static constexpr int size = static_cast<int>(sizeof...(Fields));
    static constexpr std::size_t encodedWidth = (capacityOf(Fields) + ...);

    template <class Rec>
    static int compare(const Rec& a, const Rec& b) noexcept
    {
        int c = 0;
        (void)((c = compareKeyText(a.*Fields, b.*Fields), c == 0) && ...);
        return c;
    }

    // The first `depth` fields are equal. Depth 0 (or less) matches anything;
    // a depth past the key's length matches nothing, not even a node itself.
    template <class Rec>
    static bool match(const Rec& a, const Rec& b, int depth) noexcept
    {
        if (depth > size) return false;
        int index = 0;
        bool equal = true;
        (void)((index++ < depth ? (equal = compareKeyText(a.*Fields, b.*Fields) == 0) : false) && ...);
        return equal;
    }

    // The whole key as encodedWidth bytes; true when a field holds a zero byte.
    template <class Rec>
    static bool encode(const Rec& row, unsigned char* out) noexcept
    {
        bool zeroByte = false;
        ((zeroByte |= encodeKeyText(row.*Fields, capacityOf(Fields), out), out += capacityOf(Fields)), ...);
        return zeroByte;
    }
};

template <class Node>
class Ring;

// Only the ring operations can make a node.
class NodeKey {
    NodeKey() = default;
    template <class Node>
    friend class Ring;
};

// The head of every node: the anchor flag, then per ordering a mark and the
// two links. Callers read it; only the ring operations change it.
template <class Node, std::size_t Orderings>
class RingHeader {
public:
    static constexpr std::size_t orderingCount = Orderings;

    bool IsBase() const noexcept { return isBase_; }
    bool Mark(std::size_t ordering = 0) const noexcept { return links_[ordering].mark; }
    Node* Next(std::size_t ordering = 0) const noexcept { return links_[ordering].next; }
    Node* Prev(std::size_t ordering = 0) const noexcept { return links_[ordering].prev; }

    RingHeader(const RingHeader&) = delete;
    RingHeader& operator=(const RingHeader&) = delete;

protected:
    explicit RingHeader(NodeKey) noexcept {}
    ~RingHeader() = default;

private:
    template <class>
    friend class Ring;

    struct Link {
        bool mark = true;
        Node* next = nullptr;
        Node* prev = nullptr;
    };
    bool isBase_ = false;
    std::array<Link, Orderings> links_{};
};

// Fault injection for tests: while one of these lives, the next `count` node
// allocations fail as if memory had run out.
class ForcedAllocationFailures {
public:
    explicit ForcedAllocationFailures(int count = 1 << 30);
    ~ForcedAllocationFailures();
    ForcedAllocationFailures(const ForcedAllocationFailures&) = delete;
    ForcedAllocationFailures& operator=(const ForcedAllocationFailures&) = delete;

private:
    int previous_;
};

namespace detail {
// True when a forced failure is due (and uses it up).
bool takeForcedAllocationFailure() noexcept;
// "Not enough memory to add <table> record." at 100, 100.
void reportOutOfMemory(std::string_view table);
}  // namespace detail

// Owns one ring: its anchor and every member. Empty after a failed
// allocation or once disposed of.
template <class Node>
class RecordRing {
public:
    RecordRing() noexcept = default;
    RecordRing(RecordRing&& other) noexcept : anchor_(std::exchange(other.anchor_, nullptr)) {}
    RecordRing& operator=(RecordRing&& other) noexcept
    {
        if (this != &other) {
            reset();
            anchor_ = std::exchange(other.anchor_, nullptr);
        }
        return *this;
    }
    RecordRing(const RecordRing&) = delete;
    RecordRing& operator=(const RecordRing&) = delete;
    ~RecordRing() { reset(); }

    Node* get() const noexcept { return anchor_; }
    Node* operator->() const noexcept { return anchor_; }
    Node& operator*() const noexcept { return *anchor_; }
    explicit operator bool() const noexcept { return anchor_ != nullptr; }

    // Frees every member and the anchor.
    void reset() noexcept { Ring<Node>::dispose(std::exchange(anchor_, nullptr)); }

private:
    friend class Ring<Node>;
    explicit RecordRing(Node* anchor) noexcept : anchor_(anchor) {}
    Node* anchor_ = nullptr;
};

// An owning handle to a ring of any table, for code that keeps rings of
// several tables in one place. It remembers its table, so disposing through it
// always frees the nodes as what they are.
class AnyRing {
public:
    AnyRing() noexcept = default;
    template <class Node>
    AnyRing(RecordRing<Node>&& ring) noexcept  // NOLINT: taking ownership is the point
        : anchor_(ring.get() ? Ring<Node>::release(ring) : nullptr), dispose_(&disposeAs<Node>), table_(&tagOf<Node>)
    {
    }
    AnyRing(AnyRing&& other) noexcept
        : anchor_(std::exchange(other.anchor_, nullptr)), dispose_(other.dispose_), table_(other.table_)
    {
    }
    AnyRing& operator=(AnyRing&& other) noexcept
    {
        if (this != &other) {
            reset();
            anchor_ = std::exchange(other.anchor_, nullptr);
            dispose_ = other.dispose_;
            table_ = other.table_;
        }
        return *this;
    }
    AnyRing(const AnyRing&) = delete;
    AnyRing& operator=(const AnyRing&) = delete;
    ~AnyRing() { reset(); }

    explicit operator bool() const noexcept { return anchor_ != nullptr; }
    // The anchor when the handle holds a ring of Node's table, else null.
    template <class Node>
    Node* get() const noexcept
    {
        return table_ == &tagOf<Node> ? static_cast<Node*>(anchor_) : nullptr;
    }
    void reset() noexcept
    {
        if (anchor_ != nullptr) dispose_(std::exchange(anchor_, nullptr));
    }

private:
    template <class Node>
    static void disposeAs(void* anchor) noexcept
    {
        Ring<Node>::dispose(static_cast<Node*>(anchor));
    }
    template <class Node>
    static constexpr char tagOf = 0;

    void* anchor_ = nullptr;
    void (*dispose_)(void*) noexcept = nullptr;
    const char* table_ = nullptr;
};

// The members of a ring in one ordering, for range-for. Removing the member
// the loop stands on is not allowed while walking.
template <class Node>
class RingMembers {
public:
    class iterator {
    public:
        iterator(Node* node, std::size_t ordering) noexcept : node_(node), ordering_(ordering) {}
        Node& operator*() const noexcept { return *node_; }
        Node* operator->() const noexcept { return node_; }
        iterator& operator++() noexcept
        {
            node_ = node_->Next(ordering_);
            if (node_->IsBase()) node_ = nullptr;
            return *this;
        }
        bool operator==(const iterator& other) const noexcept { return node_ == other.node_; }

    private:
        Node* node_;
        std::size_t ordering_;
    };

    RingMembers(Node* ring, std::size_t ordering) noexcept : ring_(ring), ordering_(ordering) {}
    iterator begin() const noexcept
    {
        Node* first = ring_->Next(ordering_);
        return {first->IsBase() ? nullptr : first, ordering_};
    }
    iterator end() const noexcept { return {nullptr, ordering_}; }

private:
    Node* ring_;
    std::size_t ordering_;
};

template <class Node>
RingMembers<Node> membersOf(Node* ring, std::size_t ordering = 0) noexcept
{
    return {ring, ordering};
}

// The ring operations over one node type. Node supplies:
//   Data            its row and parent rows (the part Init and Copy write)
//   Keys            std::tuple of KeyFields, one per ordering, over Node::Rec
//   tableName       the table's short name, for the out-of-memory message
//   defaults()      a Data holding every field's default
template <class Node>
class Ring {
public:
    static constexpr std::size_t orderings = Node::orderingCount;
    using Data = typename Node::Data;
    using Keys = typename Node::Keys;
    template <std::size_t K>
    using Key = std::tuple_element_t<K, Keys>;

    static_assert(std::tuple_size_v<Keys> == orderings, "one key per ordering");

    static void init(Node& node) noexcept { data(node) = Node::defaults(); }

    static void copy(Node& destination, const Node& source) noexcept
    {
        if (&destination != &source) data(destination) = data(source);
    }

    static RecordRing<Node> theBase()
    {
        Node* anchor = allocate();
        if (anchor == nullptr) return {};
        anchor->isBase_ = true;
        for (auto& link : anchor->links_) link.next = link.prev = anchor;
        init(*anchor);
        return RecordRing<Node>(anchor);
    }

    // Links a new member just before `ring` in every ordering, which for an
    // anchor is the tail: arrival order until a sort.
    static Node* add(Node* ring, const Node& source)
    {
        Node* node = allocate();
        if (node == nullptr) return nullptr;
        copy(*node, source);
        for (std::size_t k = 0; k < orderings; ++k) {
            auto& link = node->links_[k];
            link.next = ring;
            link.prev = ring->links_[k].prev;
            link.prev->links_[k].next = node;
            ring->links_[k].prev = node;
        }
        return node;
    }

    template <std::size_t K>
    static bool match(const Node& a, const Node& b, int depth) noexcept
    {
        return Key<K>::match(a.Rec, b.Rec, depth);
    }

    // The first member equal to the key on the whole primary key, else the
    // anchor.
    static Node* find(Node* ring, const Node& key) noexcept
    {
        Node* node = ring->links_[0].next;
        while (!node->isBase_ && Key<0>::compare(node->Rec, key.Rec) != 0) node = node->links_[0].next;
        return node;
    }

    static std::int32_t count(const Node* ring) noexcept
    {
        std::int32_t members = 0;
        for (const Node* node = ring->links_[0].next; !node->isBase_; node = node->links_[0].next)
            if (node->links_[0].mark) ++members;
        return members;
    }

    // Every ordering by its own key; equal keys keep the order they had in
    // that ordering. The links are rewritten only once the order is known, so
    // a failure to get working memory leaves that ordering as it was.
    static void sort(Node* ring)
    {
        if (ring == nullptr || !ring->isBase_) return;
        std::vector<Node*> members;
        members.reserve(static_cast<std::size_t>(count(ring)));
        sortOrderings(ring, members, std::make_index_sequence<orderings>{});
    }

    static void remove(Node* node) noexcept
    {
        if (node == nullptr || node->isBase_) return;
        for (std::size_t k = 0; k < orderings; ++k) {
            const auto& link = node->links_[k];
            link.prev->links_[k].next = link.next;
            link.next->links_[k].prev = link.prev;
        }
        delete node;
    }

    static void empty(Node* ring) noexcept
    {
        if (ring == nullptr || !ring->isBase_) return;
        while (ring->links_[0].next != ring) remove(ring->links_[0].next);
    }

    // Moves every member of `from` to the tail of `ring` in every ordering,
    // relinked rather than copied, so it cannot fail; the anchors keep
    // their data.
    static void moveMembers(Node* ring, Node* from) noexcept
    {
        if (ring == nullptr || from == nullptr || ring == from || !ring->isBase_ || !from->isBase_) return;
        for (std::size_t k = 0; k < orderings; ++k) {
            auto& source = from->links_[k];
            if (source.next == from) continue;
            Node* first = source.next;
            Node* last = source.prev;
            Node* tail = ring->links_[k].prev;
            tail->links_[k].next = first;
            first->links_[k].prev = tail;
            last->links_[k].next = ring;
            ring->links_[k].prev = last;
            source.next = source.prev = from;
        }
    }

    static void dispose(Node* ring) noexcept
    {
        if (ring == nullptr) return;
        empty(ring);
        delete ring;
    }

private:
    friend class AnyRing;

    static Data& data(Node& node) noexcept { return node; }
    static const Data& data(const Node& node) noexcept { return node; }

    static Node* release(RecordRing<Node>& ring) noexcept { return std::exchange(ring.anchor_, nullptr); }

    // One allocation per node. The message is shown here so every table's
    // TheBase and Add report alike.
    static Node* allocate()
    {
        Node* node = detail::takeForcedAllocationFailure() ? nullptr : new (std::nothrow) Node(NodeKey{});
        if (node == nullptr) detail::reportOutOfMemory(Node::tableName);
        return node;
    }

    template <std::size_t... K>
    static void sortOrderings(Node* ring, std::vector<Node*>& members, std::index_sequence<K...>)
    {
        (sortOrdering<K>(ring, members), ...);
    }

    // Sorting copies of the keys, packed beside each member's place, keeps
    // the comparisons in one block of memory instead of chasing nodes.
    template <std::size_t K>
    static void sortOrdering(Node* ring, std::vector<Node*>& members)
    {
        constexpr std::size_t width = Key<K>::encodedWidth;
        struct Entry {
            std::array<unsigned char, width> key;
            std::uint32_t place;
        };
        members.clear();
        for (Node* node = ring->links_[K].next; node != ring; node = node->links_[K].next) members.push_back(node);
        std::vector<Entry> entries(members.size());
        bool zeroBytes = false;
        for (std::size_t i = 0; i < members.size(); ++i) {
            zeroBytes |= Key<K>::encode(members[i]->Rec, entries[i].key.data());
            entries[i].place = static_cast<std::uint32_t>(i);
        }
        if (!zeroBytes) {
            std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
                return std::memcmp(a.key.data(), b.key.data(), width) < 0;
            });
        } else {
            // A zero byte makes "A" and "A\0" encode alike, and a later field
            // would then decide: compare the rows themselves.
            std::stable_sort(entries.begin(), entries.end(), [&members](const Entry& a, const Entry& b) {
                return Key<K>::compare(members[a.place]->Rec, members[b.place]->Rec) < 0;
            });
        }
        Node* previous = ring;
        for (const Entry& entry : entries) {
            Node* node = members[entry.place];
            previous->links_[K].next = node;
            node->links_[K].prev = previous;
            previous = node;
        }
        previous->links_[K].next = ring;
        ring->links_[K].prev = previous;
    }
};

}  // namespace zintu::storage
