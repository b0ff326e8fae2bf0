#include "scripted_dialogs.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace zintu::testing {

using platform::BoxKind;

const char* boxKindName(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Info: return "Info";
    case BoxKind::Confirm: return "Confirm";
    case BoxKind::Error: return "Error";
    }
    return "?";
}

ScriptedDialogs::ScriptedDialogs() : installed_(*this) {}

ScriptedDialogs::~ScriptedDialogs()
{
    if (!verified_) verifyDone();
}

ScriptedDialogs& ScriptedDialogs::expect(ExpectedBox box)
{
    script_.push_back(std::move(box));
    verified_ = false;
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectInfo(int x, int y, std::string text)
{
    return expect({BoxKind::Info, platform::ScreenPoint{x, y}, std::move(text), false});
}

ScriptedDialogs& ScriptedDialogs::expectError(int x, int y, std::string text)
{
    return expect({BoxKind::Error, platform::ScreenPoint{x, y}, std::move(text), false});
}

ScriptedDialogs& ScriptedDialogs::expectConfirm(int x, int y, std::string text, bool answer)
{
    return expect({BoxKind::Confirm, platform::ScreenPoint{x, y}, std::move(text), answer});
}

void ScriptedDialogs::pressCancelAt(int dialog, int poll) { cancelPresses_[dialog].push_back(poll); }

void ScriptedDialogs::verifyDone()
{
    verified_ = true;
    for (const auto& box : script_)
        ADD_FAILURE() << "expected " << boxKindName(box.kind) << " box never shown: \"" << box.text << "\"";
    script_.clear();
}

bool ScriptedDialogs::showBox(BoxKind kind, int x, int y, std::string_view text)
{
    shown_.push_back({kind, x, y, std::string(text)});
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected " << boxKindName(kind) << " box at " << x << "," << y << ": \"" << text << "\"";
        return false;
    }
    ExpectedBox box = script_.front();
    script_.pop_front();
    EXPECT_EQ(boxKindName(box.kind), std::string(boxKindName(kind))) << "box \"" << text << "\"";
    EXPECT_EQ(box.text, std::string(text));
    if (box.at) {
        EXPECT_EQ(box.at->x, x) << "x of box \"" << text << "\"";
        EXPECT_EQ(box.at->y, y) << "y of box \"" << text << "\"";
    }
    return kind == BoxKind::Confirm && box.answer;
}

void ScriptedDialogs::progressShow(int dialog, std::string_view caption, int position, int maximum)
{
    Progress& p = progress_[dialog];
    p.visible = true;
    p.caption = std::string(caption);
    p.position = position;
    p.maximum = maximum;
    p.polls = 0;
    ++p.shows;
}

bool ScriptedDialogs::progressPoll(int dialog, int position)
{
    Progress& p = progress_[dialog];
    p.position = position;
    ++p.polls;
    const auto& presses = cancelPresses_[dialog];
    return std::find(presses.begin(), presses.end(), p.polls) != presses.end();
}

void ScriptedDialogs::progressHide(int dialog) { progress_[dialog].visible = false; }

platform::ScreenPoint ScriptedDialogs::progressTopLeft(int dialog) { return {200 + dialog, 300 + dialog}; }

}  // namespace zintu::testing
