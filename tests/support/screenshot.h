#pragma once
// What a person would see of a window, for the eye: saved as NAME.png in the
// directory ZINTU_SCREENSHOTS names, and nowhere when it is not set, so that
// an ordinary test run writes no pictures.
#include <cstdlib>

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace zintu::testing {

// The picture taken, saved or not.
inline QPixmap screenshot(QWidget& widget, const QString& name)
{
    QPixmap picture = widget.grab();
    if (const char* dir = std::getenv("ZINTU_SCREENSHOTS")) picture.save(QString(dir) + "/" + name + ".png");
    return picture;
}

}  // namespace zintu::testing
