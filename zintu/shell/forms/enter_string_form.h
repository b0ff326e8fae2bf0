#pragma once
// The enter-string box: one edit with OK and Cancel. A caller may set the
// caption, the edit's character case and its hint before showing it; hiding
// puts all three back. The program creates it at start; no command opens it
// yet.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zintu::shell {

class TBoxEnterStringForm : public QDialog {
public:
    enum class CharCase { Normal, Upper, Lower };

    explicit TBoxEnterStringForm(QWidget* parent = nullptr);

    QLineEdit* StringEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void setCharCase(CharCase charCase) { charCase_ = charCase; }
    CharCase charCase() const { return charCase_; }

protected:
    void showEvent(QShowEvent* event) override;  // FormShow
    void hideEvent(QHideEvent* event) override;  // FormHide

private:
    void applyCase(const QString& text);

    CharCase charCase_ = CharCase::Normal;
};

}  // namespace zintu::shell
