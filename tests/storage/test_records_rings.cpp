// Record rings: arrival order, sorting per ordering, find, count, match,
// remove, empty, dispose and the out-of-memory path, through the tables'
// named operations.
#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "pelk/strings.h"
#include "scripted_dialogs.h"
#include "zintu/storage/records.h"

namespace zintu::storage {
namespace {

// ---- Row fields by row position, for checks written once over all tables.
template <class Field>
std::string textOf(const Field& field)
{
    // Arithmetic fields are turned into text with std::to_string, and every other field gives its
    // text through str(). Because the branch is chosen with if constexpr, the branch that is not
    // taken is never instantiated, so a numeric field never needs a str() member.
    if constexpr (std::is_arithmetic_v<Field>)
        return std::to_string(field);
    else
        return field.str();
}

// Looks up a field by a position known only at run time, using the compile-time list
// RowOf<T>::fields.
template <TableId T, std::size_t... I>
std::string fieldText(const RecOf<T>& row, int position, std::index_sequence<I...>)
{
    std::string text;
    (void)((static_cast<int>(I) == position ? (text = textOf(row.*std::get<I>(RowOf<T>::fields)), true) : false) || ...);
    return text;
}
template <TableId T>
std::string fieldText(const RecOf<T>& row, int position)
{
    // fieldCount is used as a template argument here, so catalogue::record(T) must be usable in a
    // constant expression.
    return fieldText<T>(row, position,
                        std::make_index_sequence<static_cast<std::size_t>(catalogue::record(T).fieldCount)>{});
}

template <TableId T, std::size_t... I>
void setField(RecOf<T>& row, int position, std::string_view value, std::index_sequence<I...>)
{
    // decltype(field) is a reference type, and std::is_arithmetic is false for references. Without
    // remove_reference_t, numeric fields would take the assignment branch and be given a
    // string_view.
    auto assign = [&](auto& field) {
        // Numeric positions are left untouched, so they keep the values of the row they came from.
        if constexpr (!std::is_arithmetic_v<std::remove_reference_t<decltype(field)>>) field = value;
    };
    (void)((static_cast<int>(I) == position ? (assign(row.*std::get<I>(RowOf<T>::fields)), true) : false) || ...);
}
template <TableId T>
void setField(RecOf<T>& row, int position, std::string_view value)
{
    setField<T>(row, position, value,
                std::make_index_sequence<static_cast<std::size_t>(catalogue::record(T).fieldCount)>{});
}

// The order rings must give, written independently of the ring's own
// comparison: trailing blanks dropped, then byte order (char_traits compares
// unsigned).
std::string withoutTrailingBlanks(std::string s)
{
    // find_last_not_of gives npos when the text is empty or made only of blanks. In that case the
    // erase starts at 0 and leaves "". For example, "A  " gives end 0, so erase(1) leaves "A".
    // Only the blank ' ' is dropped, not tabs or zero bytes.
    const auto end = s.find_last_not_of(' ');
    s.erase(end == std::string::npos ? 0 : end + 1);
    return s;
}

template <TableId T>
bool keyLess(const RecOf<T>& a, const RecOf<T>& b, int ordering)
{
    // Each ordering names the row positions of its fields, most significant first.
    const auto& o = catalogue::record(T).orderings[ordering];
    for (int i = 0; i < o.fieldCount; ++i) {
        const std::string x = withoutTrailingBlanks(fieldText<T>(a, o.fields[i]));
        const std::string y = withoutTrailingBlanks(fieldText<T>(b, o.fields[i]));
        // The first field that differs after trimming decides the result. For example, "A\x01"
        // against "A  " compares "A\x01" with "A": "A" is a prefix of the other, so "A  " sorts
        // first.
        if (x != y) return x < y;
    }
    // Keys that are equal in every field are not less either way. This keeps the comparison a
    // strict weak ordering, so std::stable_sort leaves tied members in their earlier order.
    return false;
}

template <class Node>
std::vector<Node*> walk(Node* ring, std::size_t ordering)
{
    std::vector<Node*> nodes;
    // membersOf yields members only, never the anchor, so an empty ring gives an empty vector.
    for (Node& node : membersOf(ring, ordering)) nodes.push_back(&node);
    return nodes;
}

template <class Node>
std::vector<Node*> walkBackwards(Node* ring, std::size_t ordering)
{
    std::vector<Node*> nodes;
    // The walk goes backwards from the anchor's Prev and stops at the first node whose IsBase() is
    // true, which is the anchor again. It relies on the Prev links closing the circle.
    for (Node* node = ring->Prev(ordering); !node->IsBase(); node = node->Prev(ordering)) nodes.push_back(node);
    // Reversing puts the nodes in forward order, so the result can be compared element by element
    // with walk().
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

// Every ordering lists the same members both ways round.
template <class Node>
void expectWellLinked(Node* ring, const std::vector<Node*>& members)
{
    // Members are compared as sets of addresses, because only some orderings are defined by keys
    // this check knows about.
    std::vector<Node*> sortedMembers = members;
    std::sort(sortedMembers.begin(), sortedMembers.end());
    for (std::size_t k = 0; k < Node::orderingCount; ++k) {
        SCOPED_TRACE("ordering " + std::to_string(k));
        auto forwards = walk(ring, k);
        // Equal forward and backward walks mean the Next and Prev links agree in this ordering.
        EXPECT_EQ(forwards, walkBackwards(ring, k));
        std::sort(forwards.begin(), forwards.end());
        // Every ordering must hold exactly the same members, each once; a duplicate or missing
        // pointer makes the sorted vectors differ.
        EXPECT_EQ(forwards, sortedMembers);
    }
}

// ---- The tables whose rings are searched, counted and sorted.
#define RING_OPERATIONS(t, matchSuffix)                                                                   \
    struct t##Ring##Ops {                                                                                 \
        using Node = T##t##Node;                                                                          \
        static constexpr TableId table = TableId::t;                                                      \
        static RecordRing<Node> theBase() { return TheBase##t##Ring(); }                                  \
        static void newBase(RecordRing<Node>& ring) { NewBase##t##Ring(ring); }                           \
        static Node* add(Node* ring, const Node* source) { return Add##t##Ring(ring, source); }           \
        static void copy(Node* destination, const Node* source) { Copy##t##Node(destination, source); }  \
        static Node* find(Node* ring, const Node* key) { return FindIn##t##Ring(ring, key); }             \
        static std::int32_t count(const Node* ring) { return CountIn##t##Ring(ring); }                    \
        static void sort(Node* ring) { Sort##t##Rings(ring); }                                            \
        static bool matchPrimary(const Node* a, const Node* b, int depth)                                 \
        {                                                                                                 \
            return Match##t##matchSuffix(a, b, depth);                                                    \
        }                                                                                                 \
        static void remove(Node* node) { Remove##t##Node(node); }                                         \
        static void empty(Node* ring) { Empty##t##Rings(ring); }                                          \
        static void dispose(RecordRing<Node>& ring) { Dispose##t##Rings(ring); }                          \
    };
// Each RING_OPERATIONS line wraps one table's free functions under the same names, so the typed
// tests below are written once. The suffix picks the primary-key match routine, which is called
// Key0 for some tables and Key for others.
RING_OPERATIONS(Action, Key0)
RING_OPERATIONS(Cust, Key)
RING_OPERATIONS(DwgDoc, Key)
RING_OPERATIONS(Period, Key)
RING_OPERATIONS(Person, Key)
RING_OPERATIONS(Proj, Key0)
RING_OPERATIONS(ProjInv, Key0)
RING_OPERATIONS(Task, Key0)
RING_OPERATIONS(TaskDoc, Key0)

template <class Ops>
class SortedRing : public ::testing::Test {
protected:
    using Node = typename Ops::Node;
    // Kept as a constant so it can be the template argument of fieldText and setField.
    static constexpr TableId table = Ops::table;

    // A member whose first primary-key field is `key`, the rest at defaults.
    Node* addWithKey(std::string_view key)
    {
        // A fresh anchor holds the default row. Only field 0 is overwritten, and Add copies the
        // row into a new member, so the scratch anchor is freed when it goes out of scope.
        auto scratch = Ops::theBase();
        setField<table>(scratch->Rec, 0, key);
        // Gives the new member, or nullptr when the node could not be allocated.
        return Ops::add(ring.get(), scratch.get());
    }
    std::vector<std::string> keysInOrdering(std::size_t k)
    {
        std::vector<std::string> keys;
        // Trailing blanks are dropped so keys compare as plain text whatever the width of the
        // field.
        for (Node* node : walk(ring.get(), k)) keys.push_back(withoutTrailingBlanks(fieldText<table>(node->Rec, 0)));
        return keys;
    }

    // Each test starts with its own empty ring; the owning RecordRing frees the anchor and its
    // members at the end of the test.
    RecordRing<Node> ring = Ops::theBase();
};

using SortedTables = ::testing::Types<ActionRingOps, CustRingOps, DwgDocRingOps, PeriodRingOps, PersonRingOps,
                                      ProjRingOps, ProjInvRingOps, TaskRingOps, TaskDocRingOps>;
// Names each typed instance by Node::tableName instead of its index in SortedTables. The int
// argument is that index, and it is not used.
class TableName {
public:
    template <class Ops>
    static std::string GetName(int)
    {
        return std::string(Ops::Node::tableName);
    }
};
TYPED_TEST_SUITE(SortedRing, SortedTables, TableName);

// Covers the empty ring. Find with no members returns the anchor itself, Sort and Empty do
// nothing, and every ordering links the anchor to itself in both directions.
TYPED_TEST(SortedRing, ANewRingHasNoMembers)
{
    using Ops = TypeParam;
    auto* anchor = this->ring.get();
    ASSERT_NE(anchor, nullptr);
    EXPECT_TRUE(anchor->IsBase());
    EXPECT_EQ(Ops::find(anchor, anchor), anchor);
    EXPECT_EQ(Ops::count(anchor), 0);
    Ops::sort(anchor);
    Ops::empty(anchor);
    for (std::size_t k = 0; k < TypeParam::Node::orderingCount; ++k) {
        EXPECT_EQ(anchor->Next(k), anchor);
        EXPECT_EQ(anchor->Prev(k), anchor);
        EXPECT_TRUE(anchor->Mark(k));
        EXPECT_TRUE(walk(anchor, k).empty());
    }
    Ops::dispose(this->ring);
    // Dispose frees the ring and leaves the owner empty.
    EXPECT_FALSE(this->ring);
}

// Add appends at the tail of every ordering, and only Sort reorders the members.
TYPED_TEST(SortedRing, MembersKeepArrivalOrderUntilSorted)
{
    using Ops = TypeParam;
    for (const char* key : {"C", "A", "B"}) ASSERT_NE(this->addWithKey(key), nullptr);

    for (std::size_t k = 0; k < TypeParam::Node::orderingCount; ++k)
        EXPECT_EQ(this->keysInOrdering(k), (std::vector<std::string>{"C", "A", "B"})) << "ordering " << k;
    EXPECT_EQ(Ops::count(this->ring.get()), 3);

    Ops::sort(this->ring.get());
    // Only ordering 0 is checked by key here. The other orderings use fields left at their
    // defaults, so for them only membership and links are checked.
    EXPECT_EQ(this->keysInOrdering(0), (std::vector<std::string>{"A", "B", "C"}));
    expectWellLinked(this->ring.get(), walk(this->ring.get(), 0));
    EXPECT_TRUE(this->ring->IsBase());
}

TYPED_TEST(SortedRing, KeysEqualButForTrailingBlanksAreEqualAndKeepTheirArrivalOrder)
{
    using Ops = TypeParam;
    auto* blanked = this->addWithKey("A  ");
    auto* greater = this->addWithKey("B");
    auto* plain = this->addWithKey("A");
    // Trimmed, "A  " becomes "A", which is a prefix of "A\x01". So the blank-padded key sorts
    // first even though a blank byte is greater than \x01.
    auto* prefix = this->addWithKey("A\x01");  // sorts after "A" though a blank is greater than \x01

    // The comparison covers the whole primary key. The other key fields are equal because both
    // rows start from the same defaults.
    EXPECT_TRUE(Ops::matchPrimary(blanked, plain, catalogue::record(TypeParam::table).orderings[0].fieldCount));
    // Find returns the first matching member in ordering 0, which before sorting is arrival order.
    EXPECT_EQ(Ops::find(this->ring.get(), plain), blanked) << "the first of the two in arrival order";

    Ops::sort(this->ring.get());
    EXPECT_EQ(walk(this->ring.get(), 0), (std::vector<typename TypeParam::Node*>{blanked, plain, prefix, greater}));
    // Because the sort is stable, blanked stays ahead of plain, so Find still gives the same
    // member.
    EXPECT_EQ(Ops::find(this->ring.get(), plain), blanked);

    // Sorting again changes nothing: the sort is stable.
    Ops::sort(this->ring.get());
    EXPECT_EQ(walk(this->ring.get(), 0), (std::vector<typename TypeParam::Node*>{blanked, plain, prefix, greater}));
}

TYPED_TEST(SortedRing, FindGivesTheAnchorWhenNoMemberMatches)
{
    using Ops = TypeParam;
    this->addWithKey("A");
    auto key = Ops::theBase();
    setField<TypeParam::table>(key->Rec, 0, "Z");
    // A miss returns the anchor rather than nullptr, so callers test IsBase() on the result.
    EXPECT_EQ(Ops::find(this->ring.get(), key.get()), this->ring.get());
    EXPECT_TRUE(Ops::find(this->ring.get(), key.get())->IsBase());
}

// Depth is the number of leading key fields compared. Depth 0 compares nothing and so matches;
// depth 1 compares "A" with "B" and fails. Any depth above the key's field count fails, even when
// a node is compared with itself.
TYPED_TEST(SortedRing, MatchAtDepthZeroIsTrueAndAboveTheKeyLengthFalse)
{
    using Ops = TypeParam;
    auto* a = this->addWithKey("A");
    auto* b = this->addWithKey("B");
    const int keyLength = catalogue::record(TypeParam::table).orderings[0].fieldCount;
    EXPECT_TRUE(Ops::matchPrimary(a, b, 0));
    EXPECT_FALSE(Ops::matchPrimary(a, b, 1));
    EXPECT_TRUE(Ops::matchPrimary(a, a, keyLength));
    EXPECT_FALSE(Ops::matchPrimary(a, a, keyLength + 1)) << "not even a node with itself";
    EXPECT_FALSE(Ops::matchPrimary(a, a, 255));
}

TYPED_TEST(SortedRing, RemoveUnlinksAMemberFromEveryOrderingAndLeavesTheAnchorAlone)
{
    using Ops = TypeParam;
    auto* a = this->addWithKey("A");
    auto* b = this->addWithKey("B");
    auto* c = this->addWithKey("C");

    // Given the anchor, Remove leaves the ring as it was; the count is still 3.
    Ops::remove(this->ring.get());
    EXPECT_EQ(Ops::count(this->ring.get()), 3);
    expectWellLinked(this->ring.get(), {a, b, c});

    // Given a member where a ring belongs, Empty and Sort leave everything as it was.
    Ops::empty(b);
    Ops::sort(b);
    EXPECT_EQ(walk(this->ring.get(), 0), (std::vector<typename TypeParam::Node*>{a, b, c}));

    Ops::remove(b);
    EXPECT_EQ(Ops::count(this->ring.get()), 2);
    expectWellLinked(this->ring.get(), {a, c});
    EXPECT_EQ(walk(this->ring.get(), 0), (std::vector<typename TypeParam::Node*>{a, c}));

    // Empty unlinks and frees the members only; the anchor stays and links to itself.
    Ops::empty(this->ring.get());
    EXPECT_EQ(Ops::count(this->ring.get()), 0);
    expectWellLinked(this->ring.get(), {});
    // The anchor was never written to, so it must still hold the default first field.
    EXPECT_EQ(fieldText<TypeParam::table>(this->ring->Rec, 0), fieldText<TypeParam::table>(Ops::theBase()->Rec, 0))
        << "emptying keeps the anchor's values";
}

TYPED_TEST(SortedRing, MovedMembersFollowTheRingsOwnInEveryOrderingAndLeaveTheirRingEmpty)
{
    using Ops = TypeParam;
    using Node = typename TypeParam::Node;
    auto* a = this->addWithKey("A");
    RecordRing<Node> other = Ops::theBase();
    auto key = Ops::theBase();
    std::vector<Node*> moved;
    // The members arrive as "C" then "B", so moved[0] is the "C" member.
    for (const char* k : {"C", "B"}) {
        setField<TypeParam::table>(key->Rec, 0, k);
        moved.push_back(Ops::add(other.get(), key.get()));
    }
    // Writing a marker into the other anchor shows that moving members does not carry anchor data
    // across.
    setField<TypeParam::table>(other->Rec, 0, "Z");

    // The moved members go after this ring's own members, in their arrival order and in every
    // ordering. The other anchor is left linked to itself.
    Ring<Node>::moveMembers(this->ring.get(), other.get());
    for (std::size_t k = 0; k < Node::orderingCount; ++k)
        EXPECT_EQ(walk(this->ring.get(), k), (std::vector<Node*>{a, moved[0], moved[1]})) << "ordering " << k;
    expectWellLinked(this->ring.get(), {a, moved[0], moved[1]});
    expectWellLinked(other.get(), {});
    EXPECT_EQ(Ops::count(other.get()), 0);
    EXPECT_EQ(withoutTrailingBlanks(fieldText<TypeParam::table>(other->Rec, 0)), "Z") << "the anchors keep their data";
    EXPECT_NE(withoutTrailingBlanks(fieldText<TypeParam::table>(this->ring->Rec, 0)), "Z");

    // Moving from an empty ring changes nothing.
    Ring<Node>::moveMembers(this->ring.get(), other.get());
    expectWellLinked(this->ring.get(), {a, moved[0], moved[1]});
}

TYPED_TEST(SortedRing, CopyIntoTheAnchorChangesItsDataOnly)
{
    using Ops = TypeParam;
    auto* a = this->addWithKey("A");
    auto* b = this->addWithKey("B");

    // Copy changes the anchor's row but not its links, so it stays the anchor and the ring keeps
    // its members and order.
    Ops::copy(this->ring.get(), b);

    EXPECT_TRUE(this->ring->IsBase());
    EXPECT_EQ(withoutTrailingBlanks(fieldText<TypeParam::table>(this->ring->Rec, 0)), "B");
    expectWellLinked(this->ring.get(), {a, b});
    EXPECT_EQ(walk(this->ring.get(), 0), (std::vector<typename TypeParam::Node*>{a, b}));
    // The anchor now holds key "B", so searching with it as the key finds member b. The anchor
    // itself is never returned as a match while a member matches.
    EXPECT_EQ(Ops::find(this->ring.get(), this->ring.get()), b);
}

TYPED_TEST(SortedRing, NewBaseGivesAFreshAnchorAndFreesTheRingItReplaces)
{
    using Ops = TypeParam;
    this->addWithKey("A");
    // The ring that had member "A" is replaced by an empty one.
    Ops::newBase(this->ring);
    ASSERT_TRUE(this->ring);
    EXPECT_EQ(Ops::count(this->ring.get()), 0);
}

// Many members with colliding keys: each ordering must come out exactly as a
// stable sort of its previous order by the defined comparison.
template <class Ops>
void expectEveryOrderingStablySorted(typename Ops::Node* ring, const std::vector<std::string>& values)
{
    using Node = typename Ops::Node;
    constexpr TableId table = Ops::table;
    const auto& record = catalogue::record(table);
    // A fixed seed makes every run draw the same keys.
    std::mt19937 random(20261214);

    auto addRandomMembers = [&](int n) {
        auto scratch = Ops::theBase();
        for (int i = 0; i < n; ++i) {
            // Only keyPartCount fields get values, drawn from a small set, so many members share
            // whole keys and the stability of the sort is tested on ties.
            for (int position = 0; position < record.keyPartCount; ++position)
                setField<table>(scratch->Rec, position, values[random() % values.size()]);
            ASSERT_NE(Ops::add(ring, scratch.get()), nullptr);
        }
    };
    auto snapshot = [&] {
        std::vector<std::vector<Node*>> orders;
        for (std::size_t k = 0; k < Node::orderingCount; ++k) orders.push_back(walk(ring, k));
        return orders;
    };
    auto sortAndCheck = [&] {
        // The expected result for each ordering is a stable sort of that ordering's own previous
        // order, not of arrival order. This matters on the second round, where sorted members are
        // followed by new ones at the tail.
        const auto before = snapshot();
        Ops::sort(ring);
        for (std::size_t k = 0; k < Node::orderingCount; ++k) {
            SCOPED_TRACE("ordering " + std::to_string(k));
            std::vector<Node*> expected = before[k];
            std::stable_sort(expected.begin(), expected.end(),
                             [k](const Node* a, const Node* b) { return keyLess<table>(a->Rec, b->Rec, int(k)); });
            EXPECT_EQ(walk(ring, k), expected);
        }
    };

    addRandomMembers(300);
    sortAndCheck();

    // Remove every third member, add more at the tail, sort again.
    auto members = walk(ring, 0);
    // Indices 0, 3, …, 297 remove 100 of the 300 members. Adding 100 more brings the count back to
    // 300, which is what 300 - 100 + 100 spells out.
    for (std::size_t i = 0; i < members.size(); i += 3) Ops::remove(members[i]);
    addRandomMembers(100);
    EXPECT_EQ(Ops::count(ring), 300 - 100 + 100);
    sortAndCheck();
    expectWellLinked(ring, walk(ring, 0));
}

// Texts that differ only in trailing blanks, prefixes, bytes below the blank
// and above 127.
TYPED_TEST(SortedRing, EveryOrderingIsAStableSortByItsOwnKey)
{
    // The values cover an empty text, trailing blanks, a prefix, a byte below the blank,
    // lowercase, a byte above 127, and digit texts of different lengths.
    expectEveryOrderingStablySorted<TypeParam>(this->ring.get(),
                                               {"", "A", "A ", "A  ", "A\x01", "AB", "B", "a", "\xE9", "00", "0"});
}

// "A" and "A" followed by a zero byte differ, though padding each key field
// with zero bytes would make them look alike.
TYPED_TEST(SortedRing, KeysHoldingAZeroByteSortAsTheirTexts)
{
    // The texts are built with std::string and an explicit length, because a character literal
    // would end at its first zero byte. "A\0" keeps its zero byte when trimmed, so it sorts after
    // "A".
    expectEveryOrderingStablySorted<TypeParam>(
        this->ring.get(), {"", "A", "A ", "B", "\x01", std::string("A\0", 2), std::string("A\0 ", 3),
                           std::string("\0", 1), std::string("A\0B", 3)});
}

// The rings order keys as the library's comparison routines do.
TEST(KeyComparison, AgreesWithTheLibrarysMatchAndGreater)
{
    // Every ordered pair of these 15 texts is checked, 225 comparisons in all, including each text
    // against itself.
    const std::vector<std::string> texts = {"",    " ",  "A",   "A  ", "AB",  "ab",   " AB", "A\x01",
                                            "A\t", "\xE9", "\x7F", "0000", "....", "B",   "AB "};
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            SCOPED_TRACE("\"" + a + "\" against \"" + b + "\"");
            // compareKeyText is a three-way result: zero must agree with StrMatch and a positive
            // value with StrGreater.
            const int c = compareKeyText(a, b);
            EXPECT_EQ(c == 0, pelk::StrMatch(a, b));
            EXPECT_EQ(c > 0, pelk::StrGreater(a, b));
        }
}

// ---- Table-specific orderings and keys.

TEST(ProjRing, SortOrdersTheOrderingsThatNoIndexBacks)
{
    auto ring = TheBaseProjRing();
    auto scratch = TheBaseProjRing();
    struct Row {
        const char* proj;
        const char* actType;
        const char* taskType;
    };
    // P4 has an empty action type, and P1 and P2 share task type 01.
    for (Row row : {Row{"P3", "WORK", "02"}, Row{"P1", "TRAVEL", "01"}, Row{"P2", "WORK", "01"}, Row{"P4", "", "03"}}) {
        scratch->Rec.ProjID = row.proj;
        scratch->Rec.DefaultActTypeID = row.actType;
        scratch->Rec.DefaultTaskTypeID = row.taskType;
        AddProjRing(ring.get(), scratch.get());
    }
    SortProjRings(ring.get());

    auto projIds = [&](std::size_t k) {
        std::string ids;
        for (auto& node : membersOf(ring.get(), k)) ids += withoutTrailingBlanks(node.Rec.ProjID.str()) + " ";
        return ids;
    };
    EXPECT_EQ(projIds(0), "P1 P2 P3 P4 ");
    // In ordering 1 the empty action type sorts first, then TRAVEL, then the two WORK rows by
    // project.
    EXPECT_EQ(projIds(1), "P4 P1 P2 P3 ") << "by default action type, then project";
    // In ordering 6, task type 01 holds P1 and P2, followed by 02 for P3 and 03 for P4.
    EXPECT_EQ(projIds(6), "P1 P2 P3 P4 ") << "by default task type, then project";
}

TEST(TaskRing, MatchOfTheToDoOrderingComparesItsLeadingFieldsOnly)
{
    auto ring = TheBaseTaskRing();
    // Using the anchor as the source gives each member the default row.
    TTaskNode* a = AddTaskRing(ring.get(), ring.get());
    TTaskNode* b = AddTaskRing(ring.get(), ring.get());
    a->Rec.TaskStatID = "01";
    a->Rec.DueDate = "20261214";
    a->Rec.TaskTypeID = "AA";
    a->Rec.ProjID = "P1";
    // b copies the whole of a's row, then differs in TaskTypeID, ProjID and TaskID only.
    b->Rec = a->Rec;
    b->Rec.TaskTypeID = "BB";
    b->Rec.ProjID = "P2";
    b->Rec.TaskID = "T9";

    EXPECT_TRUE(MatchTaskKey4(a, b, 2)) << "TaskStatID and DueDate";
    // The third field of ordering 4 is TaskTypeID, which differs between a and b.
    EXPECT_FALSE(MatchTaskKey4(a, b, 3));
    EXPECT_FALSE(MatchTaskKey4(a, a, 7));
    // Depth 6 passes and depth 7 fails for a node against itself, so ordering 4 has six key
    // fields.
    EXPECT_TRUE(MatchTaskKey4(a, a, 6));
    EXPECT_TRUE(MatchTaskKey2(a, b, 0));
    EXPECT_FALSE(MatchTaskKey2(a, b, 1)) << "ProjID leads the sort ordering";
    // The first field of ordering 0 already differs between the two rows.
    EXPECT_FALSE(MatchTaskKey0(a, b, 1));
}

TEST(FindInRing, ComparesThePrimaryKeyOnly)
{
    auto invoices = TheBaseProjInvRing();
    auto key = TheBaseProjInvRing();
    key->Rec.ProjID = "P1";
    key->Rec.InvoiceID = "0002";
    key->Rec.Amount = 10;
    key->ProjRec.Description = "ignored";
    AddProjInvRing(invoices.get(), key.get());
    key->Rec.InvoiceID = "0001";
    key->Rec.Paid = "Y";
    // This member has key P1/0001; the earlier member has P1/0002.
    TProjInvNode* first = AddProjInvRing(invoices.get(), key.get());
    key->Rec.Amount = 99;
    key->Rec.Paid = "N";
    key->ProjRec.Description = "other";
    // Amount, Paid and the parent project's Description all differ from the stored row, but the
    // primary key still matches, so Find returns the member.
    EXPECT_EQ(FindInProjInvRing(invoices.get(), key.get()), first);
    key->Rec.ProjID = "P2";
    EXPECT_TRUE(FindInProjInvRing(invoices.get(), key.get())->IsBase()) << "ProjID is part of the key";

    auto types = TheBaseActTypeRing();
    auto typeKey = TheBaseActTypeRing();
    typeKey->Rec.ActTypeID = "WORK";
    typeKey->Rec.Description = "Work";
    TActTypeNode* work = AddActTypeRing(types.get(), typeKey.get());
    typeKey->Rec.Description = "Something else";
    typeKey->Rec.SortOrder = "0009";
    // Description and SortOrder are not part of the action type's primary key.
    EXPECT_EQ(FindInActTypeRing(types.get(), typeKey.get()), work);
}

TEST(AddRing, CopiesTheRowAndEveryParentRow)
{
    auto ring = TheBaseActionRing();
    auto source = TheBaseActionRing();
    source->Rec.ActionID = "2026121409300000";
    source->ProjRec.PaymentDays = 30;
    source->PeriodRec.Desc = "December";
    source->ActTypeRec.ColorCode = 3.5;
    // Add copies the row and each parent row. Of Rec's fields, only ActionID is checked here.
    TActionNode* member = AddActionRing(ring.get(), source.get());
    ASSERT_NE(member, nullptr);
    EXPECT_FALSE(member->IsBase());
    EXPECT_EQ(member->Rec.ActionID.str(), "2026121409300000");
    EXPECT_EQ(member->ProjRec.PaymentDays, 30);
    EXPECT_EQ(member->PeriodRec.Desc.str(), "December");
    EXPECT_EQ(member->ActTypeRec.ColorCode, 3.5);
    // The new member is expected to have Mark set in every ordering.
    for (std::size_t k = 0; k < TActionNode::orderingCount; ++k) EXPECT_TRUE(member->Mark(k));
}

// ---- Out of memory: every table that makes nodes says so in its own words.
struct MemoryCase {
    const char* table;
    // Captureless lambdas in MEMORY_CASE_yes convert to these function pointers.
    bool (*theBaseFails)();
    // True when Add gives nullptr and leaves every ordering exactly as it was before the call.
    bool (*addFailsAndLeavesTheRing)();
};

template <class Node>
std::vector<std::vector<Node*>> allOrderings(Node* ring)
{
    std::vector<std::vector<Node*>> orders;
    for (std::size_t k = 0; k < Node::orderingCount; ++k) orders.push_back(walk(ring, k));
    return orders;
}

// The hasBasic token is pasted onto MEMORY_CASE_, so "no" entries expand to nothing and "yes"
// entries expand to an initializer with its own trailing comma. The catalogue list therefore
// becomes an array of only the tables that make nodes.
#define MEMORY_CASE(t, hasBasic, ...) MEMORY_CASE_##hasBasic(t)
#define MEMORY_CASE_no(t)
// With the guard set to one failure, the first TheBase call gives no ring and the second gives
// one. The add case builds two members before arming the guard, then compares all orderings before
// and after the failing Add.
#define MEMORY_CASE_yes(t)                                                          \
    MemoryCase{#t,                                                                  \
               [] {                                                                 \
                   ForcedAllocationFailures failing(1);                             \
                   auto ring = TheBase##t##Ring();                                  \
                   t##Ring out = TheBase##t##Ring();                                \
                   return !ring && out;                                             \
               },                                                                   \
               [] {                                                                 \
                   auto ring = TheBase##t##Ring();                                  \
                   auto* first = Add##t##Ring(ring.get(), ring.get());              \
                   auto* second = Add##t##Ring(ring.get(), ring.get());             \
                   const auto before = allOrderings(ring.get());                    \
                   ForcedAllocationFailures failing(1);                             \
                   auto* added = Add##t##Ring(ring.get(), first);                   \
                   return first && second && added == nullptr &&                    \
                          allOrderings(ring.get()) == before;                       \
               }},

TEST(OutOfMemory, TheBaseAndAddShowTheBoxAndGiveNoNode)
{
    const MemoryCase cases[] = {ZINTU_CATALOGUE_OPERATIONS(MEMORY_CASE)};
    // Exactly 21 tables must expand to entries; a table added to or dropped from the catalogue
    // changes this count.
    ASSERT_EQ(std::size(cases), 21u);
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.table);
        // The table's name appears verbatim in the expected text, so each table needs its own
        // message.
        const std::string text = std::string("Not enough memory to add ") + c.table + " record.";
        {
            // Each block sets up its own scripted dialog with the expected error, so each failing
            // call is matched to its own box.
            testing::ScriptedDialogs dialogs;
            dialogs.expectError(100, 100, text);
            EXPECT_TRUE(c.theBaseFails()) << "TheBase gives no ring, and the next allocation works again";
        }
        {
            testing::ScriptedDialogs dialogs;
            dialogs.expectError(100, 100, text);
            EXPECT_TRUE(c.addFailsAndLeavesTheRing());
        }
    }
}

TEST(OutOfMemory, NewBaseGivesBackNoRing)
{
    testing::ScriptedDialogs dialogs;
    dialogs.expectError(100, 100, "Not enough memory to add Task record.");
    TaskRing ring = TheBaseTaskRing();
    ForcedAllocationFailures failing(1);
    // When NewBase cannot allocate, the owner is left empty.
    NewBaseTaskRing(ring);
    EXPECT_FALSE(ring);
}

// ---- Owning handles.

TEST(AnyRing, DisposingThroughTheUntypedHandleFreesTheRing)
{
    TaskRing tasks = TheBaseTaskRing();
    TTaskNode* anchor = tasks.get();
    AddTaskRing(anchor, anchor);
    AddTaskRing(anchor, anchor);

    // Moving into the untyped handle empties the typed owner.
    AnyRing any(std::move(tasks));
    EXPECT_FALSE(tasks);
    EXPECT_EQ(any.get<TTaskNode>(), anchor);
    // Asking for the wrong node type gives nullptr rather than a cast pointer.
    EXPECT_EQ(any.get<TProjNode>(), nullptr) << "the handle knows its table";

    DisposeTaskRingsPtr(any);
    EXPECT_FALSE(any);
    // A second call on an emptied handle must not fail.
    DisposeTaskRingsPtr(any);  // an empty handle: nothing to do

    // Given another table's handle, it still frees the nodes as what they are.
    AnyRing projects(TheBaseProjRing());
    AddProjRing(projects.get<TProjNode>(), projects.get<TProjNode>());
    // The Task-named routine is given a project ring. The handle's own table decides how its nodes
    // are freed, and the handle is left empty afterwards.
    DisposeTaskRingsPtr(projects);
    EXPECT_FALSE(projects);
}

TEST(RecordRing, DisposeAfterEmptyFreesTheAnchorAlone)
{
    TaskRing ring = TheBaseTaskRing();
    AddTaskRing(ring.get(), ring.get());
    EmptyTaskRings(ring.get());
    EXPECT_EQ(CountInTaskRing(ring.get()), 0);
    DisposeTaskRings(ring);
    EXPECT_FALSE(ring);
    // A second dispose on an emptied owner must do nothing.
    DisposeTaskRings(ring);  // disposing an empty owner does nothing

    // Rings of the two tables that no operation fills can still be released.
    RecordRing<TCfgParamNode> parameters;
    DisposeCfgParamRings(parameters);
    RecordRing<TXPeriodNode> relations;
    DisposeXPeriodRings(relations);
}

TEST(RecordRing, ARingMovesWithItsMembers)
{
    TaskRing first = TheBaseTaskRing();
    AddTaskRing(first.get(), first.get());
    // Moving transfers the anchor and its member; the source owner is left empty.
    TaskRing second = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(CountInTaskRing(second.get()), 1);
    // Assigning a new ring frees the ring the owner held, so the count starts again at 0.
    second = TheBaseTaskRing();  // the old ring is freed
    EXPECT_EQ(CountInTaskRing(second.get()), 0);
}

}  // namespace
}  // namespace zintu::storage
