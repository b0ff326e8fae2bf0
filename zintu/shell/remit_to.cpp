#include "zintu/shell/remit_to.h"

#include <QString>

#include "common/qt_text.h"
#include "zintu/shell/layouts.h"

namespace zintu::shell {

namespace {

std::string setting(const char* name)
{
    QString text;
    if (!ReadRegistryText(QStringLiteral("Zintu"), QStringLiteral("Zintu"), QString::fromLatin1(name), text)) return {};
    return common::fromQt(text);
}

}  // namespace

operations::RemitTo ReadRemitTo()
{
    return {setting("RemitToName"), setting("RemitToAddress1"), setting("RemitToAddress2")};
}

}  // namespace zintu::shell
