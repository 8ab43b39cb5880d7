// A person at a terminal answers each prompt only after seeing it, so every
// prompt must reach the screen before the program waits for the answer.

#include <gtest/gtest.h>

#include "program.h"

namespace {

using union_find_test::Session;

TEST(InteractiveTest, EveryPromptIsShownBeforeTheProgramWaits) {
  Session session;
  const auto shown = [&session](std::string_view prompt) {
    const auto text = session.readUntil(prompt);
    EXPECT_TRUE(text.has_value()) << "never saw \"" << prompt << "\" before the program waited";
    return text.has_value();
  };
  ASSERT_TRUE(shown("How many nodes would you like? "));
  session.write("3\n");
  ASSERT_TRUE(shown("printGroups(id:size): 0:1, 1:1, 2:1, \n"));
  ASSERT_TRUE(shown("What nodes two would you like to unify (between 0 & 2) ? "));
  // Half an answer: the program must wait for the second number.
  session.write("0 ");
  EXPECT_FALSE(session.readUntil("Unifying", std::chrono::milliseconds(200)).has_value());
  session.write("1\n");
  ASSERT_TRUE(shown("Unifying 0 with 1...\n"));
  ASSERT_TRUE(shown("What nodes two would you like to unify (between 0 & 2) ? "));
  session.write("2 1\n");
  ASSERT_TRUE(shown("Done - all groups have nodes are part of the same group\n"));
  EXPECT_EQ(session.finish(), 0);
}

TEST(InteractiveTest, ARefusedPairIsAskedForAgainAtOnce) {
  Session session;
  ASSERT_TRUE(session.readUntil("How many nodes would you like? "));
  session.write("2\n");
  ASSERT_TRUE(session.readUntil("(between 0 & 1) ? "));
  session.write("5 0\n");
  ASSERT_TRUE(session.readUntil("(between 0 & 1) ? "));
  session.write("what\n");
  ASSERT_TRUE(session.readUntil("(between 0 & 1) ? "));
  session.write("1 0\n");
  ASSERT_TRUE(session.readUntil("Done - all groups have nodes are part of the same group\n"));
  EXPECT_EQ(session.finish(), 0);
}

}  // namespace
