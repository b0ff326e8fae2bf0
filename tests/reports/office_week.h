#pragma once
// The office the time cards, the log and the analysis are run over: Jo Bell
// (the system record's default person) and Kim Marsh, three projects, a task
// that is not work-related, and a fortnight of March 2025 (weeks end on
// Saturday: the 8th and the 15th) with actions on either side.
#include "reports/report_fixture.h"

namespace zintu::reports {

class OfficeWeekTest : public ReportTest {
protected:
    OfficeWeekTest()
    {
        direct.run("INSERT INTO SysRec (SysRecID, DefaultPersonID, Description) VALUES ('S', 'JB', 'Office')");
        direct.run("INSERT INTO ActType (ActTypeID, Description) VALUES ('CAD', 'CAD work'), ('MEET', 'Meetings'), "
                   "('SITE', 'Site visits')");
        office.person("JB", "Jo Bell", 0);
        office.person("KM", "Kim Marsh", 40);
        office.project("P1", "HARBOUR", "Harbour footbridge", "B");
        office.project("P2", "COUNTY", "Library roof", "A");
        office.project("ADMIN", "PELK", "Office", "Z");
        office.task("P1", "T1", "Deck design", true, 0, "1");
        office.task("P1", "T2", "Railing design", true, 0, "2");
        office.task("P2", "T1", "Roof survey", true);
        office.task("ADMIN", "T9", "Office administration", false);
        choice.SysRecCbo = "Pelk Engineering Ltd";
        choice.PrintedAt = "09:15 AM 03/20/2025";
        choice.ReportPerson.PersonID = "JB";
        choice.ReportPerson.Name = "Jo Bell";
    }

    // Projects Q00, Q01 ... each with one work-related task T1 and, with
    // `hoursOn`, one hour of Jo's on that day.
    void seedProjects(int count, const std::string& hoursOn = "")
    {
        for (int n = 0; n < count; ++n) {
            char id[16];
            std::snprintf(id, sizeof id, "Q%02d", n);
            office.project(id, "CUST", std::string("Project ") + id, id);
            office.task(id, "T1", "Design", true);
            if (!hoursOn.empty()) office.action(id, "T1", "JB", hoursOn, "0800", "0900", "Work.", "0100", "0100");
        }
    }

    void seedFortnight()
    {
        // The week ending 03/08.
        office.action("P1", "T1", "JB", "20250303", "0800", "1030", "Deck framing plan.", "0230", "0230");
        office.action("P1", "T1", "JB", "20250303", "1100", "1200", "", "0100", "0100", "", "MEET");
        const std::string id = office.action("P1", "T2", "JB", "20250304", "0800", "1000",
                                             "Railing design review with the client an", "0200", "0145", "",
                                             "MEET");
        office.actionLines("P1", "T2", id, "JB",
                           {"Railing design review with the client and the fabricator, covering the post spacing, "
                            "the handrail profile and the finish of the stainless fittings at both landings."});
        office.action("P2", "T1", "JB", "20250305", "1300", "1545", "Roof survey, north wing.", "0245", "0245", "",
                      "SITE");
        office.action("ADMIN", "T9", "JB", "20250306", "0800", "0900", "Timesheets.", "0100", "0000");
        office.action("P1", "T1", "KM", "20250306", "0900", "1700", "Kim's drawings.", "0800", "0800");
        // Outside the dates of the log and the analysis, inside their weeks.
        office.action("P1", "T1", "JB", "20250302", "1000", "1100", "Sunday catch-up.", "0100", "0100");
        office.action("P2", "T1", "JB", "20250315", "0900", "1000", "Saturday visit.", "0100", "0100", "", "SITE");
        // The week ending 03/15.
        office.action("P2", "T1", "JB", "20250311", "0800", "1200", "Roof survey, south wing.", "0400", "0330", "",
                      "SITE");
        office.action("P1", "T1", "JB", "20250313", "1300", "1430", "Deck checks.", "0130", "0130");
        // Weeks before and after.
        office.action("P1", "T1", "JB", "20250228", "0800", "0900", "February work.", "0100", "0100");
        office.action("P1", "T1", "JB", "20250318", "0800", "0900", "Later work.", "0100", "0100");
    }
};

}  // namespace zintu::reports
