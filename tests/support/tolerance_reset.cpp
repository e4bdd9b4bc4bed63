// The tolerances are the one process-wide value of the geometry, and a test that
// loads an inch or mil board changes them: after every test they go back to
// millimetres, so no test depends on the order the tests run in.
#include <gtest/gtest.h>

#include "base/units.h"
#include "geometry/point.h"

namespace coppervent::testing {
namespace {

class TToleranceReset : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { SetTolerancesForUnits(luMm); }
};

const bool Registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TToleranceReset);
  return true;
}();

}  // namespace
}  // namespace coppervent::testing
