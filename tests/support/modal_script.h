#pragma once
// A script of the modal dialogs a test expects, by window title, in order,
// each with the code that answers it as a person would. A dialog the script
// does not expect fails the test and is cancelled; an expected one that
// never shows fails it when the script ends.
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include <QDialog>
#include <gtest/gtest.h>

#include "common/modal_dialogs.h"

namespace zintu::testing {

class ModalScript {
public:
    using Answer = std::function<int(QDialog&)>;

    ModalScript() : installed_([this](QDialog& dialog) { return answer(dialog); }) {}
    ~ModalScript() { verifyDone(); }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& expect(std::string title, Answer answer)
    {
        script_.emplace_back(std::move(title), std::move(answer));
        return *this;
    }

    void verifyDone()
    {
        for (const auto& step : script_) ADD_FAILURE() << "expected dialog never shown: \"" << step.first << "\"";
        script_.clear();
    }

    int shownCount() const { return shown_; }

private:
    int answer(QDialog& dialog)
    {
        ++shown_;
        const std::string title = dialog.windowTitle().toStdString();
        if (script_.empty()) {
            ADD_FAILURE() << "unexpected dialog \"" << title << "\"";
            return QDialog::Rejected;
        }
        auto step = std::move(script_.front());
        script_.pop_front();
        EXPECT_EQ(step.first, title);
        return step.second(dialog);
    }

    std::deque<std::pair<std::string, Answer>> script_;
    int shown_ = 0;
    common::ScopedModalAnswerer installed_;
};

}  // namespace zintu::testing
