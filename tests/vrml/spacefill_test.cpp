// The SPACEFILL world as the VRML writer gives it.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/converter.h"
#include "support/test_support.h"
#include "support/world_check.h"
#include "vrml/world.h"

namespace molworld {
namespace {

// Each drawn element's sphere at that element's own radius: a world of two
// atoms of one element holds that one shape, defined once, then used.
TEST(Spacefill, EachElementAtItsOwnRadius) {
  struct Case {
    char element;
    const char* radius;
  };
  for (Case c : {Case{'C', "0.910000"}, Case{'N', "0.750000"}, Case{'O', "0.650000"}, Case{'H', "0.790000"},
                 Case{'P', "1.230000"}, Case{'S', "1.090000"}}) {
    SCOPED_TRACE(std::string(1, c.element));
    std::ostringstream console;
    Converter converter(nullptr, console);
    testing::placeAtoms(*converter.molecule, {{c.element, 0, 0, 0}, {c.element, 1, 0, 0}});
    const std::string world = testing::worldText(converter, Spacefill);
    const std::string head = std::string("\t\tDEF ") + c.element + " Shape {\n";
    const std::size_t shape = world.find(head);
    ASSERT_NE(shape, std::string::npos) << world;
    EXPECT_EQ(world.find("DEF ", shape + head.size()), std::string::npos) << world;
    EXPECT_NE(world.find(std::string("geometry Sphere {\n\t\t\t\tradius    ") + c.radius + "\n", shape),
              std::string::npos)
        << world;
    EXPECT_NE(world.find(std::string("\t\tUSE ") + c.element + "\n", shape), std::string::npos) << world;
  }
}

}  // namespace
}  // namespace molworld
