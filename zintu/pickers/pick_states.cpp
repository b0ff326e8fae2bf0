/*
 * Builds the grid-state objects for pick pages, keyed by form key and page name. It fills the map
 * up front from a fixed list of pairs and hands each object out by reference when a page asks for
 * it.
 */
#include "zintu/pickers/pick_states.h"

namespace zintu::pickers {

namespace {
// Every page of every picker, and the units that are only a grid-state object.
constexpr std::pair<const char*, const char*> kPages[] = {
    {"PickProj", "ProjViaCust"},         {"PickProj", "Proj"},
    {"PickProj", "ProjViaSort"},         {"PickProj", "ProjViaStatus"},
    {"PickCust", "Cust"},                {"PickDwgDoc", "DwgDoc"},
    {"PickPeriod", "Period"},            {"PickPerson", "Person"},
    {"PickAction", "ActionViaDateTime"}, {"PickAction", "Action"},
    {"PickAction", "ActionViaSort"},     {"PickTask", "Task"},
    {"PickTask", "TaskViaSort"},         {"PickTask", "TaskViaToDo"},
    {"PickTaskDoc", "TaskDocViaDoc"},    {"PickTaskDoc", "TaskDoc"},
    {"PickProjInv", "ProjInvViaCust"},   {"PickProjInv", "ProjInv"},
    {"PickActType", "ActType"},          {"PickPrjCls", "PrjCls"},
    {"PickProjStat", "ProjStat"},        {"PickTaskStat", "TaskStat"},
    {"PickTaskType", "TaskType"},
};
}  // namespace

PickStates::PickStates()
{
    // Each listed pair gets its object at construction, so the first open of a listed page already
    // finds one. The map's QString pair key is built from the two C strings.
    for (const auto& [form, page] : kPages) states_[{form, page}] = std::make_unique<shell::TPickBox_Env>();
}

PickStates::~PickStates() = default;

shell::TPickBox_Env& PickStates::page(const QString& formKey, const QString& pageName)
{
    auto& state = states_[{formKey, pageName}];
    // A pair that is not in the list gets an object on its first request, so the caller never
    // receives a null. The map owns every object.
    if (!state) state = std::make_unique<shell::TPickBox_Env>();
    return *state;
}

}  // namespace zintu::pickers
