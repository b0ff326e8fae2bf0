// The maintenance window on an X server under a window manager, with Qt's
// own boxes: rows picked by double clicks, Export pressed by the mouse, each
// box answered by Enter once the window manager has made it active.
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "common/gui/qt_dialogs.h"
#include "support/x11_road.h"
#include "window_fixture.h"

namespace zintu::dravel {
namespace {

namespace fs = std::filesystem;
using testing::activate;
using testing::clickOn;
using testing::press;
using testing::whenModalIsActive;

class X11Road : public WindowTest {
protected:
    // Over the fixture's scripted seam: every box is Qt's own.
    common::QtDialogSeam seam;
    platform::ScopedDialogs installed{seam};

    void doubleClickRow(const char* name)
    {
        const QRect cell = window->DG->visualRect(window->Model->index(rowOf(name), 1));
        clickOn(*window->DG->viewport(), cell.center(), true);
    }
};

// An export whose file name a directory takes: the real box names the file,
// Enter closes it, the next table is exported and the run ends complete.
TEST_F(X11Road, AnExportFileTakenByADirectoryIsSaidAndTheRunGoesOn)
{
    createTables({5, 10});
    execute("INSERT INTO Cust (CustID, Description) VALUES ('ACME', 'Acme')");
    execute("INSERT INTO Person (PersonID, Name) VALUES ('P1', 'One')");
    fs::create_directories(dataDirectory + "Cust.exp/kept");
    openWindow();
    ASSERT_TRUE(activate(*window));
    clickOn(*window->UnselectAllSB, window->UnselectAllSB->rect().center());
    doubleClickRow("Cust");
    doubleClickRow("Person");
    ASSERT_TRUE(node("Cust").selected);
    ASSERT_TRUE(node("Person").selected);

    std::vector<std::string> boxes;
    const auto answer = [&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(nullptr, box) << modal.metaObject()->className();
        boxes.push_back(box->text().toStdString());
        screenshot(modal, boxes.size() == 1 ? "dravel_x11_export_error_box" : "dravel_x11_export_done_box");
        press(modal, Qt::Key_Return);
    };
    whenModalIsActive([&](QWidget& first) {
        answer(first);
        whenModalIsActive(answer);
    });
    clickOn(*window->ExportButton, window->ExportButton->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), std::size_t{2}, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 15000);
    screenshot(*window, "dravel_x11_after_export");

    EXPECT_EQ(boxes[0], "Unable to create export file " + dataDirectory + "Cust.exp");
    EXPECT_EQ(boxes[1], "Data Export Process Complete.");
    EXPECT_TRUE(fs::is_directory(dataDirectory + "Cust.exp/kept"));
    EXPECT_TRUE(fs::is_regular_file(dataDirectory + "Person.exp"));
}

}  // namespace
}  // namespace zintu::dravel
