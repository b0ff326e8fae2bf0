/*
 * Fills a database with a repeatable synthetic office: a seeded splitmix64 generator drives every
 * choice, so the same OfficeSize always yields the same rows. generateOffice creates all tables,
 * then writes inside one transaction through Writer objects, each of which keeps one table open
 * and adds rows with begin, field setters and post. Lookup codes come first, then periods,
 * persons, customers, projects with tasks, actions over working days and quarterly invoices. The
 * vectors personIds, customerIds and projects carry the keys of earlier steps into later ones, so
 * the steps must run in this order. The function returns counts of what it wrote.
 */
#include "tools/office_generator/office_generator.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/table/table.h"

namespace zintu::tools {

namespace {

using platform::Database;
using platform::Table;
using schema::TableId;

// splitmix64: the same numbers from a seed on every platform and library.
class Random {
public:
    // Any seed is accepted, zero included; two generators with equal seeds produce equal
    // sequences.
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        // The state only ever grows by the fixed increment; the mixing below works on a copy and
        // never feeds back into the state.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // For n of 1 or less this returns 0 without calling next, so such a draw consumes no number
    // and leaves later draws unshifted; otherwise the result is next() modulo n, in 0..n-1.
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // below(100) yields 0..99, so chance(30) is true for 30 of those 100 values, chance(0) is
    // never true and chance(100) is always true.
    bool chance(int percent) { return below(100) < percent; }
    // The list length N comes from the array type, so a list can change size without any change at
    // the call sites.
    template <std::size_t N>
    std::string_view pick(const std::array<std::string_view, N>& words) { return words[static_cast<std::size_t>(below(N))]; }

private:
    // The only state: every draw passes through it, so the order of calls in generateOffice fixes
    // the whole output, and an added draw changes every row after it.
    std::uint64_t state_;
};

// Changing a word changes only text; changing a list's length changes the range given to below,
// and with it the later choices.
constexpr std::array<std::string_view, 24> givenNames = {
    "Anna", "Ben", "Carla", "David", "Elena", "Frank", "Greta", "Hugo", "Ines", "Jonas", "Karin", "Lukas",
    "Maria", "Nils", "Olga", "Paul", "Rita", "Stefan", "Tanja", "Uwe", "Vera", "Walter", "Xenia", "Zoe"};
constexpr std::array<std::string_view, 20> familyNames = {
    "Adler", "Bauer", "Conrad", "Dietz", "Engel", "Fischer", "Graf", "Hahn", "Imhof", "Jung",
    "Keller", "Lang", "Meyer", "Neumann", "Otto", "Peters", "Roth", "Schulz", "Vogel", "Weber"};
constexpr std::array<std::string_view, 16> companyWords = {
    "Alpine", "Baltic", "Central", "Delta", "Eastern", "Federal", "Granite", "Harbor",
    "Inland", "Juniper", "Keystone", "Lakeside", "Meridian", "Northern", "Orchard", "Pioneer"};
constexpr std::array<std::string_view, 8> companyKinds = {
    "Engineering", "Holdings", "Logistics", "Builders", "Utilities", "Transit", "Energy", "Properties"};
constexpr std::array<std::string_view, 12> projectSubjects = {
    "bridge", "depot", "pipeline", "office block", "school", "substation",
    "road upgrade", "water works", "car park", "warehouse", "clinic", "rail siding"};
constexpr std::array<std::string_view, 10> taskSubjects = {
    "Survey", "Design", "Drawings", "Calculations", "Permits", "Tender", "Site visits", "Review", "Reports", "Meetings"};
constexpr std::array<std::string_view, 14> actionVerbs = {
    "Checked", "Drafted", "Revised", "Discussed", "Measured", "Reviewed", "Prepared",
    "Sent", "Answered", "Calculated", "Inspected", "Filed", "Planned", "Updated"};
constexpr std::array<std::string_view, 14> actionObjects = {
    "load cases", "site plan", "client comments", "cost estimate", "foundation details", "drawing set",
    "minutes", "permit forms", "steel schedule", "drainage layout", "invoice queries", "survey data",
    "tender documents", "programme"};

struct ActType {
    // Stored as ActTypeID; actions use it and projects and tasks name "REGULAR" as their default.
    std::string_view id;
    std::string_view description;
};
// Order matters: an action takes index 0 in 80 percent of cases and indices 1 to 5 otherwise, and
// the index also sets ColorCode and SortOrder.
constexpr std::array<ActType, 6> actTypes = {{{"REGULAR", "Regular work"}, {"OVERTIME", "Overtime"},
                                              {"TRAVEL", "Travel"}, {"MEETING", "Meeting"},
                                              {"ADMIN", "Administration"}, {"TRAINING", "Training"}}};

// Pads with leading zeros but never cuts: digits(7, 4) is "0007", while digits(12345, 4) stays
// "12345".
std::string digits(std::int64_t value, int width)
{
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

// Days since 1970-01-01 of a civil date, and back.
std::int64_t daysFromCivil(int y, int m, int d)
{
    // Counts years from March, so a leap day falls at the end of a counted year; January and
    // February belong to the year before.
    y -= m <= 2;
    // Divides by rounding towards minus infinity for negative years, which keeps yoe in 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    // Day of the year counted from March 1: March 1 gives 0, and January 1 gives (153 * 10 + 2) /
    // 5 = 306.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The offset makes 1970-01-01 come out as 0.
    return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil, as YYYYMMDD text. For 0: era 4, doe 135080, yoe 369, doy 306, mp 10,
// so d 1, m 1, y 1970, which gives "19700101".
std::string dateText(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int doe = static_cast<int>(days - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    // A month of 1 or 2 belongs to the next calendar year because the counted year starts in
    // March.
    const std::int64_t y = yoe + era * 400 + (m <= 2);
    return digits(y, 4) + digits(m, 2) + digits(d, 2);
}

// Day 0 gives (0 + 10) % 7 = 3, and Monday (day 4) gives 0, so Monday to Friday map to 0..4; the
// added 7 keeps negative days in range.
bool isWorkingDay(std::int64_t days) { return ((days % 7) + 7 + 3) % 7 < 5; }  // 1970-01-01 was a Thursday

// Changes only ASCII a to z; all other bytes stay as they are.
std::string upperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A prefix before a number text. ("T" + text trips a false -Wrestrict
// warning of GCC 12 in optimised builds.)
std::string prefixed(std::string_view prefix, const std::string& rest)
{
    std::string s(prefix);
    s += rest;
    return s;
}

// hhmm(495) is "0815"; callers wrap start and stop to under a day first.
std::string hhmm(int minutes) { return digits(minutes / 60, 2) + digits(minutes % 60, 2); }

// Writes one row through the table's primary view.
class Writer {
public:
    // The table opens on construction and stays open as long as the Writer lives, which here is
    // until generateOffice returns.
    Writer(Database& db, TableId table) : table_(db, schema::primaryView(table)) { table_.Open(); }
    // Each row needs begin first and post last, with its fields set in between.
    Writer& begin()
    {
        table_.Insert();
        return *this;
    }
    Writer& text(std::string_view field, std::string_view value)
    {
        table_.setFieldText(field, value);
        return *this;
    }
    Writer& number(std::string_view field, double value)
    {
        table_.setFieldFloat(field, value);
        return *this;
    }
    void post() { table_.Post(); }

private:
    Table table_;
};

// Each line holds 1 to 3 sentences; a line uses one draw, plus three for each sentence.
std::vector<std::string> memoLines(Random& random, int lines)
{
    std::vector<std::string> result;
    for (int i = 0; i < lines; ++i) {
        std::string line;
        const int sentences = 1 + random.below(3);
        for (int s = 0; s < sentences; ++s) {
            if (!line.empty()) line += ' ';
            line += random.pick(actionVerbs);
            line += ' ';
            line += random.pick(actionObjects);
            line += " for the ";
            line += random.pick(projectSubjects);
            line += '.';
        }
        result.push_back(line);
    }
    return result;
}

// A description memo's rows hold 240 characters (an address's 200).
constexpr std::size_t descriptionWidth = 240;

// The lines of a memo as the program stores them: joined with the stored
// line break ":;" and cut into rows of `width` characters.
std::vector<std::string> storedMemoLines(const std::vector<std::string>& lines, std::size_t width)
{
    std::string joined;
    // ":;" goes only between lines: {"a", "b"} becomes "a:;b".
    for (const std::string& line : lines) joined += (joined.empty() ? "" : ":;") + line;
    std::vector<std::string> rows;
    // 500 joined characters at width 240 give rows of 240, 240 and 20; no lines give no rows.
    for (std::size_t at = 0; at < joined.size(); at += width) rows.push_back(joined.substr(at, width));
    return rows;
}

}  // namespace

OfficeCounts generateOffice(Database& db, const OfficeSize& size)
{
    Random random(size.seed);
    OfficeCounts counts;
    // Values below 1 are raised to 1, so personIds[0] and at least one year always exist.
    const int persons = size.persons < 1 ? 1 : size.persons;
    const int years = size.years < 1 ? 1 : size.years;
    // With lastYear 2024 and years 3, the office spans 2022 to 2024.
    const int firstYear = size.lastYear - years + 1;

    // All tables exist before the first Writer opens one.
    for (const schema::TableDef& t : schema::tables) db.createTable(t.id);
    // One transaction writes the whole office: a cache that holds it keeps
    // SQLite from spilling pages to the file halfway.
    db.execute("PRAGMA cache_size = -262144");
    // Every row below is written inside this transaction; it commits only at the end.
    platform::Transaction transaction(db);

    Writer cfg(db, TableId::CfgParam);
    cfg.begin().text("CfgParamID", "CURR").text("Description", "Currency").text("Value", "USD").post();
    cfg.begin().text("CfgParamID", "WEEK").text("Description", "Last day of the week").text("Value", "7").post();

    Writer actType(db, TableId::ActType);
    for (std::size_t i = 0; i < actTypes.size(); ++i)
        actType.begin()
            .text("ActTypeID", actTypes[i].id)
            .text("Description", actTypes[i].description)
            .number("ColorCode", static_cast<double>(i * 0x202020))
            .text("SortOrder", digits(static_cast<std::int64_t>(i + 1) * 10, 4))
            .post();

    // The codes the program gives a new project or task (a class, task type
    // and task status of zeros) have rows of their own, so that a
    // newcomer's first record shows a description beside each code.
    Writer prjCls(db, TableId::PrjCls);
    prjCls.begin().text("PrjClsID", "0000").text("Description", "Unclassified").text("SortOrder", "0000").post();
    // Projects choose among these four classes only, never "0000".
    const std::array<std::pair<std::string_view, std::string_view>, 4> classes = {
        {{"CIV", "Civil"}, {"STR", "Structural"}, {"MEC", "Mechanical"}, {"INT", "Internal"}}};
    for (std::size_t i = 0; i < classes.size(); ++i)
        prjCls.begin().text("PrjClsID", classes[i].first).text("Description", classes[i].second).text("SortOrder", digits(static_cast<std::int64_t>(i), 4)).post();

    Writer projStat(db, TableId::ProjStat);
    projStat.begin().text("ProjStatID", "00").text("Description", "Active").text("AllowEntry", "Y").number("ColorCode", 0).post();
    // Projects of past years get "CL", and the current year gets "00".
    projStat.begin().text("ProjStatID", "CL").text("Description", "Closed").text("AllowEntry", "N").number("ColorCode", 8421504).post();
    projStat.begin().text("ProjStatID", "HO").text("Description", "On hold").text("AllowEntry", "N").number("ColorCode", 255).post();

    Writer taskStat(db, TableId::TaskStat);
    taskStat.begin().text("TaskStatID", "00").text("Description", "New").number("ColorCode", 0).post();
    taskStat.begin().text("TaskStatID", "OP").text("Description", "Open").number("ColorCode", 0).post();
    taskStat.begin().text("TaskStatID", "DN").text("Description", "Done").number("ColorCode", 8421504).post();

    Writer taskType(db, TableId::TaskType);
    taskType.begin().text("TaskTypeID", "00").text("Description", "General").number("ColorCode", 0).text("SortOrder", "0000").post();
    taskType.begin().text("TaskTypeID", "EN").text("Description", "Engineering").number("ColorCode", 0).text("SortOrder", "0010").post();
    taskType.begin().text("TaskTypeID", "DR").text("Description", "Drafting").number("ColorCode", 0).text("SortOrder", "0020").post();
    taskType.begin().text("TaskTypeID", "PM").text("Description", "Project management").number("ColorCode", 0).text("SortOrder", "0030").post();

    // Periods: each year and its months.
    Writer period(db, TableId::Period);
    Writer xperiod(db, TableId::XPeriod);
    // Each year gets a Y row and twelve M rows, and XPeriod links each month to its year; every
    // year before lastYear is marked closed.
    for (int y = firstYear; y <= size.lastYear; ++y) {
        // 2024 gives "Y2024"; its months are "M202401" up to "M202412".
        const std::string year = prefixed("Y", digits(y, 4));
        period.begin().text("PeriodID", year).text("Desc", "Year " + digits(y, 4))
            .text("StartingDate", digits(y, 4) + "0101").text("EndingDate", digits(y, 4) + "1231")
            .text("PeriodType", "Y").text("Closed", y < size.lastYear ? "Y" : "N").post();
        for (int m = 1; m <= 12; ++m) {
            const std::string month = prefixed("M", digits(y, 4) + digits(m, 2));
            const std::int64_t first = daysFromCivil(y, m, 1);
            // The last day is the day before the next month's first, so December reaches into
            // January of the next year, and February 2024 ends on "20240229".
            const std::int64_t last = (m == 12 ? daysFromCivil(y + 1, 1, 1) : daysFromCivil(y, m + 1, 1)) - 1;
            period.begin().text("PeriodID", month).text("Desc", "Month " + digits(m, 2) + "/" + digits(y, 4))
                .text("StartingDate", dateText(first)).text("EndingDate", dateText(last))
                .text("PeriodType", "M").text("Closed", y < size.lastYear ? "Y" : "N").post();
            xperiod.begin().text("ParPeriodID", year).text("SubPeriodID", month).post();
        }
    }

    Writer person(db, TableId::Person);
    std::vector<std::string> personIds;
    for (int p = 0; p < persons; ++p) {
        // Person 1 becomes "E0001".
        const std::string id = prefixed("E", digits(p + 1, 4));
        personIds.push_back(id);
        person.begin().text("PersonID", id)
            .text("Name", std::string(random.pick(givenNames)) + " " + std::string(random.pick(familyNames)))
            .number("DefaultRate", 60 + 5 * random.below(13))
            .post();
    }
    counts.persons = persons;

    Writer sysRec(db, TableId::SysRec);
    sysRec.begin().text("SysRecID", "S").text("Description", "Synthetic office").text("DefaultPersonID", personIds[0]).post();

    // Customers with addresses.
    const int customers = 3 + persons / 2;
    Writer cust(db, TableId::Cust);
    Writer custAdd(db, TableId::CustAdd);
    std::vector<std::string> customerIds;
    for (int c = 0; c < customers; ++c) {
        const std::string word(random.pick(companyWords));
        // Upper case, as the program's ID edit stores what is typed.
        const std::string id = upperCase(word.substr(0, 6)) + digits(c + 1, 4);
        customerIds.push_back(id);
        cust.begin().text("CustID", id).text("Description", word + " " + std::string(random.pick(companyKinds))).post();
        const std::vector<std::string> lines = {std::to_string(1 + random.below(200)) + " " + std::string(random.pick(familyNames)) + " Street",
                                     std::string(random.pick(companyWords)) + "ville",
                                     "Attn. " + std::string(random.pick(givenNames)) + " " + std::string(random.pick(familyNames))};
        // Addresses are stored in rows of 200 characters; three short lines usually fit into one
        // row.
        const std::vector<std::string> stored = storedMemoLines(lines, 200);
        for (std::size_t l = 0; l < stored.size(); ++l)
            custAdd.begin().text("CustID", id).text("LineNumber", digits(static_cast<std::int64_t>(l) + 1, 4)).text("Text", stored[l]).post();
    }
    counts.customers = customers;

    // Projects: a few per person and year, each with tasks.
    struct Project {
        std::string id;
        int year;
        std::vector<std::string> tasks;
    };
    std::vector<Project> projects;
    Writer proj(db, TableId::Proj);
    Writer projDesc(db, TableId::ProjDesc);
    Writer projPers(db, TableId::ProjPers);
    Writer task(db, TableId::Task);
    Writer taskDesc(db, TableId::TaskDesc);
    Writer dwgDoc(db, TableId::DwgDoc);
    Writer taskDoc(db, TableId::TaskDoc);
    int documents = 0;
    for (int y = firstYear; y <= size.lastYear; ++y) {
        // Each year gets the same count, so every year has at least two projects.
        const int perYear = 2 + persons / 2;
        for (int k = 0; k < perYear; ++k) {
            // Two digits of the year plus a running count over all years: the first project of
            // 2023 is "23000001", and the next year carries on the count.
            Project p{digits(y % 100, 2) + digits(static_cast<std::int64_t>(projects.size()) + 1, 6).substr(0, 6), y, {}};
            const std::string subject(random.pick(projectSubjects));
            // customerIds always has at least 3 entries, so the draw has a row to name.
            const std::string customer = customerIds[static_cast<std::size_t>(random.below(customers))];
            proj.begin().text("ProjID", p.id)
                .text("Description", std::string(random.pick(companyWords)) + " " + subject)
                .text("PrjClsID", classes[static_cast<std::size_t>(random.below(4))].first)
                .text("CustID", customer)
                .number("BillingRate", 80 + 5 * random.below(10))
                .text("PO", prefixed("PO-", digits(random.below(100000), 5)))
                .number("PaymentDays", 30)
                .text("ProjStatID", y < size.lastYear ? "CL" : "00")
                .text("DefaultTaskTypeID", "EN")
                .text("DefaultActTypeID", "REGULAR")
                .text("SortValue", p.id)
                .post();
            // One to three memo lines, joined and cut into rows of 240 characters.
            const auto lines = storedMemoLines(memoLines(random, 1 + random.below(3)), descriptionWidth);
            for (std::size_t l = 0; l < lines.size(); ++l)
                projDesc.begin().text("ProjID", p.id).text("LineNumber", digits(static_cast<std::int64_t>(l) + 1, 4)).text("Text", lines[l]).post();
            // Makes up to min(persons, 4) draws; a repeated person is skipped, so a project may
            // get fewer member rows than draws.
            const int members = 1 + random.below(persons < 4 ? persons : 4);
            std::vector<int> chosen;
            for (int m = 0; m < members; ++m) {
                const int who = random.below(persons);
                bool seen = false;
                for (int c : chosen) seen = seen || c == who;
                if (seen) continue;
                chosen.push_back(who);
                projPers.begin().text("ProjID", p.id).text("PersonID", personIds[static_cast<std::size_t>(who)])
                    .number("BillingRate", 70 + 5 * random.below(12)).post();
            }
            // Two to six tasks, "T001" up to "T006"; task numbers restart in each project.
            const int tasks = 2 + random.below(5);
            for (int t = 0; t < tasks; ++t) {
                const std::string taskId = prefixed("T", digits(t + 1, 3));
                p.tasks.push_back(taskId);
                task.begin().text("ProjID", p.id).text("TaskID", taskId)
                    .text("Description", std::string(random.pick(taskSubjects)) + " " + subject)
                    .text("DueDate", dateText(daysFromCivil(y, 1 + random.below(12), 1 + random.below(28))))
                    .text("TaskTypeID", t == 0 ? "PM" : (random.chance(50) ? "EN" : "DR"))
                    .text("TaskStatID", y < size.lastYear ? "DN" : (random.chance(30) ? "DN" : "OP"))
                    .number("BillingRate", 0)
                    .text("DefaultActTypeID", "REGULAR")
                    .text("IsBillable", t == 0 ? "N" : "Y")
                    .text("IsWorkRelated", "Y")
                    .text("SortValue", digits(t + 1, 4))
                    .post();
                ++counts.tasks;
                // About 40 percent of tasks get a description memo.
                if (random.chance(40)) {
                    const auto taskLines = storedMemoLines(memoLines(random, 1 + random.below(2)), descriptionWidth);
                    for (std::size_t l = 0; l < taskLines.size(); ++l)
                        taskDesc.begin().text("ProjID", p.id).text("TaskID", taskId).text("LineNumber", digits(static_cast<std::int64_t>(l) + 1, 4)).text("Text", taskLines[l]).post();
                }
                if (random.chance(15)) {
                    // Numbered across the whole office: "DOC00000001", "DOC00000002" and so on.
                    const std::string docId = prefixed("DOC", digits(++documents, 8));
                    dwgDoc.begin().text("DocID", docId).text("Description", std::string(random.pick(taskSubjects)) + " " + subject)
                        .text("DocType", "D").text("FileSpec", "drawings/" + p.id + "/" + docId + ".pdf").post();
                    taskDoc.begin().text("ProjID", p.id).text("TaskID", taskId).text("DocID", docId).post();
                }
            }
            // Projects are appended year by year; the action loop depends on this order to find a
            // year's block.
            projects.push_back(std::move(p));
        }
    }
    counts.projects = static_cast<std::int64_t>(projects.size());

    // Actions: working days of the years, spread over the persons.
    std::vector<std::int64_t> days;
    // Takes every working day of the span, stopping after lastDate when it is set; the YYYYMMDD
    // texts sort as dates do.
    for (std::int64_t d = daysFromCivil(firstYear, 1, 1); d < daysFromCivil(size.lastYear + 1, 1, 1); ++d)
        if (isWorkingDay(d) && (size.lastDate.empty() || dateText(d) <= size.lastDate)) days.push_back(d);
    // One slot is one person on one working day.
    const std::int64_t slots = static_cast<std::int64_t>(days.size()) * persons;
    // A negative count means four actions per slot on average, while zero writes no actions.
    const std::int64_t total = size.actions >= 0 ? size.actions : slots * 4;
    Writer action(db, TableId::Action);
    Writer actDesc(db, TableId::ActDesc);
    Writer projInv(db, TableId::ProjInv);
    Writer piText(db, TableId::PIText);
    std::int64_t made = 0;
    for (std::size_t di = 0; di < days.size() && made < total; ++di) {
        const std::string date = dateText(days[di]);
        const int year = std::stoi(date.substr(0, 4));
        // This year's projects; the first of them serve the most.
        std::size_t firstProject = 0;
        while (firstProject < projects.size() && projects[firstProject].year < year) ++firstProject;
        std::size_t projectCount = 0;
        while (firstProject + projectCount < projects.size() && projects[firstProject + projectCount].year == year) ++projectCount;
        for (int p = 0; p < persons && made < total; ++p) {
            // An even share of what is left over the remaining slots.
            const std::int64_t slotIndex = static_cast<std::int64_t>(di) * persons + p;
            // Ceiling division of what is left over the remaining slots: 10 actions over 4 slots
            // give 3, 3, 2 and 2, so the total is met exactly.
            const std::int64_t share = (total - made + (slots - slotIndex) - 1) / (slots - slotIndex);
            // The day starts at 8:00, 8:15, 8:30 or 8:45.
            int minute = 8 * 60 + 15 * random.below(4);
            for (std::int64_t k = 0; k < share && made < total; ++k) {
                // A random project from this year's block.
                const Project& project = projects[firstProject + static_cast<std::size_t>(random.below(static_cast<int>(projectCount)))];
                const std::size_t taskIndex = static_cast<std::size_t>(random.below(static_cast<int>(project.tasks.size())));
                const std::string& taskId = project.tasks[taskIndex];
                // 15 to 180 minutes, in steps of 15.
                const int length = 15 * (1 + random.below(12));
                // Wraps past midnight, so times stay in 0000..2359.
                const int start = minute % (24 * 60);
                const int stop = (start + length) % (24 * 60);
                // A stamp of the date and start; seconds and hundredths keep
                // one person's entries of one minute apart.
                const std::string actionId = date + hhmm(start) + digits((p * 7 + k) % 6000, 4);
                const std::string hours = hhmm(length);
                // Only projects of past years have billed actions, and only 90 percent of those.
                const bool billed = project.year < size.lastYear && random.chance(90);
                // The first task of a project is not billable; on the others
                // an unbilled action carries its billed hours as the Action
                // manager sets them, so billing it charges them.
                const bool billable = taskIndex != 0;
                action.begin().text("ProjID", project.id).text("TaskID", taskId).text("ActionID", actionId)
                    .text("PersonID", personIds[static_cast<std::size_t>(p)]).text("DateWorked", date)
                    .text("StartTime", hhmm(start)).text("StopTime", hhmm(stop))
                    .text("Description", std::string(random.pick(actionVerbs)) + " " + std::string(random.pick(actionObjects)))
                    .text("TotalHours", hours).text("HoursBilled", billed || billable ? hours : "0000")
                    .text("Invoice", billed ? digits(1 + (days[di] / 91) % 9999, 4) : "")
                    .text("ActTypeID", actTypes[static_cast<std::size_t>(random.chance(80) ? 0 : 1 + random.below(5))].id)
                    .post();
                ++made;
                if (random.chance(10)) {
                    const auto lines = storedMemoLines(memoLines(random, 1 + random.below(2)), descriptionWidth);
                    for (std::size_t l = 0; l < lines.size(); ++l) {
                        actDesc.begin().text("ProjID", project.id).text("TaskID", taskId).text("ActionID", actionId)
                            .text("PersonID", personIds[static_cast<std::size_t>(p)])
                            .text("LineNumber", digits(static_cast<std::int64_t>(l) + 1, 4)).text("Text", lines[l]).post();
                        // Counts memo rows, not actions.
                        ++counts.actionDescriptions;
                    }
                }
                // The next entry starts after this one, with a gap of 0 or 15 minutes; the wrap at
                // midnight happens when start is taken.
                minute = start + length + 15 * random.below(2);
            }
        }
    }
    counts.actions = made;

    // Quarterly invoices of every closed year's projects.
    for (const Project& project : projects) {
        // Projects of the last year get no invoices.
        if (project.year >= size.lastYear) continue;
        for (int q = 1; q <= 4; ++q) {
            const std::string invoice = digits(q, 4);
            // Issued on the 28th of March, June, September and December.
            const std::string issued = dateText(daysFromCivil(project.year, q * 3, 28));
            // Due 30 days after issue; the amount runs from 500 to 10450 in steps of 50.
            projInv.begin().text("ProjID", project.id).text("InvoiceID", invoice).text("DateIssued", issued)
                .text("DateDue", dateText(daysFromCivil(project.year, q * 3, 28) + 30))
                .number("Amount", 500 + 50 * random.below(200)).text("Paid", random.chance(85) ? "Y" : "N").post();
            // Each invoice gets exactly one text line.
            piText.begin().text("ProjID", project.id).text("InvoiceID", invoice).text("LineNumber", "0001")
                .text("Text", "Professional services, quarter " + std::to_string(q) + " " + std::to_string(project.year)).post();
            ++counts.invoices;
        }
    }
    // Without this call none of the rows written above are committed.
    transaction.commit();
    return counts;
}

}  // namespace zintu::tools
