#pragma once
// The maintenance program's About window: the program, its file date, the
// database mode and the data directory. It also serves as the splash while
// the table states are read at start.
#include "common/gui/about_form.h"
#include "common/core/configuration.h"

namespace zintu::dravel {

using common::programIcon;

class TAboutForm : public common::AboutFrame {
public:
    explicit TAboutForm(const common::Configuration& configuration, QWidget* parent = nullptr);

    QLabel* DriverLabel;
    QLabel* DatabaseLabel;

    void FormShow() override;

private:
    const common::Configuration& configuration_;
};

}  // namespace zintu::dravel
