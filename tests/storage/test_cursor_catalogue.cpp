// Which cursor operations each view has, and which of them its table unit
// offers to the rest of the program: the names that exist are found by
// overload resolution, so a missing or an extra function shows here.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "storage/cursor_fixture.h"
#include "zintu/storage/view_operations.h"

namespace zintu::storage::probe {

// Return type of every fallback declared below. A call whose type comes out as Missing picked the
// fallback, which means no real function of that name accepts the storage object and that many
// arguments.
struct Missing {};

// Converts to whatever a parameter asks for, so that a call with the right
// number of arguments matches the real function whatever its types.
struct Anything {
    // Declared but never defined. That is enough because the conversion is only named inside
    // decltype, where nothing is called or linked.
    template <class T>
    operator T&() const;  // NOLINT: only ever named in unevaluated calls
};

// Worse than the real function for every argument, so it is chosen only
// when no function of that name takes a storage object first.
struct NotStorage {
    // A user-defined conversion on the first argument, plus the fallback's ellipsis for the rest,
    // ranks below a real function that takes Storage& directly. So the fallback wins only when no
    // such function exists.
    NotStorage(Storage&);  // NOLINT
};

// clang-format off
#define PROBE_OFFERED(M, v) \
    M(v, CursorCount, 0) M(v, CountUpTo, 2) M(v, FillList, 4) M(v, FindBetween, 4) M(v, FillListFrom, 4) \
    M(v, FindNearestCopy, 3) M(v, FindNearest, 3) M(v, LastInGroup, 3) M(v, CountInGroup, 2) M(v, First, 2) \
    M(v, Next, 2) M(v, ScrollRecords, 4) \
    M(v, SetFields, 1) M(v, SetKeyRange, 2) M(v, CancelKeyRange, 0) M(v, Last, 2) M(v, Prior, 2)
// Pastes Acc onto the view name, so the same table of seventeen operations also probes the
// cursor-unit names, such as AccTaskFirst beside TaskFirst.
#define PROBE_CURSOR(M, v) PROBE_OFFERED(M, Acc##v)
// clang-format on
#define PROBE_ARGS_0
// The arity in the table picks one of these argument lists, placed after the storage argument.
// FillList's 4 gives storage, then four Anything values, matching a call such as
// AccTaskFillList(storage, ring, key, depth, max).
#define PROBE_ARGS_1 , Anything{}
#define PROBE_ARGS_2 , Anything{}, Anything{}
#define PROBE_ARGS_3 , Anything{}, Anything{}, Anything{}
#define PROBE_ARGS_4 , Anything{}, Anything{}, Anything{}, Anything{}

// One fallback per probed name, for example Missing TaskFillList(NotStorage, ...). The ellipsis
// accepts whatever argument count the probe passes.
#define PROBE_DECLARE(v, op, arity) Missing v##op(NotStorage, ...);
// ZINTU_SCHEMA_VIEWS passes table, view, index and field text for each view. Only the view name is
// used here, giving 34 fallbacks per view: seventeen plain names and seventeen Acc names.
#define PROBE_DECLARE_VIEW(table, v, index, fieldText) PROBE_OFFERED(PROBE_DECLARE, v) PROBE_CURSOR(PROBE_DECLARE, v)
ZINTU_SCHEMA_VIEWS(PROBE_DECLARE_VIEW)

// Every function of those names that exists, as "TaskViaSortFillList".
inline std::set<std::string> builtNames()
{
    std::set<std::string> names;
// Adjacent string literals join, so view TaskViaSort with op FillList records
// "TaskViaSortFillList". A name goes into the set only if its unevaluated call resolves to
// something other than Missing.
#define PROBE_COLLECT(v, op, arity)                                                                             \
    if (!std::is_same_v<decltype(v##op(std::declval<Storage&>() PROBE_ARGS_##arity)), Missing>) names.insert(#v #op);
#define PROBE_COLLECT_VIEW(table, v, index, fieldText) PROBE_OFFERED(PROBE_COLLECT, v) PROBE_CURSOR(PROBE_COLLECT, v)
    ZINTU_SCHEMA_VIEWS(PROBE_COLLECT_VIEW)
    return names;
}

}  // namespace zintu::storage::probe

namespace zintu::storage {
namespace {

// The thirty views whose handles the program opens. UnitNamesAndTheirViews checks that cursorUnits
// has the same count.
const std::vector<std::string> openedViews = {
    "ActDesc", "ActType", "Action", "ActionViaDateTime", "ActionViaSort", "Cust", "CustAdd", "DwgDoc",
    "PIText", "Period", "Person", "PrjCls", "Proj", "ProjDesc", "ProjInv", "ProjInvViaCust", "ProjPers",
    "ProjStat", "ProjViaCust", "ProjViaSort", "ProjViaStatus", "SysRec", "Task", "TaskDesc", "TaskDoc",
    "TaskDocViaDoc", "TaskStat", "TaskType", "TaskViaSort", "TaskViaToDo"};

// Keeps the order of openedViews. A name in excluded that is not a view is ignored.
std::vector<std::string> allBut(const std::vector<std::string>& excluded)
{
    std::vector<std::string> views;
    for (const std::string& view : openedViews)
        if (std::find(excluded.begin(), excluded.end(), view) == excluded.end()) views.push_back(view);
    return views;
}

// What the data operations and windows call, operation by operation.
std::set<std::string> offeredByTheTableUnits()
{
    // 29 views; SysRec offers none of the group operations.
    const std::vector<std::string> inGroup = allBut({"SysRec"});
    const std::vector<std::string> upTo = {
        "Action", "ActionViaDateTime", "ActionViaSort", "Cust", "DwgDoc", "Period", "Person", "Proj", "ProjInv",
        "ProjInvViaCust", "ProjPers", "ProjViaCust", "ProjViaSort", "ProjViaStatus", "Task", "TaskDoc",
        "TaskDocViaDoc", "TaskViaSort", "TaskViaToDo"};
    // CursorCount is offered by the CountUpTo views plus four description views: 19 + 4 = 23.
    std::vector<std::string> cursorCount = upTo;
    for (const char* view : {"ActDesc", "ActType", "ProjDesc", "TaskDesc"}) cursorCount.push_back(view);
    const std::vector<std::pair<std::string, std::vector<std::string>>> lists = {
        {"CountInGroup", inGroup},
        {"CountUpTo", upTo},
        {"CursorCount", cursorCount},
        {"FindNearest",
         {"ActDesc", "Action", "ActionViaDateTime", "ActionViaSort", "Cust", "CustAdd", "DwgDoc", "PIText", "Period",
          "Person", "Proj", "ProjDesc", "ProjInv", "ProjInvViaCust", "ProjPers", "ProjViaCust", "ProjViaSort",
          "ProjViaStatus", "Task", "TaskDesc", "TaskDoc", "TaskDocViaDoc", "TaskViaSort", "TaskViaToDo"}},
        {"FindNearestCopy", inGroup},
        {"LastInGroup", inGroup},
        {"First", {"ActDesc", "ActType", "Action", "ActionViaDateTime", "ProjDesc", "Task", "TaskDesc"}},
        {"Next",
         {"ActDesc", "ActType", "Action", "ActionViaDateTime", "ActionViaSort", "Cust", "DwgDoc", "Period", "Person",
          "Proj", "ProjDesc", "ProjInv", "ProjInvViaCust", "ProjViaCust", "ProjViaSort", "ProjViaStatus", "Task",
          "TaskDesc", "TaskDoc", "TaskDocViaDoc", "TaskViaSort", "TaskViaToDo"}},
        {"FillList",
         {"ActDesc", "Action", "ActionViaDateTime", "CustAdd", "PIText", "Person", "Proj", "ProjDesc", "ProjInv",
          "ProjInvViaCust", "ProjPers", "SysRec", "Task", "TaskDesc", "TaskDoc", "TaskDocViaDoc", "TaskViaSort"}},
        {"FillListFrom", inGroup},
        {"ScrollRecords", inGroup},
        // The views of the grid windows' ranges; called in no mode that runs.
        {"FindBetween",
         {"Action", "ActionViaDateTime", "ActionViaSort", "Cust", "DwgDoc", "Period", "Person", "Proj", "ProjInv",
          "ProjInvViaCust", "ProjViaCust", "ProjViaSort", "ProjViaStatus", "Task", "TaskDoc", "TaskDocViaDoc",
          "TaskViaSort", "TaskViaToDo"}},
    };
    // No view repeats within an operation's list, so the set's size is the sum of the list
    // lengths: 29+19+23+24+29+29+7+22+17+29+29+18 = 275.
    std::set<std::string> names;
    for (const auto& [operation, views] : lists)
        for (const std::string& view : views) names.insert(view + operation);
    return names;
}

// What each cursor unit keeps.
std::set<std::string> keptByTheCursorUnits()
{
    // The seventeen operations a cursor unit has unless its view is one of the exceptions below.
    const std::vector<std::string> all = {
        "SetFields", "SetKeyRange", "CancelKeyRange", "CursorCount", "CountUpTo", "FillList", "FindBetween",
        "FillListFrom", "FindNearestCopy", "FindNearest", "LastInGroup", "CountInGroup", "First", "Last", "Next",
        "Prior", "ScrollRecords"};
    // dropped is taken by value, so the initializer lists passed below need no named vector.
    auto without = [&](std::vector<std::string> dropped) {
        std::vector<std::string> kept;
        for (const std::string& op : all)
            if (std::find(dropped.begin(), dropped.end(), op) == dropped.end()) kept.push_back(op);
        return kept;
    };
    // Fifteen operations remain: the full set minus CountUpTo and FindBetween.
    const auto noCountUpTo = without({"CountUpTo", "FindBetween"});
    std::set<std::string> names;
    for (const std::string& view : openedViews) {
        std::vector<std::string> kept = all;
        // These ten views keep fifteen operations each. ProjPers keeps sixteen and SysRec five,
        // and every other view keeps all seventeen. That is 18×17 + 10×15 + 16 + 5 = 477 Acc
        // names.
        if (view == "ActDesc" || view == "ActType" || view == "CustAdd" || view == "PIText" || view == "PrjCls" ||
            view == "ProjDesc" || view == "ProjStat" || view == "TaskDesc" || view == "TaskStat" || view == "TaskType")
            kept = noCountUpTo;
        if (view == "ProjPers") kept = without({"FindBetween"});
        if (view == "SysRec") kept = {"SetFields", "FillList", "FindNearest", "First", "Next"};
        // The Acc prefix keeps these names apart from the table-unit names, since no view name
        // starts with Acc. The union checked below therefore holds 275 + 477 = 752 names.
        for (const std::string& op : kept) names.insert("Acc" + view + op);
    }
    return names;
}

TEST(CursorCatalogue, TheOperationsBuiltAreExactlyThoseListed)
{
    const std::set<std::string> built = probe::builtNames();
    std::set<std::string> expected = offeredByTheTableUnits();
    // Guards the hand-written lists themselves: a dropped or duplicated view changes this count
    // even when the build agrees with it.
    EXPECT_EQ(expected.size(), 275u);
    const std::set<std::string> kept = keptByTheCursorUnits();
    expected.insert(kept.begin(), kept.end());
    // Checks both directions. The first loop reports listed names the build lacks; the second
    // reports built names no list expects.
    for (const std::string& name : expected) EXPECT_TRUE(built.count(name)) << name << " is missing";
    for (const std::string& name : built) EXPECT_TRUE(expected.count(name)) << name << " should not exist";
    // Every operation a table unit offers is its cursor unit's.
    for (const std::string& name : offeredByTheTableUnits()) EXPECT_TRUE(kept.count("Acc" + name)) << name;
}

TEST(CursorCatalogue, UnitNamesAndTheirViews)
{
    // Seven of the thirty units are sampled, each looked up by its unit name and compared with the
    // view it is bound to.
    ASSERT_EQ(cursorUnits.size(), 30u);
    const std::pair<const char*, const char*> some[] = {
        {"ACC02A", "ActDesc"}, {"ACC04B", "ActionViaDateTime"}, {"ACC13C", "ProjViaCust"},
        {"ACC15A", "ProjInvViaCust"}, {"ACC18A", "SysRec"}, {"ACC19E", "TaskViaToDo"}, {"ACC23A", "TaskType"}};
    for (const auto& [unit, view] : some) {
        SCOPED_TRACE(unit);
        const auto found = std::find_if(cursorUnits.begin(), cursorUnits.end(),
                                        [&](const CursorUnit& u) { return u.unit == unit; });
        ASSERT_NE(found, cursorUnits.end());
        EXPECT_EQ(schema::view(found->view).viewName, view);
    }
}

// A forwarder gives what its cursor operation gives, for any argument.
TEST_F(CursorTest, AForwarderGivesWhatItsCursorOperationGives)
{
    // The TaskViaSort forwarders below need that view's handle open.
    storage.OpenTaskViaSort();
    // 7 is deeper than the two-field task key, so the comparison also covers a depth past the
    // key's length.
    for (std::uint8_t depth : {0, 1, 2, 7}) {
        SCOPED_TRACE(depth);
        TaskRing node = task("P1/T2");
        EXPECT_EQ(TaskCountUpTo(storage, node.get(), depth), AccTaskCountUpTo(storage, node.get(), depth));
        EXPECT_EQ(TaskCountInGroup(storage, node.get(), depth), AccTaskCountInGroup(storage, node.get(), depth));
        // A negative max means no limit in FillListFrom; 0 fills nothing, and 2 cuts the list
        // short.
        for (std::int32_t max : {-5, 0, 2}) {
            TaskRing forwarded = TheBaseTaskRing();
            TaskRing direct = TheBaseTaskRing();
            TaskViaSortFillListFrom(storage, forwarded.get(), node.get(), depth, max);
            AccTaskViaSortFillListFrom(storage, direct.get(), node.get(), depth, max);
            EXPECT_EQ(keysOf(forwarded.get()), keysOf(direct.get()));
        }
        for (std::int32_t n : {-3, 0, 1}) {
            TaskRing forwarded = task("P1/T2");
            TaskRing direct = task("P1/T2");
            // Both results start at the same value, so any difference comes from the two calls and
            // not from what was already in the variable.
            std::uint8_t forwardedResult = 7;
            std::uint8_t directResult = 7;
            TaskScrollRecords(storage, forwarded.get(), n, depth, forwardedResult);
            AccTaskScrollRecords(storage, direct.get(), n, depth, directResult);
            EXPECT_EQ(taskKey(forwarded->Rec), taskKey(direct->Rec));
            EXPECT_EQ(forwardedResult, directResult);
        }
    }
    EXPECT_EQ(TaskCursorCount(storage), AccTaskCursorCount(storage));
    // found is written by the operation, as it writes it.
    TaskRing node = task("P1/T2");
    // found starts true and the view is emptied through the separate connection. FindNearest can
    // only pass by writing false itself.
    bool found = true;
    direct.run("DELETE FROM Task");
    TaskFindNearest(storage, node.get(), 1, found);
    EXPECT_FALSE(found);
}

}  // namespace
}  // namespace zintu::storage
