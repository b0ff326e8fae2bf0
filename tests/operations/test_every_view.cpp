// Every view's window, row location and step over a generated office, each
// against the same rows read by SQL in the view's order, and each leaving
// nothing in use.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/operations_fixture.h"
#include "tools/office_generator/office_generator.h"
#include "zintu/operations/catalogue.h"

namespace zintu::operations {
namespace {

// Before each test the fixture's database is filled with a generated office, so every view has
// rows. check then sets one view's window, locate and step beside the same rows read by SQL.
class EveryViewTest : public OperationsTest {
protected:
    void SetUp() override
    {
        // Rows are written into the existing data file before any check reads it. The seed and the
        // three sizes fix what is generated.
        platform::Database database(data.path(), platform::Database::OpenMode::Existing);
        tools::OfficeSize size;
        size.seed = 7;
        size.persons = 3;
        size.years = 2;
        size.actions = 300;
        tools::generateOffice(database, size);
    }

    // The first fields of the view's order of a row, "a|b|c", without
    // trailing blanks: all of them unless fewer are asked for.
    template <ViewId V>
    static std::string orderKey(const storage::RecOf<schema::view(V).table>& row, int fields = schema::maxOrderFields)
    {
        // index is constexpr so that index.table can serve as columnText's template argument. With
        // three order fields and fields = 2, a row gives "a|b".
        constexpr const schema::IndexDef& index = schema::view(V);
        std::string text;
        for (int k = 0; k < std::min(index.orderCount, fields); ++k)
            text += (k ? "|" : "") +
                    trimmed(detail::columnText<index.table>(row, index.order[static_cast<std::size_t>(k)]));
        return text;
    }

    // The same for every row of the table, in the view's order, by SQL.
    std::vector<std::string> rowsInOrder(ViewId view)
    {
        const schema::IndexDef& index = schema::view(view);
        const schema::TableDef& table = schema::table(index.table);
        std::string columns;
        for (int k = 0; k < index.orderCount; ++k)
            columns += std::string(k ? ", " : "") +
                       std::string(table.fields[static_cast<std::size_t>(index.order[static_cast<std::size_t>(k)])].name);
        // direct.rows joins a row's columns with "|", as orderKey does, so the two sides compare
        // string for string.
        return direct.rows("SELECT " + columns + " FROM " + std::string(table.name) + " ORDER BY " + columns);
    }

    // locate and step are template arguments, so under if constexpr the parts a view lacks are
    // never instantiated.
    template <ViewId V, bool locate, bool step>
    void check()
    {
        SCOPED_TRACE(std::string(schema::view(V).viewName));
        const std::vector<std::string> expected = rowsInOrder(V);
        ASSERT_FALSE(expected.empty()) << "the office fills every table";
        // At most seven rows are expected: 12 rows give 7, and 4 rows give all 4.
        const std::size_t shown = std::min<std::size_t>(expected.size(), 7);

        auto ring = storage::Ring<ViewNodeOf<V>>::theBase();
        std::int32_t total = 0;
        // status starts at 9, not 0, so a load that never sets it cannot pass the check below.
        std::uint8_t status = 9;
        // From position 1, with no scroll and at most seven rows, the window starts at the view's
        // first row.
        loadWindow<V>(operations, ring.get(), 0, false, false, 1, 0, 7, total, status);
        std::vector<std::string> window;
        for (const auto& member : storage::membersOf(ring.get())) window.push_back(orderKey<V>(member.Rec));
        EXPECT_EQ(window, std::vector<std::string>(expected.begin(), expected.begin() + static_cast<long>(shown)));
        EXPECT_EQ(total, static_cast<std::int32_t>(expected.size()));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(counts(), "");
        EXPECT_EQ(openViews(), "");

        // last is the index of the window's final row. With seven rows shown, last is 6, and
        // locateRow must report position 7, counted from 1.
        const std::size_t last = shown - 1;
        if constexpr (locate) {
            auto node = storage::Ring<ViewNodeOf<V>>::theBase();
            // Locate works on a copy in a separate ring, so the loaded window stays whole for the
            // step check.
            storage::Ring<ViewNodeOf<V>>::copy(*node, *ring->Prev());
            EXPECT_EQ(locateRow<V>(operations, node.get(), 0), static_cast<std::int32_t>(last + 1));
            EXPECT_EQ(orderKey<V>(node->Rec), expected[last]);
        }
        if constexpr (step) {
            auto node = storage::Ring<ViewNodeOf<V>>::theBase();
            storage::Ring<ViewNodeOf<V>>::copy(*node, *ring->Next());
            // Stepping last rows on from the window's first row should reach the row the window
            // ends on.
            stepRecord<V>(operations, node.get(), static_cast<std::int32_t>(last), 0, status);
            // A step moves the index key; the order's other fields stay.
            constexpr int keyFields = schema::view(V).fieldCount;
            EXPECT_EQ(orderKey<V>(node->Rec, keyFields), orderKey<V>(ring->Prev()->Rec, keyFields));
            EXPECT_EQ(status, 0);
        }
        // Checked again after locate and step, which must also give back every use.
        EXPECT_EQ(counts(), "");
        EXPECT_EQ(openViews(), "");
    }
};

#define EVERY_VIEW_yes true
#define EVERY_VIEW_no false
#define EVERY_VIEW_CHECK_yes(v, locate, step) check<ViewId::v, EVERY_VIEW_##locate, EVERY_VIEW_##step>();
#define EVERY_VIEW_CHECK_no(v, locate, step)
// Each view's entry in ZINTU_OPERATIONS_VIEWS gives yes or no per column. Only the window column
// decides whether a check is made. Token pasting turns the locate and step tokens into true or
// false, so (…, Task, …, yes, …, no, yes) becomes check<ViewId::Task, false, true>().
#define EVERY_VIEW_CHECK(t, v, join, window, range, locate, step) EVERY_VIEW_CHECK_##window(v, locate, step)

TEST_F(EveryViewTest, WindowsLocationsAndStepsFollowTheViewsOrder)
{
    // Expands to one check per view whose window column says yes, in the table's order.
    ZINTU_OPERATIONS_VIEWS(EVERY_VIEW_CHECK)
}

}  // namespace
}  // namespace zintu::operations
