/*
 * Checks put_reason's wording for EDQUOT, an errno value that Windows lacks.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "console/reasons.h"
#include "tests/console_streams.h"
#include "tests/gbk.h"

namespace quillmark {
namespace {

TEST(Reasons, TellsAQuotaReachedInChinese) {
  // The reason is written in GBK, so the expected literal is converted before comparing.
  EXPECT_EQ(testing::with_console("", [](console io) { put_reason(io.err, EDQUOT); }).err,
            testing::gbk("超出磁盘配额"));
}

}  // namespace
}  // namespace quillmark
