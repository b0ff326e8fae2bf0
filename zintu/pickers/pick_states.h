#pragma once
// The grid-state objects of every pick page, made once for the run by the
// application and kept until it ends: a page opened again finds its column
// layout, paging state and last key. Also the five objects of the pick units
// that have no dialog (action types, project classes, project status
// values, task status values, task types), made and never read.
#include <map>
#include <memory>
#include <utility>

#include <QString>

#include "zintu/shell/layouts/grid_state.h"

namespace zintu::pickers {

class PickStates {
public:
    PickStates();
    ~PickStates();
    PickStates(const PickStates&) = delete;
    PickStates& operator=(const PickStates&) = delete;

    // The object of a form's page ("PickProj", "ProjViaCust").
    shell::TPickBox_Env& page(const QString& formKey, const QString& pageName);

private:
    std::map<std::pair<QString, QString>, std::unique_ptr<shell::TPickBox_Env>> states_;
};

}  // namespace zintu::pickers
