#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "common/modal_dialogs.h"
#include "dravel/qt_yes_no_all.h"
#include "window_fixture.h"

namespace zintu::dravel {
namespace {

TEST(QtYesNoAllAsker, ShowsThreeButtonsAtItsPointAndGivesTheAnswer)
{
    struct Case {
        const char* press;  // nullptr: Escape
        YesNoAll answer;
    };
    const Case cases[] = {{"&Yes", YesNoAll::Yes}, {"&No", YesNoAll::No}, {"&All", YesNoAll::All}, {nullptr, YesNoAll::No}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press ? c.press : "escape");
        QString caption;
        QString text;
        QPoint at;
        QStringList buttons;
        Qt::TextFormat format = Qt::AutoText;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            text = box->text();
            at = box->pos();
            format = box->textFormat();
            // Left to right, as a person reads them.
            QList<QAbstractButton*> shown = box->buttons();
            std::sort(shown.begin(), shown.end(), [box](QAbstractButton* a, QAbstractButton* b) {
                return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
            });
            for (QAbstractButton* button : shown) buttons << button->text();
            if (!c.press) {
                box->reject();
                return;
            }
            for (QAbstractButton* button : box->buttons())
                if (button->text() == c.press) button->click();
        });
        QtYesNoAllAsker asker;
        EXPECT_EQ(c.answer, asker.askYesNoAll(200, 134, "Table <b>Cust</b> already exists!\r\nRecreate it?"));
        EXPECT_EQ("Confirm", caption);
        EXPECT_EQ("Table <b>Cust</b> already exists!\nRecreate it?", text);
        EXPECT_EQ(Qt::PlainText, format);
        EXPECT_EQ(QPoint(200, 134), at);
        EXPECT_EQ(QStringList({"&Yes", "&No", "&All"}), buttons);
    }
}

TEST(PasswordForm, OpensEmptyAtItsPlaceAndTakesEightCharactersInUpperCase)
{
    QTemporaryDir settings;
    MaintenancePassword password(settings.path().toStdString() + "/Zintu.ini");
    ASSERT_TRUE(password.set(kPassword));
    TPasswordForm form(password);
    EXPECT_EQ("Enter Password", form.windowTitle());
    EXPECT_EQ(QSize(201, 98), form.size());
    EXPECT_EQ("Password", form.Label1->text());
    EXPECT_EQ("Cancel", form.CancelButton->text());
    EXPECT_EQ("OK", form.OKButton->text());

    form.PasswordEdit->setText("LEFTOVER");
    common::ScopedModalAnswerer person([&](QDialog& dialog) {
        EXPECT_EQ(QPoint(412, 80), dialog.pos());
        EXPECT_TRUE(form.PasswordEdit->text().isEmpty());
        QTest::keyClicks(form.PasswordEdit, "abcd efghij");
        EXPECT_EQ("ABCD EFG", form.PasswordEdit->text()) << "at most 8, typed letters upper-cased";
        form.PasswordEdit->clear();
        QTest::keyClicks(form.PasswordEdit, "abcdefgh");
        EXPECT_EQ(kPassword, form.PasswordEdit->text());
        screenshot(form, "password");
        QTest::keyClick(form.PasswordEdit, Qt::Key_Return);
        return dialog.result();
    });
    EXPECT_EQ(QDialog::Accepted, common::execModal(form));
    EXPECT_TRUE(form.Granted());
}

}  // namespace
}  // namespace zintu::dravel
