// The remit-to block comes from the user's settings; values not set read
// empty.
#include <gtest/gtest.h>

#include "support/temporary_settings.h"
#include "zintu/shell/print_texts/remit_to.h"

namespace zintu::shell {
namespace {

TEST(RemitTo, ReadFromTheApplicationsGroup)
{
    testing::TemporarySettings settings;
    const operations::RemitTo none = ReadRemitTo();
    EXPECT_EQ("", none.RemitToName);
    EXPECT_EQ("", none.RemitToAddress1);
    EXPECT_EQ("", none.RemitToAddress2);

    // As the README tells an installation to set them, caf\xe9 in UTF-8.
    settings.write("[Zintu]\nRemitToName=Pelk Engineering Caf\xc3\xa9\nRemitToAddress1=PO Box 12\n");
    const operations::RemitTo set = ReadRemitTo();
    EXPECT_EQ("Pelk Engineering Caf\xe9", set.RemitToName);
    EXPECT_EQ("PO Box 12", set.RemitToAddress1);
    EXPECT_EQ("", set.RemitToAddress2);
}

}  // namespace
}  // namespace zintu::shell
