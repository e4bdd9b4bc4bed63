/*
 * Parses small XML fragments and checks the strings read back from attributes and element text,
 * including absent, empty and space-padded ones.
 */
#include <gtest/gtest.h>

#include "file/xml_nodes.h"

using namespace coppervent;

TEST(AttributeText, MissingAndEmptyAreBothEmpty) {
  const TXmlFragment doc("<a b=\"\" c=\" x \"/>");
  ASSERT_TRUE(doc.Parsed());
  const TXmlElement a = doc.Top().FirstChild("a");
  EXPECT_EQ(a.AttributeText("missing"), "");
  EXPECT_EQ(a.AttributeText("b"), "");
  EXPECT_EQ(a.AttributeText("c"), " x ");
}

TEST(ElementText, TakesTextIgnoringComments) {
  const TXmlFragment doc("<R><A>x<!-- c -->y</A><B/><C><![CDATA[<z>]]></C></R>");
  ASSERT_TRUE(doc.Parsed());
  const TXmlElement r = doc.Top().FirstChild("R");
  // The comment parts x from y, so Text() must join both pieces, not stop at the first.
  EXPECT_EQ(r.FirstChild("A").Text(), "xy");
  EXPECT_EQ(r.FirstChild("B").Text(), "");
  EXPECT_EQ(r.FirstChild("C").Text(), "<z>");
}
