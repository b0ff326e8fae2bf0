#pragma once
// A real data directory opened through the storage object, with the data
// operations over it, for the tests of the operations: counts and open
// handles rendered as text, and a second connection to write rows directly.
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "storage/storage_fixture.h"
#include "support/scripted_dialogs.h"
#include "zintu/operations/generated/named_operations.h"
#include "zintu/operations/operations.h"
#include "zintu/storage/records.h"
#include "zintu/storage/storage.h"

namespace zintu::operations {

inline std::string trimmed(std::string_view text)
{
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

inline ViewId viewNamed(std::string_view name)
{
    const schema::IndexDef* view = schema::findView(name);
    if (!view) throw std::invalid_argument("no view " + std::string(name));
    return view->view;
}

// The node with its leading text fields set, in row order.
template <class Ring>
Ring keyed(Ring node, std::initializer_list<std::string_view> key)
{
    constexpr schema::TableId table = std::remove_reference_t<decltype(*node)>::table;
    auto it = key.begin();
    storage::rows::visitRow<table>([&](auto I) {
        auto& field = storage::rows::member<table, I()>(node->Rec);
        if constexpr (storage::rows::isText<std::remove_cvref_t<decltype(field)>>)
            if (it != key.end()) field = *it++;
    });
    return node;
}

class OperationsTest : public ::testing::Test {
protected:
    testing::DataDirectory data;
    testing::ScriptedDialogs dialogs;
    storage::Storage storage{testing::configurationOf({"SHARE=" + data.path()})};
    Operations operations{storage};
    testing::DirectConnection direct{data.path()};

    OperationsTest()
    {
        storage.InitDatabases();
        storage.ShareDatabase->connection().setBusyTimeout(50);
    }

    ~OperationsTest() override { storage.CloseAllTables(); }

    // "Task=2 TaskViaSort=1": the views with outstanding uses, in handle order.
    std::string counts() const
    {
        std::string text;
        for (const schema::IndexDef& view : schema::views)
            if (const int n = operations.useCount(view.view); n != 0)
                text += (text.empty() ? "" : " ") + std::string(view.viewName) + "=" + std::to_string(n);
        return text;
    }

    // "Task TaskViaSort": the open handles, in handle order.
    std::string openViews()
    {
        std::string text;
        for (const schema::IndexDef& view : schema::views) {
            EXPECT_EQ(!storage.closedFlag(view.view), storage.handle(view.view).Active()) << view.viewName;
            if (storage.handle(view.view).Active()) text += (text.empty() ? "" : " ") + std::string(view.viewName);
        }
        return text;
    }
};

}  // namespace zintu::operations
