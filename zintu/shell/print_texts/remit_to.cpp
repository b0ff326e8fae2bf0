/*
 * Fills a RemitTo from three settings read by name, each turned from Qt text into a std::string,
 * in the order name, address 1, address 2.
 */
#include "zintu/shell/print_texts/remit_to.h"

#include <QString>

#include "platform/qt_text/qt_text.h"
#include "zintu/shell/layouts/program_settings.h"

namespace zintu::shell {

namespace {

std::string setting(const char* name)
{
    return platform::fromQt(ProgramSettingText(QString::fromLatin1(name)));
}

}  // namespace

operations::RemitTo ReadRemitTo()
{
    return {setting("RemitToName"), setting("RemitToAddress1"), setting("RemitToAddress2")};
}

}  // namespace zintu::shell
