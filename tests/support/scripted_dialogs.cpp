/*
 * Implements the test dialog seam. The expect builders append Steps to a queue. Each seam call
 * that shows something (showBox, showBoxNaming, askYesNoAll, runModal) pops the front step and
 * fails the test when the queue is empty or the kind differs. It then checks the text, and the
 * position for boxes, and answers from the step. Every box and question is recorded in shown_
 * whether it was expected or not. Progress calls only keep per-dialog state and answer Cancel from
 * the polls given to pressCancelAt. Steps still queued at verifyDone or destruction are reported
 * as never shown.
 */
#include "scripted_dialogs.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace zintu::testing {

using platform::BoxKind;
using platform::YesNoAll;

const char* boxKindName(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Info: return "Info";
    case BoxKind::Confirm: return "Confirm";
    case BoxKind::Error: return "Error";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

// Box steps fall out of the switch and are named by their box kind; for example, a Confirm step
// with text "Save?" reads Confirm box "Save?".
std::string ScriptedDialogs::describe(const Step& step)
{
    switch (step.what) {
    case StepKind::Dialog: return "dialog \"" + step.box.text + "\"";
    case StepKind::YesNoAll: return "Yes/No/All question \"" + step.box.text + "\"";
    case StepKind::Box: break;
    }
    return std::string(boxKindName(step.box.kind)) + " box \"" + step.box.text + "\"";
}

ScriptedDialogs::ScriptedDialogs() : installed_(*this) {}

ScriptedDialogs::~ScriptedDialogs()
{
    // verified_ is false whenever a step was added since the last verifyDone, so leftovers are
    // reported once and not again here.
    if (!verified_) verifyDone();
}

ScriptedDialogs& ScriptedDialogs::expect(ExpectedBox box)
{
    script_.push_back({StepKind::Box, std::move(box)});
    // Reopens verification, so steps added after an explicit verifyDone are still checked on
    // destruction.
    verified_ = false;
    return *this;
}

ScriptedDialogs& ScriptedDialogs::whileShown(std::function<void()> meanwhile)
{
    // The callback attaches only to a preceding Box step; called first, or after a question or
    // dialog step, it fails and the callback is dropped.
    if (script_.empty() || script_.back().what != StepKind::Box)
        ADD_FAILURE() << "whileShown follows the box it happens under";
    else
        script_.back().whileShown = std::move(meanwhile);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectInfo(int x, int y, std::string text)
{
    // The answer is false, and showBox answers true only for Confirm boxes anyway.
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

ScriptedDialogs& ScriptedDialogs::expectYesNoAll(int x, int y, std::string text, YesNoAll answer)
{
    // The answer lives in threeWay; the box's own bool answer is unused for this kind.
    script_.push_back(
        {StepKind::YesNoAll, {BoxKind::Confirm, platform::ScreenPoint{x, y}, std::move(text), false}, answer});
    verified_ = false;
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectDialog(std::string title, DialogAnswer answer)
{
    // Dialog steps carry no position, their title sits in box.text, and the Info kind is a filler
    // that runModal never compares.
    script_.push_back({StepKind::Dialog, {BoxKind::Info, std::nullopt, std::move(title), false}, YesNoAll::No,
                       std::move(answer)});
    verified_ = false;
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectDialogRun(std::string title, DialogPerson person)
{
    // answerDialog stays empty and person is set, which sends runModal down the exec path.
    script_.push_back({StepKind::Dialog, {BoxKind::Info, std::nullopt, std::move(title), false}, YesNoAll::No, {},
                       std::move(person)});
    verified_ = false;
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectFileDialog(std::string title, std::string fileName,
                                                   std::vector<std::string>* filters, std::string* suffix)
{
    // Captures the raw pointers, so the caller's vector and string must still exist when the
    // dialog shows.
    return expectDialog(std::move(title), [fileName, filters, suffix](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (files == nullptr) {
            ADD_FAILURE() << "not a file dialog: " << dialog.windowTitle().toStdString();
            return int(QDialog::Rejected);
        }
        if (filters != nullptr) {
            filters->clear();
            for (const QString& filter : files->nameFilters()) filters->push_back(filter.toStdString());
        }
        if (suffix != nullptr) *suffix = files->defaultSuffix().toStdString();
        // An empty name cancels, but only after filters and suffix have been filled.
        if (fileName.empty()) return int(QDialog::Rejected);
        files->selectFile(QString::fromStdString(fileName));
        return int(QDialog::Accepted);
    });
}

// Poll numbers restart from 1 at each progressShow, and a dialog may have several presses.
void ScriptedDialogs::pressCancelAt(int dialog, int poll) { cancelPresses_[dialog].push_back(poll); }

void ScriptedDialogs::verifyDone()
{
    verified_ = true;
    // One failure per unused step, then the queue is emptied so nothing is reported twice.
    for (const Step& step : script_)
        ADD_FAILURE() << "expected " << describe(step)
                      << " never shown";
    script_.clear();
}

std::optional<ScriptedDialogs::Step> ScriptedDialogs::nextStep(StepKind what, const std::string& shown)
{
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected " << shown;
        return std::nullopt;
    }
    // The step is consumed even on a kind mismatch, so the next call is compared with the step
    // after it.
    Step step = std::move(script_.front());
    script_.pop_front();
    if (step.what != what) {
        ADD_FAILURE() << "expected " << describe(step)
                      << ", shown " << shown;
        return std::nullopt;
    }
    return step;
}

void ScriptedDialogs::checkPlace(const Step& step, int x, int y, std::string_view text)
{
    EXPECT_EQ(step.box.text, std::string(text));
    // Position is checked only when the step names one.
    if (step.box.at) {
        EXPECT_EQ(step.box.at->x, x) << "x of box \"" << text << "\"";
        EXPECT_EQ(step.box.at->y, y) << "y of box \"" << text << "\"";
    }
}

bool ScriptedDialogs::showBox(BoxKind kind, int x, int y, std::string_view text)
{
    // Recorded before matching, so shown() also lists unexpected boxes.
    shown_.push_back({kind, x, y, std::string(text)});
    const std::optional<Step> step = nextStep(
        StepKind::Box, std::string(boxKindName(kind)) + " box at " + std::to_string(x) + "," + std::to_string(y) +
                           ": \"" + std::string(text) + "\"");
    if (!step) return false;
    EXPECT_EQ(boxKindName(step->box.kind), std::string(boxKindName(kind))) << "box \"" << text << "\"";
    checkPlace(*step, x, y, text);
    if (step->whileShown) step->whileShown();
    // True only for an expected Confirm box answered yes; an unexpected box returns false at the
    // line above.
    return kind == BoxKind::Confirm && step->box.answer;
}

bool ScriptedDialogs::showBoxNaming(BoxKind kind, int x, int y, std::string_view text,
                                    const std::vector<platform::Utf8Part>& names, const platform::ScreenRect&)
{
    // The index of the entry showBox is about to add; names are cut from the UTF-8 text by offset
    // and length, so text "Delete Foo?" with offset 7 and length 3 gives "Foo".
    const std::size_t at = shown_.size();
    const bool answer = showBox(kind, x, y, text);
    for (const platform::Utf8Part& name : names) shown_[at].names.emplace_back(text.substr(name.offset, name.length));
    return answer;
}

YesNoAll ScriptedDialogs::askYesNoAll(int x, int y, std::string_view text)
{
    shown_.push_back({BoxKind::Confirm, x, y, std::string(text)});
    const std::optional<Step> step =
        nextStep(StepKind::YesNoAll, "Yes/No/All question at " + std::to_string(x) + "," + std::to_string(y) +
                                         ": \"" + std::string(text) + "\"");
    // An unexpected question is answered No.
    if (!step) return YesNoAll::No;
    checkPlace(*step, x, y, text);
    return step->threeWay;
}

int ScriptedDialogs::runModal(QDialog& dialog)
{
    // Counted even when the dialog turns out unexpected.
    ++dialogsShown_;
    const std::string title = dialog.windowTitle().toStdString();
    const std::optional<Step> step = nextStep(StepKind::Dialog, "dialog \"" + title + "\"");
    if (!step) return QDialog::Rejected;
    EXPECT_EQ(step->box.text, title);
    if (step->person) {
        // A zero timer with the dialog as context fires only once exec's loop is running; person
        // is copied because step dies when runModal returns.
        QTimer::singleShot(0, &dialog, [&dialog, person = step->person] {
            // A person works in the window in front. The platform activates
            // it; one that lost track of the windows' activation through a
            // test's own setActiveWindow is told as a window manager would.
            dialog.activateWindow();
            QCoreApplication::processEvents();
            if (!dialog.isActiveWindow()) QApplication::setActiveWindow(&dialog);
            EXPECT_TRUE(dialog.isActiveWindow()) << dialog.windowTitle().toStdString();
            person(dialog);
            // A dialog the person left open is rejected so that exec returns and the test goes on.
            if (dialog.isVisible()) {
                ADD_FAILURE() << "dialog \"" << dialog.windowTitle().toStdString() << "\" left open";
                dialog.reject();
            }
        });
        return dialog.exec();
    }
    // Shown and answered without an event loop, as a person would see it.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    const int result = step->answerDialog(dialog);
    dialog.hide();
    return result;
}

void ScriptedDialogs::progressShow(int dialog, std::string_view caption, int position, int maximum)
{
    Progress& p = progress_[dialog];
    p.visible = true;
    p.caption = std::string(caption);
    p.position = position;
    p.maximum = maximum;
    // Resetting polls here is what makes pressCancelAt's count start over at each show.
    p.polls = 0;
    ++p.shows;
}

bool ScriptedDialogs::progressPoll(int dialog, int position)
{
    Progress& p = progress_[dialog];
    p.position = position;
    ++p.polls;
    // duringPoll runs before the Cancel check, with the same poll number.
    if (duringPoll) duringPoll(dialog, p.polls);
    const auto& presses = cancelPresses_[dialog];
    // For example, after pressCancelAt(2, 3) the third poll of dialog 2 since its last show
    // returns true.
    return std::find(presses.begin(), presses.end(), p.polls) != presses.end();
}

void ScriptedDialogs::progressHide(int dialog) { progress_[dialog].visible = false; }

// A fixed place per dialog number: dialog 1 reads 201,301.
platform::ScreenPoint ScriptedDialogs::progressTopLeft(int dialog) { return {200 + dialog, 300 + dialog}; }

}  // namespace zintu::testing
