/*
 * Fills a RemitTo from three settings read by name, each turned from Qt text into a std::string,
 * in the order name, address 1, address 2.
 */
#include "zintu/shell/remit_to.h"

#include <QString>

#include "common/qt_text.h"
#include "zintu/shell/program_settings.h"

namespace zintu::shell {

namespace {

std::string setting(const char* name)
{
    return common::fromQt(ProgramSettingText(QString::fromLatin1(name)));
}

}  // namespace

operations::RemitTo ReadRemitTo()
{
    return {setting("RemitToName"), setting("RemitToAddress1"), setting("RemitToAddress2")};
}

}  // namespace zintu::shell
