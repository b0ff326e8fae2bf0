// The start-up preload: the system record, the six lookup rings in
// primary-key order, the splash gauge's steps under a fake clock, the unload.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations_fixture.h"
#include "pelk/datetime.h"
#include "platform/table/table.h"
#include "zintu/operations/lookups.h"

namespace zintu::operations {
namespace {

// A splash that records its gauge; every read of the clock moves it on, as
// time passes while the gauge is stepped.
class RecordingSplash : public SplashGauge {
public:
    // When false, PreloadLookups neither starts nor steps the gauge, so maximum stays 0 and steps
    // stays empty.
    bool showing = true;
    std::int32_t maximum = 0;
    std::int32_t progress = 0;
    std::vector<std::int32_t> steps;  // each Advance's amount

    bool Showing() const override { return showing; }
    void Start(std::int32_t maxValue) override
    {
        maximum = maxValue;
        progress = 0;
    }
    void Advance(std::int32_t by) override
    {
        steps.push_back(by);
        // Progress is capped at the maximum. The six 100-unit steps plus any number of 1-unit wait
        // steps therefore end at exactly 1000, however many wait steps there are.
        progress = std::min(progress + by, maximum);
    }
};

class LookupsTest : public OperationsTest {
protected:
    // Milliseconds the clock moves on at every read.
    std::int32_t tick = 0;
    // The fake clock starts at 10:00:00.000. Tests that cross midnight overwrite this before
    // calling PreloadLookups.
    pelk::LocalMoment now{2025, 3, 14, 10, 0, 0, 0};
    Lookups lookups;

    LookupsTest()
    {
        // Each read returns the moment as it was, then moves now on by tick. With tick 1 the reads
        // give 10:00:00.000, 10:00:00.001 and so on, so the number of reads decides how far the
        // clock has run.
        pelk::setLocalClock([this] {
            pelk::LocalMoment moment = now;
            advance(tick);
            return moment;
        });
        // Reset here and again in the destructor, so every test starts from the same base day and
        // no test sees another's.
        pelk::resetBaseDay();
    }
    ~LookupsTest() override
    {
        // The lookups are unloaded while the fake clock is still installed, before it is cleared.
        lookups.UnloadLookups();
        pelk::setLocalClock({});
        pelk::resetBaseDay();
    }

    void advance(std::int32_t milliseconds)
    {
        // Turns the time of day into milliseconds since midnight and adds the step. A sum past a
        // day wraps once and moves to the next day: 23:59:59.500 plus 600 ms gives 86,400,100,
        // which becomes day + 1 at 00:00:00.100.
        std::int64_t ms = ((static_cast<std::int64_t>(now.hour) * 60 + now.minute) * 60 + now.second) * 1000 +
                          now.millisecond + milliseconds;
        if (ms >= 86400000) {
            ms -= 86400000;
            ++now.day;
        }
        now.millisecond = static_cast<std::int32_t>(ms % 1000);
        now.second = static_cast<std::int32_t>(ms / 1000 % 60);
        now.minute = static_cast<std::int32_t>(ms / 60000 % 60);
        now.hour = static_cast<std::int32_t>(ms / 3600000);
    }

    void seed()
    {
        // Person and ProjStat rows are inserted out of key order (JB before AK, 02 before 01), so
        // the test can show the rings come back sorted by primary key rather than in insert order.
        direct.run("INSERT INTO SysRec (SysRecID, DefaultPersonID, Description) VALUES ('S', 'JB', 'Office')");
        direct.run("INSERT INTO ActType (ActTypeID, Description) VALUES ('DRAFT', 'Drafting'), ('CAD', 'CAD work')");
        direct.run("INSERT INTO Person (PersonID, Name, DefaultRate) VALUES ('JB', 'Jo Bell', 40), ('AK', 'Al Kay', 0)");
        direct.run("INSERT INTO PrjCls (PrjClsID, Description) VALUES ('C1', 'Civil')");
        direct.run("INSERT INTO ProjStat (ProjStatID, Description) VALUES ('02', 'Closed'), ('01', 'Open')");
        direct.run("INSERT INTO TaskType (TaskTypeID, Description) VALUES ('01', 'Design')");
    }

