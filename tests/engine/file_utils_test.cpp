// Splitting a text into lines as reading it line by line would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/file_utils.h"

namespace {

TEST(TextLines, SplitAsReadingLineByLineWould) {
  using Lines = std::vector<std::string>;
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"one\ntwo", {"one", "two"}},
      {"one\n\ntwo\n", {"one", "", "two"}},
      {"one\r\ntwo\r\n", {"one\r", "two\r"}},
      {"\n\n", {"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::textLines(c.text), c.lines) << '"' << c.text << '"';
}

}  // namespace