    template <class Node>
    static std::vector<std::string> keys(Node* ring)
    {
        std::vector<std::string> result;
        // Reads the first field listed for the ring's table, which is the primary key, from each
        // member, trimmed of padding.
        for (auto& member : storage::membersOf(ring))
            result.push_back(trimmed((member.Rec.*std::get<0>(storage::RowOf<Node::table>::fields)).view()));
        return result;
    }
};

TEST_F(LookupsTest, LoadsTheSystemRecordAndEveryLookupInKeyOrder)
{
    seed();
    // Set before the preload so the test can show the preload clears it.
    lookups.LastStopTime = "1700";
    lookups.PreloadLookups(operations);

    ASSERT_TRUE(lookups.SystemRecord);
    EXPECT_EQ("JB", trimmed(lookups.SystemRecord->Rec.DefaultPersonID.view()));
    EXPECT_EQ("Office", trimmed(lookups.SystemRecord->Rec.Description.view()));
    EXPECT_TRUE(lookups.LastStopTime.empty());
    EXPECT_EQ((std::vector<std::string>{"CAD", "DRAFT"}), keys(lookups.ActTypeLookup.get()));
    EXPECT_EQ((std::vector<std::string>{"AK", "JB"}), keys(lookups.PersonLookup.get()));
    EXPECT_EQ((std::vector<std::string>{"C1"}), keys(lookups.PrjClsLookup.get()));
    EXPECT_EQ((std::vector<std::string>{"01", "02"}), keys(lookups.ProjStatLookup.get()));
    // No TaskStat rows are seeded, so this ring holds only its base.
    EXPECT_EQ((std::vector<std::string>{}), keys(lookups.TaskStatLookup.get()));
    EXPECT_EQ((std::vector<std::string>{"01"}), keys(lookups.TaskTypeLookup.get()));
    // No use is left counted and no handle left open.
    EXPECT_EQ("", counts());
    EXPECT_EQ("", openViews());
    EXPECT_TRUE(Lookups::CheckVersion("1.0.0"));
}

TEST_F(LookupsTest, WithoutTheSystemRowTheRecordHoldsDefaults)
{
    lookups.PreloadLookups(operations);
    ASSERT_TRUE(lookups.SystemRecord);
    // With no SysRec row the record keeps its default field, eight blanks of padding.
    EXPECT_EQ("        ", lookups.SystemRecord->Rec.DefaultPersonID.view());
    EXPECT_TRUE(lookups.ActTypeLookup);
    // An empty ring's base links back to itself.
    EXPECT_TRUE(lookups.ActTypeLookup->Next()->IsBase());
}

TEST_F(LookupsTest, QuickLoadingKeepsTheSplashUpTwoSecondsAndTheGaugeRunsToItsEnd)
{
    // 1 ms a clock read: loading takes a few reads, the wait the rest.
    tick = 1;
    RecordingSplash splash;
    lookups.PreloadLookups(operations, &splash);

    // The gauge is started at 1000 and takes one step of 100 per lookup. Each later step is 1,
    // made during the wait.
    EXPECT_EQ(1000, splash.maximum);
    ASSERT_GE(splash.steps.size(), 7u);
    EXPECT_EQ((std::vector<std::int32_t>(6, 100)), std::vector<std::int32_t>(splash.steps.begin(), splash.steps.begin() + 6));
    for (std::size_t i = 6; i < splash.steps.size(); ++i) ASSERT_EQ(1, splash.steps[i]);
    // From 10:00:00.000 the wait ends on the first read at 10:00:02.
    EXPECT_EQ(2, now.second);
    EXPECT_EQ(1000, splash.progress);
}

TEST_F(LookupsTest, SlowLoadingAddsNoWait)
{
    // Each clock read takes three seconds: the loop looks at the clock once.
    tick = 3000;
    RecordingSplash splash;
    lookups.PreloadLookups(operations, &splash);
    EXPECT_EQ(7u, splash.steps.size());
}

TEST_F(LookupsTest, TheWaitEndsAlsoAcrossMidnight)
{
    // Starting at 23:59:59.500 with 100 ms reads, two seconds later is 00:00:01.500 on the next
    // day. The wait must see past the day change and stop at second 1 of day 15.
    now = {2025, 3, 14, 23, 59, 59, 500};
    tick = 100;
    RecordingSplash splash;
    lookups.PreloadLookups(operations, &splash);
    EXPECT_EQ(15, now.day);
    EXPECT_EQ(1, now.second);
}

TEST_F(LookupsTest, AHiddenSplashIsLeftAloneAndNothingWaits)
{
    // If the splash were waited on, a nonzero tick would make the wait's reads show up as steps.
    tick = 10;
    RecordingSplash splash;
    splash.showing = false;
    lookups.PreloadLookups(operations, &splash);
    EXPECT_TRUE(splash.steps.empty());
    EXPECT_EQ(0, splash.maximum);
}

TEST_F(LookupsTest, ATableThatCannotBeOpenedRaisesAndKeepsWhatWasLoaded)
{
    seed();
    // Rings are loaded in the order ActType, Person, PrjCls, ProjStat, TaskStat, TaskType.
    // Dropping ProjStat makes the fourth open throw, so the first three stay loaded and those
    // after it stay null.
    direct.run("DROP TABLE ProjStat");
    EXPECT_THROW(lookups.PreloadLookups(operations), platform::DbError);
    EXPECT_EQ((std::vector<std::string>{"CAD", "DRAFT"}), keys(lookups.ActTypeLookup.get()));
    EXPECT_TRUE(lookups.PrjClsLookup);
    EXPECT_FALSE(lookups.TaskTypeLookup);
    EXPECT_EQ("", counts());
}

TEST_F(LookupsTest, UnloadFreesEverything)
{
    seed();
    lookups.PreloadLookups(operations);
    lookups.UnloadLookups();
    // Unloading resets the system record and all six rings to null.
    EXPECT_FALSE(lookups.SystemRecord);
    EXPECT_FALSE(lookups.ActTypeLookup);
    EXPECT_FALSE(lookups.PersonLookup);
    EXPECT_FALSE(lookups.PrjClsLookup);
    EXPECT_FALSE(lookups.ProjStatLookup);
    EXPECT_FALSE(lookups.TaskStatLookup);
    EXPECT_FALSE(lookups.TaskTypeLookup);
    // A second unload finds nothing to free.
    lookups.UnloadLookups();
}

}  // namespace
}  // namespace zintu::operations
